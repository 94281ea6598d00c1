#include "DrawingD2D/SmallPolygonFiller.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QTransform>

#include "DrawingD2D/ControlPointBox.h"
#include "DrawingD2D/ScanlineFiller.h"
#include "DrawingD2D/SolidBlend.h"

namespace Drawing::Windows {

using namespace SolidBlend;

namespace {

constexpr int32_t OnePixel = 256; // cell units per pixel
// Corners beyond this many device pixels are left to Qt: their cell units and sums stay far within 32 bits, and
// Qt cuts no outline this near the device before it rounds its corners.
constexpr double CoordinateLimit = 1 << 14;

bool IsPlainImagePainter(const QPainter& painter, bool hasClip)
{
    const QPaintDevice* device = painter.device();
    if (!painter.isActive() || device == nullptr || device->devType() != QInternal::Image)
        return false;
    const QImage::Format format = static_cast<const QImage*>(device)->format();
    return (format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32) &&
           !painter.viewTransformEnabled() && painter.testRenderHint(QPainter::Antialiasing) &&
           painter.opacity() == 1 && painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
           painter.hasClipping() == hasClip;
}

// The rectangle of a subpath of four corners (a fifth closing it on the first), each edge along an axis on whole
// pixels; an empty one otherwise.
QRect WholePixelRectangle(const QPainterPath& path, int first, int end)
{
    const int count = end - first;
    if (count != 4 && count != 5)
        return {};
    const QPainterPath::Element& start = path.elementAt(first);
    if (count == 5 && (path.elementAt(end - 1).x != start.x || path.elementAt(end - 1).y != start.y))
        return {};
    qreal left = start.x, right = start.x, top = start.y, bottom = start.y;
    for (int i = first; i < first + 4; ++i) {
        const QPainterPath::Element& a = path.elementAt(i);
        const QPainterPath::Element& b = path.elementAt(i + 1 < first + 4 ? i + 1 : first);
        if (a.isCurveTo() || (a.x != b.x && a.y != b.y) || a.x != std::floor(a.x) || a.y != std::floor(a.y) ||
            !(std::fabs(a.x) < CoordinateLimit && std::fabs(a.y) < CoordinateLimit))
            return {};
        left = std::min(left, a.x);
        right = std::max(right, a.x);
        top = std::min(top, a.y);
        bottom = std::max(bottom, a.y);
    }
    return QRect(QPoint(int(left), int(top)), QPoint(int(right) - 1, int(bottom) - 1));
}

// Whether the painter's drawPolygon takes the corners for a rectangle, whose smoothed edges it draws its own way:
// from the top left, clockwise, in user space.
bool IsQtRectangle(const QPointF* p, int count)
{
    if (count == 5 && (p[4].x() != p[0].x() || p[4].y() != p[0].y()))
        return false;
    return (count == 4 || count == 5) && p[0].x() == p[3].x() && p[1].x() == p[2].x() && p[0].y() == p[1].y() &&
           p[2].y() == p[3].y() && p[0].x() < p[2].x() && p[0].y() < p[2].y();
}

} // namespace

bool SmallPolygonFiller::ReadClip(const QPainter& painter, const QImage& image, bool hasClip,
                                  const QPainterPath& painterClip)
{
    const qreal ratio = image.devicePixelRatio();
    if (_clipRead && _clipImageSize == image.size() && _clipRatio == ratio && _clipHas == hasClip &&
        (!hasClip || _clipPath == painterClip))
        return _clipWhole;
    _clipRead = true;
    _clipImageSize = image.size();
    _clipRatio = ratio;
    _clipHas = hasClip;
    _clipPath = hasClip ? painterClip : QPainterPath();
    _clipRects.clear();
    _clipWhole = false;
    if (!hasClip) {
        _clipRects.push_back(image.rect());
        _clipWhole = true;
        return true;
    }
    // Qt covers each pixel of a clip of whole pixels wholly or not at all: a fill within it is a fill within each
    // of its rectangles. Rectangles that overlap would clip by the fill rule: they are left to Qt.
    const QPainterPath pixels = ScanlineFiller::ClipInPixels(painter, painterClip);
    QRegion region;
    int64_t area = 0;
    for (int first = 0, n = pixels.elementCount(); first < n;) {
        int end = first + 1;
        while (end < n && !pixels.elementAt(end).isMoveTo())
            ++end;
        const QRect r = WholePixelRectangle(pixels, first, end);
        if (r.isEmpty())
            return false;
        const QRect within = r & image.rect();
        region += within;
        area += int64_t(within.width()) * within.height();
        first = end;
    }
    for (const QRect& r : region)
        area -= int64_t(r.width()) * r.height();
    if (area != 0)
        return false;
    _clipRects.assign(region.begin(), region.end());
    _clipWhole = true;
    return true;
}

bool SmallPolygonFiller::Fill(QPainter& painter, bool hasClip, const QPainterPath& painterClip,
                              const QPointF* corners, int count, const QBrush& brush)
{
    if (count < 3 || count > MaximumCorners || brush.style() != Qt::SolidPattern ||
        IsQtRectangle(corners, count) || !IsPlainImagePainter(painter, hasClip))
        return false;
    const QTransform& toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale)
        return false;
    // The corners as Qt's outline takes them: mapped as QTransform maps a point, on the 1/64 grid by qRound, in
    // cell units.
    int32_t xs[MaximumCorners], ys[MaximumCorners];
    for (int i = 0; i < count; ++i) {
        const QPointF p = MapScaled(toDevice, corners[i]);
        if (!(std::fabs(p.x()) < CoordinateLimit && std::fabs(p.y()) < CoordinateLimit))
            return false;
        xs[i] = qRound(p.x() * 64) * (OnePixel / 64);
        ys[i] = qRound(p.y() * 64) * (OnePixel / 64);
    }
    int32_t minX = xs[0], maxX = xs[0], minY = ys[0], maxY = ys[0];
    for (int i = 0; i < count; ++i) {
        minX = std::min(minX, xs[i]);
        maxX = std::max(maxX, xs[i]);
        minY = std::min(minY, ys[i]);
        maxY = std::max(maxY, ys[i]);
    }
    auto& image = *static_cast<QImage*>(painter.device());
    // A cell may lie in the column of the rightmost corner; rows end before the lowest.
    const int32_t left = minX >> 8, top = minY >> 8;
    const int32_t columns = (maxX >> 8) - left + 1;
    const int32_t rows = maxY > minY ? ((maxY - 1) >> 8) - top + 1 : 0;
    if (int64_t(columns) * rows > MaximumPixels)
        return false;
    if (!ReadClip(painter, image, hasClip, painterClip))
        return false;
    const uint32_t colour = Premultiplied(brush.color());
    if (rows == 0 || maxX == minX || qAlpha(colour) == 0)
        return true; // Qt fills nothing
    const QRect bounds(left, top, columns, rows);
    const bool reaches = std::any_of(_clipRects.begin(), _clipRects.end(),
                                     [&](const QRect& r) { return r.intersects(bounds); });
    if (!reaches)
        return true;

