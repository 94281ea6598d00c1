#pragma once

#include <cstdint>
#include <vector>

#include <QLineF>
#include <QPointF>
#include <QRectF>

class QPen;
class QTransform;

namespace Drawing {
class PathGeometry;
}

namespace Drawing::Windows {

// The outline of a wide stroke along straight lines, made straight from a geometry's points: the same
// vertices, in the same order and to the bit, as QPainterPathStroker::createStroke gives for the QPainterPath
// QtRenderer makes of that geometry, without either path being built: chart curves of thousands of points
// are stroked on every repaint.
//
// It follows Qt's stroker step by step with Qt's own line arithmetic (QLineF), including what QPainterPath
// does to the points on the way in and out: a point that equals the one before (as QPointF compares) is
// dropped, a closing point that nearly equals the start is moved onto it.
class PolylineStroker {
public:
    // Whether Stroke makes the outline for this pen: solid, not cosmetic, flat or square caps, miter, SVG miter
    // or bevel joins (round ones bring curves).
    static bool Handles(const QPen& pen);

    // Takes the figures of the geometry as QtRenderer's path of them would hold them. False, and the stroke is
    // left to Qt, when a figure has a curve or a point that is not finite.
    bool SetPath(const PathGeometry& geometry);
    // Of that path: its elementCount() and controlPointRect().
    int PathElementCount() const { return static_cast<int>(_path.size()); }
    QRectF PathControlPointRect() const;

    // Makes the outline of the path set under the pen, for which Handles holds.
    void Stroke(const QPen& pen);
    // The outline: subpath i runs from point OutlineEnds()[i - 1] (0 for the first) to OutlineEnds()[i] - 1.
    // Filled by the winding rule, each subpath closed as a fill closes it, it is what the pen covers.
    const std::vector<QPointF>& OutlinePoints() const { return _outline; }
    const std::vector<uint32_t>& OutlineEnds() const { return _outlineEnds; }
    // Maps the outline as QTransform::map maps a path, for a transform that at most scales (and translates).
    void MapOutline(const QTransform& transform);
    // The outline's controlPointRect(), as of a path of those points.
    QRectF OutlineControlPointRect() const;

private:
    enum class Join { Flat, Square, Miter, SvgMiter };
    struct Element {
        QPointF point;
        bool moveTo;
    };

    void PathMoveTo(QPointF p);
    void PathLineTo(QPointF p);
    void PathClose(size_t start);
    void StrokeSubpath(size_t begin, size_t end);
    template <bool Backward>
    bool StrokeSide(size_t begin, size_t end, bool capFirst, QLineF& startTangent);
    void JoinPoints(QPointF focal, const QLineF& nextLine, Join join);
    void EmitMoveTo(QPointF p);
    void EmitLineTo(QPointF p);

    // The path as QPainterPath would hold it.
    std::vector<Element> _path;
    // The stroke's settings and its last two points emitted, as the joins need them.
    qreal _width = 1;
    qreal _miterLimit = 2;
    Join _cap = Join::Flat;
    Join _join = Join::Miter;
    QPointF _back1;
    QPointF _back2;
    std::vector<QPointF> _outline;
    std::vector<uint32_t> _outlineEnds;
};

} // namespace Drawing::Windows
