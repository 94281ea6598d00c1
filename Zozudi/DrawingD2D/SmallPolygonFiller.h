#pragma once

#include <cstdint>
#include <vector>

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QRect>
#include <QSize>

class QBrush;
class QImage;
class QPainter;

namespace Drawing::Windows {

// A filler of small polygons (a rectangle's fill off whole pixels, the four sides of a bevel, a wide line's
// outline, a polyline's fill): each pixel as Qt's antialiased fill of the polygon leaves it, to the bit, without
// the set-up Qt makes for every polygon, which was most of the cost of a mimic of many small bevelled panels and
// of a drawing of many short wide lines.
//
// Qt moves each corner to the nearest 1/64 pixel and adds up, in cells of 1/256 pixel, the height each edge
// crosses a pixel by and the area it leaves to its left there, dividing where an edge leaves a cell. An edge
// that is level, upright or at 45° on that grid leaves every cell at a point of the grid, so none of Qt's
// divisions leaves a remainder, and the same sums made here without any division are Qt's. An edge at any other
// slope is walked with Qt's own divisions, rounded down as Qt rounds them, in the direction it runs.
//
// It draws straight into the painter's image, so only where the painter would draw alike: see Fill. GUI thread
// only, like the painter; it keeps its cells and the last clip it read from fill to fill.
class SmallPolygonFiller {
public:
    // Polygons of more corners, or whose device bounds hold more pixels, are left to Qt.
    static constexpr int MaximumCorners = 8;
    static constexpr int MaximumPixels = 1 << 16;

    // Fills the polygon of the corners (user space, closed as a fill closes it, by the odd-even rule) with the
    // brush, as the painter's drawPolygon without a pen would, and says so; false, drawing nothing, where it
    // cannot fill alike. It can for a solid brush, an antialiasing painter on a 32-bit image (premultiplied ARGB
    // or RGB) of any pixel ratio without view transform, full opacity, source-over, a device transform that at
    // most scales and moves, a clip that is none or rectangles of whole device pixels (painterClip, valid only
    // when hasClip, is the clip as the painter holds it, without a transform), and a polygon small enough.
    bool Fill(QPainter& painter, bool hasClip, const QPainterPath& painterClip, const QPointF* corners, int count,
              const QBrush& brush);

    // Asks for the image's pixels under the box (user space) ahead of the fills of several polygons there: a
    // drawing of small shapes far apart finds few of them in the cache.
    void Prefetch(const QPainter& painter, const QRectF& box);

private:
    void Prefetch(const QImage& image, const QRect& pixels);
    struct Cell {
        int32_t cover; // the signed height the edges cross the pixel by, 1/256 pixel units
        int32_t area;  // twice the area they leave to their left there, in the same units squared
    };
    // Reads the clip of the painter into _clipRects (device pixels, within the image), or finds that it is not
    // one of whole pixels; kept for the next fills while the image's size and ratio and the clip stay the same.
    bool ReadClip(const QPainter& painter, const QImage& image, bool hasClip, const QPainterPath& painterClip);
    // Adds an edge between two corners (cell units, from the top left of the cells' first pixel) to the cells.
    void AddEdge(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    // The same for an edge at any other slope, by Qt's own steps: see AddSlantedEdge.
    void AddSlantedEdge(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    void AddRowOfSlantedEdge(int32_t row, int64_t x1, int64_t y1, int64_t x2, int64_t y2);
    void Touch(int32_t row, int32_t column, int32_t cover, int32_t area);
    // Blends the rows of cells, whose first pixel is at (left, top), into the image within the clip, and leaves
    // the cells and their bits nought.
    void Sweep(QImage& image, int32_t left, int32_t top, int32_t rows, uint32_t premultiplied);

    QRect _prefetched; // the pixels last asked for by Prefetch
    std::vector<Cell> _cells;
    std::vector<uint64_t> _touched; // the columns of each row whose cells an edge touched, 64 a word
    int32_t _columns = 0;
    int32_t _words = 0;

    // The clip read last and what it was read for.
    bool _clipRead = false;
    bool _clipWhole = false;
    QSize _clipImageSize;
    qreal _clipRatio = 1;
    bool _clipHas = false;
    QPainterPath _clipPath;
    std::vector<QRect> _clipRects;
};

} // namespace Drawing::Windows