    // The cells and the bits of the columns touched in each row are all nought between fills: each sweep clears
    // what it reads, so no fill clears more than its edges touched.
    _columns = columns;
    _words = (columns + 63) / 64;
    const size_t cells = size_t(columns) * size_t(rows);
    if (_cells.size() < cells)
        _cells.resize(cells, Cell{0, 0});
    if (_touched.size() < size_t(_words) * size_t(rows))
        _touched.resize(size_t(_words) * size_t(rows), 0);
    // The image's rows are seldom in the cache (a mimic's panels lie far apart): asked for before the edges are
    // walked, most are there when the sweep blends them. Those of a shape of several polygons were asked for once.
    if (!_prefetched.contains(bounds))
        Prefetch(image, bounds);
    const int32_t originX = left * OnePixel, originY = top * OnePixel;
    for (int i = 0; i < count; ++i) {
        const int j = i + 1 < count ? i + 1 : 0;
        if (ys[i] == ys[j])
            continue;
        const int32_t dx = xs[j] - xs[i], dy = ys[j] - ys[i];
        if (dx == 0 || std::abs(dx) == std::abs(dy))
            AddEdge(xs[i] - originX, ys[i] - originY, xs[j] - originX, ys[j] - originY);
        else
            AddSlantedEdge(xs[i] - originX, ys[i] - originY, xs[j] - originX, ys[j] - originY);
    }
    Sweep(image, left, top, rows, colour);
    return true;
}

