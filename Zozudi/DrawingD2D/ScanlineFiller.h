#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <QPainterPath>
#include <QPointF>
#include <QRect>
#include <QRgb>

#include "DrawingD2D/PartCrew.h"

class QColor;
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
// machine. This filler does the same work with far fewer hand-offs (see below): exact area coverage per pixel
// on the 1/64 pixel grid Qt rounds outlines to, in 1/256 pixel cells, and the blend of Qt's solid source-over
// fill. Only where an edge crosses a pixel boundary may it round differently from Qt's rasteriser: one
// coverage step, so a channel differs by one or two levels there at most.
//
// It draws straight into the painter's image, so it stands in for QPainter only where that is safe: see
// CanFill. One filler keeps its row storage between fills; GUI thread only, like the painter. A tall outline
// is cut into bands of scan lines that the process's part crew (PartCrew) fills side by side: each band makes
// the cells of its own lines and blends them, so the bands write nothing in common. A band keeps its place in
// the crew from fill to fill, and with it the image rows in its thread's cache, which the fills of one curve
// (its band and its two lines) share. Pixels are the same whichever thread fills a band.
class ScanlineFiller {
public:
    // Outlines with fewer elements, or fewer scan lines, fill fast enough through Qt and stay exactly Qt's.
    static constexpr int MinimumElements = 64;
    static constexpr int MinimumRows = 16;
    // A band of fewer scan lines, or fewer cells, is not worth a thread of its own: every band walks the whole
    // outline, and waking a helper takes as long as making some thousands of cells.
    static constexpr int MinimumBandRows = 16;
    static constexpr int MinimumBandCells = 2000;
    // An outline of fewer points a part is taken onto the cell grid on the calling thread alone.
    static constexpr size_t MinimumPartPoints = 4096;

    // Whether Fill may stand in for QPainter::fillPath(path, brush): an antialiasing painter on a 32-bit
    // image (premultiplied ARGB or RGB) of any pixel ratio without view transform, full opacity, source-over,
    // a solid brush, a path of straight lines only that is large enough (see above), and a clip that is none
    // or a shape of whole device pixels: edges along the axes on whole pixels only, as a region of rectangles
    // makes (painterClip, valid only when hasClip, is the clip as the painter holds it without a transform: in
    // device pixels divided by the image's pixel ratio). Qt covers each pixel of such a clip wholly or not at
    // all, so a fill within it is a fill within each of its rectangles. At a ratio that is not whole, a clip of
    // whole units may fall between pixels: that fill stays with Qt.
    static bool CanFill(const QPainter& painter, bool hasClip, const QPainterPath& painterClip,
                        const QPainterPath& path, const QBrush& brush);
    // The clip as the painter holds it, without a transform, in the image's device pixels: scaled by its pixel
    // ratio, with what comes back a hair off a whole pixel put on it.
    static QPainterPath ClipInPixels(const QPainter& painter, const QPainterPath& painterClip);
    // Whether the path is one subpath along the corners of a rectangle of whole pixels, each edge along an axis.
    static bool IsWholePixelRectangle(const QPainterPath& path);
    // Whether Stroke may stand in for QPainter::strokePath(path, pen): as CanFill for the pen's brush, and a
    // solid, non-cosmetic pen without round caps or joins that is wider than one device pixel under a
    // transform that only scales (a thinner pen takes Qt's hairline stroker, which makes no outline).
    static bool CanStroke(const QPainter& painter, bool hasClip, const QPainterPath& painterClip,
                          const QPainterPath& path, const QPen& pen);

    // Whether FillGeometry may stand in for Fill of the QPainterPath the renderer makes of the geometry's filled
    // figures: as CanFill, under a transform that only scales, and only where that path keeps every point of
    // the figures as given (finite, none repeating the one before, no figure left a lone start point).
    static bool CanFillGeometry(const QPainter& painter, bool hasClip, const QPainterPath& painterClip,
                                const Drawing::PathGeometry& geometry, const QBrush& brush);

    // Fill and Stroke draw what fillPath and strokePath would, under the same conditions; call them only when
    // CanFill or CanStroke said so. FillGeometry draws what Fill would, from the geometry's own points; call it
    // only when CanFillGeometry said so.
    void Fill(QPainter& painter, bool hasClip, const QPainterPath& painterClip, const QPainterPath& path,
              const QBrush& brush);
    void Stroke(QPainter& painter, bool hasClip, const QPainterPath& painterClip, const QPainterPath& path,
                const QPen& pen);
    void FillGeometry(QPainter& painter, bool hasClip, const QPainterPath& painterClip,
                      const Drawing::PathGeometry& geometry, const QBrush& brush);

