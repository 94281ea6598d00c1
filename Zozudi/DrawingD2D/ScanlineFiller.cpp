#include "DrawingD2D/ScanlineFiller.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPen>
#include <QRgba64>
#include <QTransform>

#include "DrawingD2D/ControlPointBox.h"
#include "DrawingD2D/PartCrew.h"
#include "DrawingD2D/SolidBlend.h"
#include "DrawingD2D/VectorState.h"
#include "DrawingLib/PathGeometry.h"

namespace Drawing::Windows {

using namespace SolidBlend;

namespace {

constexpr int64_t OnePixel = 256; // cell units per pixel
// Coordinates beyond this many pixels are left to Qt, so that no product of two of them can overflow.
constexpr double CoordinateLimit = 1 << 20;
// A piece adds at most 256 · 512 to a cell's area; past this sum a cell takes no more, so it fits 32 bits.
constexpr int32_t MergeLimit = 1 << 30;

// A device coordinate on the 1/64 pixel grid Qt rounds outlines to, in cell units.
int64_t ToCellUnits(qreal v)
{
    // Rounded down by hand: std::floor is a call into libm on the baseline instruction set, made for every
    // corner of every outline. Exact within CoordinateLimit, where the sum is a whole number or lies between
    // two that a double holds.
    const double t = v * 64 + 0.5;
    const auto whole = static_cast<int64_t>(t);
    return (static_cast<double>(whole) > t ? whole - 1 : whole) * (OnePixel / 64);
}

bool HasOnlyLines(const QPainterPath& path)
{
    for (int i = 0, n = path.elementCount(); i < n; ++i)
        if (path.elementAt(i).isCurveTo())
            return false;
    return true;
}


bool IsPlainImageTarget(const QPainter& painter)
{
    QPaintDevice* device = painter.device();
    if (!painter.isActive() || device == nullptr || device->devType() != QInternal::Image)
        return false;
    const auto* image = static_cast<const QImage*>(device);
    const QImage::Format format = image->format();
    // At any pixel ratio: the painter's device transform, the world's scaled by the ratio, is what Qt fills by.
    return (format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32) &&
           !painter.viewTransformEnabled() &&
           painter.testRenderHint(QPainter::Antialiasing) && painter.opacity() == 1 &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver;
}

// An outline of so many elements whose control points span controlBox (user space) is large enough.
bool IsLargeBox(const QPainter& painter, int elements, const QRectF& controlBox)
{
    if (elements < ScanlineFiller::MinimumElements)
        return false;
    const QRectF box = painter.deviceTransform().mapRect(controlBox);
    if (!(std::fabs(box.left()) < CoordinateLimit && std::fabs(box.right()) < CoordinateLimit &&
          std::fabs(box.top()) < CoordinateLimit && std::fabs(box.bottom()) < CoordinateLimit))
        return false;
    return box.height() >= ScanlineFiller::MinimumRows;
}

bool IsLargeOutline(const QPainter& painter, const QPainterPath& path)
{
    return IsLargeBox(painter, path.elementCount(), path.controlPointRect()) && HasOnlyLines(path);
}

// Calls visit(point, startsFigure) for the points of the geometry's filled figures as the renderer's
// QPainterPath of them holds its elements: each figure's start, its line ends but one that equals the point
// before (QPainterPath drops it), and the start again where a closed figure ends elsewhere. False, at any
// point of the walk, where that path would hold the points otherwise: a curve, a coordinate that is not
// finite, a figure whose lines all stay on its start (the next start would replace it), or a closed figure
// whose end is only nearly its start (closing would move the end onto the start).
template <typename Visit>
bool WalkFilledLines(const Drawing::PathGeometry& geometry, Visit&& visit)
{
    using Drawing::PathGeometry;
    const auto finite = [](const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); };
    for (const PathGeometry::Figure& figure : geometry.GetFigures()) {
        if (!figure.filled)
            continue;
        const QPointF start(figure.start.x, figure.start.y);
        if (!finite(start))
            return false;
        visit(start, true);
        QPointF last = start;
        bool moved = false;
        for (const PathGeometry::Segment& segment : figure.segments) {
            const QPointF p(segment.end.x, segment.end.y);
            if (segment.kind != PathGeometry::SegmentKind::Line || !finite(p))
                return false;
            if (p == last) // as fuzzily as QPainterPath::lineTo compares
                continue;
            visit(p, false);
            last = p;
            moved = true;
        }
        if (!moved)
            return false;
        if (figure.closed && (last.x() != start.x() || last.y() != start.y())) {
            if (qFuzzyCompare(last.x(), start.x()) && qFuzzyCompare(last.y(), start.y()))
                return false;
            visit(start, false);
        }
    }
    return true;
}

// Calls edge(x0, y0, x1, y1) for each edge of the path as a fill closes it, its closing edges included; false,
// without calling it further, at a curve.
template <typename Edge>
bool WalkEdges(const QPainterPath& path, Edge&& edge)
{
    const int n = path.elementCount();
    int start = 0;
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        if (e.isCurveTo())
            return false;
        const bool ends = i + 1 == n || path.elementAt(i + 1).isMoveTo();
        if (i > start) {
            const QPainterPath::Element& before = path.elementAt(i - 1);
            if (!edge(before.x, before.y, e.x, e.y))
                return false;
        }
        if (ends) {
            const QPainterPath::Element& first = path.elementAt(start);
            if (!edge(e.x, e.y, first.x, first.y))
                return false;
            start = i + 1;
        }
    }
    return true;
}

bool IsWholeCoordinate(qreal v)
{
    return std::fabs(v) < CoordinateLimit && v == std::floor(v);
}

// A solid brush onto a plain image, clipped by nothing or by a shape of whole pixels.
bool FillsPlainly(const QPainter& painter, bool hasClip, const QPainterPath& painterClip, const QBrush& brush)
{
    if (brush.style() != Qt::SolidPattern || !IsPlainImageTarget(painter) || painter.hasClipping() != hasClip)
        return false;
    return !hasClip || ScanlineFiller::IsWholePixelShape(ScanlineFiller::ClipInPixels(painter, painterClip));
}

// A wide solid pen, under a transform that only scales, whose outline Qt makes and fills.
bool StrokesAsOutline(const QPainter& painter, const QPen& pen)
{
    if (pen.style() != Qt::SolidLine || pen.isCosmetic() || pen.capStyle() == Qt::RoundCap ||
        pen.joinStyle() == Qt::RoundJoin)
        return false;
    const QTransform& device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale)
        return false;
    const double narrowest = pen.widthF() * std::min(std::fabs(device.m11()), std::fabs(device.m22()));
    return narrowest > 1;
}

} // namespace

// n / d rounded down, with its remainder (0 <= r < d), for d > 0; Add steps to (n + n') / d.
struct ScanlineFiller::Quotient {
    int64_t q;
    int64_t r;
    Quotient(int64_t n, int64_t d) : q(n / d), r(n % d)
    {
        if (r < 0) {
            --q;
            r += d;
        }
    }
    void Add(const Quotient& step, int64_t d)
    {
        q += step.q;
        r += step.r;
        if (r >= d) {
            ++q;
            r -= d;
        }
    }
};

