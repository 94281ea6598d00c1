#include "DrawingD2D/PolylineStroker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QPen>
#include <QTransform>

#include "DrawingD2D/ControlPointBox.h"
#include "DrawingD2D/PartCrew.h"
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
    _outline.clear();
    _outlineEnds.clear();
    _lastPieces = 1;
    // One open line long enough goes in pieces side by side, and many lines in groups of them side by side.
    if (!_path.empty() && _path.size() - 1 >= MinimumPieceSteps &&
        (StrokeInPieces(0, _path.size()) || StrokeSubpathsInGroups()))
        return;
    _outline.clear();
    _outlineEnds.clear();
    Emitter out{_outline, _outlineEnds, QPointF(), QPointF()};
    // Each subpath of a move and at least one line.
    size_t begin = 0;
    while (begin < _path.size()) {
        size_t end = begin + 1;
        while (end < _path.size() && !_path[end].moveTo)
            ++end;
        if (end - begin > 1)
            StrokeSubpath(out, begin, end);
        begin = end;
    }
    if (!_outline.empty())
        _outlineEnds.push_back(static_cast<uint32_t>(_outline.size()));
}

bool PolylineStroker::StrokeInPieces(size_t begin, size_t end)
{
    const size_t count = end - begin;
    for (size_t i = begin + 1; i < end; ++i)
        if (_path[i].moveTo)
            return false; // more than one subpath
    const QPointF start = _path[begin].point, last = _path[end - 1].point;
    if (qFuzzyCompare(start.x(), last.x()) && qFuzzyCompare(start.y(), last.y()))
        return false; // a side that comes back to its start joins it: left to the serial walk
    const size_t steps = 2 * (count - 1);
    PartCrew& crew = PartCrew::Shared();
    const size_t pieces = std::min<size_t>(crew.Size(), steps / MinimumPieceSteps);
    if (pieces < 2)
        return false;
    if (_pieces.size() < pieces)
        _pieces.resize(pieces);
    const auto firstStep = [&](size_t k) { return steps * k / pieces; };
    // Piece 0 starts the outline itself; each other piece starts from the state its two steps before leave:
    // the joins read the last two points emitted, which those steps set whatever came before them.
    const auto strokePiece = [&](int index) {
        const auto k = static_cast<size_t>(index);
        Piece& piece = _pieces[k];
        piece.points.clear();
        piece.ends.clear();
        piece.passedOver = false;
        Emitter out{piece.points, piece.ends, QPointF(), QPointF()};
        const size_t from = firstStep(k), to = firstStep(k + 1);
        if (k == 0) {
            for (size_t s = from; s < to; ++s)
                piece.passedOver |= !StrokeStep(out, begin, count, s, s == 0);
        } else {
            piece.passedOver |= !StrokeStep(out, begin, count, from - 2, true);
            piece.passedOver |= !StrokeStep(out, begin, count, from - 1, false);
            piece.seed = piece.points.back();
            piece.startBack1 = out.back1;
            piece.startBack2 = out.back2;
            piece.points.assign(1, piece.seed);
            piece.ends.clear();
            for (size_t s = from; s < to; ++s)
                piece.passedOver |= !StrokeStep(out, begin, count, s, false);
        }
        piece.endBack1 = out.back1;
        piece.endBack2 = out.back2;
    };
    crew.Run(static_cast<int>(pieces), strokePiece);
    for (size_t k = 0; k < pieces; ++k)
        if (_pieces[k].passedOver)
            return false; // a segment passed over moves the steps' sides: left to the serial walk
    const auto same = [](const QPointF& a, const QPointF& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    };
    std::swap(_outline, _pieces[0].points);
    std::swap(_outlineEnds, _pieces[0].ends);
    Emitter out{_outline, _outlineEnds, _pieces[0].endBack1, _pieces[0].endBack2};
    for (size_t k = 1; k < pieces; ++k) {
        Piece& piece = _pieces[k];
        if (same(piece.startBack1, out.back1) && same(piece.startBack2, out.back2) && !_outline.empty() &&
            same(piece.seed, _outline.back()) && piece.ends.empty()) {
            _outline.insert(_outline.end(), piece.points.begin() + 1, piece.points.end());
            out.back1 = piece.endBack1;
            out.back2 = piece.endBack2;
        } else {
            for (size_t s = firstStep(k); s < firstStep(k + 1); ++s)
                StrokeStep(out, begin, count, s, false);
        }
    }
    // The cap at the start, where the backward side ends.
    const QPointF& p0 = _path[begin].point;
    const QPointF& p1 = _path[begin + 1].point;
    QLineF forwardStart(p0, p1);
    QLineF normal = forwardStart.normalVector();
    normal.setLength(_width / 2);
    forwardStart.translate(normal.dx(), normal.dy());
    if (!forwardStart.isNull())
        JoinPoints(out, p0, forwardStart, _cap);
    if (!_outline.empty())
        _outlineEnds.push_back(static_cast<uint32_t>(_outline.size()));
    _lastPieces = static_cast<int>(pieces);
    return true;
}