void SmallPolygonFiller::Prefetch(const QImage& image, const QRect& pixels)
{
    const QRect reach = pixels & image.rect();
    const uchar* const bits = image.constBits();
    const qsizetype stride = image.bytesPerLine();
    for (int32_t y = reach.top(); y <= reach.bottom(); ++y) {
        const uchar* line = bits + qsizetype(y) * stride;
        for (int32_t x = reach.left(); x <= reach.right(); x += 16)
            PrefetchPixel(line + 4 * qsizetype(x));
        PrefetchPixel(line + 4 * qsizetype(reach.right()));
    }
}

void SmallPolygonFiller::Prefetch(const QPainter& painter, const QRectF& box)
{
    const QPaintDevice* device = painter.device();
    if (device == nullptr || device->devType() != QInternal::Image)
        return;
    const QRectF pixels = painter.deviceTransform().mapRect(box);
    if (!(std::fabs(pixels.left()) < CoordinateLimit && std::fabs(pixels.right()) < CoordinateLimit &&
          std::fabs(pixels.top()) < CoordinateLimit && std::fabs(pixels.bottom()) < CoordinateLimit) ||
        pixels.width() * pixels.height() > MaximumPixels)
        return;
    _prefetched = pixels.toAlignedRect();
    Prefetch(*static_cast<const QImage*>(device), _prefetched);
}

inline void SmallPolygonFiller::Touch(int32_t row, int32_t column, int32_t cover, int32_t area)
{
    Cell& cell = _cells[size_t(row) * size_t(_columns) + size_t(column)];
    cell.cover += cover;
    cell.area += area;
    _touched[size_t(row) * size_t(_words) + size_t(column / 64)] |= uint64_t{1} << (column % 64);
}

void SmallPolygonFiller::AddEdge(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    // Walked from its upper end; each piece adds its signed height and, per cell, the height times the sum of
    // its ends' distances from the cell's left side, as Qt's cells take them.
    const int32_t sign = y1 > y0 ? 1 : -1;
    const int32_t dx = x1 - x0, dy = y1 - y0;
    const int32_t slope = dx == 0 ? 0 : (dx > 0) == (dy > 0) ? 1 : -1; // x per unit of y: level edges never come
    const int32_t yTop = std::min(y0, y1), yBottom = std::max(y0, y1);
    const int32_t xTop = y1 > y0 ? x0 : x1;
    for (int32_t row = yTop >> 8; row * OnePixel < yBottom; ++row) {
        const int32_t ya = std::max(yTop, row * OnePixel), yb = std::min(yBottom, (row + 1) * OnePixel);
        const int32_t xa = xTop + slope * (ya - yTop);
        if (slope == 0) {
            const int32_t column = xa >> 8, twice = 2 * (xa & (OnePixel - 1));
            if (yb - ya == OnePixel && (row + 2) * OnePixel <= yBottom) {
                // The whole rows of an upright edge, down to the last but one: each the same cover and area.
                const uint64_t bit = uint64_t{1} << (column % 64);
                Cell* cell = _cells.data() + size_t(row) * size_t(_columns) + size_t(column);
                uint64_t* word = _touched.data() + size_t(row) * size_t(_words) + size_t(column / 64);
                for (; (row + 1) * OnePixel < yBottom; ++row) {
                    cell->cover += sign * OnePixel;
                    cell->area += sign * OnePixel * twice;
                    *word |= bit;
                    cell += _columns;
                    word += _words;
                }
                --row;
                continue;
            }
            Touch(row, column, sign * (yb - ya), sign * (yb - ya) * twice);
            continue;
        }
        const int32_t xb = xTop + slope * (yb - yTop);
        const int32_t low = std::min(xa, xb), high = std::max(xa, xb);
        for (int32_t column = low >> 8; column * OnePixel < high; ++column) {
            const int32_t cellLeft = column * OnePixel;
            const int32_t from = std::max(low, cellLeft) - cellLeft, to = std::min(high, cellLeft + OnePixel) - cellLeft;
            // At 45° the piece crosses as much height as width.
            Touch(row, column, sign * (to - from), sign * (to - from) * (from + to));
        }
    }
}

