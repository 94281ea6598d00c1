/*
 * Checks how PathGeometry turns elliptical arcs into cubic Béziers and how it builds figures. Arc
 * describes a segment, ArcToBeziers converts it, and BezierPoint then samples the resulting curves
 * so they can be held against the circle or ellipse they stand for. Coordinates have y pointing
 * down, so clockwise is meant as seen on the screen and a negative y lies above the centre.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "DrawingLib/PathGeometry.h"
#include "support/FatalErrors.h"

namespace {

using Drawing::PathGeometry;
using Drawing::PointF;

// The rotation is in degrees. The start point isn't part of the segment: it is passed to
// ArcToBeziers separately.
PathGeometry::Segment Arc(PointF end, float rx, float ry, bool clockwise, bool largeArc, float rotation = 0)
{
    PathGeometry::Segment s;
    s.kind = PathGeometry::SegmentKind::Arc;
    s.end = end;
    s.radiusX = rx;
    s.radiusY = ry;
    s.rotation = rotation;
    s.clockwise = clockwise;
    s.largeArc = largeArc;
    return s;
}

// Weighs the four points by u³, 3u²t, 3ut² and t³, with u = 1 - t. At t = 0.5 that is 1/8, 3/8,
// 3/8 and 1/8; at 0 and 1 it gives the start and the end.
PointF BezierPoint(PointF p0, const PathGeometry::Segment& c, float t)
{
    const float u = 1 - t;
    return {u * u * u * p0.x + 3 * u * u * t * c.control1.x + 3 * u * t * t * c.control2.x + t * t * t * c.end.x,
            u * u * u * p0.y + 3 * u * u * t * c.control1.y + 3 * u * t * t * c.control2.y + t * t * t * c.end.y};
}

// Every point of the curves lies on the circle of the given centre and radius.
void ExpectOnCircle(PointF start, const std::vector<PathGeometry::Segment>& curves, PointF centre, float radius)
{
    PointF from = start;
    for (const PathGeometry::Segment& c : curves) {
        // 0.125 is exact in binary, so the steps add up to precisely 1 and the end point is
        // sampled too: nine points a curve.
        for (float t = 0; t <= 1; t += 0.125f) {
            const PointF p = BezierPoint(from, c, t);
            // A cubic can only approximate a circle, hence a tolerance relative to the radius:
            // 0.02 for a radius of 10.
            EXPECT_NEAR(std::hypot(p.x - centre.x, p.y - centre.y), radius, radius * 0.002f);
        }
        // A segment stores its end but not its start, so the end of one is the start of the next.
        from = c.end;
    }
}

// Holds the centre and the number of curves to expect: a quarter turn takes one curve, three
// quarters take three.
struct ArcCase {
    const char* name;
    bool clockwise, largeArc;
    PointF centre;
    size_t segments;
};

// From (10, 0) to (0, 10) on a circle of radius 10: the four arcs the two flags choose between.
TEST(PathGeometry, ArcFlagsChooseTheCentreAndTheSweep)
{
    const ArcCase cases[] = {
        {"clockwise small", true, false, {0, 0}, 1},
        {"counter-clockwise small", false, false, {10, 10}, 1},
        {"clockwise large", true, true, {10, 10}, 3},
        {"counter-clockwise large", false, true, {0, 0}, 3},
    };
    for (const ArcCase& c : cases) {
        std::vector<PathGeometry::Segment> curves;
        PathGeometry::ArcToBeziers({10, 0}, Arc({0, 10}, 10, 10, c.clockwise, c.largeArc), curves);
        SCOPED_TRACE(c.name);
        ASSERT_EQ(curves.size(), c.segments);
        // Compared exactly: the last curve must end on the requested point, not on a rounded one,
        // or the next segment wouldn't join.
        EXPECT_EQ(curves.back().end, (PointF{0, 10}));
        ExpectOnCircle({10, 0}, curves, c.centre, 10);
    }
}

TEST(PathGeometry, ArcWithRadiiTooSmallGrowsToReachTheEnd)
{
    std::vector<PathGeometry::Segment> curves;
    // The ends are 20 apart, while a radius of 2 spans 4 at most. The radii grow to 10, the
    // smallest that reaches, which gives a half circle in two curves.
    PathGeometry::ArcToBeziers({-10, 0}, Arc({10, 0}, 2, 2, true, false), curves);
    ASSERT_EQ(curves.size(), 2u);
    ExpectOnCircle({-10, 0}, curves, {0, 0}, 10);
    EXPECT_LT(BezierPoint({-10, 0}, curves[0], 1).y, -9.9f) << "clockwise from the left runs over the top";
}

TEST(PathGeometry, DegenerateArcsBecomeALineOrNothing)
{
    std::vector<PathGeometry::Segment> curves;
    // Start and end coincide, so there is nothing to draw.
    PathGeometry::ArcToBeziers({5, 5}, Arc({5, 5}, 10, 10, true, false), curves);
    EXPECT_TRUE(curves.empty());
    // One radius of zero is enough to flatten the arc. The line is still a single Bézier, and its
    // midpoint lies halfway at (4, 3).
    PathGeometry::ArcToBeziers({0, 0}, Arc({8, 6}, 0, 10, true, false), curves);
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves[0].end, (PointF{8, 6}));
    EXPECT_NEAR(BezierPoint({0, 0}, curves[0], 0.5f).x, 4, 1e-4f);
    EXPECT_NEAR(BezierPoint({0, 0}, curves[0], 0.5f).y, 3, 1e-4f);
}

// Coordinates come from files: whatever they hold, the arc stays a finite, connected path.
TEST(PathGeometry, ArcOfNonFiniteValuesBecomesALine)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const PathGeometry::Segment arcs[] = {Arc({nan, 10}, 10, 10, true, false), Arc({10, 10}, nan, 10, true, false),
                                          Arc({10, 10}, 10, inf, true, false), Arc({inf, 10}, 1, 1, true, true)};
    for (const PathGeometry::Segment& arc : arcs) {
        std::vector<PathGeometry::Segment> curves;
        PathGeometry::ArcToBeziers({0, 0}, arc, curves);
        ASSERT_EQ(curves.size(), 1u);
        // With the first control point on the start, the curve leaves from a finite point even
        // when the arc's end isn't finite.
        EXPECT_EQ(curves[0].control1, (PointF{0, 0}));
    }
    std::vector<PathGeometry::Segment> curves;
    PathGeometry::ArcToBeziers({10, 0}, Arc({0, 10}, 10, 10, true, false, nan), curves);
    ASSERT_EQ(curves.size(), 1u) << "a rotation that is not a number counts as none";
    ExpectOnCircle({10, 0}, curves, {0, 0}, 10);
}

TEST(PathGeometry, RotatedEllipseArcFollowsTheTurnedAxes)
{
    // An ellipse of radii 20 and 10 turned by 90° is 10 wide and 20 high: from its top to its bottom.
    std::vector<PathGeometry::Segment> curves;
    // The rotation swaps the axes, so the test below uses x²/100 + y²/400 = 1. The start (0, -20)
    // satisfies it with 0 + 400/400; an unrotated ellipse would be 40 wide and 20 high.
    PathGeometry::ArcToBeziers({0, -20}, Arc({0, 20}, 20, 10, true, false, 90), curves);
    ASSERT_FALSE(curves.empty());
    PointF from{0, -20};
    for (const PathGeometry::Segment& c : curves) {
        for (float t = 0; t <= 1; t += 0.25f) {
            const PointF p = BezierPoint(from, c, t);
            EXPECT_NEAR(p.x * p.x / 100 + p.y * p.y / 400, 1, 0.01f);
            EXPECT_GE(p.x, -0.01f) << "clockwise from the top passes on the right";
        }
        from = c.end;
    }
}

TEST(PathGeometry, FiguresKeepTheirSegmentsFillAndClosing)
{
    PathGeometry g;
    g.SetFillMode(PathGeometry::FillMode::Winding);
    // The false means not filled, and the true given to EndFigure means closed.
    g.BeginFigure({0, 0}, false);
    g.AddLine({10, 0});
    g.AddQuadraticBezier({10, 10}, {0, 10});
    g.EndFigure(true);
    ASSERT_EQ(g.GetFigures().size(), 1u);
    const PathGeometry::Figure& f = g.GetFigures()[0];
    EXPECT_FALSE(f.filled);
    EXPECT_TRUE(f.closed);
    ASSERT_EQ(f.segments.size(), 2u);
    // The quadratic is raised to a cubic with controls two thirds of the way to its control point.
    EXPECT_EQ(f.segments[1].kind, PathGeometry::SegmentKind::Bezier);
    // The quadratic runs from (10, 0) to (0, 10) with its control at (10, 10). Two thirds of the
    // way from the start gives (10, 6.67), and from the end (6.67, 10).
    EXPECT_NEAR(f.segments[1].control1.x, 10, 1e-5f);
    EXPECT_NEAR(f.segments[1].control1.y, 20.0f / 3, 1e-5f);
    EXPECT_NEAR(f.segments[1].control2.x, 20.0f / 3, 1e-5f);
    EXPECT_NEAR(f.segments[1].control2.y, 10, 1e-5f);
}

TEST(PathGeometry, SegmentOutsideAFigureIsABrokenInvariant)
{
    PathGeometry g;
    EXPECT_BROKEN_INVARIANT(g.AddLine({1, 1}), u"_figureOpen");
    // A fresh object is used because the check now runs the other way: a figure has to be ended
    // before the next one begins.
    PathGeometry open;
    open.BeginFigure({0, 0});
    EXPECT_BROKEN_INVARIANT(open.BeginFigure({1, 1}), u"!_figureOpen");
}

} // namespace
