#pragma once

#include <cstddef>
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
//
// A long open line (a chart curve across a wide window) is stroked in pieces side by side on the process's
// part crew (PartCrew): each piece of its steps starts from the state its two steps before leave, and is taken
// only where that state is the one the piece before did leave, to the bit; else it is stroked again from there.
// A path of many lines (a chart curve broken at its jumps) is stroked in groups of whole lines side by side.
// The outline is the same either way. One stroker is used on one thread at a time.
class PolylineStroker {
public:
    // A line of fewer segments, or a piece of fewer steps (a segment along one side), is stroked on the calling
    // thread alone: waking a helper costs about as much.
    static constexpr size_t MinimumPieceSteps = 512;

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
    // How many pieces the last Stroke made its outline in (1 when on the calling thread alone).
    int LastPieces() const { return _lastPieces; }

private:
    enum class Join { Flat, Square, Miter, SvgMiter };
    struct Element {
        QPointF point;
        bool moveTo;
    };

    void PathMoveTo(QPointF p);
    void PathLineTo(QPointF p);
    void PathClose(size_t start);
    // Where points are emitted: an outline with its subpath ends, and the last two points emitted, which the
    // joins read.
    struct Emitter {
        std::vector<QPointF>& outline;
        std::vector<uint32_t>& ends;
        QPointF back1;
        QPointF back2;
    };
    // A piece of a line stroked side by side with others: its points after seed (the point it takes the outline
    // to end with before it), the state it started from and the one it leaves. Each on cache lines of its own,
    // as each thread writes its piece's vectors at every point.
    struct alignas(64) Piece {
        std::vector<QPointF> points;
        std::vector<uint32_t> ends;
        QPointF seed;
        QPointF startBack1;
        QPointF startBack2;
        QPointF endBack1;
        QPointF endBack2;
        bool passedOver = false;
    };

    void StrokeSubpath(Emitter& out, size_t begin, size_t end);
    bool StrokeInPieces(size_t begin, size_t end);
    // The subpaths of a path of many, stroked in groups side by side; false where the walk is left serial.
    bool StrokeSubpathsInGroups();
    // Step s of an open subpath of count points: the forward side's segments 0 ... count - 2, then the backward
    // side's; false where its segment is passed over.
    bool StrokeStep(Emitter& out, size_t begin, size_t count, size_t s, bool first);
    template <bool Backward>
    bool StrokeSide(Emitter& out, size_t begin, size_t end, bool capFirst, QLineF& startTangent);
    void JoinPoints(Emitter& out, QPointF focal, const QLineF& nextLine, Join join);
    void EmitMoveTo(Emitter& out, QPointF p);
    void EmitLineTo(Emitter& out, QPointF p);

    // The path as QPainterPath would hold it.
    std::vector<Element> _path;
    // The stroke's settings.
    qreal _width = 1;
    qreal _miterLimit = 2;
    Join _cap = Join::Flat;
    Join _join = Join::Miter;
    std::vector<QPointF> _outline;
    std::vector<uint32_t> _outlineEnds;
    std::vector<Piece> _pieces;
    // The subpaths of the path ([begin, end) of its elements) and the first of each group, kept from stroke to
    // stroke: see StrokeSubpathsInGroups.
    struct Subpath {
        size_t begin;
        size_t end;
    };
    std::vector<Subpath> _subpaths;
    std::vector<size_t> _groupStarts;
    int _lastPieces = 1;
};

} // namespace Drawing::Windows