QPainterPath ScanlineFiller::ClipInPixels(const QPainter& painter, const QPainterPath& painterClip)
{
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatio() : 1;
    if (ratio == 1)
        return painterClip;
    QPainterPath pixels = QTransform::fromScale(ratio, ratio).map(painterClip);
    // An edge of whole pixels held in thirds comes back a hair off its pixel; Qt rounds it onto the pixel.
    for (int i = 0, n = pixels.elementCount(); i < n; ++i) {
        const QPainterPath::Element& e = pixels.elementAt(i);
        const qreal x = std::round(e.x), y = std::round(e.y);
        if ((x != e.x || y != e.y) && std::fabs(x - e.x) < 1e-9 * std::max(qreal(1), std::fabs(x)) &&
            std::fabs(y - e.y) < 1e-9 * std::max(qreal(1), std::fabs(y)))
            pixels.setElementPositionAt(i, x, y);
    }
    return pixels;
}

bool ScanlineFiller::CanFill(const QPainter& painter, bool hasClip, const QPainterPath& painterClip,
                             const QPainterPath& path, const QBrush& brush)
{
    // The count first: most shapes are small, and the clip's test maps the clip at a pixel ratio above 1.
    return path.elementCount() >= MinimumElements && FillsPlainly(painter, hasClip, painterClip, brush) &&
           IsLargeOutline(painter, path);
}

bool ScanlineFiller::IsWholePixelRectangle(const QPainterPath& path)
{
    const QRectF box = path.controlPointRect();
    const auto whole = [](qreal v) { return std::fabs(v) < CoordinateLimit && v == std::floor(v); };
    if (path.isEmpty() || !whole(box.left()) || !whole(box.top()) || !whole(box.right()) || !whole(box.bottom()))
        return false;
    QPointF previous;
    for (int i = 0, n = path.elementCount(); i < n; ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        if (e.isMoveTo() && i != 0)
            return false;
        if ((e.x != box.left() && e.x != box.right()) || (e.y != box.top() && e.y != box.bottom()))
            return false;
        if (i != 0 && e.x != previous.x() && e.y != previous.y())
            return false; // a diagonal
        previous = QPointF(e.x, e.y);
    }
    const QPainterPath::Element& first = path.elementAt(0);
    return first.x == previous.x() || first.y == previous.y();
}

bool ScanlineFiller::IsWholePixelShape(const QPainterPath& path)
{
    return WalkEdges(path, [](qreal x0, qreal y0, qreal x1, qreal y1) {
        return IsWholeCoordinate(x0) && IsWholeCoordinate(y0) && IsWholeCoordinate(x1) && IsWholeCoordinate(y1) &&
               (x0 == x1 || y0 == y1);
    });
}

bool ScanlineFiller::CanStroke(const QPainter& painter, bool hasClip, const QPainterPath& painterClip,
                               const QPainterPath& path, const QPen& pen)
{
    return path.elementCount() >= MinimumElements && StrokesAsOutline(painter, pen) &&
           CanFill(painter, hasClip, painterClip, path, pen.brush());
}

void ScanlineFiller::Fill(QPainter& painter, bool hasClip, const QPainterPath& painterClip, const QPainterPath& path,
                          const QBrush& brush)
{
    auto& image = *static_cast<QImage*>(painter.device());
    SetClip(painter, image, hasClip, painterClip);
    const QTransform& device = painter.deviceTransform();
    FillPath(image, device.isIdentity() ? path : device.map(path), Premultiplied(brush.color()));
}

bool ScanlineFiller::CanFillGeometry(const QPainter& painter, bool hasClip, const QPainterPath& painterClip,
                                     const Drawing::PathGeometry& geometry, const QBrush& brush)
{
    // The points a path of the filled figures holds are at most their starts, ends and closings.
    size_t most = 0;
    for (const Drawing::PathGeometry::Figure& figure : geometry.GetFigures())
        most += figure.filled ? 2 + figure.segments.size() : 0;
    if (most < size_t(MinimumElements))
        return false;
    if (!FillsPlainly(painter, hasClip, painterClip, brush) || painter.deviceTransform().type() > QTransform::TxScale)
        return false;
    ControlPointBox box;
    const bool alike = WalkFilledLines(geometry, [&](const QPointF& p, bool) { box.Add(p); });
    return alike && box.Count() > 0 && IsLargeBox(painter, box.Count(), box.Rect());
}

void ScanlineFiller::FillGeometry(QPainter& painter, bool hasClip, const QPainterPath& painterClip,
                                  const Drawing::PathGeometry& geometry, const QBrush& brush)
{
    auto& image = *static_cast<QImage*>(painter.device());
    SetClip(painter, image, hasClip, painterClip);
    // Mapped as QTransform maps a path under a transform that only scales (and so only moves).
    const QTransform& device = painter.deviceTransform();
    const bool identity = device.isIdentity();
    const auto toDevice = [&](const QPointF& p) {
        return identity ? p : MapScaled(device, p);
    };
    ControlPointBox box;
    StartOutline();
    WalkFilledLines(geometry, [&](const QPointF& p, bool startsFigure) {
        const QPointF device = toDevice(p);
        box.Add(device);
        AddOutlinePoint(device, startsFigure);
    });
    if (box.Count() == 0)
        return;
    const bool evenOdd = geometry.GetFillMode() != Drawing::PathGeometry::FillMode::Winding;
    FillOutline(image, box.Rect(), evenOdd, Premultiplied(brush.color()));
}

void ScanlineFiller::Stroke(QPainter& painter, bool hasClip, const QPainterPath& painterClip, const QPainterPath& path,
                            const QPen& pen)
{
    // The outline Qt's own stroke fills, made in user space as there.
    const QPainterPathStroker stroker(pen);
    Fill(painter, hasClip, painterClip, stroker.createStroke(path), pen.brush());
}

bool ScanlineFiller::CanStrokeLines(const QPainter& painter, bool hasClip, const QPainterPath& painterClip,
                                    int elementCount, const QRectF& controlPointRect, const QPen& pen)
{
    // CanStroke's and CanFill's conditions in turn, the path's own from its count and rectangle.
    return elementCount >= MinimumElements && StrokesAsOutline(painter, pen) &&
           FillsPlainly(painter, hasClip, painterClip, pen.brush()) && IsLargeBox(painter, elementCount, controlPointRect);
}