namespace {

// n / d rounded down, and its remainder, for d > 0: as Qt's rasteriser steps, its quotient truncated and then
// moved down where the remainder came out negative.
struct FloorQuotient {
    int64_t quotient;
    int64_t remainder;
};

FloorQuotient DivideDown(int64_t n, int64_t d)
{
    FloorQuotient q{n / d, n % d};
    if (q.remainder < 0) {
        --q.quotient;
        q.remainder += d;
    }
    return q;
}

} // namespace

void SmallPolygonFiller::AddRowOfSlantedEdge(int32_t row, int64_t x1, int64_t y1, int64_t x2, int64_t y2)
{
    // Qt's walk of one scan line, from its cell at x1 to its cell at x2: y1 and y2 are heights within the line.
    if (y1 == y2)
        return;
    int64_t column = x1 >> 8;
    const int64_t lastColumn = x2 >> 8;
    const int64_t fx1 = x1 - column * OnePixel, fx2 = x2 - lastColumn * OnePixel;
    if (column == lastColumn) {
        const int64_t delta = y2 - y1;
        Touch(row, int32_t(column), int32_t(delta), int32_t((fx1 + fx2) * delta));
        return;
    }
    int64_t dx = x2 - x1;
    int64_t p = (OnePixel - fx1) * (y2 - y1);
    int64_t first = OnePixel;
    int64_t step = 1;
    if (dx < 0) {
        p = fx1 * (y2 - y1);
        first = 0;
        step = -1;
        dx = -dx;
    }
    const FloorQuotient start = DivideDown(p, dx);
    int64_t delta = start.quotient, mod = start.remainder;
    Touch(row, int32_t(column), int32_t(delta), int32_t((fx1 + first) * delta));
    column += step;
    y1 += delta;
    if (column != lastColumn) {
        const FloorQuotient lift = DivideDown(OnePixel * (y2 - y1 + delta), dx);
        mod -= dx;
        while (column != lastColumn) {
            delta = lift.quotient;
            mod += lift.remainder;
            if (mod >= 0) {
                mod -= dx;
                ++delta;
            }
            Touch(row, int32_t(column), int32_t(delta), int32_t(OnePixel * delta));
            y1 += delta;
            column += step;
        }
    }
    delta = y2 - y1;
    Touch(row, int32_t(column), int32_t(delta), int32_t((fx2 + OnePixel - first) * delta));
}

void SmallPolygonFiller::AddSlantedEdge(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    // Walked from its start to its end, as Qt walks it: each division's rounding depends on the direction, and
    // the sums of an edge at another slope come out of Qt's divisions, remainders carried from line to line.
    int64_t row = y0 >> 8;
    const int64_t lastRow = y1 >> 8;
    const int64_t fy1 = y0 - row * OnePixel, fy2 = y1 - lastRow * OnePixel;
    if (row == lastRow) {
        AddRowOfSlantedEdge(int32_t(row), x0, fy1, x1, fy2);
        return;
    }
    const int64_t dx = int64_t(x1) - x0;
    int64_t dy = int64_t(y1) - y0;
    int64_t p = (OnePixel - fy1) * dx;
    int64_t first = OnePixel;
    int64_t step = 1;
    if (dy < 0) {
        p = fy1 * dx;
        first = 0;
        step = -1;
        dy = -dy;
    }
    const FloorQuotient start = DivideDown(p, dy);
    int64_t mod = start.remainder;
    int64_t x = x0 + start.quotient;
    AddRowOfSlantedEdge(int32_t(row), x0, fy1, x, first);
    row += step;
    if (row != lastRow) {
        const FloorQuotient lift = DivideDown(OnePixel * dx, dy);
        mod -= dy;
        while (row != lastRow) {
            int64_t delta = lift.quotient;
            mod += lift.remainder;
            if (mod >= 0) {
                mod -= dy;
                ++delta;
            }
            const int64_t next = x + delta;
            AddRowOfSlantedEdge(int32_t(row), x, OnePixel - first, next, first);
            x = next;
            row += step;
        }
    }
    AddRowOfSlantedEdge(int32_t(row), x, OnePixel - first, x1, fy2);
}