    // As CanStroke, for a path of straight lines known by its element count and control point rectangle
    // (user space) rather than made as a QPainterPath.
    static bool CanStrokeLines(const QPainter& painter, bool hasClip, const QPainterPath& painterClip,
                               int elementCount, const QRectF& controlPointRect, const QPen& pen);
    // As Stroke, for the pen's outline made already and mapped to device pixels (see PolylineStroker): subpath
    // i ends before points[ends[i]], box is the outline's control point rectangle.
    void FillDeviceOutline(QPainter& painter, bool hasClip, const QPainterPath& painterClip, const QBrush& brush,
                           const std::vector<QPointF>& points, const std::vector<uint32_t>& ends, const QRectF& box);
    // How many parts side by side the last FillDeviceOutline took its points onto the cell grid in, or the last
    // FillWholePixels filled its rows in (1 when on the calling thread alone).
    int LastParts() const { return _lastParts; }
    // The edges the bands of the last fill looked at, all bands of every pass of its clip counted: a band passes
    // over the runs of a long outline that stay above or below it without looking at their edges.
    uint64_t LastEdgesLookedAt() const { return _lastEdgesLookedAt; }

    // An opaque rectangle of fewer device pixels, or of fewer in each part, is left to Qt: its fill on one
    // thread is done before a helper would wake.
    static constexpr int64_t MinimumCrewPixels = 1 << 18;
    static constexpr int64_t MinimumPartPixels = 1 << 16;
    // Runs work(from, to) over the rows 0 ... rows - 1 of a memory-bound pass over so many pixels: in parts of
    // rows side by side on the part crew when there are MinimumCrewPixels, each of MinimumPartPixels at least;
    // else on the calling thread alone. Gives the parts.
    template <typename Work>
    static int RunOverRows(int64_t rows, int64_t pixels, const Work& work)
    {
        PartCrew& crew = PartCrew::Shared();
        const int parts = pixels < MinimumCrewPixels
                              ? 1
                              : static_cast<int>(std::clamp<int64_t>(std::min(pixels / MinimumPartPixels, rows), 1,
                                                                     crew.Size()));
        if (parts == 1) {
            work(int64_t{0}, rows);
            return 1;
        }
        crew.Run(parts, [&](int part) { work(rows * part / parts, rows * (part + 1) / parts); });
        return parts;
    }
    // Whether FillWholePixels may stand in for QPainter::fillRect(box, color) of an opaque colour on a box (user
    // space) whose edges the device transform puts on whole pixels, as a window's background and a chart's
    // body are: a plain 32-bit image as for CanFill (antialiasing aside: it changes nothing on whole pixels),
    // a clip that is none or a shape of whole pixels, and at least MinimumCrewPixels within the clip's bounds.
    // Qt fills such a box on the calling thread alone: at a pixel ratio of 2 a window's background is a
    // memory-bound pass of some milliseconds, which the crew shares.
    static bool CanFillWholePixels(const QPainter& painter, bool hasClip, const QPainterPath& painterClip,
                                   const QRectF& box, const QColor& color);
    // Sets the box's pixels within the clip to the colour, as Qt's fill does, in bands of rows side by side;
    // call it only when CanFillWholePixels said so.
    void FillWholePixels(QPainter& painter, bool hasClip, const QPainterPath& painterClip, const QRectF& box,
                         const QColor& color);

    // From BeginLayers to EndLayers the fills above are kept as layers of one pass instead of blended one by
    // one, and EndLayers blends them row by row, each row's layers in the order they were given: the pixels of
    // the fills made one by one, with one hand-off to the part crew, and a row's pixels still in the cache for
    // its next layer (a chart curve's two lines and its band cover the same pixels). Nothing else may draw on
    // the image, nor the painter's clip change, in between.
    void BeginLayers();
    void EndLayers();

    // Whether DrawAxisHairline may stand in for QPainter::strokePath of the line from a to b (user space) under
    // a solid hairline pen (width 0) of the colour: as CanFill for its brush, under a transform that only scales,
    // and a line that runs along an axis of the device. Qt's cosmetic stroker hands such a line to the blend a
    // pixel a span, in batches that Qt splits over its GUI thread pool: a grid of them costs thread hand-offs
    // rather than pixels.
    static bool CanDrawAxisHairline(const QPainter& painter, bool hasClip, const QPainterPath& painterClip,
                                    const QPointF& a, const QPointF& b, const QColor& color);
    // Draws what that stroke would: at each pixel along the line, the two pixels across it that the cosmetic
    // stroker covers, with its coverage and its blend; call it only when CanDrawAxisHairline said so.
    void DrawAxisHairline(QPainter& painter, bool hasClip, const QPainterPath& painterClip, const QPointF& a,
                          const QPointF& b, const QColor& color);

