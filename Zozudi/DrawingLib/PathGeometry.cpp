/*
 * Builds a path as a list of figures, each a start point with segments in drawing order, and turns
 * elliptic arcs into cubic curves. Segments go to the last figure through OpenFigure, so a figure
 * is begun, given its segments and ended before the next one begins. Arcs are stored as given;
 * ArcToBeziers is a separate static step that appends cubics to the caller's list.
 */
#include "DrawingLib/PathGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "DrawingLib/Assert.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"PathGeometry");

void PathGeometry::BeginFigure(PointF start, bool filled)
{
    DRAWING_ASSERT(!_figureOpen, u"!_figureOpen");
    _figures.push_back({start, filled, false, {}});
    _figureOpen = true;
}

// The reference points into the figure list, so it holds only until another figure is added. With
// none open, a filled one is begun at (0, 0), so that there is a last figure to return.
PathGeometry::Figure& PathGeometry::OpenFigure()
{
    DRAWING_ASSERT(_figureOpen, u"_figureOpen");
    if (!_figureOpen)
        BeginFigure({});
    return _figures.back();
}

void PathGeometry::AddLine(PointF end)
{
    Segment s;
    s.end = end;
    OpenFigure().segments.push_back(s);
}

void PathGeometry::AddBezier(PointF control1, PointF control2, PointF end)
{
    Segment s;
    s.kind = SegmentKind::Bezier;
    s.control1 = control1;
    s.control2 = control2;
    s.end = end;
    OpenFigure().segments.push_back(s);
}

void PathGeometry::AddQuadraticBezier(PointF control, PointF end)
{
    Figure& figure = OpenFigure();
    // Each cubic control point lies two thirds of the way from its end of the curve to the
    // quadratic's control: from (0, 0) by (3, 3) to (6, 0) gives (2, 2) and (4, 2).
    const PointF from = figure.segments.empty() ? figure.start : figure.segments.back().end;
    const PointF c1{from.x + 2.0f / 3 * (control.x - from.x), from.y + 2.0f / 3 * (control.y - from.y)};
    const PointF c2{end.x + 2.0f / 3 * (control.x - end.x), end.y + 2.0f / 3 * (control.y - end.y)};
    AddBezier(c1, c2, end);
}

void PathGeometry::AddArc(PointF end, float radiusX, float radiusY, float rotation, bool clockwise, bool largeArc)
{
    Segment s;
    s.kind = SegmentKind::Arc;
    s.end = end;
    s.radiusX = radiusX;
    s.radiusY = radiusY;
    s.rotation = rotation;
    s.clockwise = clockwise;
    s.largeArc = largeArc;
    OpenFigure().segments.push_back(s);
}

void PathGeometry::EndFigure(bool closed)
{
    OpenFigure().closed = closed;
    _figureOpen = false;
}

void PathGeometry::ReserveSegments(size_t count)
{
    std::vector<Segment>& segments = OpenFigure().segments;
    segments.reserve(segments.size() + count);
}

