#include "DrawingD2D/PathCut.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Drawing::Windows::PathCut {

namespace {

// Beyond so many halvings a piece is a point in floating point: taken as its control polygon.
constexpr int deepestHalving = 48;

struct Cubic {
    QPointF p0, c1, c2, p1;
};

QRectF HullOf(const Cubic& c)
{
    const qreal left = std::min({c.p0.x(), c.c1.x(), c.c2.x(), c.p1.x()});
    const qreal right = std::max({c.p0.x(), c.c1.x(), c.c2.x(), c.p1.x()});
    const qreal top = std::min({c.p0.y(), c.c1.y(), c.c2.y(), c.p1.y()});
    const qreal bottom = std::max({c.p0.y(), c.c1.y(), c.c2.y(), c.p1.y()});
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// Touching counts: a piece along the box's edge is kept.
bool Meets(const QRectF& hull, const QRectF& box)
{
    return hull.left() <= box.right() && hull.right() >= box.left() && hull.top() <= box.bottom() &&
           hull.bottom() >= box.top();
}

void Halve(const Cubic& c, Cubic& first, Cubic& second)
{
    const QPointF a = (c.p0 + c.c1) / 2, b = (c.c1 + c.c2) / 2, d = (c.c2 + c.p1) / 2;
    const QPointF ab = (a + b) / 2, bd = (b + d) / 2, mid = (ab + bd) / 2;
    first = {c.p0, a, ab, mid};
    second = {mid, bd, d, c.p1};
}

qreal Distance(QPointF a, QPointF b)
{
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

// The curve's length, as a flattening measures it, to well within a pixel of a dash.
qreal LengthOf(const Cubic& c, int depth = 0)
{
    const qreal chord = Distance(c.p0, c.p1);
    const qreal net = Distance(c.p0, c.c1) + Distance(c.c1, c.c2) + Distance(c.c2, c.p1);
    if (depth >= 10 || !(net - chord > 1e-3 * (chord + 1)))
        return (chord + net) / 2;
    Cubic first, second;
    Halve(c, first, second);
    return LengthOf(first, depth + 1) + LengthOf(second, depth + 1);
}

// What a curve becomes near the box: pieces kept as curves, and the rest as lines of their control polygons.
template <typename Line, typename Curve>
void Split(const Cubic& c, const QRectF& box, qreal size, int depth, Line&& line, Curve&& curve)
{
    const QRectF hull = HullOf(c);
    if (!Meets(hull, box) || depth >= deepestHalving) {
        line(c.p0, c.c1);
        line(c.c1, c.c2);
        line(c.c2, c.p1);
        return;
    }
    if (std::max(hull.width(), hull.height()) <= size) {
        curve(c);
        return;
    }
    Cubic first, second;
    Halve(c, first, second);
    Split(first, box, size, depth + 1, line, curve);
    Split(second, box, size, depth + 1, line, curve);
}

// Walks the figures of a path: begin(start), line(a, b), curve(cubic), end(closed).
template <typename Begin, typename Line, typename Curve, typename End>
void WalkFigures(const QPainterPath& path, Begin&& begin, Line&& line, Curve&& curve, End&& end)
{
    const int count = path.elementCount();
    QPointF start, at;
    bool open = false;
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        if (e.isMoveTo()) {
            if (open)
                end(at == start);
            start = at = QPointF(e);
            open = true;
            begin(start);
        } else if (e.isLineTo()) {
            line(at, QPointF(e));
            at = QPointF(e);
        } else if (e.isCurveTo() && i + 2 < count) {
            const Cubic c{at, QPointF(e), QPointF(path.elementAt(i + 1)), QPointF(path.elementAt(i + 2))};
            curve(c);
            at = c.p1;
            i += 2;
        }
    }
    if (open)
        end(at == start);
}

// One corner of a figure being cut: the edge to the next corner is a line, or the curve through c1 and c2.
struct Corner {
    QPointF point;
    bool curve = false;
    QPointF c1, c2;
};

// The figure cut to one side of a line across the box (Sutherland and Hodgman): inside keeps the points with
// side(p) >= 0. A curve's ends are both inside, so it passes whole.
template <typename Side, typename Cross>
void ClipCorners(std::vector<Corner>& corners, std::vector<Corner>& out, Side&& side, Cross&& cross)
{
    out.clear();
    const size_t n = corners.size();
    for (size_t i = 0; i < n; ++i) {
        const Corner& cur = corners[i];
        const Corner& next = corners[(i + 1) % n];
        const bool curIn = side(cur.point) >= 0, nextIn = side(next.point) >= 0;
        if (curIn)
            out.push_back(cur);
        if (curIn != nextIn) {
            // A curve's ends both lie inside; were one not, its line is cut instead.
            if (curIn)
                out.back().curve = false;
            out.push_back({cross(cur.point, next.point), false, {}, {}});
        }
    }
    corners.swap(out);
}

// x·y − z·w without the rounding of either product: the two products of a far point's coordinates nearly cancel.
double DifferenceOfProducts(double x, double y, double z, double w)
{
    const double zw = z * w;
    const double error = std::fma(-z, w, zw);
    return std::fma(x, y, -zw) + error;
}

} // namespace

// Moves each end of the segment a-b that lies outside the box to where the segment's line leaves the box
// (beyond it by the box's size at most); false when no part of the segment comes near the box. An end inside
// the box keeps its exact point. The line is placed by its offset from the box's centre, taken without
// cancellation, so that a segment between points 1e26 away still crosses the box where it should.
bool CutSegment(QPointF& a, QPointF& b, const QRectF& box)
{
    const bool aInside = box.contains(a), bInside = box.contains(b);
    if (aInside && bInside)
        return true;
    const QPointF d = b - a;
    const double lengthSquared = d.x() * d.x() + d.y() * d.y();
    if (!(lengthSquared > 0) || !std::isfinite(lengthSquared))
        return aInside || bInside;
    const double length = std::sqrt(lengthSquared);
    const QPointF centre = box.center();
    // The line holds the points p with cross(d, p) = cross(d, a); the point of it nearest the centre.
    const double offset = DifferenceOfProducts(d.x(), centre.y(), d.y(), centre.x()) -
                          DifferenceOfProducts(d.x(), a.y(), d.y(), a.x());
    const double reach = std::hypot(box.width(), box.height());
    if (!(std::fabs(offset) / length <= reach))
        return false;
    const QPointF nearest = centre - QPointF(-d.y(), d.x()) * (offset / lengthSquared);
    const QPointF direction = d / length;
    const double at = QPointF::dotProduct(a - nearest, direction);
    const double bt = QPointF::dotProduct(b - nearest, direction);
    // a lies before b along the direction.
    if (!(at < reach && bt > -reach))
        return false;
    if (!aInside && at < -reach)
        a = nearest - direction * reach;
    if (!bInside && bt > reach)
        b = nearest + direction * reach;
    return true;
}


QPainterPath CutFill(const QPainterPath& path, const QRectF& box)
{
    const qreal size = std::max(box.width(), box.height());
    const qreal margin = size * 1.01;
    const QRectF reach = box.adjusted(-margin, -margin, margin, margin);
    QPainterPath result;
    result.setFillRule(path.fillRule());
    std::vector<Corner> corners, scratch;
    // A line reaching far out is given corners where it leaves the reach, on its own line and found without
    // cancellation, so that the cuts below work on short edges only.
    const auto addLine = [&](QPointF a, QPointF b) {
        QPointF nearA = a, nearB = b;
        if (!(reach.contains(a) && reach.contains(b)) && CutSegment(nearA, nearB, reach)) {
            if (nearA != a)
                corners.push_back({nearA, false, {}, {}});
            if (nearB != b)
                corners.push_back({nearB, false, {}, {}});
        }
        corners.push_back({b, false, {}, {}});
    };
    const auto addCurve = [&](const Cubic& c) {
        corners.back().curve = true;
        corners.back().c1 = c.c1;
        corners.back().c2 = c.c2;
        corners.push_back({c.p1, false, {}, {}});
    };
    const auto finish = [&](bool) {
        // The figure's last corner is its first again, or a fill closes it with a line.
        if (corners.size() > 1 && !corners.back().curve && corners.back().point == corners.front().point)
            corners.pop_back();
        // Each side of the reach in turn: x at least left, at most right, then y likewise.
        struct Side {
            bool vertical;
            qreal bound;
            qreal sign;
        };
        for (const Side side : {Side{true, reach.left(), 1}, Side{true, reach.right(), -1}, Side{false, reach.top(), 1},
                                Side{false, reach.bottom(), -1}}) {
            const auto along = [&side](QPointF p) { return side.vertical ? p.x() : p.y(); };
            ClipCorners(corners, scratch, [&](QPointF p) { return side.sign * (along(p) - side.bound); },
                        [&](QPointF a, QPointF b) {
                            QPointF p = a + (b - a) * ((side.bound - along(a)) / (along(b) - along(a)));
                            (side.vertical ? p.rx() : p.ry()) = side.bound;
                            return p;
                        });
        }
        if (corners.size() >= 2) {
            result.moveTo(corners.front().point);
            for (size_t i = 0; i < corners.size(); ++i) {
                const Corner& c = corners[i];
                const QPointF to = corners[(i + 1) % corners.size()].point;
                if (c.curve)
                    result.cubicTo(c.c1, c.c2, to);
                else if (i + 1 < corners.size())
                    result.lineTo(to);
            }
            result.closeSubpath();
        }
        corners.clear();
    };
    WalkFigures(
        path, [&](QPointF start) { corners.push_back({start, false, {}, {}}); }, addLine,
        [&](const Cubic& c) { Split(c, box, size, 0, addLine, addCurve); }, finish);
    return result;
}

void CutStroke(const QPainterPath& path, const QRectF& box,
               const std::function<void(const QPainterPath& part, qreal lengthBefore)>& part)
{
    const qreal size = std::max(box.width(), box.height());
    const qreal margin = size * 1.01;
    const QRectF reach = box.adjusted(-margin, -margin, margin, margin);
    QPainterPath current;
    bool drawing = false, wasCut = false;
    qreal length = 0, partStart = 0;
    const auto flush = [&] {
        if (drawing && current.elementCount() > 1)
            part(current, partStart);
        current.clear();
        drawing = false;
    };
    const auto startAt = [&](QPointF p, qreal before) {
        current.moveTo(p);
        drawing = true;
        partStart = before;
    };
    const auto line = [&](QPointF a, QPointF b) {
        const qreal l = Distance(a, b);
        QPointF nearA = a, nearB = b;
        if (!CutSegment(nearA, nearB, reach)) {
            flush();
            wasCut = true;
        } else {
            if (nearA != a) {
                flush();
                wasCut = true;
                startAt(nearA, length + Distance(a, nearA));
            } else if (!drawing) {
                startAt(a, length);
            }
            current.lineTo(nearB);
            if (nearB != b) {
                flush();
                wasCut = true;
            }
        }
        length += l;
    };
    const auto curve = [&](const Cubic& c) {
        if (!drawing)
            startAt(c.p0, length);
        current.cubicTo(c.c1, c.c2, c.p1);
        length += LengthOf(c);
    };
    // A piece that misses the box is left out whole, only its length counted; the rest is halved until its
    // pieces are no larger than the box, and those lie within the reach.
    const std::function<void(const Cubic&, int)> splitStroke = [&](const Cubic& c, int depth) {
        const QRectF hull = HullOf(c);
        if (!Meets(hull, box)) {
            flush();
            wasCut = true;
            length += LengthOf(c);
            return;
        }
        if (std::max(hull.width(), hull.height()) <= size || depth >= deepestHalving) {
            curve(c);
            return;
        }
        Cubic first, second;
        Halve(c, first, second);
        splitStroke(first, depth + 1);
        splitStroke(second, depth + 1);
    };
    WalkFigures(
        path,
        [&](QPointF) {
            flush();
            length = 0;
            wasCut = false;
            drawing = false;
        },
        line,
        [&](const Cubic& c) { splitStroke(c, 0); },
        [&](bool closed) {
            // Nothing cut: the figure as it was, closed where it was.
            if (closed && !wasCut && drawing)
                current.closeSubpath();
            flush();
        });
}

QPainterPath FlattenCurves(const QPainterPath& path, qreal tolerance, int maxLines)
{
    QPainterPath flat;
    flat.setFillRule(path.fillRule());
    const int count = path.elementCount();
    QPointF at;
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        if (e.isMoveTo()) {
            at = QPointF(e);
            flat.moveTo(at);
        } else if (e.isLineTo()) {
            at = QPointF(e);
            flat.lineTo(at);
        } else if (e.isCurveTo() && i + 2 < count) {
            const QPointF c1(e), c2(path.elementAt(i + 1)), p1(path.elementAt(i + 2));
            // The chords of n equal steps stay within |B''| / (8 n²) of the curve, and |B''| is at most six times
            // the larger second difference of the control points.
            const QPointF d1 = at - 2 * c1 + c2, d2 = c1 - 2 * c2 + p1;
            const qreal bend = 6 * std::max(std::hypot(d1.x(), d1.y()), std::hypot(d2.x(), d2.y()));
            const qreal steps = std::ceil(std::sqrt(bend / (8 * tolerance)));
            const int n = std::isfinite(steps) ? static_cast<int>(std::clamp(steps, 1.0, qreal(maxLines))) : maxLines;
            for (int k = 1; k < n; ++k) {
                const qreal t = qreal(k) / n, u = 1 - t;
                flat.lineTo(at * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p1 * (t * t * t));
            }
            flat.lineTo(p1);
            at = p1;
            i += 2;
        }
    }
    return flat;
}

} // namespace Drawing::Windows::PathCut
