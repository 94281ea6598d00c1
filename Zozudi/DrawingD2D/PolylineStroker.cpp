#include "DrawingD2D/PolylineStroker.h"

#include <cmath>

#include <QPen>
#include <QTransform>

#include "DrawingD2D/ControlPointBox.h"
#include "DrawingLib/PathGeometry.h"

namespace Drawing::Windows {

namespace {

// Qt's test for the inside of a bend: the angle from the short cut across the join to the line before is more
// than a right angle. Where the signs of their cross and dot products leave no doubt, they answer it without
// Qt's two arc tangents; near a boundary Qt's own arithmetic does.
bool IsInsideBend(const QLineF& shortCut, const QLineF& prevLine)
{
    if (shortCut.isNull() || prevLine.isNull())
        return false; // Qt's angle between them is 0 then
    const qreal ux = shortCut.dx();
    const qreal uy = shortCut.dy();
    const qreal vx = prevLine.dx();
    const qreal vy = prevLine.dy();
    // Angles as Qt measures them, counterclockwise with y up: the sine and cosine of the turn from u to v.
    const qreal cross = uy * vx - ux * vy;
    const qreal dot = ux * vx + uy * vy;
    const qreal margin = 1e-9 * (std::fabs(ux) + std::fabs(uy)) * (std::fabs(vx) + std::fabs(vy));
    if (cross < -margin)
        return true; // more than a half turn
    if (cross > margin) {
        if (dot > margin)
            return false; // less than a right angle
        if (dot < -margin)
            return true;
    }
    const qreal angle = shortCut.angleTo(prevLine);
    return angle > 90 && !qFuzzyCompare(angle, qreal(90));
}

bool IsFinite(PointF p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

} // namespace

bool PolylineStroker::Handles(const QPen& pen)
{
    const Qt::PenJoinStyle join = pen.joinStyle();
    return pen.style() == Qt::SolidLine && !pen.isCosmetic() &&
           (pen.capStyle() == Qt::FlatCap || pen.capStyle() == Qt::SquareCap) &&
           (join == Qt::MiterJoin || join == Qt::SvgMiterJoin || join == Qt::BevelJoin);
}

bool PolylineStroker::SetPath(const PathGeometry& geometry)
{
    _path.clear();
    for (const PathGeometry::Figure& figure : geometry.GetFigures()) {
        if (!IsFinite(figure.start))
            return false;
        PathMoveTo(QPointF(figure.start.x, figure.start.y));
        const size_t start = _path.size() - 1;
        for (const PathGeometry::Segment& s : figure.segments) {
            if (s.kind != PathGeometry::SegmentKind::Line || !IsFinite(s.end))
                return false;
            PathLineTo(QPointF(s.end.x, s.end.y));
        }
        if (figure.closed)
            PathClose(start);
    }
    return true;
}

QRectF PolylineStroker::PathControlPointRect() const
{
    ControlPointBox box;
    for (const Element& e : _path)
        box.Add(e.point);
    return box.Rect();
}

QRectF PolylineStroker::OutlineControlPointRect() const
{
    ControlPointBox box;
    for (const QPointF& p : _outline)
        box.Add(p);
    return box.Rect();
}

void PolylineStroker::MapOutline(const QTransform& transform)
{
    switch (transform.type()) {
    case QTransform::TxNone:
        return;
    case QTransform::TxTranslate:
        for (QPointF& p : _outline)
            p = QPointF(p.x() + transform.dx(), p.y() + transform.dy());
        return;
    default:
        for (QPointF& p : _outline)
            p = MapScaled(transform, p);
        return;
    }
}

// A move replaces a move just made; a line to the point already reached adds nothing.
void PolylineStroker::PathMoveTo(QPointF p)
{
    if (!_path.empty() && _path.back().moveTo)
        _path.back().point = p;
    else
        _path.push_back({p, true});
}

void PolylineStroker::PathLineTo(QPointF p)
{
    if (p == _path.back().point)
        return;
    _path.push_back({p, false});
}

// Closing adds the line back to the start unless the end is there already, or so near that it is moved there.
void PolylineStroker::PathClose(size_t start)
{
    if (_path.size() == 1)
        return; // a path of one move only is empty, and stays so
    const QPointF first = _path[start].point;
    QPointF& last = _path.back().point;
    if (first.x() == last.x() && first.y() == last.y())
        return;
    if (qFuzzyCompare(first.x(), last.x()) && qFuzzyCompare(first.y(), last.y()))
        last = first;
    else
        _path.push_back({first, false});
}

void PolylineStroker::Stroke(const QPen& pen)
{
    _width = pen.widthF() <= 0 ? 1 : pen.widthF();
    _miterLimit = pen.miterLimit();
    _cap = pen.capStyle() == Qt::SquareCap ? Join::Square : Join::Flat;
    switch (pen.joinStyle()) {
    case Qt::SvgMiterJoin:
        _join = Join::SvgMiter;
        break;
    case Qt::BevelJoin:
        _join = Join::Flat;
        break;
    default:
        _join = Join::Miter;
        break;
    }
    _back1 = _back2 = QPointF();
    _outline.clear();
    _outlineEnds.clear();
    // Each subpath of a move and at least one line.
    size_t begin = 0;
    while (begin < _path.size()) {
        size_t end = begin + 1;
        while (end < _path.size() && !_path[end].moveTo)
            ++end;
        if (end - begin > 1)
            StrokeSubpath(begin, end);
        begin = end;
    }
    if (!_outline.empty())
        _outlineEnds.push_back(static_cast<uint32_t>(_outline.size()));
}

// Out along one side and back along the other; an open subpath gets its caps where the sides meet.
void PolylineStroker::StrokeSubpath(size_t begin, size_t end)
{
    QLineF forwardStart;
    QLineF backwardStart;
    const bool forwardClosed = StrokeSide<false>(begin, end, false, forwardStart);
    const bool backwardClosed = StrokeSide<true>(begin, end, !forwardClosed, backwardStart);
    if (!backwardClosed && !forwardStart.isNull())
        JoinPoints(_path[begin].point, forwardStart, _cap);
}

// One side: each segment moved out by half the width to its left, joined to the one before. A segment whose
// ends are equal (as QPointF compares) is passed over. Returns whether the subpath came back to its start.
template <bool Backward>
bool PolylineStroker::StrokeSide(size_t begin, size_t end, bool capFirst, QLineF& startTangent)
{
    const auto at = [&](size_t k) -> const QPointF& {
        return Backward ? _path[end - 1 - k].point : _path[begin + k].point;
    };
    const size_t count = end - begin;
    const QPointF start = at(0);
    QPointF previous = start;
    bool first = true;
    const qreal offset = _width / 2;
    for (size_t k = 1; k < count; ++k) {
        const QPointF& e = at(k);
        QLineF line(previous, e);
        if (line.p1() == line.p2())
            continue;
        QLineF normal = line.normalVector();
        normal.setLength(offset);
        line.translate(normal.dx(), normal.dy());
        if (first) {
            if (capFirst)
                JoinPoints(previous, line, _cap);
            else
                EmitMoveTo(line.p1());
            startTangent = line;
            first = false;
        } else {
            JoinPoints(previous, line, _join);
        }
        EmitLineTo(line.p2());
        previous = e;
    }
    if (qFuzzyCompare(start.x(), previous.x()) && qFuzzyCompare(start.y(), previous.y())) {
        if (!first)
            JoinPoints(previous, startTangent, _join);
        return true;
    }
    return false;
}

// From the end of the last offset segment to the start of the next, around focal, the point of the path
// both belong to. On the inside of a bend the outline goes through focal itself.
void PolylineStroker::JoinPoints(QPointF focal, const QLineF& nextLine, Join join)
{
    if (qFuzzyCompare(_back1.x(), nextLine.x1()) && qFuzzyCompare(_back1.y(), nextLine.y1()))
        return; // joined already
    const QLineF prevLine(_back2, _back1);
    QPointF crossing;
    const QLineF::IntersectionType type = prevLine.intersects(nextLine, &crossing);
    if (join == Join::Square) {
        const qreal offset = _width / 2;
        QLineF l1(prevLine);
        const qreal dot = QPointF::dotProduct(QPointF(prevLine.dx(), prevLine.dy()),
                                              QPointF(nextLine.dx(), nextLine.dy()));
        if (dot > 0)
            l1 = QLineF(prevLine.p2(), prevLine.p1());
        else
            l1.translate(l1.dx(), l1.dy());
        l1.setLength(offset);
        QLineF l2(nextLine.p2(), nextLine.p1());
        l2.translate(l2.dx(), l2.dy());
        l2.setLength(offset);
        EmitLineTo(l1.p2());
        EmitLineTo(l2.p2());
        EmitLineTo(l2.p1());
        return;
    }
    if (type == QLineF::BoundedIntersection || IsInsideBend(QLineF(prevLine.p2(), nextLine.p1()), prevLine)) {
        EmitLineTo(focal);
        EmitLineTo(nextLine.p1());
        return;
    }
    switch (join) {
    case Join::Flat:
        break;
    case Join::Miter: {
        const qreal limit = _width * _miterLimit;
        const QLineF miterLine(_back1, crossing);
        if (type == QLineF::NoIntersection || miterLine.length() > limit) {
            QLineF l1(prevLine);
            l1.setLength(limit);
            l1.translate(prevLine.dx(), prevLine.dy());
            QLineF l2(nextLine);
            l2.setLength(limit);
            l2.translate(-l2.dx(), -l2.dy());
            EmitLineTo(l1.p2());
            EmitLineTo(l2.p1());
        } else {
            EmitLineTo(crossing);
        }
        break;
    }
    case Join::SvgMiter: {
        const QLineF miterLine(focal, crossing);
        if (type != QLineF::NoIntersection && !(miterLine.length() > _width * _miterLimit / 2))
            EmitLineTo(crossing);
        break;
    }
    case Join::Square:
        break;
    }
    EmitLineTo(nextLine.p1());
}

void PolylineStroker::EmitMoveTo(QPointF p)
{
    _back2 = _back1;
    _back1 = p;
    if (!_outline.empty()) {
        const uint32_t subpathStart = _outlineEnds.empty() ? 0 : _outlineEnds.back();
        if (_outline.size() - subpathStart == 1) {
            _outline.back() = p; // a move just made
            return;
        }
        _outlineEnds.push_back(static_cast<uint32_t>(_outline.size()));
    }
    _outline.push_back(p);
}

void PolylineStroker::EmitLineTo(QPointF p)
{
    _back2 = _back1;
    _back1 = p;
    if (!_outline.empty() && p == _outline.back())
        return;
    _outline.push_back(p);
}

} // namespace Drawing::Windows