void ScanlineFiller::FillDeviceOutline(QPainter& painter, bool hasClip, const QPainterPath& painterClip,
                                       const QBrush& brush, const std::vector<QPointF>& points,
                                       const std::vector<uint32_t>& ends, const QRectF& box)
{
    // As Fill and FillDevicePath do for a path of these subpaths, filled by the winding rule.
    if (points.empty())
        return;
    auto& image = *static_cast<QImage*>(painter.device());
    PartCrew& crew = PartCrew::Shared();
    const size_t parts =
        ends.empty() || ends.back() != points.size() ? 1 : std::min<size_t>(crew.Size(), points.size() / MinimumPartPoints);
    _lastParts = static_cast<int>(std::max<size_t>(parts, 1));
    if (parts < 2) {
        StartOutline();
        size_t begin = 0;
        for (const uint32_t end : ends) {
            for (size_t i = begin; i < end; ++i)
                AddOutlinePoint(points[i], i == begin);
            begin = end;
        }
    } else {
        // The same cells and crossed height, the points taken in parts side by side: each part adds the height
        // from the point before its first, and the edges from one subpath to the next are taken off after.
        _cellPoints.resize(points.size());
        _cellEnds.clear();
        _partUnits.assign(parts, 0);
        crew.Run(static_cast<int>(parts), [&](int part) {
            const size_t from = points.size() * static_cast<size_t>(part) / parts;
            const size_t to = points.size() * static_cast<size_t>(part + 1) / parts;
            int64_t units = 0;
            int64_t y = from == 0 ? 0 : ToCellUnits(points[from - 1].y());
            for (size_t i = from; i < to; ++i) {
                const CellPoint point{ToCellUnits(points[i].x()), ToCellUnits(points[i].y())};
                if (i != 0)
                    units += std::abs(point.y - y);
                y = point.y;
                _cellPoints[i] = point;
            }
            _partUnits[static_cast<size_t>(part)] = units;
        });
        _crossedUnits = 0;
        for (const int64_t units : _partUnits)
            _crossedUnits += units;
        size_t begin = 0;
        for (const uint32_t end : ends) {
            if (end > begin && begin != 0) {
                _crossedUnits -= std::abs(_cellPoints[begin].y - _cellPoints[begin - 1].y);
                _cellEnds.push_back(static_cast<uint32_t>(begin));
            }
            begin = end;
        }
    }
    SetClip(painter, image, hasClip, painterClip);
    FillOutline(image, box, false, Premultiplied(brush.color()));
}

namespace {

// The device pixels of a box the device transform puts on whole pixels, within the image.
QRect WholePixelsOf(const QPainter& painter, const QImage& image, const QRectF& box)
{
    const QRectF pixels = painter.deviceTransform().mapRect(box);
    const QRectF within = pixels & QRectF(image.rect());
    if (within.isEmpty())
        return {};
    return QRect(QPoint(int(std::lround(within.left())), int(std::lround(within.top()))),
                 QPoint(int(std::lround(within.right())) - 1, int(std::lround(within.bottom())) - 1));
}

} // namespace

template <typename Run>
void ScanlineFiller::ForEachKeptRun(uchar* bits, qsizetype stride, int32_t left, int32_t right, int32_t top,
                                    int32_t bottom, const Run& run) const
{
    for (const ClipBand& band : _clipBands) {
        const int32_t rowTop = std::max(top, band.top), rowBottom = std::min(bottom, band.bottom);
        if (rowTop >= rowBottom)
            continue;
        for (uint32_t s = band.firstSpan; s < band.endSpan; ++s) {
            const int32_t l = std::max(left, _clipSpans[s].left), r = std::min(right, _clipSpans[s].right);
            if (l >= r)
                continue;
            for (int32_t row = rowTop; row < rowBottom; ++row) {
                auto* line = reinterpret_cast<uint32_t*>(bits + row * stride);
                run(line + l, line + r);
            }
        }
    }
}

bool ScanlineFiller::CanFillWholePixels(const QPainter& painter, bool hasClip, const QPainterPath& painterClip,
                                        const QRectF& box, const QColor& color)
{
    QPaintDevice* device = painter.device();
    if (color.alpha() != 255 || !painter.isActive() || device == nullptr || device->devType() != QInternal::Image ||
        painter.hasClipping() != hasClip)
        return false;
    const auto& image = *static_cast<const QImage*>(device);
    const QImage::Format format = image.format();
    if ((format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_RGB32) ||
        painter.viewTransformEnabled() || painter.opacity() != 1 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter.deviceTransform().type() > QTransform::TxScale)
        return false;
    QRect pixels = WholePixelsOf(painter, image, box);
    // The area first: most rectangles are small, and the clip's test maps the clip at a pixel ratio above 1.
    if (int64_t{pixels.width()} * pixels.height() < MinimumCrewPixels)
        return false;
    if (!hasClip)
        return true;
    const QPainterPath clip = ClipInPixels(painter, painterClip);
    if (!IsWholePixelShape(clip))
        return false;
    pixels &= clip.controlPointRect().toAlignedRect();
    return int64_t{pixels.width()} * pixels.height() >= MinimumCrewPixels;
}

void ScanlineFiller::FillWholePixels(QPainter& painter, bool hasClip, const QPainterPath& painterClip,
                                     const QRectF& box, const QColor& color)
{
    auto& image = *static_cast<QImage*>(painter.device());
    SetClip(painter, image, hasClip, painterClip);
    const QRect pixels = WholePixelsOf(painter, image, box);
    _lastParts = 1;
    if (pixels.isEmpty() || _clipBands.empty())
        return;
    // An opaque colour replaces what lies beneath, on either format.
    const QRgb colour = Premultiplied(color);
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const int32_t top = std::max(pixels.top(), _clipBands.front().top);
    const int32_t bottom = std::min(pixels.bottom() + 1, _clipBands.back().bottom);
    if (top >= bottom)
        return;
    _lastParts = RunOverRows(bottom - top, int64_t{pixels.width()} * (bottom - top), [&](int64_t from, int64_t to) {
        ForEachKeptRun(bits, stride, pixels.left(), pixels.right() + 1, top + static_cast<int32_t>(from),
                       top + static_cast<int32_t>(to),
                       [colour](uint32_t* begin, uint32_t* end) { std::fill(begin, end, colour); });
    });
}

void ScanlineFiller::FillDevicePath(QImage& image, const QRect& clip, const QPainterPath& devicePath,
                                    QRgb premultiplied)
{
    SetClip(image, clip);
    FillPath(image, devicePath, premultiplied);
}

void ScanlineFiller::FillPath(QImage& image, const QPainterPath& devicePath, QRgb premultiplied)
{
    if (devicePath.isEmpty())
        return;
    StartOutline();
    for (int i = 0, n = devicePath.elementCount(); i < n; ++i) {
        const QPainterPath::Element& e = devicePath.elementAt(i);
        AddOutlinePoint(QPointF(e.x, e.y), e.isMoveTo());
    }
    FillOutline(image, devicePath.controlPointRect(), devicePath.fillRule() == Qt::OddEvenFill, premultiplied);
}

