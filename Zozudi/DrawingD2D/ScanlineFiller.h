#pragma once

#include <cstdint>
#include <vector>

#include <QPainterPath>
#include <QPointF>
#include <QRect>
#include <QRgb>

class QImage;
class QPainter;
class QPen;

namespace Drawing {
class PathGeometry;
}

namespace Drawing::Windows {

// An antialiased polygon filler of our own, for the large outlines of chart curves.
//
// Qt 6 blends every batch of more than about a hundred spans on its GUI thread pool and waits for it: a tall,
// busy outline (a curve across a wide chart, its band, the outline of a wide stroke) becomes dozens of
// batches, and a fill that is a millisecond of work takes ten or more in thread hand-offs, many more on a busy
// machine. This filler does the same work on the calling thread: exact area coverage per pixel on the 1/64
// pixel grid Qt rounds outlines to, in 1/256 pixel cells, and the blend of Qt's solid source-over fill. Only
// where an edge crosses a pixel boundary may it round differently from Qt's rasteriser: one coverage step, so
// a channel differs by one or two levels there at most.
//
// It draws straight into the painter's image, so it stands in for QPainter only where that is safe: see
// CanFill. One filler keeps its row storage between fills; GUI thread only, like the painter.
class ScanlineFiller {
public:
    // Outlines with fewer elements, or fewer scan lines, fill fast enough through Qt and stay exactly Qt's.
    static constexpr int MinimumElements = 64;
    static constexpr int MinimumRows = 16;

    // Whether Fill may stand in for QPainter::fillPath(path, brush): an antialiasing painter on a 32-bit
    // image (premultiplied ARGB or RGB) without device pixel ratio or view transform, full opacity, source-over,
    // a solid brush, a path of straight lines only that is large enough (see above), and a clip that is none
    // or one rectangle of whole device pixels (deviceClip, in device pixels, valid only when hasClip).
    static bool CanFill(const QPainter& painter, bool hasClip, const QPainterPath& deviceClip,
                        const QPainterPath& path, const QBrush& brush);
    // Whether Stroke may stand in for QPainter::strokePath(path, pen): as CanFill for the pen's brush, and a
    // solid, non-cosmetic pen without round caps or joins that is wider than one device pixel under a
    // transform that only scales (a thinner pen takes Qt's hairline stroker, which makes no outline).
    static bool CanStroke(const QPainter& painter, bool hasClip, const QPainterPath& deviceClip,
                          const QPainterPath& path, const QPen& pen);

    // Whether FillGeometry may stand in for Fill of the QPainterPath the renderer makes of the geometry's filled
    // figures: as CanFill, under a transform that only scales, and only where that path keeps every point of
    // the figures as given (finite, none repeating the one before, no figure left a lone start point).
    static bool CanFillGeometry(const QPainter& painter, bool hasClip, const QPainterPath& deviceClip,
                                const Drawing::PathGeometry& geometry, const QBrush& brush);

    // Fill and Stroke draw what fillPath and strokePath would, under the same conditions; call them only when
    // CanFill or CanStroke said so. FillGeometry draws what Fill would, from the geometry's own points; call it
    // only when CanFillGeometry said so.
    void Fill(QPainter& painter, bool hasClip, const QPainterPath& deviceClip, const QPainterPath& path,
              const QBrush& brush);
    void Stroke(QPainter& painter, bool hasClip, const QPainterPath& deviceClip, const QPainterPath& path,
                const QPen& pen);
    void FillGeometry(QPainter& painter, bool hasClip, const QPainterPath& deviceClip,
                      const Drawing::PathGeometry& geometry, const QBrush& brush);

    // As CanStroke, for a path of straight lines known by its element count and control point rectangle
    // (user space) rather than made as a QPainterPath.
    static bool CanStrokeLines(const QPainter& painter, bool hasClip, const QPainterPath& deviceClip,
                               int elementCount, const QRectF& controlPointRect, const QPen& pen);
    // As Stroke, for the pen's outline made already and mapped to device pixels (see PolylineStroker): subpath
    // i ends before points[ends[i]], box is the outline's control point rectangle.
    void FillDeviceOutline(QPainter& painter, bool hasClip, const QPainterPath& deviceClip, const QBrush& brush,
                           const std::vector<QPointF>& points, const std::vector<uint32_t>& ends, const QRectF& box);

    // The core: the path (device pixels, straight lines, every subpath closed as a fill closes it, the path's
    // fill rule) blended in the premultiplied colour over the image, within clip (device pixels).
    void FillDevicePath(QImage& image, const QRect& clip, const QPainterPath& devicePath, QRgb premultiplied);

private:
    // One cell of a scan line: the signed height the edges cross it by and twice the area they leave to
    // their left, in 1/256 pixel units.
    struct Cell {
        int32_t x;
        int32_t cover;
        int32_t area;
    };
    // n / d rounded down, with its remainder, for stepping along an edge without division.
    struct Quotient;
    // Sets up the rows of a fill of an outline whose corners span box (device pixels) and has addEdges add its
    // edges, then sweeps; nothing when no row is left.
    template <typename AddEdges>
    void FillOutline(QImage& image, const QRect& clip, const QRectF& box, bool evenOdd, QRgb premultiplied,
                     AddEdges&& addEdges);
    void AddEdge(int64_t x0, int64_t y0, int64_t x1, int64_t y1);
    void AddRowPiece(int32_t row, int64_t x0, int64_t y0, int64_t x1, int64_t y1);
    template <bool Down>
    void AddWholeRows(int64_t& row, int64_t& line, int64_t& xLine, const Quotient& at, const Quotient& step,
                      int64_t d, int64_t to);
    void AddRowPieceAcross(int32_t row, int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t column);
    void AddCell(std::vector<Cell>& line, int32_t row, int32_t x, int32_t cover, int64_t area);
    template <bool EvenOdd, bool Clipped>
    void Sweep(QImage& image, const QRect& clip, QRgb premultiplied);

    // The scan lines _top ... _top + _rowCount - 1 and the columns _left ... _left + _columnCount - 1 of a fill.
    int32_t _top = 0;
    int32_t _rowCount = 0;
    int32_t _left = 0;
    int32_t _columnCount = 0;
    // Storage kept from fill to fill: the cells of each scan line as made, one line's sums per column and the
    // bit set of the columns used.
    std::vector<std::vector<Cell>> _rows;
    // The cell made last and its scan line, the last of that line's list: the next piece may add to it.
    Cell* _lastCell = nullptr;
    int32_t _lastRow = 0;
    // A column's sums over a line's cells, side by side since they are read together. The cover fits 32 bits
    // as a cell's does; the area takes 64, as cells near MergeLimit may meet in one column.
    struct ColumnSums {
        int64_t area;
        int32_t cover;
    };
    std::vector<ColumnSums> _sums;
    std::vector<uint64_t> _used;
    // A geometry's points in device pixels and whether each starts a figure, kept from fill to fill.
    std::vector<QPointF> _devicePoints;
    std::vector<uint8_t> _figureStarts;
};

} // namespace Drawing::Windows