namespace {

// Qt's coverage of a raw sum by the odd-even rule: 0 ... 255.
uint32_t EvenOddCoverage(int32_t raw)
{
    int32_t coverage = raw >> 9; // 256 for one winding
    if (coverage < 0)
        coverage = -coverage;
    coverage &= 511;
    if (coverage > 256)
        coverage = 512 - coverage;
    else if (coverage == 256)
        coverage = 255;
    return uint32_t(coverage);
}

} // namespace

void SmallPolygonFiller::Sweep(QImage& image, int32_t left, int32_t top, int32_t rows, uint32_t premultiplied)
{
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const bool opaque = qAlpha(premultiplied) == 255;
    const QRect* const clipBegin = _clipRects.data();
    const QRect* const clipEnd = clipBegin + _clipRects.size();
    // Most polygons lie wholly within the one rectangle a repaint clips to: no clip test per pixel.
    const QRect bounds(left, top, _columns, rows);
    const bool within = _clipRects.size() == 1 && clipBegin->contains(bounds);
    const auto blendRun = [&](uint32_t* from, uint32_t* to, uint32_t coverage) {
        if (coverage == 255 && opaque) {
            FillRun(from, to, premultiplied);
            return;
        }
        const uint32_t colour = coverage == 255 ? premultiplied : ByteMul(premultiplied, coverage);
        BlendRun(from, to, colour, MakeInverse(qAlpha(colour)));
    };
    // Blends columns from ... to - 1 (relative to left) of a line at the coverage, within the clip.
    const auto blend = [&](uint32_t* line, int32_t y, int32_t from, int32_t to, uint32_t coverage) {
        if (coverage == 0)
            return;
        if (within) {
            blendRun(line + left + from, line + left + to, coverage);
            return;
        }
        for (const QRect* clip = clipBegin; clip != clipEnd; ++clip) {
            if (y < clip->top() || y > clip->bottom())
                continue;
            const int32_t a = std::max(left + from, clip->left()), b = std::min(left + to, clip->right() + 1);
            if (a < b)
                blendRun(line + a, line + b, coverage);
        }
    };
    // A pixel of a cell, blended on its own.
    const auto blendPixel = [&](uint32_t* line, int32_t y, int32_t column, uint32_t coverage) {
        if (coverage == 0)
            return;
        if (!within) {
            blend(line, y, column, column + 1, coverage);
            return;
        }
        uint32_t& pixel = line[left + column];
        if (coverage == 255 && opaque) {
            pixel = premultiplied;
            return;
        }
        const uint32_t colour = coverage == 255 ? premultiplied : ByteMul(premultiplied, coverage);
        pixel = BlendPixel(pixel, colour, MakeInverse(qAlpha(colour)));
    };
    // Each row swept from the left as Qt sweeps its cells: the runs between touched cells take the winding of the
    // edges passed.
    for (int32_t row = 0; row < rows; ++row) {
        const int32_t y = top + row;
        auto* line = reinterpret_cast<uint32_t*>(bits + qsizetype(y) * stride);
        Cell* cells = _cells.data() + size_t(row) * size_t(_columns);
        uint64_t* words = _touched.data() + size_t(row) * size_t(_words);
        int32_t cover = 0;
        int32_t previous = -1;
        for (int32_t word = 0; word < _words; ++word) {
            uint64_t set = words[word];
            words[word] = 0;
            while (set != 0) {
                const int32_t column = word * 64 + std::countr_zero(set);
                set &= set - 1;
                if (cover != 0 && column > previous + 1)
                    blend(line, y, previous + 1, column, EvenOddCoverage(cover * (2 * OnePixel)));
                Cell& cell = cells[column];
                cover += cell.cover;
                blendPixel(line, y, column, EvenOddCoverage(cover * (2 * OnePixel) - cell.area));
                cell = Cell{0, 0};
                previous = column;
            }
        }
    }
}

} // namespace Drawing::Windows