void ScanlineFiller::SetClip(const QImage& image, const QRect& clip)
{
    _clipBands.clear();
    _clipSpans.clear();
    const QRect area = clip & image.rect();
    if (area.isEmpty())
        return;
    _clipSpans.push_back({area.left(), area.right() + 1});
    _clipBands.push_back({area.top(), area.bottom() + 1, 0, 1});
}

void ScanlineFiller::SetClip(const QPainter& painter, const QImage& image, bool hasClip,
                             const QPainterPath& painterClip)
{
    if (!hasClip) {
        SetClip(image, image.rect());
        return;
    }
    SetClip(image, ClipInPixels(painter, painterClip));
}

void ScanlineFiller::SetClip(const QImage& image, const QPainterPath& pixelClip)
{
    if (IsWholePixelRectangle(pixelClip)) {
        SetClip(image, pixelClip.controlPointRect().toRect());
        return;
    }
    // The shape's vertical edges, with the winding each adds passing it to the right; the rows between the
    // corners keep the same columns, found by the clip's fill rule from the edges spanning them.
    _clipBands.clear();
    _clipSpans.clear();
    _clipEdges.clear();
    _clipRows.clear();
    WalkEdges(pixelClip, [this](qreal x0, qreal y0, qreal x1, qreal y1) {
        if (x0 == x1 && y0 != y1) {
            const auto top = static_cast<int32_t>(std::min(y0, y1));
            const auto bottom = static_cast<int32_t>(std::max(y0, y1));
            _clipEdges.push_back({static_cast<int32_t>(x0), top, bottom, y1 > y0 ? 1 : -1});
            _clipRows.push_back(top);
            _clipRows.push_back(bottom);
        }
        return true;
    });
    std::sort(_clipEdges.begin(), _clipEdges.end(), [](const ClipEdge& a, const ClipEdge& b) { return a.x < b.x; });
    std::sort(_clipRows.begin(), _clipRows.end());
    _clipRows.erase(std::unique(_clipRows.begin(), _clipRows.end()), _clipRows.end());
    const bool evenOdd = pixelClip.fillRule() == Qt::OddEvenFill;
    const QRect bounds = image.rect();
    for (size_t i = 0; i + 1 < _clipRows.size(); ++i) {
        const int32_t top = std::max(_clipRows[i], bounds.top());
        const int32_t bottom = std::min(_clipRows[i + 1], bounds.bottom() + 1);
        if (top >= bottom)
            continue;
        const auto firstSpan = static_cast<uint32_t>(_clipSpans.size());
        int32_t winding = 0;
        int32_t spanLeft = 0;
        for (const ClipEdge& edge : _clipEdges) {
            if (edge.top > _clipRows[i] || edge.bottom < _clipRows[i + 1])
                continue;
            const bool wasInside = evenOdd ? (winding & 1) != 0 : winding != 0;
            winding += edge.winding;
            const bool inside = evenOdd ? (winding & 1) != 0 : winding != 0;
            if (inside && !wasInside) {
                spanLeft = edge.x;
            } else if (wasInside && !inside) {
                const int32_t left = std::max(spanLeft, bounds.left());
                const int32_t right = std::min(edge.x, bounds.right() + 1);
                if (left >= right)
                    continue;
                if (_clipSpans.size() > firstSpan && _clipSpans.back().right == left)
                    _clipSpans.back().right = right; // the shape's edges meet there
                else
                    _clipSpans.push_back({left, right});
            }
        }
        const auto endSpan = static_cast<uint32_t>(_clipSpans.size());
        if (endSpan == firstSpan)
            continue;
        // A band with the columns of the one above it lengthens that one.
        if (!_clipBands.empty()) {
            ClipBand& above = _clipBands.back();
            const uint32_t count = above.endSpan - above.firstSpan;
            if (above.bottom == top && count == endSpan - firstSpan &&
                std::equal(_clipSpans.begin() + above.firstSpan, _clipSpans.begin() + above.endSpan,
                           _clipSpans.begin() + firstSpan,
                           [](const ClipSpan& a, const ClipSpan& b) { return a.left == b.left && a.right == b.right; })) {
                above.bottom = bottom;
                _clipSpans.resize(firstSpan);
                continue;
            }
        }
        _clipBands.push_back({top, bottom, firstSpan, endSpan});
    }
}

void ScanlineFiller::StartOutline()
{
    _cellPoints.clear();
    _cellEnds.clear();
    _crossedUnits = 0;
}

inline void ScanlineFiller::AddOutlinePoint(const QPointF& p, bool startsPolygon)
{
    const CellPoint point{ToCellUnits(p.x()), ToCellUnits(p.y())};
    if (!_cellPoints.empty()) {
        if (startsPolygon)
            _cellEnds.push_back(static_cast<uint32_t>(_cellPoints.size()));
        else
            _crossedUnits += std::abs(point.y - _cellPoints.back().y);
    }
    _cellPoints.push_back(point);
}

void ScanlineFiller::BeginLayers()
{
    _layering = true;
    _layerCount = 0;
}

void ScanlineFiller::EndLayers()
{
    _layering = false;
    if (_layerCount > 0 && _layerImage != nullptr)
        FillLayers(*_layerImage);
    _layerCount = 0;
}

void ScanlineFiller::FillOutline(QImage& image, const QRectF& box, bool evenOdd, QRgb premultiplied)
{
    _cellEnds.push_back(static_cast<uint32_t>(_cellPoints.size())); // the last polygon's end
    ClearUpperVectorState();
    if (qAlpha(premultiplied) == 0)
        return;
    if (_layerCount == MaxLayers) {
        FillLayers(image);
        _layerCount = 0;
    }
    // The outline moves into the layer, whose storage the next outline is built in: nothing is copied.
    if (_layers.size() <= _layerCount)
        _layers.resize(_layerCount + 1);
    Layer& layer = _layers[_layerCount++];
    std::swap(layer.points, _cellPoints);
    std::swap(layer.ends, _cellEnds);
    // Every band walks every layer's edges: the rows each run of them reaches let a band pass over the runs
    // that stay above or below it, most of a long curve's, without looking at their edges.
    const std::vector<CellPoint>& points = layer.points;
    layer.chunks.resize((points.size() + ChunkPoints - 1) / ChunkPoints);
    for (size_t c = 0; c < layer.chunks.size(); ++c) {
        const size_t from = c == 0 ? 0 : c * ChunkPoints - 1;
        const size_t to = std::min(points.size(), (c + 1) * ChunkPoints);
        Reach reach{points[from].y, points[from].y};
        for (size_t i = from + 1; i < to; ++i) {
            reach.top = std::min(reach.top, points[i].y);
            reach.bottom = std::max(reach.bottom, points[i].y);
        }
        layer.chunks[c] = reach;
    }
    layer.crossedUnits = _crossedUnits;
    layer.box = box;
    layer.evenOdd = evenOdd;
    layer.color = premultiplied;
    _layerImage = &image;
    if (_layering)
        return;
    FillLayers(image);
    _layerCount = 0;
}

