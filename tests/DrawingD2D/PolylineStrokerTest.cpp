/*
 * Checks a polyline stroker against Qt's own path stroker and the drawing built on it. A shared
 * list of polylines is turned into geometry for the stroker and, from that same geometry, into a
 * QPainterPath for Qt, so both sides start from equal float coordinates. The tests then compare
 * the outlines element by element, the inputs that are taken or refused, the filler's two ways of
 * judging a stroke, and finally the pixels. A path has to be set on the stroker before a pen is
 * stroked or its element count and bounds are read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPen>

#include "DrawingD2D/PartCrew.h"
#include "DrawingD2D/PolylineStroker.h"
#include "DrawingD2D/ScanlineFiller.h"
#include "DrawingLib/PathGeometry.h"
#include "RendererCanvas.h"
#include "support/DifferingPixels.h"

namespace {

using Drawing::Windows::PolylineStroker;
using Drawing::Windows::ScanlineFiller;

// One run of joined points, kept in double so that the cases can be computed exactly as written;
// StrokerGeometry narrows them to float. It must hold at least one point, because the first is
// read without a check.
struct StrokerFigure {
    std::vector<QPointF> points;
    bool closed = false;
};

// The name does two jobs: it labels failures, and the renderer test picks its shapes by it, so
// renaming a case means changing the lookup there too.
struct StrokerPolyline {
    const char* name;
    std::vector<StrokerFigure> figures;
    // Long enough that the stroker makes its outline in pieces side by side.
    bool inPieces = false;
};

// The geometry, and the QPainterPath the renderer makes of it (points as floats, closings as closeSubpath).
Drawing::PathGeometry StrokerGeometry(const StrokerPolyline& polyline)
{
    Drawing::PathGeometry geometry;
    for (const StrokerFigure& figure : polyline.figures) {
        // Narrowing decides what the tiny offsets in the cases become. Around 20, neighbouring
        // floats are about 1.9e-6 apart, so 20 + 1e-6 comes out as 20 or one step away, while
        // 1e-13 on its own stays distinct from zero.
        const auto point = [](QPointF p) { return Drawing::PointF{static_cast<float>(p.x()), static_cast<float>(p.y())}; };
        geometry.BeginFigure(point(figure.points.front()), false);
        // A figure of one point skips this loop and becomes a begin followed directly by an end,
        // which is how the lone points among the cases are made.
        for (size_t i = 1; i < figure.points.size(); ++i)
            geometry.AddLine(point(figure.points[i]));
        // Closing is a flag on the end of the figure and adds no point, so a closed figure may or
        // may not also repeat its first point.
        geometry.EndFigure(figure.closed);
    }
    return geometry;
}

QPainterPath StrokerQtPath(const StrokerPolyline& polyline)
{
    // Built from the geometry and not from the double points: a path holding the unrounded values
    // would differ from the stroker's input before any stroking began.
    return TestSupport::LinePathOf(StrokerGeometry(polyline));
}

// A sine sampled from x = 200 leftwards. The count and step set how far it runs: 3000 points at
// 0.06 reach x = 20.06, and y stays within the amplitude on either side of the middle.
std::vector<QPointF> StrokerWave(int count, double step, double amplitude, double frequency, double middle)
{
    std::vector<QPointF> points;
    for (int k = 0; k < count; ++k)
        points.emplace_back(200 - k * step, middle + amplitude * std::sin(k * frequency));
    return points;
}

// The inputs shared by the outline test and the renderer test. Each case left without the last
// flag is also a claim that its outline is made in one piece, so changing a point count can break
// that expectation as well as the shape.
std::vector<StrokerPolyline> StrokerPolylines()
{
    std::vector<StrokerPolyline> cases;
    cases.push_back({"a chart curve, right to left", {{StrokerWave(200, 1, 30, 0.05, 40)}}});
    // The phase moves on by 1.9 radians a point, a little over three points to a wave, so nearly
    // vertical segments follow one another with sharp turns between.
    cases.push_back({"a steep chart curve, its joins beyond the miter limit", {{StrokerWave(120, 1, 35, 1.9, 40)}}});
    {
        StrokerFigure spikes;
        // Even points lie on 0 and odd ones at 41, 40, 42 and so on, so the spikes are not all of
        // one height and their angles vary slightly.
        for (int k = 0; k < 80; ++k)
            spikes.points.emplace_back(k * 1.5, k % 2 == 0 ? 0.0 : 40.0 + k % 3);
        cases.push_back({"sharp zigzag", {spikes}});
    }
    {
        // Pixel-column decimation: the top and the bottom of each column, so each column is a vertical line
        // and the curve turns back on itself from one to the next.
        StrokerFigure columns;
        // Three points share each x: down to the second value, then back almost to the first,
        // since 0.1 of phase moves it by at most one unit. The step to the next column follows
        // from there.
        for (int k = 0; k < 60; ++k) {
            const double x = 150.25 - k;
            columns.points.emplace_back(x, 30 + 10 * std::sin(k * 0.3));
            columns.points.emplace_back(x, 45 + 6 * std::cos(k * 0.7));
            columns.points.emplace_back(x, 30 + 10 * std::sin(k * 0.3 + 0.1));
        }
        cases.push_back({"zigzag of pixel-column decimation", {columns}});
    }
    // Exact half turns, where the directions before and after a point are opposite: at (50, 0), at
    // (10, 0) and again at (60, 30).
    cases.push_back({"straight back over itself", {{{{0, 0}, {50, 0}, {10, 0}, {60, 0}, {60, 30}, {60, 5}}}}});
    cases.push_back({"right angles and collinear points",
                     {{{{0, 0}, {10, 0}, {20, 0}, {20, 10}, {20, 20}, {30, 20}, {40, 20}, {40, 0}}}}});
    // Repeated points give segments of no length and so no direction. The values 1e-13 and 1e-14
    // are still not zero as floats, so they test near equality as opposed to exact equality.
    cases.push_back({"repeated points and points a hair from zero",
                     {{{{0, 0}, {0, 0}, {1e-13, 0}, {5, 5}, {5, 5}, {5, 5}, {10, 0}, {10, 1e-14}, {20, 3}, {20, 3}}}}});
    // At width 7 each of these segments, the longest being 2.8, is shorter than the pen is wide,
    // so the offset sides of neighbouring segments overlap at the bends.
    cases.push_back({"segments shorter than the pen is wide",
                     {{{{0, 0}, {1, 0}, {1, 0.5}, {0, 0.5}, {0, 1}, {0.2, 1.1}, {3, 1.1}}}}});
    cases.push_back({"closed triangle", {{{{0, 0}, {40, 5}, {10, 30}}, true}}});
    // The closing here has no length, as the last point already lies on the first. The next case
    // has the same points without the closing, so the two differ only in the flag.
    cases.push_back({"closed square ending on its start", {{{{0, 0}, {30, 0}, {30, 30}, {0, 30}, {0, 0}}, true}}});
    cases.push_back({"open square ending on its start", {{{{0, 0}, {30, 0}, {30, 30}, {0, 30}, {0, 0}}, false}}});
    cases.push_back({"figures with a lone point between them",
                     {{{{0, 0}, {20, 10}, {40, 0}}}, {{{50, 50}}}, {{{60, 0}, {60, 20}, {80, 20}}, true}}});
    // The first figure never leaves its point; the second is an ordinary line, which shows whether
    // the stroker carries on properly after a figure without any length.
    cases.push_back({"one point again and again", {{{{7, 7}, {7, 7}, {7, 7}}}, {{{1, 2}, {3, 4}}}}});
    {
        // Turns of almost nothing and of almost a half turn, where the test for the inside of a bend is closest.
        StrokerFigure nearlyStraight;
        // In float, the sine term moves y by one step at most, while every seventh point stands
        // 1e-3 higher, so bends of very different smallness alternate.
        for (int k = 0; k < 60; ++k)
            nearlyStraight.points.emplace_back(10 + k * 2.5, 20 + 1e-6 * std::sin(k * 1.3) + (k % 7 == 0 ? 1e-3 : 0));
        // Swings between x = 160 and x = 100 while y rises by 1e-5 a point, about five float
        // steps, so each turn falls just short of a half turn.
        for (int k = 0; k < 20; ++k)
            nearlyStraight.points.emplace_back(k % 2 == 0 ? 160.0 : 100.0, 20.0 + k * 1e-5);
        cases.push_back({"nearly straight, and nearly straight back", {nearlyStraight}});
    }
    // Every angle of turn, left and right, long and short segments.
    const auto randomWalk = [](int count, double longest) {
        StrokerFigure walk;
        uint32_t seed = 12345;
        QPointF at(100, 100);
        for (int k = 0; k < count; ++k) {
            // Relies on unsigned arithmetic wrapping at 32 bits; a wider type would give another
            // sequence.
            seed = seed * 1103515245 + 12345;
            // Tenths of a degree from 0 to 359.9, turned into radians.
            const double angle = (seed >> 8) % 3600 / 10.0 * std::numbers::pi / 180;
            // Never zero: the length runs from 0.5 up to 0.5 + 39/40 of the longest. With 40 that
            // is 0.5 to 39.5, with 1.5 it is 0.5 to about 1.96.
            const double length = 0.5 + (seed >> 20) % 40 * longest / 40;
            at += QPointF(length * std::cos(angle), length * std::sin(angle));
            walk.points.push_back(at);
        }
        return walk;
    };
    // Lines long enough to go in pieces: each piece's first joins read what the piece before left.
    cases.push_back({"a long steep chart curve", {{StrokerWave(3000, 0.06, 35, 0.37, 40)}}, true});
    {
        StrokerFigure columns;
        // 2100 points in columns a quarter of a unit apart, so several columns fall within one
        // pixel at scale 1.
        for (int k = 0; k < 700; ++k) {
            const double x = 180.25 - k * 0.25;
            columns.points.emplace_back(x, 30 + 10 * std::sin(k * 0.3));
            columns.points.emplace_back(x, 45 + 6 * std::cos(k * 0.7));
            columns.points.emplace_back(x, 30 + 10 * std::sin(k * 0.3 + 0.1));
        }
        cases.push_back({"a long zigzag of pixel-column decimation", {columns}, true});
    }
    cases.push_back({"a long random walk of segments shorter than the pen is wide", {randomWalk(2500, 1.5)}, true});
    cases.push_back({"a long random walk", {randomWalk(2500, 40)}, true});
    // The same walk as the one before it, stopped after 300 points; this one is expected to stay
    // in one piece.
    cases.push_back({"random walk", {randomWalk(300, 40)}});
    // Many lines long enough together to go in groups side by side: each group's first line starts afresh.
    {
        std::vector<StrokerFigure> broken;
        for (int f = 0; f < 40; ++f) {
            StrokerFigure figure;
            // k runs on from figure to figure, so the curve keeps its phase and x across the
            // breaks; only the lift of 0, 1 or 2 units by f % 3 makes the jump. That is 1600
            // points, but just 40 in each line.
            for (int k = f * 40; k < f * 40 + 40; ++k)
                figure.points.emplace_back(175 - k * 0.1, 40 + f % 3 + 30 * std::sin(k * 0.4));
            broken.push_back(figure);
        }
        cases.push_back({"a long chart curve broken at its jumps", broken, true});
    }
    {
        std::vector<StrokerFigure> mixed;
        for (int f = 0; f < 300; ++f) {
            const double x = f * 3.0;
            // The order of these tests matters where they overlap: f = 38 satisfies both this one
            // and the next, and becomes a lone point.
            if (f % 7 == 3)
                mixed.push_back({{{x, 5}}}); // a lone point
            else if (f % 11 == 5)
                mixed.push_back({{{x, 9}, {x, 9}, {x, 9}}}); // one point again and again
            else if (f % 13 == 6)
                mixed.push_back({{{x, 0}, {x + 2, 0}, {x + 2, 2}, {x, 2}, {x, 0}}}); // open, ending on its start
            else
                mixed.push_back({{{x, 0}, {x + 2, 7}, {x + 1, 12}, {x + 0.5, 3}}, f % 3 == 0});
        }
        cases.push_back({"many short lines, closed ones and lone points among them", mixed, true});
    }
    return cases;
}

// The parts of a pen that vary from case to case; the width is crossed with them separately, so
// every pen is tried at every width.
struct StrokerPen {
    const char* name;
    Qt::PenCapStyle cap;
    Qt::PenJoinStyle join;
    qreal miterLimit;
};

// The first element where the outlines differ, as text; empty when they are the same to the bit.
std::string StrokerMismatch(const PolylineStroker& stroker, const QPainterPath& expected)
{
    const std::vector<QPointF>& points = stroker.OutlinePoints();
    const std::vector<uint32_t>& ends = stroker.OutlineEnds();
    std::ostringstream text;
    // Seventeen significant digits tell any two doubles apart, so a difference in the last bit is
    // visible in the message.
    text.precision(17);
    // A differing count does not end the comparison: the shared part is still walked, so that the
    // message also says where the outlines part.
    if (static_cast<int>(points.size()) != expected.elementCount())
        text << points.size() << " points made, Qt's outline has " << expected.elementCount() << "; ";
    size_t subpath = 0;
    for (int i = 0; i < std::min(static_cast<int>(points.size()), expected.elementCount()); ++i) {
        const QPainterPath::Element& e = expected.elementAt(i);
        // An end is the index just past a subpath, which is also where the next one begins. With
        // ends 4 and 9 over nine points, elements 0 and 4 are moves and index 9 is never reached.
        const bool moveTo = i == 0 || (subpath < ends.size() && static_cast<uint32_t>(i) == ends[subpath]);
        if (moveTo && i != 0)
            ++subpath;
        // Exact comparison on purpose: a tolerance would hide rounding that differs from Qt's.
        // QPointF's own equality is fuzzy, hence the separate x and y.
        if (moveTo != e.isMoveTo() || points[i].x() != e.x || points[i].y() != e.y) {
            text << "element " << i << ": made " << (moveTo ? "move" : "line") << " to " << points[i].x() << ", "
                 << points[i].y() << "; Qt's " << (e.isMoveTo() ? "move" : "line") << " to " << e.x << ", " << e.y;
            return text.str();
        }
    }
    return text.str();
}

TEST(PolylineStrokerTest, MakesQtsOutlineToTheBit)
{
    const StrokerPen pens[] = {
        {"the chart's pen: flat caps, mitred joins", Qt::FlatCap, Qt::MiterJoin, 5},
        {"a tight miter limit", Qt::FlatCap, Qt::MiterJoin, 1},
        {"square caps, bevelled joins", Qt::SquareCap, Qt::BevelJoin, 2},
        {"SVG mitred joins", Qt::FlatCap, Qt::SvgMiterJoin, 5},
        {"square caps, SVG mitred joins under a tight limit", Qt::SquareCap, Qt::SvgMiterJoin, 0.5},
    };
    const qreal widths[] = {1, 1.5, 2, 3, 4.5, 7};
    // One stroker serves all cases, so anything left over from a longer polyline or another pen
    // would show up in a later outline.
    PolylineStroker stroker;
    for (const StrokerPolyline& polyline : StrokerPolylines()) {
        SCOPED_TRACE(polyline.name);
        const QPainterPath path = StrokerQtPath(polyline);
        // Set once and then stroked with thirty combinations of pen and width, so stroking must
        // leave the stored path unchanged. An assertion, because without a path the rest has no
        // meaning.
        ASSERT_TRUE(stroker.SetPath(StrokerGeometry(polyline)));
        EXPECT_EQ(stroker.PathElementCount(), path.elementCount());
        EXPECT_EQ(stroker.PathControlPointRect(), path.controlPointRect());
        for (const StrokerPen& p : pens) {
            for (const qreal width : widths) {
                SCOPED_TRACE(testing::Message() << p.name << ", width " << width);
                QPen pen(Qt::black, width, Qt::SolidLine, p.cap, p.join);
                pen.setMiterLimit(p.miterLimit);
                ASSERT_TRUE(PolylineStroker::Handles(pen));
                const QPainterPath expected = QPainterPathStroker(pen).createStroke(path);
                stroker.Stroke(pen);
                // Comparing with the empty text makes a failure print the first differing element.
                EXPECT_EQ(StrokerMismatch(stroker, expected), "");
                EXPECT_EQ(stroker.OutlineControlPointRect(), expected.controlPointRect());
                // With a crew of one there is nobody to share the work with, so the number of
                // pieces is left unchecked.
                if (Drawing::Windows::PartCrew::Shared().Size() > 1) {
                    // Holds both ways: long polylines must be split and short ones must not. The
                    // number belongs to the latest stroke, so it is read after each one.
                    EXPECT_EQ(stroker.LastPieces() > 1, polyline.inPieces);
                }
            }
        }
    }
}

// The stroker answers false for what it doesn't take, both for paths and for pens, so that the
// caller can choose another way to draw them.
TEST(PolylineStrokerTest, LeavesCurvesRoundPensAndOddPointsToQt)
{
    Drawing::PathGeometry curved;
    curved.BeginFigure({0, 0}, false);
    curved.AddLine({10, 0});
    curved.AddBezier({10, 10}, {20, 10}, {20, 0});
    curved.EndFigure(false);
    Drawing::PathGeometry arc;
    arc.BeginFigure({0, 0}, false);
    arc.AddArc({10, 10}, 10, 10, 0, true, false);
    arc.EndFigure(false);
    Drawing::PathGeometry notFinite;
    notFinite.BeginFigure({0, 0}, false);
    // One coordinate that is not a number is enough to have the whole geometry refused.
    notFinite.AddLine({10, std::nanf("")});
    notFinite.EndFigure(false);
    PolylineStroker stroker;
    EXPECT_FALSE(stroker.SetPath(curved));
    EXPECT_FALSE(stroker.SetPath(arc));
    EXPECT_FALSE(stroker.SetPath(notFinite));

    struct {
        const char* name;
        QPen pen;
        bool handled;
    } const pens[] = {
        {"solid, flat, mitred", QPen(Qt::black, 3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin), true},
        {"dashed", QPen(Qt::black, 3, Qt::DashLine, Qt::FlatCap, Qt::MiterJoin), false},
        {"round caps", QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin), false},
        {"round joins", QPen(Qt::black, 3, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin), false},
        {"cosmetic", [] {
             // Being cosmetic can't be given in the constructor, so a lambda builds the pen in
             // place; otherwise it equals the handled pen in the first row.
             QPen pen(Qt::black, 3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
             pen.setCosmetic(true);
             return pen;
         }(), false},
    };
    for (const auto& c : pens)
        EXPECT_EQ(PolylineStroker::Handles(c.pen), c.handled) << c.name;
}

// The filler's test of a stroke known by its points answers as its test of the same stroke as a path.
TEST(PolylineStrokerTest, FillerTakesTheSameStrokesByPointsAsByPath)
{
    TestSupport::EnsureQtApplication();
    const StrokerPolyline curve{"curve", {{StrokerWave(100, 1, 30, 0.2, 40)}}};
    // The curve is about 60 units high and this one about 10, so scaling y by 0.5 leaves some 5
    // rows and by 2 gives some 20, on either side of the filler's threshold for rows.
    const StrokerPolyline flat{"flat", {{StrokerWave(100, 1, 5, 0.2, 40)}}};
    const StrokerPolyline shortOne{"short", {{StrokerWave(40, 1, 30, 0.2, 40)}}};
    const QPen chartPen = [] {
        QPen pen(Qt::black, 3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(5);
        return pen;
    }();
    QPainterPath wholeClip;
    wholeClip.addRect(QRectF(10, 10, 150, 60));
    QPainterPath partClip;
    // At ratio 1 the left edge at 10.5 cuts a pixel in half; at ratio 2 the same edge lies at
    // device pixel 21. The whole clip's left edge, 10, lies at 15 for ratio 1.5.
    partClip.addRect(QRectF(10.5, 10, 150, 60));
    // No expected answer is stored: the test only asks that both ways of judging a stroke agree.
    // The polyline and clip point at the locals above, and a null clip means none is set.
    struct {
        const char* name;
        const StrokerPolyline* polyline;
        QPen pen;
        QTransform transform;
        const QPainterPath* clip;
        bool antialiased;
        qreal pixelRatio = 1;
    } const cases[] = {
        {"the chart's curve", &curve, chartPen, {}, nullptr, true},
        {"at pixel ratio 2", &curve, chartPen, {}, nullptr, true, 2},
        {"at pixel ratio 1.5", &curve, chartPen, {}, nullptr, true, 1.5},
        {"at pixel ratio 2, clipped across pixels", &curve, chartPen, {}, &partClip, true, 2},
        {"at pixel ratio 1.5, clipped to whole units", &curve, chartPen, {}, &wholeClip, true, 1.5},
        {"at pixel ratio 3, too few rows at this scale", &flat, chartPen, QTransform::fromScale(1, 0.2), nullptr,
         true, 3},
        {"at pixel ratio 2, a pen of a unit halved", &curve,
         QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin), QTransform::fromScale(0.5, 0.5), nullptr,
         true, 2},
        {"scaled by one and a half", &curve, chartPen, QTransform::fromScale(1.5, 1.5), nullptr, true},
        {"clipped to whole pixels", &curve, chartPen, {}, &wholeClip, true},
        {"clipped across pixels", &curve, chartPen, {}, &partClip, true},
        {"too few points", &shortOne, chartPen, {}, nullptr, true},
        {"too few rows at this scale", &flat, chartPen, QTransform::fromScale(1, 0.5), nullptr, true},
        {"enough rows at this scale", &flat, chartPen, QTransform::fromScale(1, 2), nullptr, true},
        {"a unit pen unscaled", &curve, QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin), {}, nullptr,
         true},
        {"a unit pen doubled", &curve, QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin),
         QTransform::fromScale(2, 2), nullptr, true},
        {"rotated", &curve, chartPen, QTransform().rotate(10), nullptr, true},
        {"not antialiased", &curve, chartPen, {}, nullptr, false},
        {"a gradient", &curve, QPen(QBrush(QLinearGradient(0, 0, 10, 10)), 3), {}, nullptr, true},
    };
    PolylineStroker stroker;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = TestSupport::WhiteImage(200, 100, c.pixelRatio);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, c.antialiased);
        painter.setWorldTransform(c.transform);
        // Set after the transform and therefore subject to it. The rows with a clip all leave the
        // transform at identity, so the path given to the filler is the clip the painter really
        // has.
        if (c.clip != nullptr)
            painter.setClipPath(*c.clip);
        const QPainterPath clip = c.clip != nullptr ? *c.clip : QPainterPath();
        const QPainterPath path = StrokerQtPath(*c.polyline);
        ASSERT_TRUE(stroker.SetPath(StrokerGeometry(*c.polyline)));
        // The first call knows the stroke only by its element count and bounds, the second has the
        // path itself; the remaining arguments are the same.
        EXPECT_EQ(ScanlineFiller::CanStrokeLines(painter, c.clip != nullptr, clip, stroker.PathElementCount(),
                                                 stroker.PathControlPointRect(), c.pen),
                  ScanlineFiller::CanStroke(painter, c.clip != nullptr, clip, path, c.pen));
    }
}

// Through the renderer, a wide stroke along many lines draws exactly what the renderer drew when it made a
// QPainterPath of the lines and gave it to the filler's own stroke, at every pixel ratio.
TEST(PolylineStrokerTest, RendererDrawsTheStrokeAsThroughAPath)
{
    TestSupport::EnsureQtApplication();
    const std::vector<StrokerPolyline> polylines = StrokerPolylines();
    // Returns a pointer into the list, which therefore must not change while the shapes are in
    // use. An unknown name is reported and replaced by the first polyline, so the pointer stays
    // valid; an ASSERT can't be used in a function that returns a value.
    const auto named = [&](const char* name) {
        const auto it = std::find_if(polylines.begin(), polylines.end(),
                                     [&](const StrokerPolyline& p) { return std::string(p.name) == name; });
        EXPECT_NE(it, polylines.end()) << name;
        return it == polylines.end() ? &polylines.front() : &*it;
    };
    // The long steep curve goes in pieces, the broken one in groups, and their outlines onto the filler's grid
    // in parts.
    const StrokerPolyline* shapes[] = {named("a chart curve, right to left"),
                                       named("a steep chart curve, its joins beyond the miter limit"),
                                       named("zigzag of pixel-column decimation"),
                                       named("random walk"),
                                       named("a long steep chart curve"),
                                       named("a long chart curve broken at its jumps")};
    const float scales[] = {1, 1.5f, 2};
    const float widths[] = {1, 2, 3, 4.5f, 7};
    const uint32_t colour = 0xC02060A0; // translucent: a pixel blended twice would show
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
        for (const StrokerPolyline* shape : shapes) {
            for (const float scale : scales) {
                for (const float width : widths) {
                    for (const bool clipped : {false, true}) {
                        SCOPED_TRACE(testing::Message() << shape->name << ", scale " << scale << ", width " << width
                                                        << (clipped ? ", clipped" : "") << ", pixel ratio " << ratio);
                        const Drawing::Matrix3x2 transform{scale, 0, 0, scale, 3, -20};
                        // In units before the transform. At scale 2 it covers 240 by 140 from (83,
                        // 40), as 40 * 2 + 3 = 83 and 30 * 2 - 20 = 40.
                        const Drawing::Rect chart{40, 30, 120, 70};
                        const QImage ours =
                            TestSupport::StrokedByRenderer(500, 300, transform, clipped ? &chart : nullptr,
                                                           StrokerGeometry(*shape), colour, width, ratio);

                        QImage before = TestSupport::WhiteImage(500, 300, ratio);
                        QPainter painter(&before);
                        painter.setRenderHint(QPainter::Antialiasing);
                        const QTransform world(scale, 0, 0, scale, 3, -20);
                        QPainterPath clip;
                        if (clipped) {
                            // Mapped by hand because the clip is set while the painter still has
                            // no world transform. Set after it, the left edge at scale 2 would be
                            // transformed twice, to 169 in place of 83.
                            clip.addRect(world.mapRect(QRectF(chart.x, chart.y, chart.width, chart.height)));
                            painter.setClipPath(clip);
                        }
                        painter.setWorldTransform(world);
                        // fromRgba keeps the alpha of the colour, where fromRgb would make it
                        // opaque. Caps, joins and miter limit have to match what the renderer
                        // strokes with for the pixels to agree.
                        QPen pen(QBrush(QColor::fromRgba(colour)), width, Qt::SolidLine, Qt::FlatCap,
                                 Qt::MiterJoin);
                        pen.setMiterLimit(5);
                        const QPainterPath path = StrokerQtPath(*shape);
                        // The reference goes the same way as a stroke by path would: through the
                        // filler when it takes the stroke, otherwise through Qt.
                        if (ScanlineFiller::CanStroke(painter, clipped, clip, path, pen))
                            ScanlineFiller().Stroke(painter, clipped, clip, path, pen);
                        else
                            painter.strokePath(path, pen);
                        // Painting has to be finished before the image is read; the painter itself
                        // lives on to the end of the block.
                        painter.end();

                        const int differing = TestSupport::CountDifferingPixels(ours, before);
                        // Two blank images would also agree, so the reference is checked to have
                        // at least one pixel that is no longer opaque white.
                        int touched = 0;
                        for (int y = 0; y < ours.height(); ++y)
                            for (int x = 0; x < ours.width(); ++x)
                                touched += before.pixel(x, y) != 0xFFFFFFFF;
                        EXPECT_GT(touched, 0);
                        EXPECT_EQ(differing, 0) << "of " << touched << " pixels drawn";
                    }
                }
            }
        }
    }
}

} // namespace