bool PolylineStroker::StrokeSubpathsInGroups()
{
    // The subpaths of a move and at least one line; a lone move between them makes no outline.
    _subpaths.clear();
    size_t steps = 0;
    for (size_t begin = 0; begin < _path.size();) {
        size_t end = begin + 1;
        while (end < _path.size() && !_path[end].moveTo)
            ++end;
        if (end - begin > 1) {
            _subpaths.push_back({begin, end});
            steps += 2 * (end - begin - 1);
        }
        begin = end;
    }
    PartCrew& crew = PartCrew::Shared();
    const size_t groups = std::min({size_t{crew.Size()}, steps / MinimumPieceSteps, _subpaths.size()});
    if (groups < 2)
        return false;
    // Group k strokes subpaths _groupStarts[k] ... _groupStarts[k + 1] - 1: about a share of the steps each.
    _groupStarts.assign(1, 0);
    size_t stepsBefore = 0;
    for (size_t i = 0; i < _subpaths.size() && _groupStarts.size() < groups; ++i) {
        stepsBefore += 2 * (_subpaths[i].end - _subpaths[i].begin - 1);
        if (stepsBefore * groups >= steps * _groupStarts.size())
            _groupStarts.push_back(i + 1);
    }
    while (_groupStarts.size() <= groups)
        _groupStarts.push_back(_subpaths.size());
    if (_pieces.size() < groups)
        _pieces.resize(groups);
    // A subpath's outline starts with a move and its first line, which set the state its joins read: each
    // group strokes as the serial walk would, whatever the group before left.
    crew.Run(static_cast<int>(groups), [&](int index) {
        const auto k = static_cast<size_t>(index);
        Piece& piece = _pieces[k];
        piece.points.clear();
        piece.ends.clear();
        Emitter out{piece.points, piece.ends, QPointF(), QPointF()};
        for (size_t i = _groupStarts[k]; i < _groupStarts[k + 1]; ++i)
            StrokeSubpath(out, _subpaths[i].begin, _subpaths[i].end);
    });
    _outline.clear();
    _outlineEnds.clear();
    for (size_t k = 0; k < groups; ++k) {
        const Piece& piece = _pieces[k];
        if (piece.points.empty())
            continue;
        if (!_outline.empty()) {
            // The serial walk's next move would replace a lone move just made: left to it.
            const uint32_t subpathStart = _outlineEnds.empty() ? 0 : _outlineEnds.back();
            if (_outline.size() - subpathStart == 1)
                return false;
            _outlineEnds.push_back(static_cast<uint32_t>(_outline.size()));
        }
        const auto offset = static_cast<uint32_t>(_outline.size());
        for (const uint32_t end : piece.ends)
            _outlineEnds.push_back(offset + end);
        _outline.insert(_outline.end(), piece.points.begin(), piece.points.end());
    }
    if (!_outline.empty())
        _outlineEnds.push_back(static_cast<uint32_t>(_outline.size()));
    _lastPieces = static_cast<int>(groups);
    return true;
}

bool PolylineStroker::StrokeStep(Emitter& out, size_t begin, size_t count, size_t s, bool first)
{
    const bool backward = s >= count - 1;
    const size_t k = backward ? s - (count - 1) + 1 : s + 1;
    const auto at = [&](size_t i) -> const QPointF& {
        return backward ? _path[begin + count - 1 - i].point : _path[begin + i].point;
    };
    const QPointF& previous = at(k - 1);
    QLineF line(previous, at(k));
    if (line.p1() == line.p2())
        return false;
    QLineF normal = line.normalVector();
    normal.setLength(_width / 2);
    line.translate(normal.dx(), normal.dy());
    if (first)
        EmitMoveTo(out, line.p1());
    else
        JoinPoints(out, previous, line, backward && k == 1 ? _cap : _join);
    EmitLineTo(out, line.p2());
    return true;
}