void ScanlineFiller::FillLayers(QImage& image)
{
    _lastEdgesLookedAt = 0;
    for (const ClipBand& band : _clipBands)
        FillWithin(image, band);
}

void ScanlineFiller::FillWithin(QImage& image, const ClipBand& clip)
{
    const ClipSpan* spans = _clipSpans.data() + clip.firstSpan;
    const size_t spanCount = clip.endSpan - clip.firstSpan;
    const QRect area(QPoint(spans[0].left, clip.top), QPoint(spans[spanCount - 1].right - 1, clip.bottom - 1));
    // The rows and columns of all the layers.
    qreal boxLeft = HUGE_VAL, boxTop = HUGE_VAL, boxRight = -HUGE_VAL, boxBottom = -HUGE_VAL;
    int64_t crossedUnits = 0;
    for (size_t k = 0; k < _layerCount; ++k) {
        const QRectF& box = _layers[k].box;
        boxLeft = std::min(boxLeft, box.left());
        boxTop = std::min(boxTop, box.top());
        boxRight = std::max(boxRight, box.right());
        boxBottom = std::max(boxBottom, box.bottom());
        crossedUnits += _layers[k].crossedUnits;
    }
    const int32_t top = std::max(area.top(), static_cast<int32_t>(std::floor(boxTop)));
    const int32_t bottom = std::min(area.bottom(), static_cast<int32_t>(std::floor(boxBottom)));
    if (bottom < top)
        return;
    const int32_t rowCount = bottom - top + 1;
    // Cells lie in the columns of the path's corners, rounded onto the grid: one more on either side.
    const int32_t left = static_cast<int32_t>(std::floor(boxLeft)) - 1;
    const int32_t columnCount = static_cast<int32_t>(std::floor(boxRight)) + 2 - left;
    if (left + columnCount <= area.left() || area.right() < left)
        return;
    const size_t rowStride = static_cast<size_t>(rowCount);
    if (_rows.size() < rowStride * _layerCount)
        _rows.resize(rowStride * _layerCount);
    // Two bands a thread, so that a band of many cells does not leave the others idle; every band walks the
    // whole outline, so none is thinner than MinimumBandRows; and none has fewer cells than MinimumBandCells,
    // as waking a helper costs more than a small fill. An edge makes about a cell per line it crosses.
    PartCrew& crew = PartCrew::Shared();
    const auto byCells =
        static_cast<int>(std::min<int64_t>(crossedUnits / OnePixel / MinimumBandCells, PartCrew::MaxParts));
    const int bands =
        std::max(1, std::min({static_cast<int>(crew.Size()) * 2, rowCount / MinimumBandRows, byCells}));
    if (_bands.size() < static_cast<size_t>(bands))
        _bands.resize(static_cast<size_t>(bands));
    const Target target{image.bits(), image.bytesPerLine(), area, spans, spanCount, 0, false};
    const auto fillBand = [&](int k) {
        const int32_t from = top + static_cast<int32_t>(int64_t{rowCount} * k / bands);
        const int32_t to = top + static_cast<int32_t>(int64_t{rowCount} * (k + 1) / bands);
        _bands[static_cast<size_t>(k)].Fill(_layers.data(), _layerCount, target, from, to - from, left, columnCount,
                                            _rows.data() + (from - top), rowStride);
    };
    if (bands == 1)
        fillBand(0);
    else
        crew.Run(bands, fillBand);
    for (int k = 0; k < bands; ++k)
        _lastEdgesLookedAt += _bands[static_cast<size_t>(k)].EdgesLookedAt();
}

// The colour at each coverage, and the inverse of each one's alpha.
struct ScanlineFiller::Shades {
    uint32_t colours[256];
    Inverse inverses[256];
    void Set(QRgb color)
    {
        for (uint32_t coverage = 0; coverage < 255; ++coverage)
            colours[coverage] = ByteMul(color, coverage);
        colours[255] = color;
        for (uint32_t coverage = 0; coverage < 256; ++coverage)
            inverses[coverage] = MakeInverse(qAlpha(colours[coverage]));
    }
};

void ScanlineFiller::Band::Fill(const Layer* layers, size_t layerCount, const Target& target, int32_t top,
                                int32_t rowCount, int32_t left, int32_t columnCount, std::vector<Cell>* rows,
                                size_t rowStride)
{
    _top = top;
    _rowCount = rowCount;
    _left = left;
    _columnCount = columnCount;
    _edgesLookedAt = 0;
    for (size_t k = 0; k < layerCount; ++k) {
        _rows = rows + k * rowStride;
        AddOutline({layers[k].points, layers[k].ends, layers[k].chunks});
    }
    // A fill whose columns all lie within the clip, as a chart's curves do, needs no clip test per pixel.
    const bool clipped = target.spanCount > 1 || _left < target.clip.left() ||
                         _left + _columnCount > target.clip.right() + 1;
    Shades shades[MaxLayers];
    for (size_t k = 0; k < layerCount; ++k)
        shades[k].Set(layers[k].color);
    const auto sweep = [&](size_t k, size_t from, size_t to) {
        const Layer& layer = layers[k];
        Target layerTarget = target;
        layerTarget.color = layer.color;
        layerTarget.evenOdd = layer.evenOdd;
        const std::vector<Cell>* cells = rows + k * rowStride;
        if (layer.evenOdd)
            clipped ? Sweep<true, true>(layerTarget, shades[k], cells, from, to)
                    : Sweep<true, false>(layerTarget, shades[k], cells, from, to);
        else
            clipped ? Sweep<false, true>(layerTarget, shades[k], cells, from, to)
                    : Sweep<false, false>(layerTarget, shades[k], cells, from, to);
    };
    const auto lines = static_cast<size_t>(rowCount);
    if (layerCount == 1) {
        sweep(0, 0, lines);
        return;
    }
    // A few lines of each layer in turn: each pixel takes its layers' blends in their order, and the lines'
    // pixels one layer touched are still in the cache for the next.
    constexpr size_t LinesAtATime = 8;
    for (size_t from = 0; from < lines; from += LinesAtATime)
        for (size_t k = 0; k < layerCount; ++k)
            sweep(k, from, std::min(lines, from + LinesAtATime));
}

void ScanlineFiller::Band::AddOutline(const Outline& outline)
{
    for (int32_t i = 0; i < _rowCount; ++i)
        _rows[i].clear();
    _lastCell = nullptr;
    // Edges wholly above or below the band are passed over here, without a call.
    const int64_t bandTop = int64_t{_top} * OnePixel;
    const int64_t bandBottom = (int64_t{_top} + _rowCount) * OnePixel;
    uint64_t lookedAt = 0;
    const auto add = [&](const CellPoint& a, const CellPoint& b) {
        ++lookedAt;
        if ((a.y <= bandTop && b.y <= bandTop) || (a.y >= bandBottom && b.y >= bandBottom))
            return;
        AddEdge(a.x, a.y, b.x, b.y);
    };
    size_t begin = 0;
    for (const uint32_t end : outline.ends) {
        for (size_t i = begin + 1; i < end;) {
            const size_t chunk = i / ChunkPoints;
            const size_t chunkEnd = std::min<size_t>((chunk + 1) * ChunkPoints, end);
            // A run whose points all lie on or above the band, or on or below it, adds nothing here.
            const Reach& reach = outline.chunks[chunk];
            if (reach.bottom <= bandTop || reach.top >= bandBottom) {
                i = chunkEnd;
                continue;
            }
            for (; i < chunkEnd; ++i)
                add(outline.points[i - 1], outline.points[i]);
        }
        if (end > begin)
            add(outline.points[end - 1], outline.points[begin]);
        begin = end;
    }
    _edgesLookedAt += lookedAt;
}