// The endpoint-to-centre conversion of an elliptic arc, then at most 90° per cubic segment.
void PathGeometry::ArcToBeziers(PointF start, const Segment& arc, std::vector<Segment>& out)
{
    const double x0 = start.x, y0 = start.y, x1 = arc.end.x, y1 = arc.end.y;
    if (x0 == x1 && y0 == y1)
        return;
    auto straight = [&] {
        Segment line;
        line.kind = SegmentKind::Bezier;
        line.control1 = start;
        line.control2 = arc.end;
        line.end = arc.end;
        out.push_back(line);
    };
    double rx = std::fabs(arc.radiusX), ry = std::fabs(arc.radiusY);
    const bool finite = std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1);
    // A zero radius would divide by zero below.
    if (rx == 0 || ry == 0 || !std::isfinite(rx) || !std::isfinite(ry) || !finite) {
        straight();
        return;
    }
    const double phi = std::isfinite(arc.rotation) ? arc.rotation * std::numbers::pi / 180.0 : 0;
    // Most arcs are not turned (an ellipse's halves): cos 0 and sin 0 are exactly 1 and 0.
    const bool unturned = phi == 0 && !std::signbit(phi);
    const double cosPhi = unturned ? 1.0 : std::cos(phi), sinPhi = unturned ? 0.0 : std::sin(phi);
    const double hx = (x0 - x1) / 2, hy = (y0 - y1) / 2;
    const double xp = cosPhi * hx + sinPhi * hy;
    const double yp = -sinPhi * hx + cosPhi * hy;
    // Radii too small to reach the end point grow until they just do.
    const double lambda = xp * xp / (rx * rx) + yp * yp / (ry * ry);
    // From (0, 0) to (4, 0) with both radii 1, lambda is 4, so the radii double to 2 and the
    // centre falls on the chord's middle, (2, 0).
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double num = rx * rx * ry * ry - rx * rx * yp * yp - ry * ry * xp * xp;
    const double den = rx * rx * yp * yp + ry * ry * xp * xp;
    double coef = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
    // Two centres fit both end points, and the sign picks one: from (1, 0) to (0, 1) with radii 1,
    // the small clockwise arc has its centre at (0, 0), the large one at (1, 1).
    if (arc.largeArc == arc.clockwise)
        coef = -coef;
    const double cxp = coef * rx * yp / ry;
    const double cyp = -coef * ry * xp / rx;
    const double cx = cosPhi * cxp - sinPhi * cyp + (x0 + x1) / 2;
    const double cy = sinPhi * cxp + cosPhi * cyp + (y0 + y1) / 2;

    auto angle = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    const double ux = (xp - cxp) / rx, uy = (yp - cyp) / ry;
    const double vx = (-xp - cxp) / rx, vy = (-yp - cyp) / ry;
    const double theta1 = angle(1, 0, ux, uy);
    double delta = angle(ux, uy, vx, vy);
    const double twoPi = 2 * std::numbers::pi;
    // Must come before the segment count, since casting a NaN to int is undefined.
    if (!std::isfinite(theta1) || !std::isfinite(delta)) {
        straight();
        return;
    }
    // atan2 gives the short way round, so a full turn is added when its sign is against the wanted
    // direction: the large clockwise arc from (1, 0) to (0, 1) comes as -pi/2 and becomes 3pi/2,
    // three segments.
    if (arc.clockwise && delta < 0)
        delta += twoPi;
    else if (!arc.clockwise && delta > 0)
        delta -= twoPi;

    // The small allowance keeps a rounding error from splitting an exact quarter turn in two.
    const int count = std::max(1, static_cast<int>(std::ceil(std::fabs(delta) / (twoPi / 4) - 1e-9)));
    const double step = delta / count;
    // The control arms' length in units of the radii, about 0.552 for a quarter turn. It takes the
    // sign of step, which turns the arms round for an anticlockwise arc.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    auto point = [&](double cosT, double sinT, double ox, double oy) {
        // A point of the ellipse at the parameter of that cosine and sine, moved by (ox, oy) in the ellipse's own
        // axes.
        const double ex = rx * (cosT + ox), ey = ry * (sinT + oy);
        return PointF{static_cast<float>(cosPhi * ex - sinPhi * ey + cx),
                      static_cast<float>(sinPhi * ex + cosPhi * ey + cy)};
    };
    // Each parameter's cosine and sine once: a segment's end is the next one's start.
    double t = theta1;
    double cosT = std::cos(t), sinT = std::sin(t);
    for (int i = 0; i < count; ++i) {
        const double t2 = t + step;
        const double cosT2 = std::cos(t2), sinT2 = std::sin(t2);
        Segment s;
        s.kind = SegmentKind::Bezier;
        s.control1 = point(cosT, sinT, -k * sinT, k * cosT);
        s.control2 = point(cosT2, sinT2, k * sinT2, -k * cosT2);
        // The last end is the given point itself, so rounding leaves no gap before the next
        // segment.
        s.end = i + 1 == count ? arc.end : point(cosT2, sinT2, 0, 0);
        out.push_back(s);
        t = t2;
        cosT = cosT2;
        sinT = sinT2;
    }
}

} // namespace Drawing