// Out along one side and back along the other; an open subpath gets its caps where the sides meet.
void PolylineStroker::StrokeSubpath(Emitter& out, size_t begin, size_t end)
{
    QLineF forwardStart;
    QLineF backwardStart;
    const bool forwardClosed = StrokeSide<false>(out, begin, end, false, forwardStart);
    const bool backwardClosed = StrokeSide<true>(out, begin, end, !forwardClosed, backwardStart);
    if (!backwardClosed && !forwardStart.isNull())
        JoinPoints(out, _path[begin].point, forwardStart, _cap);
}

// One side: each segment moved out by half the width to its left, joined to the one before. A segment whose
// ends are equal (as QPointF compares) is passed over. Returns whether the subpath came back to its start.
template <bool Backward>
bool PolylineStroker::StrokeSide(Emitter& out, size_t begin, size_t end, bool capFirst, QLineF& startTangent)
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
                JoinPoints(out, previous, line, _cap);
            else
                EmitMoveTo(out, line.p1());
            startTangent = line;
            first = false;
        } else {
            JoinPoints(out, previous, line, _join);
        }
        EmitLineTo(out, line.p2());
        previous = e;
    }
    if (qFuzzyCompare(start.x(), previous.x()) && qFuzzyCompare(start.y(), previous.y())) {
        if (!first)
            JoinPoints(out, previous, startTangent, _join);
        return true;
    }
    return false;
}

// From the end of the last offset segment to the start of the next, around focal, the point of the path
// both belong to. On the inside of a bend the outline goes through focal itself.
void PolylineStroker::JoinPoints(Emitter& out, QPointF focal, const QLineF& nextLine, Join join)
{
    if (qFuzzyCompare(out.back1.x(), nextLine.x1()) && qFuzzyCompare(out.back1.y(), nextLine.y1()))
        return; // joined already
    const QLineF prevLine(out.back2, out.back1);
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
        EmitLineTo(out, l1.p2());
        EmitLineTo(out, l2.p2());
        EmitLineTo(out, l2.p1());
        return;
    }
    if (type == QLineF::BoundedIntersection || IsInsideBend(QLineF(prevLine.p2(), nextLine.p1()), prevLine)) {
        EmitLineTo(out, focal);
        EmitLineTo(out, nextLine.p1());
        return;
    }
    switch (join) {
    case Join::Flat:
        break;
    case Join::Miter: {
        const qreal limit = _width * _miterLimit;
        const QLineF miterLine(out.back1, crossing);
        if (type == QLineF::NoIntersection || miterLine.length() > limit) {
            QLineF l1(prevLine);
            l1.setLength(limit);
            l1.translate(prevLine.dx(), prevLine.dy());
            QLineF l2(nextLine);
            l2.setLength(limit);
            l2.translate(-l2.dx(), -l2.dy());
            EmitLineTo(out, l1.p2());
            EmitLineTo(out, l2.p1());
        } else {
            EmitLineTo(out, crossing);
        }
        break;
    }
    case Join::SvgMiter: {
        const QLineF miterLine(focal, crossing);
        if (type != QLineF::NoIntersection && !(miterLine.length() > _width * _miterLimit / 2))
            EmitLineTo(out, crossing);
        break;
    }
    case Join::Square:
        break;
    }
    EmitLineTo(out, nextLine.p1());
}

void PolylineStroker::EmitMoveTo(Emitter& out, QPointF p)
{
    out.back2 = out.back1;
    out.back1 = p;
    if (!out.outline.empty()) {
        const uint32_t subpathStart = out.ends.empty() ? 0 : out.ends.back();
        if (out.outline.size() - subpathStart == 1) {
            out.outline.back() = p; // a move just made
            return;
        }
        out.ends.push_back(static_cast<uint32_t>(out.outline.size()));
    }
    out.outline.push_back(p);
}

void PolylineStroker::EmitLineTo(Emitter& out, QPointF p)
{
    out.back2 = out.back1;
    out.back1 = p;
    if (!out.outline.empty() && p == out.outline.back())
        return;
    out.outline.push_back(p);
}

} // namespace Drawing::Windows