inline void ScanlineFiller::Band::AddCell(std::vector<Cell>& line, int32_t row, int32_t x, int32_t cover, int64_t area)
{
    if (cover == 0 && area == 0)
        return;
    // Consecutive pieces of an outline often share a cell. The cell made last is at hand, where the end of a
    // line's list, seldom the same cell on a steep edge, would be a cache miss to look at.
    if (_lastCell != nullptr && _lastRow == row && _lastCell->x == x && std::abs(_lastCell->area) < MergeLimit) {
        _lastCell->cover += cover;
        _lastCell->area += static_cast<int32_t>(area);
        return;
    }
    line.push_back({x, cover, static_cast<int32_t>(area)});
    _lastCell = &line.back();
    _lastRow = row;
}

// A piece within one scan line, cut at the pixel columns it crosses, stepped as in AddEdge. The piece that
// stays in one cell, the common case of a steep edge, is made here, inline in AddEdge's loop.
inline void ScanlineFiller::Band::AddRowPiece(int32_t row, int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    const int64_t dy = y1 - y0;
    if (dy == 0)
        return;
    const bool right = x1 > x0;
    const int64_t column = right ? (x0 >> 8) : ((x0 - 1) >> 8);
    const int64_t left = column * OnePixel;
    if (x0 == x1 || (right ? x1 <= left + OnePixel : x1 >= left)) {
        AddCell(_rows[row - _top], row, static_cast<int32_t>(column), static_cast<int32_t>(dy),
                dy * ((x0 - left) + (x1 - left)));
        return;
    }
    AddRowPieceAcross(row, x0, y0, x1, y1, column);
}

void ScanlineFiller::Band::AddRowPieceAcross(int32_t row, int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t column)
{
    const int64_t dy = y1 - y0;
    std::vector<Cell>& line = _rows[row - _top];
    const bool right = x1 > x0;
    int64_t left = column * OnePixel;
    const int64_t d = right ? x1 - x0 : x0 - x1;
    int64_t boundary = right ? left + OnePixel : left;
    Quotient at(std::abs(boundary - x0) * dy, d);
    // Most pieces cross one column boundary only: the step to the next, a division, waits until needed.
    Quotient step(0, 1);
    bool stepKnown = false;
    int64_t x = x0;
    int64_t y = y0;
    for (;;) {
        const int64_t yc = y0 + at.q;
        AddCell(line, row, static_cast<int32_t>(column), static_cast<int32_t>(yc - y), (yc - y) * ((x - left) + (boundary - left)));
        x = boundary;
        y = yc;
        column += right ? 1 : -1;
        left = column * OnePixel;
        boundary += right ? OnePixel : -OnePixel;
        if (right ? x1 <= boundary : x1 >= boundary) {
            AddCell(line, row, static_cast<int32_t>(column), static_cast<int32_t>(y1 - y), (y1 - y) * ((x - left) + (x1 - left)));
            return;
        }
        if (!stepKnown) {
            step = Quotient(OnePixel * dy, d);
            stepKnown = true;
        }
        at.Add(step, d);
    }
}

// Cuts the edge at the scan lines of the rows kept. Every cut point is the edge's own x there rounded down to
// a cell unit, stepped from line to line by quotient and remainder, so no division is left in the loop.
void ScanlineFiller::Band::AddEdge(int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    if (y0 == y1)
        return; // a level edge covers nothing
    const int64_t top = int64_t{_top} * OnePixel;
    const int64_t bottom = (int64_t{_top} + _rowCount) * OnePixel;
    const int64_t dx = x1 - x0;
    const bool down = y1 > y0;
    const int64_t d = down ? y1 - y0 : y0 - y1;
    // x at the scan line yy: x0 + floor(|yy − y0| · dx / d).
    const auto xAt = [&](int64_t yy) {
        if (yy == y1)
            return x1;
        if (yy == y0)
            return x0;
        Quotient q(std::abs(yy - y0) * dx, d);
        return x0 + q.q;
    };
    int64_t from = down ? std::max(y0, top) : std::min(y0, bottom);
    const int64_t to = down ? std::min(y1, bottom) : std::max(y1, top);
    if (down ? from >= to : from <= to)
        return;
    int64_t row = down ? (from >> 8) : ((from - 1) >> 8);
    int64_t xFrom = xAt(from);
    int64_t line = down ? (row + 1) * OnePixel : row * OnePixel;
    if (down ? line >= to : line <= to) {
        AddRowPiece(static_cast<int32_t>(row), xFrom, from, xAt(to), to);
        return;
    }
    Quotient at(std::abs(line - y0) * dx, d);
    int64_t xLine = x0 + at.q;
    AddRowPiece(static_cast<int32_t>(row), xFrom, from, xLine, line);
    if (down ? line + OnePixel >= to : line - OnePixel <= to) {
        row += down ? 1 : -1; // the next row is the last: no whole row, no step between lines
    } else {
        const Quotient step(OnePixel * dx, d);
        if (down)
            AddWholeRows<true>(row, line, xLine, at, step, d, to);
        else
            AddWholeRows<false>(row, line, xLine, at, step, d, to);
    }
    AddRowPiece(static_cast<int32_t>(row), xLine, line, xAt(to), to);
}