    // The core: the path (device pixels, straight lines, every subpath closed as a fill closes it, the path's
    // fill rule) blended in the premultiplied colour over the image, within clip (device pixels).
    void FillDevicePath(QImage& image, const QRect& clip, const QPainterPath& devicePath, QRgb premultiplied);

    // Whether the path is a shape of whole pixels: straight edges along the axes, on whole pixels, as a clip the
    // filler can fill within.
    static bool IsWholePixelShape(const QPainterPath& path);

private:
    // One cell of a scan line: the signed height the edges cross it by and twice the area they leave to
    // their left, in 1/256 pixel units.
    struct Cell {
        int32_t x;
        int32_t cover;
        int32_t area;
    };
    // A corner of the outline in cell units.
    struct CellPoint {
        int64_t x;
        int64_t y;
    };
    // n / d rounded down, with its remainder, for stepping along an edge without division.
    struct Quotient;
    // A column's sums over a line's cells, side by side since they are read together. The cover fits 32 bits
    // as a cell's does; the area takes 64, as cells near MergeLimit may meet in one column.
    struct ColumnSums {
        int64_t area;
        int32_t cover;
    };
    // The outline to fill, in cell units: polygon i ends before points[ends[i]], each closed as a fill closes it.
    // The rows a run of ChunkPoints edges reaches, in cell units: chunk c holds the edges ending at points
    // c · ChunkPoints ... (c + 1) · ChunkPoints - 1, and the points they join.
    struct Reach {
        int64_t top;
        int64_t bottom;
    };
    static constexpr size_t ChunkPoints = 32;
    struct Outline {
        const std::vector<CellPoint>& points;
        const std::vector<uint32_t>& ends;
        const std::vector<Reach>& chunks;
    };
    // The columns left ... right - 1 a clip keeps in some rows.
    struct ClipSpan {
        int32_t left;
        int32_t right;
    };
    // Rows top ... bottom - 1 of a clip, which keep the same columns: spans [firstSpan, endSpan) of the clip's.
    struct ClipBand {
        int32_t top;
        int32_t bottom;
        uint32_t firstSpan;
        uint32_t endSpan;
    };
    // The pixels a fill blends into: within clip, and there within the spans, left to right (clip bounds them).
    struct Target {
        uchar* bits;
        qsizetype stride;
        QRect clip;
        const ClipSpan* spans;
        size_t spanCount;
        QRgb color;
        bool evenOdd;
    };
    // One outline of a pass, in cell units, with the height its edges cross (closing edges aside), which sizes
    // the bands, and its bounds in device pixels.
    struct Layer {
        std::vector<CellPoint> points;
        std::vector<uint32_t> ends;
        std::vector<Reach> chunks;
        int64_t crossedUnits = 0;
        QRectF box;
        bool evenOdd = false;
        QRgb color = 0;
    };
    // A colour at each coverage, and the inverse of each one's alpha, made once a band for each layer.
    struct Shades;
    // A pass of more layers is blended in passes of so many.
    static constexpr size_t MaxLayers = 4;
    // A band of a fill's scan lines, made and swept on its own: its cells lie in its own lines only, so the
    // bands of a fill share nothing they write and can run side by side. Each on cache lines of its own, as
    // every cell made writes its state.
    class alignas(64) Band {
    public:
        // The lines top ... top + rowCount - 1 of the layers of a pass whose cells lie in the columns left ...
        // left + columnCount - 1; rows[k * rowStride] holds the cells of layer k's first line of this band, and
        // those after it.
        void Fill(const Layer* layers, size_t layerCount, const Target& target, int32_t top, int32_t rowCount,
                  int32_t left, int32_t columnCount, std::vector<Cell>* rows, size_t rowStride);
        // The edges the last Fill looked at, whether it cut them into cells or passed them over.
        uint64_t EdgesLookedAt() const { return _edgesLookedAt; }