// The rows between an edge's first and last cross their line from scan line to scan line: a whole row's
// cover, never nought, and the cell made before lies on another line, so a piece in one cell is a new cell
// without more ado. Steps row, line and its x on to the last row, whose line is at or past to.
template <bool Down>
void ScanlineFiller::Band::AddWholeRows(int64_t& row, int64_t& line, int64_t& xLine, const Quotient& at,
                                  const Quotient& step, int64_t d, int64_t to)
{
    constexpr int64_t dy = Down ? OnePixel : -OnePixel;
    // All in locals, the edge's x at each line stepped on by itself: the loop keeps them in registers.
    std::vector<Cell>* cells = _rows + (row - _top);
    int64_t current = row;
    int64_t from = line;
    int64_t xFrom = xLine;
    int64_t next = line;
    int64_t x = xLine;
    int64_t remainder = at.r;
    const int64_t stepQuotient = step.q;
    const int64_t stepRemainder = step.r;
    for (;;) {
        current += Down ? 1 : -1;
        cells += Down ? 1 : -1;
        from = next;
        xFrom = x;
        next += dy;
        if (Down ? next >= to : next <= to)
            break;
        x += stepQuotient;
        remainder += stepRemainder;
        if (remainder >= d) {
            ++x;
            remainder -= d;
        }
        const bool right = x > xFrom;
        const int64_t column = right ? (xFrom >> 8) : ((xFrom - 1) >> 8);
        const int64_t left = column * OnePixel;
        if (xFrom == x || (right ? x <= left + OnePixel : x >= left)) {
            // A new cell: the cell made last is on another line. _lastCell is set once the rows are done, as
            // a piece looks at it only on its own line, which no later row here is.
            cells->push_back({static_cast<int32_t>(column), static_cast<int32_t>(dy),
                              static_cast<int32_t>(dy * ((xFrom - left) + (x - left)))});
            continue;
        }
        AddRowPieceAcross(static_cast<int32_t>(current), xFrom, from, x, next, column);
    }
    // The last whole row's last cell, as a piece made one by one would have left it.
    std::vector<Cell>& last = *(cells - (Down ? 1 : -1));
    _lastCell = &last.back();
    _lastRow = static_cast<int32_t>(current - (Down ? 1 : -1));
    row = current;
    line = from;
    xLine = xFrom;
}

// Walks each scan line from the left, the winding of the edges passed so far giving the coverage of the runs
// between cells, and blends the runs as Qt's solid source-over fill does. Each line's cells are added up per
// column in one row of counters, whose used columns a bit set lists in order: no sort. Made for each fill
// rule, so that the rule costs nothing per pixel.
template <bool EvenOdd, bool Clipped>
void ScanlineFiller::Band::Sweep(const Target& target, const Shades& shades, const std::vector<Cell>* rowCells,
                                 size_t from, size_t to)
{
    const auto columns = static_cast<size_t>(_columnCount);
    // Every sweep leaves the sums and the bits it used at nought, so only a wider fill adds any: clearing
    // the whole row of counters at every band of every fill cost as much as the columns, not the cells.
    if (_sums.size() < columns)
        _sums.resize(columns, ColumnSums{});
    if (_used.size() < (columns + 63) / 64)
        _used.resize((columns + 63) / 64, 0);

    uchar* bits = target.bits;
    const qsizetype stride = target.stride;
    const int64_t clipLeft = target.clip.left();
    const int64_t clipRight = int64_t{target.clip.right()} + 1;
    const QRgb color = target.color;
    const bool opaque = qAlpha(color) == 255;
    // The coverage Qt gives a raw sum: 0 ... 255, by the fill rule.
    const auto coverageOf = [](int64_t raw) -> uint32_t {
        int64_t coverage = raw >> 9; // 256 for one winding
        if (coverage < 0)
            coverage = -coverage;
        if constexpr (EvenOdd) {
            coverage &= 511;
            if (coverage > 256)
                coverage = 512 - coverage;
            else if (coverage == 256)
                coverage = 255;
        } else if (coverage >= 256) {
            coverage = 255;
        }
        return static_cast<uint32_t>(coverage);
    };
    const uint32_t* colours = shades.colours;
    const Inverse* inverses = shades.inverses;
    const auto blend = [&](uint32_t* p, uint32_t* end, uint32_t coverage) {
        if (coverage == 255 && opaque) {
            std::fill(p, end, color);
            return;
        }
        BlendRun(p, end, colours[coverage], inverses[coverage]);
    };
    const ClipSpan* clipSpans = target.spans;
    const ClipSpan* clipSpansEnd = target.spans + target.spanCount;
    const auto span = [&](uint32_t* line, int64_t x, int64_t length, int64_t raw) {
        const uint32_t coverage = coverageOf(raw);
        if (coverage == 0)
            return;
        if constexpr (!Clipped) {
            blend(line + x, line + x + length, coverage);
        } else {
            for (const ClipSpan* s = clipSpans; s != clipSpansEnd && s->left < x + length; ++s) {
                const int64_t from = std::max<int64_t>(x, s->left);
                const int64_t to = std::min<int64_t>(x + length, s->right);
                if (from < to)
                    blend(line + from, line + to, coverage);
            }
        }
    };
    const auto kept = [&](int64_t x) {
        if (x < clipLeft || x >= clipRight)
            return false;
        for (const ClipSpan* s = clipSpans; s != clipSpansEnd; ++s)
            if (x < s->right)
                return x >= s->left;
        return false;
    };
    const auto pixel = [&](uint32_t* line, int64_t x, int64_t raw) {
        const uint32_t coverage = coverageOf(raw);
        if (coverage == 0 || (Clipped && !kept(x)))
            return;
        uint32_t& p = line[x];
        if (coverage == 255 && opaque)
            p = color;
        else
            p = BlendPixel(p, colours[coverage], inverses[coverage]);
    };
    ColumnSums* sums = _sums.data();
    uint64_t* used = _used.data();
    const size_t words = (columns + 63) / 64;
    // Kept local: a store to the image may alias any member, which the compiler would then load again.
    const int64_t left = _left;
    const int32_t top = _top;
    // The pixels a line blends are seldom in the cache: asked for two lines ahead, they are there when needed.
    constexpr size_t PrefetchAhead = 2;
    const auto prefetchLine = [&](size_t i) {
        const uchar* pixels = bits + stride * (top + static_cast<int32_t>(i));
        for (const Cell& cell : rowCells[i])
            PrefetchPixel(pixels + 4 * static_cast<ptrdiff_t>(cell.x));
    };
    for (size_t i = from; i < std::min(to, from + PrefetchAhead); ++i)
        prefetchLine(i);
    for (size_t i = from; i < to; ++i) {
        if (i + PrefetchAhead < to)
            prefetchLine(i + PrefetchAhead);
        const std::vector<Cell>& cells = rowCells[i];
        if (cells.empty())
            continue;
        for (const Cell& cell : cells) {
            const auto column = static_cast<size_t>(cell.x - left);
            sums[column].cover += cell.cover;
            sums[column].area += cell.area;
            used[column / 64] |= uint64_t{1} << (column % 64);
        }
        auto* line = reinterpret_cast<uint32_t*>(bits + stride * (top + static_cast<int32_t>(i)));
        int64_t cover = 0;
        int64_t previous = -1; // the column of the cell before, relative to _left
        for (size_t word = 0; word < words; ++word) {
            uint64_t set = used[word];
            if (set == 0)
                continue;
            used[word] = 0;
            do {
                const auto column = static_cast<int64_t>(word * 64 + static_cast<size_t>(std::countr_zero(set)));
                set &= set - 1;
                if (cover != 0 && column > previous + 1)
                    span(line, left + previous + 1, column - previous - 1, cover * 2 * OnePixel);
                ColumnSums& sum = sums[column];
                cover += sum.cover;
                pixel(line, left + column, cover * 2 * OnePixel - sum.area);
                sum = ColumnSums{};
                previous = column;
            } while (set != 0);
        }
        if (cover != 0)
            span(line, left + previous + 1, clipRight - (left + previous + 1), cover * 2 * OnePixel);
    }
}

namespace {

// A device coordinate as the cosmetic stroker takes it: in 1/64 pixels, cut towards zero.
int32_t ToStrokerUnits(qreal v)
{
    return static_cast<int32_t>(v * 64.);
}

} // namespace

bool ScanlineFiller::CanDrawAxisHairline(const QPainter& painter, bool hasClip, const QPainterPath& painterClip,
                                         const QPointF& a, const QPointF& b, const QColor& color)
{
    const QTransform& device = painter.deviceTransform();
    if (!FillsPlainly(painter, hasClip, painterClip, QBrush(color)) || device.type() > QTransform::TxScale)
        return false;
    const QPointF p = MapScaled(device, a), q = MapScaled(device, b);
    const auto finite = [](const QPointF& v) { return std::isfinite(v.x()) && std::isfinite(v.y()); };
    if (!finite(p) || !finite(q) || p == q)
        return false;
    // Across the line within the coordinate range; along it the line is cut to the device first.
    if (p.x() == q.x())
        return std::fabs(p.x()) < CoordinateLimit;
    return p.y() == q.y() && std::fabs(p.y()) < CoordinateLimit;
}

void ScanlineFiller::DrawAxisHairline(QPainter& painter, bool hasClip, const QPainterPath& painterClip,
                                      const QPointF& a, const QPointF& b, const QColor& color)
{
    auto& image = *static_cast<QImage*>(painter.device());
    SetClip(painter, image, hasClip, painterClip);
    if (_clipBands.empty())
        return;
    const QTransform& device = painter.deviceTransform();
    const QPointF p = MapScaled(device, a), q = MapScaled(device, b);
    const bool vertical = p.x() == q.x();
    // The stroker's steps, with the line along x: (along, across) from start to end.
    qreal start = vertical ? p.y() : p.x(), end = vertical ? q.y() : q.x();
    const qreal across = vertical ? p.x() : p.y();
    // The stroker first cuts the line a pixel (two at the far side) beyond the device.
    const qreal low = -1, high = (vertical ? image.height() : image.width()) + 1;
    const qreal acrossLow = -1, acrossHigh = (vertical ? image.width() : image.height()) + 1;
    if (across < acrossLow || across > acrossHigh)
        return;
    if (start > end)
        std::swap(start, end);
    if (end <= low || start >= high)
        return;
    start = std::max(start, low);
    end = std::min(end, high);
    const int32_t from = ToStrokerUnits(start), to = ToStrokerUnits(end);
    if (to == from)
        return;
    // Across the line: the pixel below its middle and the next share the coverage by where the middle falls.
    const int32_t position = (ToStrokerUnits(across) - 32) * 1024;
    const int32_t first = position >> 16;
    const int alpha = (position >> 8) & 0xff;
    const int32_t step = from >> 6, lastStep = to >> 6;
    int startCoverage = 64 - (from & 63), endCoverage = to & 63;
    if (step == lastStep) {
        startCoverage = to - from;
        endCoverage = 0;
    }
    const QRgb colour = Premultiplied(color);
    const auto blend = [&](int32_t along0, int32_t along1, int32_t pixel, int coverage) {
        if (coverage == 0 || along0 >= along1)
            return;
        BlendWithinClip(image, along0, along1, pixel, pixel + 1, colour, coverage);
    };
    const auto blendAcross = [&](int32_t along0, int32_t along1, int share) {
        if (vertical) {
            if (along0 < along1)
                BlendColumnPairWithinClip(image, first, along0, along1, colour, (255 - alpha) * share >> 6,
                                          alpha * share >> 6);
            return;
        }
        blend(along0, along1, first, (255 - alpha) * share >> 6);
        blend(along0, along1, first + 1, alpha * share >> 6);
    };
    blendAcross(step, step + 1, startCoverage);
    blendAcross(step + 1, lastStep, 64);
    if (endCoverage != 0 && lastStep > step)
        blendAcross(lastStep, lastStep + 1, endCoverage);
}

void ScanlineFiller::BlendWithinClip(QImage& image, int32_t left, int32_t right, int32_t top, int32_t bottom,
                                     QRgb premultiplied, int coverage)
{
    // As Qt blends a span of solid colour at a coverage: the colour scaled, then source-over.
    const uint32_t colour = coverage == 255 ? premultiplied : ByteMul(premultiplied, static_cast<uint32_t>(coverage));
    const Inverse inverse = MakeInverse(qAlpha(colour));
    ForEachKeptRun(image.bits(), image.bytesPerLine(), left, right, top, bottom,
                   [colour, inverse](uint32_t* begin, uint32_t* end) { BlendRun(begin, end, colour, inverse); });
}

void ScanlineFiller::BlendColumnPairWithinClip(QImage& image, int32_t left, int32_t top, int32_t bottom,
                                               QRgb premultiplied, int leftCoverage, int rightCoverage)
{
    struct Shade {
        uint32_t colour;
        Inverse inverse;
        bool blends;
    };
    const auto shadeOf = [premultiplied](int coverage) {
        const uint32_t colour =
            coverage == 255 ? premultiplied : ByteMul(premultiplied, static_cast<uint32_t>(coverage));
        return Shade{colour, MakeInverse(qAlpha(colour)), coverage != 0};
    };
    const Shade shades[2] = {shadeOf(leftCoverage), shadeOf(rightCoverage)};
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    // A line down the window meets a new row of the image, pages apart, at every pixel, where the processor
    // does not guess the next: asked for so many rows ahead, its pixels are there when blended.
    constexpr int32_t RowsAhead = 16;
    for (const ClipBand& band : _clipBands) {
        const int32_t rowTop = std::max(top, band.top), rowBottom = std::min(bottom, band.bottom);
        if (rowTop >= rowBottom)
            continue;
        bool kept[2] = {false, false};
        for (uint32_t s = band.firstSpan; s < band.endSpan; ++s)
            for (int k = 0; k < 2; ++k)
                kept[k] |= left + k >= _clipSpans[s].left && left + k < _clipSpans[s].right;
        const bool blends[2] = {kept[0] && shades[0].blends, kept[1] && shades[1].blends};
        if (!blends[0] && !blends[1])
            continue;
        const qsizetype column = qsizetype{blends[0] ? left : left + 1} * qsizetype(sizeof(uint32_t));
        for (int32_t row = rowTop; row < rowBottom; ++row) {
            if (row + RowsAhead < rowBottom)
                PrefetchPixel(bits + (row + RowsAhead) * stride + column);
            auto* line = reinterpret_cast<uint32_t*>(bits + row * stride) + left;
            for (int k = 0; k < 2; ++k)
                if (blends[k])
                    line[k] = BlendPixel(line[k], shades[k].colour, shades[k].inverse);
        }
    }
}

} // namespace Drawing::Windows