    private:
        void AddEdge(int64_t x0, int64_t y0, int64_t x1, int64_t y1);
        void AddRowPiece(int32_t row, int64_t x0, int64_t y0, int64_t x1, int64_t y1);
        template <bool Down>
        void AddWholeRows(int64_t& row, int64_t& line, int64_t& xLine, const Quotient& at, const Quotient& step,
                          int64_t d, int64_t to);
        void AddRowPieceAcross(int32_t row, int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t column);
        void AddCell(std::vector<Cell>& line, int32_t row, int32_t x, int32_t cover, int64_t area);
        void AddOutline(const Outline& outline);
        // Blends the cells of lines from ... to - 1 of the band, held in rowCells[from] onwards.
        template <bool EvenOdd, bool Clipped>
        void Sweep(const Target& target, const Shades& shades, const std::vector<Cell>* rowCells, size_t from,
                   size_t to);

        int32_t _top = 0;
        int32_t _rowCount = 0;
        int32_t _left = 0;
        int32_t _columnCount = 0;
        std::vector<Cell>* _rows = nullptr;
        // The cell made last and its scan line, the last of that line's list: the next piece may add to it.
        Cell* _lastCell = nullptr;
        int32_t _lastRow = 0;
        // One line's sums per column and the bit set of the columns used, kept from fill to fill.
        std::vector<ColumnSums> _sums;
        std::vector<uint64_t> _used;
        uint64_t _edgesLookedAt = 0;
    };

    // The outline to fill is built point by point (device pixels): a point that starts a polygon ends the one
    // before, and FillOutline ends the last.
    void StartOutline();
    void AddOutlinePoint(const QPointF& p, bool startsPolygon);
    // The clip of the next fills, within the image: all of it without a clip, else the clip's bands of rows
    // (painterClip scaled by the image's pixel ratio a shape of whole pixels, see IsWholePixelShape).
    void SetClip(const QPainter& painter, const QImage& image, bool hasClip, const QPainterPath& painterClip);
    void SetClip(const QImage& image, const QPainterPath& pixelClip);
    void SetClip(const QImage& image, const QRect& clip);
    // FillDevicePath within the clip set.
    void FillPath(QImage& image, const QPainterPath& devicePath, QRgb premultiplied);
    // Fills the outline whose corners span box (device pixels) over the image within the clip set, in bands
    // side by side where it is tall enough; nothing when no row is left. Between BeginLayers and EndLayers, keeps
    // it as the pass's next layer instead.
    void FillOutline(QImage& image, const QRectF& box, bool evenOdd, QRgb premultiplied);
    // Fills the layers kept in one pass.
    void FillLayers(QImage& image);
    // The same within the rows and spans of one band of the clip.
    void FillWithin(QImage& image, const ClipBand& clip);
    // Blends the colour at the coverage over the pixels of columns left ... right - 1 in rows top ... bottom - 1
    // that the clip set keeps.
    void BlendWithinClip(QImage& image, int32_t left, int32_t right, int32_t top, int32_t bottom, QRgb premultiplied,
                         int coverage);
    // Calls run(begin, end) for the pixels of each row of columns left ... right - 1 in rows top ... bottom - 1
    // that the clip set keeps.
    template <typename Run>
    void ForEachKeptRun(uchar* bits, qsizetype stride, int32_t left, int32_t right, int32_t top, int32_t bottom,
                        const Run& run) const;
    // The same for the columns left and left + 1 in rows top ... bottom - 1, each at its own coverage, in one
    // walk down the rows.
    void BlendColumnPairWithinClip(QImage& image, int32_t left, int32_t top, int32_t bottom, QRgb premultiplied,
                                   int leftCoverage, int rightCoverage);

    // Storage kept from fill to fill: the cells of each scan line of each layer as made, the layers of a pass
    // (_layerCount of them in use; their image), the bands, and the outline being built in cell units with the
    // height its edges cross (closing edges aside), which sizes the bands.
    std::vector<std::vector<Cell>> _rows;
    std::vector<Layer> _layers;
    size_t _layerCount = 0;
    bool _layering = false;
    QImage* _layerImage = nullptr;
    std::vector<Band> _bands;
    std::vector<CellPoint> _cellPoints;
    // The clip set, and the vertical edges its bands are found from.
    std::vector<ClipBand> _clipBands;
    std::vector<ClipSpan> _clipSpans;
    struct ClipEdge {
        int32_t x;
        int32_t top;
        int32_t bottom;
        int32_t winding;
    };
    std::vector<ClipEdge> _clipEdges;
    std::vector<int32_t> _clipRows;
    std::vector<uint32_t> _cellEnds;
    int64_t _crossedUnits = 0;
    std::vector<int64_t> _partUnits;
    int _lastParts = 1;
    uint64_t _lastEdgesLookedAt = 0;
};

} // namespace Drawing::Windows
