#include "DrawingD2D/QtRenderer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <utility>

#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QRadialGradient>
#include <QWidget>

#include "DrawingD2D/AppGraphicObjects.h"
#include "DrawingD2D/D2DBitmap.h"
#include "DrawingD2D/D2DTextLayout.h"
#include "DrawingD2D/GaussianBlur.h"
#include "DrawingD2D/GradientStops.h"
#include "DrawingD2D/PathCut.h"
#include "DrawingD2D/PngResources.h"
#include "DrawingD2D/ScanlineFiller.h"
#include "DrawingD2D/VectorState.h"
#include "DrawingLib/Angles.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/ShownTextCut.h"

namespace Drawing::Windows {

DRAWING_ASSERT_SOURCE(u"QtRenderer");

namespace {

constexpr float dashLength = 6;
constexpr float gapLength = 6;
// Direct2D's default miter limit, 10, counts half widths; Qt's counts whole widths.
constexpr qreal miterLimit = 10.0 / 2;
constexpr float tileSize = 8;
constexpr double shadowDeviation = IRenderer::ShadowBlurDeviation; // the blur of the system's shadow effect
// A curve stroked with a wide pen becomes at most so many lines: beyond, a line's distance from the curve grows,
// where it shows only as the edge of a pen wider than the window.
constexpr int FlattenedCurveLines = 1024;

QColor ToQColor(uint32_t argb)
{
    return QColor::fromRgba(argb);
}

uint32_t Alpha(uint32_t argb)
{
    return argb >> 24;
}

// A fill shows when its colour does, or a pattern in a visible pattern colour.
bool IsFillVisible(uint32_t color, FillPattern pattern, uint32_t patternColor)
{
    return Alpha(color) != 0 || (pattern != FillPattern::Solid && Alpha(patternColor) != 0);
}

QTransform ToQTransform(const Matrix3x2& m)
{
    return QTransform(m.m11, m.m12, m.m21, m.m22, m.dx, m.dy);
}

// Float to pixel conversions that never meet undefined behaviour: NaN gives 0, the rest clamps.
int32_t ClampToInt(double v)
{
    if (v != v)
        return 0;
    return static_cast<int32_t>(std::clamp(v, double(INT32_MIN), double(INT32_MAX)));
}

QRectF Normalized(const Rect& r)
{
    return QRectF(r.x, r.y, r.width, r.height).normalized();
}

// Near enough to any device for its edges to round to whole pixels that fit an int.
bool IsFiniteBox(const QRectF& box)
{
    constexpr qreal limit = 1 << 24;
    const auto near = [](qreal v) { return std::fabs(v) < limit; }; // false for NaN
    return near(box.left()) && near(box.top()) && near(box.right()) && near(box.bottom());
}

bool IsWholeUnitsRect(const QRectF& box)
{
    return IsFiniteBox(box) && box.left() == std::floor(box.left()) && box.top() == std::floor(box.top()) &&
           box.right() == std::floor(box.right()) && box.bottom() == std::floor(box.bottom());
}

// As Qt's raster engine clips to a rectangle: each edge at the nearest whole pixel, halves away from zero.
QRect RoundedClipRect(const QRectF& box)
{
    const int left = qRound(box.left());
    const int top = qRound(box.top());
    return QRect(left, top, qRound(box.right()) - left, qRound(box.bottom()) - top);
}

} // namespace

void QtRenderer::AddRoundedRect(QPainterPath& path, const QRectF& rect, qreal radius)
{
    const QRectF r = rect.normalized();
    if (!(std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height()) &&
          std::isfinite(radius))) {
        path.addRoundedRect(rect, radius, radius); // Qt refuses what is not finite its own way
        return;
    }
    if (r.isNull())
        return;
    // Qt takes the radius as a percentage of half the side, and the corner's box back from that.
    const qreal halfWidth = r.width() / 2, halfHeight = r.height() / 2;
    const qreal xPercent = halfWidth == 0 ? 0 : 100 * std::min(radius, halfWidth) / halfWidth;
    const qreal yPercent = halfHeight == 0 ? 0 : 100 * std::min(radius, halfHeight) / halfHeight;
    if (xPercent <= 0 || yPercent <= 0) {
        path.addRect(r);
        return;
    }
    constexpr qreal kappa = 0.5522847498; // Qt's QT_PATH_KAPPA
    const qreal x = r.x(), y = r.y(), w = r.width(), h = r.height();
    const qreal cornerWidth = w * xPercent / 100, cornerHeight = h * yPercent / 100;
    const qreal w2 = cornerWidth / 2, h2 = cornerHeight / 2, w2k = w2 * kappa, h2k = h2 * kappa;
    // The corners' boxes: left or right, top or bottom, and their centres as QRectF::center gives them.
    const qreal left = x, right = x + w - cornerWidth, top = y, bottom = y + h - cornerHeight;
    const qreal leftCentre = left + cornerWidth / 2, rightCentre = right + cornerWidth / 2;
    const qreal topCentre = top + cornerHeight / 2, bottomCentre = bottom + cornerHeight / 2;
    // A box's point at 180, 90, 0 and 270 degrees: its centre plus the half sides times the unit point's
    // coordinates, signed zeros included, as Qt's ellipse point adds them.
    const qreal negativeZero = -0.0;
    const auto at180 = [&](qreal cx, qreal cy) { return QPointF(cx + w2 * -1.0, cy + h2 * 0.0); };
    const auto at90 = [&](qreal cx, qreal cy) { return QPointF(cx + w2 * negativeZero, cy + h2 * -1.0); };
    const auto at0 = [&](qreal cx, qreal cy) { return QPointF(cx + w2 * 1.0, cy + h2 * negativeZero); };
    const auto at270 = [&](qreal cx, qreal cy) { return QPointF(cx + w2 * 0.0, cy + h2 * 1.0); };
    path.moveTo(at180(leftCentre, topCentre));
    path.cubicTo(QPointF(left, top + h2 - h2k), QPointF(left + w2 - w2k, top), at90(leftCentre, topCentre));
    path.lineTo(at90(rightCentre, topCentre));
    path.cubicTo(QPointF(right + w2 + w2k, top), QPointF(right + cornerWidth, top + h2 - h2k),
                 at0(rightCentre, topCentre));
    path.lineTo(at0(rightCentre, bottomCentre));
    path.cubicTo(QPointF(right + cornerWidth, bottom + h2 + h2k), QPointF(right + w2 + w2k, bottom + cornerHeight),
                 at270(rightCentre, bottomCentre));
    path.lineTo(at270(leftCentre, bottomCentre));
    path.cubicTo(QPointF(left + w2 - w2k, bottom + cornerHeight), QPointF(left, bottom + h2 + h2k),
                 at180(leftCentre, bottomCentre));
    path.closeSubpath();
}

namespace {

QPainterPath RoundedRectPath(const QRectF& box, float radius)
{
    QPainterPath path;
    if (radius > 0)
        QtRenderer::AddRoundedRect(path, box, radius);
    else
        path.addRect(box);
    return path;
}

// True when the painter maps the rectangle onto whole device pixels and an opaque colour painted there simply
// replaces what is below. A fill of such a rectangle covers its pixels fully and nothing else, so Qt's rectangle
// fill gives the pixels of the path fill without building and rasterising a path. (Not so for outlines: Qt's
// antialiased stroke leaves the corners of a rectangle partly covered.)
bool OnWholePixels(const QPainter& painter, uint32_t color, const QRectF& box)
{
    if (Alpha(color) != 0xFF || painter.opacity() != 1 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale)
        return false;
    // Far beyond any device, where rounding no longer tells whole pixels apart.
    constexpr qreal limit = 1 << 24;
    const auto whole = [](qreal v) { return std::fabs(v) < limit && v == std::round(v); };
    const QRectF pixels = device.mapRect(box);
    return box.width() > 0 && box.height() > 0 && whole(pixels.left()) && whole(pixels.top()) &&
           whole(pixels.right()) && whole(pixels.bottom());
}

uint32_t WhiteAlpha(float a)
{
    return (uint32_t(std::lround(a * 255)) << 24) | 0xFFFFFF;
}

uint32_t BlackAlpha(float a)
{
    return uint32_t(std::lround(a * 255)) << 24;
}

QGradientStops GlossStops()
{
    return ToQtGradientStops({{WhiteAlpha(0), 0}, {WhiteAlpha(0.15f), 0.2f}, {WhiteAlpha(0.45f), 0.35f},
                              {WhiteAlpha(0.15f), 0.6f}, {WhiteAlpha(0), 1}});
}

QGradientStops RadialGlossStops()
{
    return ToQtGradientStops({{WhiteAlpha(0.25f), 0}, {WhiteAlpha(0), 0.65f}, {BlackAlpha(0), 0.65f},
                              {BlackAlpha(0.12f), 0.8f}, {BlackAlpha(0.25f), 1}});
}

QGradientStops BevelStops()
{
    return ToQtGradientStops(
        {{WhiteAlpha(0.45f), 0}, {WhiteAlpha(0), 0.5f}, {BlackAlpha(0), 0.5f}, {BlackAlpha(0.45f), 1}});
}

QBrush GradientBrush(const GradientDescription& g)
{
    QLinearGradient qg(g.start.x, g.start.y, g.end.x, g.end.y);
    qg.setStops(ToQtGradientStops(g.stops));
    return QBrush(qg);
}

struct Hsl {
    double h, s, l;
};

Hsl ToHsl(uint32_t argb)
{
    const double r = ((argb >> 16) & 0xFF) / 255.0, g = ((argb >> 8) & 0xFF) / 255.0, b = (argb & 0xFF) / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    Hsl hsl{0, 0, (mx + mn) / 2};
    const double d = mx - mn;
    if (d == 0)
        return hsl;
    hsl.s = hsl.l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
    if (mx == r)
        hsl.h = 60 * std::fmod((g - b) / d + 6, 6.0);
    else if (mx == g)
        hsl.h = 60 * ((b - r) / d + 2);
    else
        hsl.h = 60 * ((r - g) / d + 4);
    return hsl;
}

uint32_t FromHsl(const Hsl& hsl, uint32_t alpha)
{
    const double c = (1 - std::fabs(2 * hsl.l - 1)) * hsl.s;
    const double hp = hsl.h / 60;
    const double x = c * (1 - std::fabs(std::fmod(hp, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    if (hp < 1)
        r = c, g = x;
    else if (hp < 2)
        r = x, g = c;
    else if (hp < 3)
        g = c, b = x;
    else if (hp < 4)
        g = x, b = c;
    else if (hp < 5)
        r = x, b = c;
    else
        r = c, b = x;
    const double m = hsl.l - c / 2;
    auto byte = [](double v) { return uint32_t(std::clamp(std::lround(v * 255), 0L, 255L)); };
    return (alpha << 24) | (byte(r + m) << 16) | (byte(g + m) << 8) | byte(b + m);
}

// A figure of Bézier segments from points[0]: three points a cubic, one left a line, two a quadratic.
void AddBezierFigure(QPainterPath& path, const PointF* points, uint32_t count)
{
    path.moveTo(points[0].x, points[0].y);
    uint32_t i = 1;
    for (; count - i >= 3; i += 3)
        path.cubicTo(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, points[i + 2].x, points[i + 2].y);
    if (count - i == 1)
        path.lineTo(points[i].x, points[i].y);
    else if (count - i == 2)
        path.quadTo(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
}

// Adds the geometry's figures to the path, which is empty.
void AddFigures(QPainterPath& path, const PathGeometry& geometry, bool filledOnly,
                std::vector<PathGeometry::Segment>& curves)
{
    path.setFillRule(geometry.GetFillMode() == PathGeometry::FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
    for (const PathGeometry::Figure& figure : geometry.GetFigures()) {
        if (filledOnly && !figure.filled)
            continue;
        path.moveTo(figure.start.x, figure.start.y);
        PointF at = figure.start;
        for (const PathGeometry::Segment& s : figure.segments) {
            switch (s.kind) {
            case PathGeometry::SegmentKind::Line:
                path.lineTo(s.end.x, s.end.y);
                break;
            case PathGeometry::SegmentKind::Bezier:
                path.cubicTo(s.control1.x, s.control1.y, s.control2.x, s.control2.y, s.end.x, s.end.y);
                break;
            case PathGeometry::SegmentKind::Arc:
                curves.clear();
                PathGeometry::ArcToBeziers(at, s, curves);
                for (const PathGeometry::Segment& c : curves)
                    path.cubicTo(c.control1.x, c.control1.y, c.control2.x, c.control2.y, c.end.x, c.end.y);
                break;
            }
            at = s.end;
        }
        if (figure.closed)
            path.closeSubpath();
    }
}

// The point at distance d from a towards b; a itself when the two coincide.
PointF Along(PointF a, PointF b, float d)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0))
        return a;
    return {a.x + dx * d / length, a.y + dy * d / length};
}

// The frame of a capped segment: origin at from, x axis towards to.
QTransform CapFrame(PointF from, PointF to)
{
    const double angle = std::atan2(double(to.y - from.y), double(to.x - from.x));
    const double c = std::cos(angle), s = std::sin(angle);
    return QTransform(c, s, -s, c, from.x, from.y);
}

float SegmentLength(PointF a, PointF b)
{
    return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
}

} // namespace

QtRenderer::QtRenderer(const AppGraphicObjects& graphics, QWidget* window) : _graphics(graphics), _window(window)
{
    SetOverlayPattern(FillPattern::DescendingDiagonalStripes);
    _pendingInvalidation = QRegion();
}

QtRenderer::~QtRenderer() = default;

// Painting -------------------------------------------------------------------------------------------------

void QtRenderer::BeginDraw(QPainter& painter, const QRegion& dirty)
{
    DRAWING_ASSERT(_painter == nullptr, u"!_painting");
    _basePainter = _painter = &painter;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPaintDevice* device = painter.device();
    _deviceRect = device ? QRect(0, 0, device->width(), device->height()) : QRect();
    _pixelRatio = device ? device->devicePixelRatio() : 1;
    _givenDirty = dirty;
    _dirty = ReachingIntoItsDevicePixels(dirty, _pixelRatio);
    // What IsRectDirty compares each element's box with first, read once for the paint.
    const QRect dirtyBounds = _dirty.boundingRect();
    _dirtyLeft = dirtyBounds.left();
    _dirtyTop = dirtyBounds.top();
    _dirtyRight = double(dirtyBounds.left()) + dirtyBounds.width();
    _dirtyBottom = double(dirtyBounds.top()) + dirtyBounds.height();
    _dirtyRectCount = _dirty.isEmpty() ? 0 : _dirty.rectCount();
    _hasClip = painter.hasClipping();
    _clip = _hasClip ? painter.worldTransform().map(painter.clipPath()) : QPainterPath();
    _clipParts.clear();
    // At a ratio that is not whole, Qt clips to a rectangle given with edges between units at device pixels that
    // the clip it reports, rounded to its units, does not tell: only a clip whose bounds lie on whole units (a
    // window's region) is known, and our own drawing straight into the image leaves any other to Qt.
    _clipKnown = !_hasClip || _pixelRatio == std::floor(_pixelRatio) || IsWholeUnitsRect(painter.clipBoundingRect());
    _copyTarget = nullptr;
    _copyClip.clear();
    if (device && device->devType() == QInternal::Image && painter.worldTransform().isIdentity()) {
        auto* image = static_cast<QImage*>(device);
        const QImage::Format format = image->format();
        // The windows clip to rectangles, which the clip region holds exactly, in units of the pixel ratio. Qt
        // clips to the device pixels their edges round to: at a ratio that is not whole, the renderer's clip
        // keeps those pixels, for the filler and the copies below to reach exactly as far.
        const bool wholeUnits = !_hasClip || (_clipKnown && ScanlineFiller::IsWholePixelShape(_clip));
        if ((wholeUnits || _pixelRatio == 1) &&
            (format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32)) {
            // The painter holds the image's pixels for as long as it paints: they stay where they are.
            _copyTarget = image->bits();
            _copyStride = image->bytesPerLine();
            const QRect units = QRectF(0, 0, image->width() / _pixelRatio, image->height() / _pixelRatio)
                                    .toAlignedRect();
            const QRegion clip = _hasClip ? painter.clipRegion() & units : QRegion(units);
            const QRegion pixels =
                _pixelRatio == 1 ? clip : QTransform::fromScale(_pixelRatio, _pixelRatio).map(clip) & image->rect();
            if (_hasClip && _pixelRatio != std::floor(_pixelRatio)) {
                QPainterPath kept;
                kept.addRegion(pixels);
                _clip = QTransform::fromScale(1 / _pixelRatio, 1 / _pixelRatio).map(kept);
            }
            _copyClip.assign(pixels.begin(), pixels.end());
            _copyClipBounds = pixels.boundingRect();
            if (pixels.rectCount() > 1 && wholeUnits)
                ClipToBounds(painter, pixels);
        }
    }
    _transform = Matrix3x2::Identity();
    ApplyTransform();
}

namespace {

// The union of rectangles that may overlap, which QRegion::setRects does not take: pair by pair, so that the
// tiles of a window's many invalidated areas join in a time that grows little faster than their count.
QRegion UnionOf(const std::vector<QRect>& rects)
{
    std::vector<QRegion> parts(rects.begin(), rects.end());
    while (parts.size() > 1) {
        for (size_t i = 0; i < parts.size() / 2; ++i)
            parts[i] = parts[2 * i].united(parts[2 * i + 1]);
        if (parts.size() % 2 != 0)
            parts[parts.size() / 2] = parts.back();
        parts.resize((parts.size() + 1) / 2);
    }
    return parts.empty() ? QRegion() : parts.front();
}

} // namespace

QRegion QtRenderer::WithEveryDevicePixelItReaches(const QRegion& units, qreal ratio)
{
    if (ratio == std::floor(ratio) || !(ratio > 0))
        return units;
    // An edge moved out to the window pixel whose edge lies on or beyond the device pixel's: it rounds there or
    // further out.
    const auto before = [ratio](int edge) { return int(std::floor(std::floor(edge * ratio) / ratio)); };
    const auto after = [ratio](int edge) { return int(std::ceil(std::ceil(edge * ratio) / ratio)); };
    std::vector<QRect> widened;
    for (const QRect& r : units)
        widened.emplace_back(QPoint(before(r.left()), before(r.top())),
                             QPoint(after(r.right() + 1) - 1, after(r.bottom() + 1) - 1));
    return UnionOf(widened);
}

QRegion QtRenderer::ReachingIntoItsDevicePixels(const QRegion& units, qreal ratio)
{
    if (ratio == std::floor(ratio) || !(ratio > 0))
        return units;
    const auto before = [ratio](int pixel) { return int(std::floor(pixel / ratio)); };
    const auto after = [ratio](int pixel) { return int(std::ceil(pixel / ratio)); };
    std::vector<QRect> reaching;
    for (const QRect& r : QTransform::fromScale(ratio, ratio).map(units))
        reaching.emplace_back(QPoint(before(r.left()), before(r.top())),
                              QPoint(after(r.right() + 1) - 1, after(r.bottom() + 1) - 1));
    return UnionOf(reaching);
}

// Qt draws under a clip of several rectangles span by span through its thread pool, several times slower than
// under one rectangle; Qt's pixels within a clip of whole pixels are those it draws under any larger one. So the
// paint clips to the region's bounds, and the pixels of the bounds outside the region are kept and put back at
// its end.
void QtRenderer::ClipToBounds(QPainter& painter, const QRegion& pixels)
{
    const QRect bounds = _copyClipBounds;
    _keptRects.clear();
    size_t kept = 0;
    for (const QRect& part : QRegion(bounds) - pixels) {
        _keptRects.push_back(part);
        kept += size_t(part.width()) * size_t(part.height());
    }
    // Grown, never cleared: megabytes set to nought at every paint only to be copied over.
    if (_keptPixels.size() < kept)
        _keptPixels.resize(kept);
    CopyKeptPixels(false);
    const QRectF units = InUnits(bounds);
    if (_pixelRatio == 1)
        painter.setClipRect(bounds, Qt::ReplaceClip);
    else
        painter.setClipRect(units, Qt::ReplaceClip);
    _clip = QPainterPath();
    _clip.addRect(units);
    _copyClip.assign(1, bounds);
}

QRectF QtRenderer::InUnits(const QRect& pixels) const
{
    const qreal ratio = _pixelRatio;
    if (ratio == 1)
        return QRectF(pixels);
    return QRectF(QPointF(pixels.left() / ratio, pixels.top() / ratio),
                  QPointF((pixels.right() + 1) / ratio, (pixels.bottom() + 1) / ratio));
}

QTransform QtRenderer::UnitsOfPixels() const
{
    return _pixelRatio == 1 ? QTransform() : QTransform::fromScale(1 / _pixelRatio, 1 / _pixelRatio);
}

QSize QtRenderer::DevicePixelSize() const
{
    // An image's size is its pixels; a widget's is in units of its ratio.
    const QPaintDevice* device = _basePainter != nullptr ? _basePainter->device() : nullptr;
    if (device == nullptr || device->devType() == QInternal::Image || _pixelRatio == 1)
        return _deviceRect.size();
    return (QSizeF(_deviceRect.size()) * _pixelRatio).toSize();
}

void QtRenderer::PutBackKeptPixels()
{
    if (_copyTarget == nullptr)
        return;
    CopyKeptPixels(true);
    _keptRects.clear();
}

void QtRenderer::CopyKeptPixels(bool back)
{
    // Row by row, the rows of all the kept rectangles in one list: a window's region at a high pixel ratio keeps
    // megabytes, a memory-bound pass the part crew shares when it is large.
    _keptRows.clear();
    size_t at = 0;
    for (const QRect& part : _keptRects)
        for (int row = part.top(); row <= part.bottom(); ++row) {
            _keptRows.push_back({_copyTarget + row * _copyStride + part.left() * sizeof(QRgb), at, part.width()});
            at += size_t(part.width());
        }
    const auto pixels = int64_t(at);
    const int parts = ScanlineFiller::RunOverRows(int64_t(_keptRows.size()), pixels, [&](int64_t from, int64_t to) {
        for (auto i = size_t(from); i < size_t(to); ++i) {
            const KeptRow& row = _keptRows[i];
            QRgb* kept = _keptPixels.data() + row.offset;
            const size_t bytes = size_t(row.width) * sizeof(QRgb);
            if (back)
                std::memcpy(row.pixels, kept, bytes);
            else
                std::memcpy(kept, row.pixels, bytes);
        }
    });
    if (_meter != nullptr && parts == 1 && pixels >= ScanlineFiller::MinimumCrewPixels)
        _meter->largePassPixelsInOneWalk += double(pixels);
}

void QtRenderer::BeginDrawWithin(const QRegion& part)
{
    if (!Active())
        return;
    QPainter* painter = _basePainter;
    const QRegion within = part & _givenDirty;
    _outerDirty = _givenDirty;
    FinishDraw(DrawEnd::Part);
    painter->save();
    painter->setClipRegion(within, painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    BeginDraw(*painter, within);
}

void QtRenderer::EndDrawWithin()
{
    if (!Active())
        return;
    QPainter* painter = _basePainter;
    FinishDraw(DrawEnd::Part);
    painter->restore();
    BeginDraw(*painter, std::exchange(_outerDirty, QRegion()));
}

void QtRenderer::CopyImage(const QImage& image)
{
    DrawWholeImage(image, QPoint(0, 0), QPainter::CompositionMode_Source);
}

void QtRenderer::DrawImageOver(const QImage& image, QPoint offset)
{
    DrawWholeImage(image, offset, QPainter::CompositionMode_SourceOver);
}

void QtRenderer::DrawWholeImage(const QImage& image, QPoint offset, QPainter::CompositionMode mode)
{
    if (!Active() || image.isNull())
        return;
    _painter->save();
    _painter->setWorldTransform(QTransform());
    _painter->setOpacity(1);
    _painter->setCompositionMode(mode);
    _painter->drawImage(QPointF(offset), image);
    _painter->restore();
}

void QtRenderer::EndDraw()
{
    FinishDraw(DrawEnd::Paint);
}

void QtRenderer::EndDrawPart()
{
    FinishDraw(DrawEnd::Part);
}

void QtRenderer::FinishDraw(DrawEnd end)
{
    if (!_painter)
        return;
    DRAWING_ASSERT(_clips.empty(), u"_clips.empty()");
    while (!_clips.empty()) {
        PopClipEntry(_clips.back());
        _clips.pop_back();
    }
    PutBackKeptPixels();
    if (end == DrawEnd::Paint && !_overlayMessage.IsEmpty()) {
        // Over the whole box at every paint, outside the region being repainted too.
        SetClip(false, QPainterPath());
        _transform = Matrix3x2::Identity();
        ApplyTransform();
        const PointF origin = GetOverlayMessageOrigin();
        const Rect box{origin.x, origin.y, 1024, 768};
        DrawMessageBox(_overlayMessage, &box);
    }
    QPainter* painter = _basePainter;
    painter->restore();
    if (end == DrawEnd::Paint && !_snapshotPath.IsEmpty() && painter->device() &&
        painter->device()->devType() == QInternal::Image) {
        WritePngSnapshot(*static_cast<QImage*>(painter->device()), _snapshotPath);
        _snapshotPath = StringBuffer();
    }
    _painter = _basePainter = nullptr;
    _copyTarget = nullptr;
}

bool QtRenderer::Active()
{
    DRAWING_ASSERT(_painter != nullptr, u"_painting");
    return _painter != nullptr;
}

QTransform QtRenderer::CurrentTransform() const
{
    return ToQTransform(_transform);
}

void QtRenderer::ApplyTransform()
{
    if (!_painter)
        return;
    // Most elements push the identity, or set back the transform that is already set: Qt works its whole
    // transform state out again at every set, same or not.
    const QTransform transform = CurrentTransform();
    if (_painter->worldTransform() != transform)
        _painter->setWorldTransform(transform);
}

void QtRenderer::SetClip(bool hasClip, const QPainterPath& clip)
{
    SetClip(hasClip, clip, {clip});
}

void QtRenderer::SetClip(bool hasClip, const QPainterPath& clip, std::vector<QPainterPath> parts)
{
    _hasClip = hasClip;
    _clip = clip;
    _clipParts = std::move(parts);
    ApplyClip();
}

std::vector<QPainterPath> QtRenderer::ClipPartsNow() const
{
    if (!_hasClip)
        return {};
    return _clipParts.empty() ? std::vector<QPainterPath>{_clip} : _clipParts;
}

void QtRenderer::ApplyClip()
{
    if (!_painter)
        return;
    // Rectangles clip with aliased edges; Qt softens the edges of other clip shapes, which is as close as it
    // gets to an aliased layer.
    _painter->setWorldTransform(QTransform());
    if (_hasClip && _clipParts.size() > 1) {
        // Qt meets each part with the clip before it: the smoothed edges of a shape are then those it has in a
        // paint that clips by it alone, where its meet with the part repainted, worked out as a path, strays.
        _painter->setClipPath(_clipParts.front(), Qt::ReplaceClip);
        for (size_t i = 1; i < _clipParts.size(); ++i)
            _painter->setClipPath(_clipParts[i], Qt::IntersectClip);
    } else if (_hasClip) {
        _painter->setClipPath(_clip, Qt::ReplaceClip);
    } else {
        _painter->setClipping(false);
    }
    ApplyTransform();
}

float QtRenderer::CurrentScale() const
{
    return std::sqrt(std::fabs(_transform.Determinant()));
}

// Brushes and pens -----------------------------------------------------------------------------------------

QBrush QtRenderer::MakeFillBrush(uint32_t color, FillPattern pattern, uint32_t patternColor) const
{
    if (pattern == FillPattern::Solid)
        return QBrush(ToQColor(color));
    PatternBrush& last = _lastPatternBrush;
    if (last.pattern == pattern && last.color == color && last.patternColor == patternColor &&
        last.pixelRatio == _pixelRatio)
        return last.brush;
    // The tile is 8 units drawn at the device's pixels, so that at a pixel ratio of 2 its stripes are as sharp as
    // a line drawn beside them rather than 8 pixels stretched over 16; it still repeats every 8 units.
    const int side = std::max(1, static_cast<int>(std::lround(tileSize * _pixelRatio)));
    const qreal scale = side / qreal(tileSize);
    QImage tile(side, side, QImage::Format_ARGB32_Premultiplied);
    tile.fill(ToQColor(color));
    QPainter p(&tile);
    p.setRenderHint(QPainter::Antialiasing);
    if (side != static_cast<int>(tileSize))
        p.scale(scale, scale);
    const QColor ink = ToQColor(patternColor);
    QPen pen(ink, 1);
    pen.setCapStyle(Qt::FlatCap);
    switch (pattern) {
    case FillPattern::AscendingDiagonalStripes:
        p.setPen(pen);
        p.drawLine(QPointF(-1, 4), QPointF(9, -6));
        p.drawLine(QPointF(-1, 12), QPointF(9, 2));
        break;
    case FillPattern::DescendingDiagonalStripes:
        p.setPen(pen);
        p.drawLine(QPointF(-1, 4), QPointF(9, 14));
        p.drawLine(QPointF(-1, -4), QPointF(9, 6));
        break;
    case FillPattern::SmallCheckerboard:
        for (int y = 0; y < 8; y += 2)
            for (int x = (y / 2) % 2 * 2; x < 8; x += 4)
                p.fillRect(QRectF(x, y, 2, 2), ink);
        break;
    case FillPattern::LargeCheckerboard:
        p.fillRect(QRectF(0, 0, 4, 4), ink);
        p.fillRect(QRectF(4, 4, 4, 4), ink);
        break;
    case FillPattern::SmallWaves:
        p.setPen(pen);
        p.drawEllipse(QPointF(4, 0), 5, 5);
        break;
    default:
        break; // an unknown pattern leaves the plain colour
    }
    p.end();
    QBrush brush(tile);
    if (side != static_cast<int>(tileSize))
        brush.setTransform(QTransform::fromScale(1 / scale, 1 / scale));
    last = {color, pattern, patternColor, _pixelRatio, std::move(brush)};
    return last.brush;
}

QtRenderer::PreparedBrush QtRenderer::MakeBrush(const BrushDescription& d) const
{
    PreparedBrush result;
    switch (d.kind) {
    case BrushDescription::Kind::Pattern:
        result.brush = MakeFillBrush(d.color, d.pattern, d.patternColor);
        break;
    case BrushDescription::Kind::Glow: {
        const QImage& glow = _graphics.GetGlowImage();
        if (glow.isNull()) {
            result.valid = false;
            break;
        }
        result.brush = QBrush(glow);
        result.brush.setTransform(QTransform(2 * d.radiusX / glow.width(), 0, 0, 2 * d.radiusY / glow.height(),
                                             d.centerX - d.radiusX, d.centerY - d.radiusY));
        result.opacity = d.alpha / 255.0;
        break;
    }
    case BrushDescription::Kind::Bevel: {
        if (d.bevelStyle != LineStyle::Raised && d.bevelStyle != LineStyle::Sunken) {
            DRAWING_ASSERT(false, u"false");
            result.valid = false;
            break;
        }
        QLinearGradient g(-1, -1, 1, 1);
        g.setStops(BevelStops());
        result.brush = QBrush(g);
        const float sign = d.bevelStyle == LineStyle::Raised ? 1.0f : -1.0f;
        result.brush.setTransform(QTransform(sign * d.radiusX, 0, 0, sign * d.radiusY, d.centerX, d.centerY));
        break;
    }
    case BrushDescription::Kind::Gradient:
        result.brush = GradientBrush(d.gradient);
        break;
    }
    return result;
}

QtRenderer::StrokeStyle QtRenderer::StrokeStyleFor(LineStyle style, bool joinedWhenFlat)
{
    if (style == LineStyle::Dashed)
        return StrokeStyle::Dashed;
    return style == LineStyle::Flat && joinedWhenFlat ? StrokeStyle::Joined : StrokeStyle::None;
}

// width 0 is a hairline and a negative width |width| device pixels; caps are flat.
QPen QtRenderer::MakePen(const QBrush& brush, float width, StrokeStyle style)
{
    QPen pen(brush, 0);
    pen.setCapStyle(Qt::FlatCap);
    if (width < 0) {
        pen.setWidthF(-width);
        pen.setCosmetic(true);
    } else {
        pen.setWidthF(width);
    }
    pen.setMiterLimit(miterLimit);
    pen.setJoinStyle(style == StrokeStyle::Joined ? Qt::SvgMiterJoin : Qt::MiterJoin);
    if (style == StrokeStyle::Dashed)
        pen.setDashPattern({dashLength, gapLength});
    return pen;
}

// The hand-off of a stroke. A path reaching far beyond the device is cut to the part repainted, widened by as
// far as the pen's joins reach, part by part, each part's dashes going on from where its figure's would be,
// since a dashed pen begins its pattern again at each figure.
void QtRenderer::StrokePath(const QPainterPath& given, const QPen& givenPen)
{
    QRectF box;
    const QTransform& toDevice = _painter->deviceTransform();
    const AxisScales& axes = AxisScalesOf(toDevice);
    const qreal scale = axes.larger;
    // A wide pen of fixed device width, under a transform that only scales, turns and moves, is the pen of that
    // width in drawing units, which can be cut as any.
    QPen pen = givenPen;
    const bool similar = toDevice.type() <= QTransform::TxRotate && std::fabs(axes.x - axes.y) <= 1e-9 * scale;
    if (pen.isCosmetic() && pen.widthF() > 1 && similar && scale > 0 &&
        CutBoxFor(given.controlPointRect(), pen.widthF() / scale * (miterLimit + 1), box)) {
        pen.setCosmetic(false);
        pen.setWidthF(pen.widthF() / scale);
    }
    const qreal width = pen.widthF();
    QPainterPath flattened;
    if (!pen.isCosmetic() && width * scale > WidePenPixels && scale > 0) {
        const int count = given.elementCount();
        for (int i = 0; i < count; ++i)
            if (given.elementAt(i).isCurveTo()) {
                flattened = PathCut::FlattenCurves(given, 0.25 / scale, FlattenedCurveLines);
                break;
            }
    }
    const QPainterPath& path = flattened.isEmpty() ? given : flattened;
    if (pen.isCosmetic()) {
        // A pen of device pixels (a hairline is one) is cut likewise and strokes the parts itself; its dashes
        // count in device pixels.
        const qreal w = std::max(pen.widthF(), qreal(1));
        if (!(scale > 0) || !CutBoxFor(path.controlPointRect(), w / scale * (miterLimit + 1), box)) {
            StrokeWithinReach(path, pen);
            return;
        }
        if (box.isEmpty())
            return;
        PathCut::CutStroke(path, box, [&](const QPainterPath& part, qreal lengthBefore) {
            QPen partPen = pen;
            if (pen.style() != Qt::SolidLine)
                partPen.setDashOffset(pen.dashOffset() + lengthBefore * scale / w);
            StrokeWithinReach(part, partPen);
        });
        return;
    }
    if (!(width > 0) ||
        !CutBoxFor(path.controlPointRect(), width * (miterLimit + 1), box)) {
        StrokeWithinReach(path, pen);
        return;
    }
    if (box.isEmpty())
        return;
    // The outline of each part near the repaint is made here and filled as any path, so that it is cut to the
    // repaint in turn: Qt would make and fill the outline of a pen wider than the window at device size.
    QPainterPathStroker stroker(pen);
    stroker.setCurveThreshold(0.25 / scale);
    PathCut::CutStroke(path, box, [&](const QPainterPath& part, qreal lengthBefore) {
        if (pen.style() != Qt::SolidLine)
            stroker.setDashOffset(pen.dashOffset() + lengthBefore / width);
        QPainterPath outline = stroker.createStroke(part);
        outline.setFillRule(Qt::WindingFill);
        FillPathWith(outline, {pen.brush()});
    });
}

const QtRenderer::AxisScales& QtRenderer::AxisScalesOf(const QTransform& t) const
{
    // Most shapes of a paint are drawn under one transform or a few: the square roots are worked out once for it.
    AxisScales& last = _lastAxisScales;
    if (!(last.m11 == t.m11() && last.m12 == t.m12() && last.m21 == t.m21() && last.m22 == t.m22())) {
        last.m11 = t.m11();
        last.m12 = t.m12();
        last.m21 = t.m21();
        last.m22 = t.m22();
        last.x = std::hypot(t.m11(), t.m12());
        last.y = std::hypot(t.m21(), t.m22());
        last.larger = std::max(last.x, last.y);
    }
    return last;
}

bool QtRenderer::CutBoxFor(const QRectF& bounds, qreal widen, QRectF& box) const
{
    // In the device's pixels: the repaint and the clip are in units of its pixel ratio.
    const QTransform& toDevice = _painter->deviceTransform();
    const qreal ratio = _painter->device()->devicePixelRatio();
    const qreal scale = AxisScalesOf(toDevice).larger;
    const qreal reach = widen * scale + 2;
    const QRectF device = toDevice.mapRect(bounds).adjusted(-reach, -reach, reach, reach);
    const QRectF uncut = QRectF(_deviceRect).adjusted(-UncutReach, -UncutReach, UncutReach, UncutReach);
    // NaN bounds fail every comparison: cut.
    if (device.left() >= uncut.left() && device.right() <= uncut.right() && device.top() >= uncut.top() &&
        device.bottom() <= uncut.bottom())
        return false;
    bool invertible = false;
    const QTransform toDrawing = toDevice.inverted(&invertible);
    if (!invertible || !std::isfinite(reach))
        return false;
    const QTransform toPixels = QTransform::fromScale(ratio, ratio);
    const QRect pixels(QPoint(0, 0), DevicePixelSize());
    QRect repaint = pixels & toPixels.mapRect(QRectF(_dirty.boundingRect())).toAlignedRect();
    if (_hasClip)
        repaint &= toPixels.mapRect(_clip.boundingRect()).toAlignedRect();
    // Cut to the whole device, whatever part of it is repainted or clipped to: cut elsewhere, a shape has other
    // corners, and the smoothed edges through them come out a level apart.
    box = repaint.isEmpty() ? QRectF() : toDrawing.mapRect(QRectF(pixels).adjusted(-reach, -reach, reach, reach));
    if (!(std::isfinite(box.left()) && std::isfinite(box.top()) && std::isfinite(box.right()) &&
          std::isfinite(box.bottom())))
        return false;
    return true;
}

void QtRenderer::Meter(const QRectF& bounds, int segments, const QTransform& toDevice)
{
    if (_meter == nullptr)
        return;
    const QRectF device = toDevice.mapRect(bounds);
    const double area = device.width() * device.height();
    ++_meter->shapes;
    _meter->segments += uint64_t(std::max(segments, 0));
    _meter->deviceArea += area;
    _meter->largestDeviceArea = std::max(_meter->largestDeviceArea, area);
}

void QtRenderer::FillPolygonShape(const QPointF* corners, int count, const QBrush& brush)
{
    qreal left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
    for (int i = 0; i < count; ++i) {
        left = std::min(left, corners[i].x());
        right = std::max(right, corners[i].x());
        top = std::min(top, corners[i].y());
        bottom = std::max(bottom, corners[i].y());
    }
    const QRectF bounds(QPointF(left, top), QPointF(right, bottom));
    QRectF box;
    if (!CutBoxFor(bounds, 0, box)) {
        Meter(bounds, count, _painter->deviceTransform());
        FillCorners(corners, count, brush);
    } else if (!box.isEmpty()) {
        QPainterPath polygon;
        MeterPath();
        polygon.setFillRule(Qt::OddEvenFill);
        polygon.moveTo(corners[0]);
        for (int i = 1; i < count; ++i)
            polygon.lineTo(corners[i]);
        polygon.closeSubpath();
        const QPainterPath cut = PathCut::CutFill(polygon, box);
        Meter(cut);
        _painter->fillPath(cut, FixedToPixels(brush, _painter->deviceTransform().mapRect(cut.controlPointRect())));
    }
}

bool QtRenderer::FillCornersOurselves(const QPointF* corners, int count, const QBrush& brush)
{
    if (!_clipKnown || !_smallPolygons.Fill(*_painter, _hasClip, _clip, corners, count, brush))
        return false;
    MeterOwnFill();
    return true;
}

void QtRenderer::FillCorners(const QPointF* corners, int count, const QBrush& brush)
{
    if (FillCornersOurselves(corners, count, brush))
        return;
    const QPen pen = _painter->pen();
    const QBrush previous = _painter->brush();
    _painter->setPen(Qt::NoPen);
    if (brush.style() == Qt::SolidPattern) {
        _painter->setBrush(brush);
    } else {
        QPolygonF polygon(count);
        std::copy(corners, corners + count, polygon.begin());
        _painter->setBrush(FixedToPixels(brush, _painter->deviceTransform().mapRect(polygon.boundingRect())));
    }
    _painter->drawPolygon(corners, count, Qt::OddEvenFill);
    _painter->setBrush(previous);
    _painter->setPen(pen);
}

void QtRenderer::StrokeWithinReach(const QPainterPath& path, const QPen& pen)
{
    Meter(path);
    if (_clipKnown && ScanlineFiller::CanStroke(*_painter, _hasClip, _clip, path, pen)) {
        MeterOwnFill();
        _filler.Stroke(*_painter, _hasClip, _clip, path, pen);
        return;
    }
    if (IsWideSingleLine(path, pen)) {
        // Qt draws a wide path of one line with a rasterizer of its own that first cuts the line at the clip:
        // its smoothed edges then differ by clip, and a repaint of part of the window differs from a repaint of
        // the whole. The line is filled as its outline instead, whose pixels are the same under any clip: a
        // solid line with flat ends is the quadrilateral around it (quicker than Qt's line), any other is
        // stroked with its middle point added, as an outline like any path.
        QPointF a = path.elementAt(0), b = path.elementAt(1);
        const QPointF along = b - a;
        const qreal length = std::sqrt(QPointF::dotProduct(along, along));
        if (pen.style() == Qt::SolidLine && pen.capStyle() == Qt::FlatCap && !pen.isCosmetic() && length > 0) {
            const QPointF side = QPointF(-along.y(), along.x()) * (pen.widthF() / 2 / length);
            // Ends beyond the device (and half the pen) are cut off first: the sides stay the same lines.
            if (!PathCut::CutSegment(a, b, ReachableDrawingRect(pen.widthF() / 2)))
                return;
            // Filled as a polygon: Qt fills it as the closed path of the same corners, without a path made.
            const QPointF corners[4] = {a + side, b + side, b - side, a - side};
            FillCorners(corners, 4, pen.brush());
            return;
        }
        QPainterPath split(a);
        MeterPath();
        split.lineTo((a + b) / 2);
        split.lineTo(b);
        _painter->strokePath(split, FixedToPixels(pen, split.controlPointRect()));
        return;
    }
    if (IsThinPen(pen)) {
        StrokeThin(_painter->deviceTransform().mapRect(path.controlPointRect()),
                   [&] { _painter->strokePath(path, FixedToPixels(pen, path.controlPointRect())); });
        return;
    }
    _painter->strokePath(path, FixedToPixels(pen, path.controlPointRect()));
}

bool QtRenderer::IsOneDevicePixel(float width) const
{
    // Qt strokes a pen no wider than a device pixel with its cosmetic stroker, at a coverage scaled by its
    // width times the transform's scale (the larger of the axes'): at exactly one, all of a hairline's.
    const QTransform& device = _painter->deviceTransform();
    if (device.type() > QTransform::TxScale || std::fabs(device.m11()) != std::fabs(device.m22()))
        return false;
    return qreal(width) * std::fabs(device.m11()) == 1;
}

bool QtRenderer::IsThinPen(const QPen& pen) const
{
    if (pen.style() == Qt::NoPen)
        return false;
    const qreal width = pen.widthF() == 0 ? 1 : pen.widthF();
    if (pen.isCosmetic())
        return width <= 1;
    const QTransform& device = _painter->deviceTransform();
    // Qt's own test, with the larger scale of the two axes. A pen taken for thin that is not is drawn without
    // the clip needlessly, never wrongly.
    return width * AxisScalesOf(device).larger <= 1;
}

bool QtRenderer::ClipIsRectangle(QRect& pixels) const
{
    // Qt clips to the meet of several parts; the renderer's path of it is Qt's clip only where there is one.
    if (!_hasClip || !_clipKnown || _clipParts.size() > 1)
        return false;
    const QPainterPath clip = ScanlineFiller::ClipInPixels(*_painter, _clip);
    if (!ScanlineFiller::IsWholePixelRectangle(clip))
        return false;
    pixels = clip.controlPointRect().toRect();
    return true;
}

namespace {

void CopyRows(uchar* to, qsizetype toStride, QPoint toAt, const uchar* from, qsizetype fromStride, QPoint fromAt,
              QSize size)
{
    for (int row = 0; row < size.height(); ++row)
        std::memcpy(to + (toAt.y() + row) * toStride + toAt.x() * sizeof(QRgb),
                    from + (fromAt.y() + row) * fromStride + fromAt.x() * sizeof(QRgb),
                    size_t(size.width()) * sizeof(QRgb));
}

// An image of the target's format at least the size, kept from stroke to stroke.
void KeepAtLeast(QImage& image, QSize size, QImage::Format format)
{
    if (image.width() < size.width() || image.height() < size.height() || image.format() != format)
        image = QImage(size.expandedTo(image.size()), format);
}

} // namespace

template <typename Draw>
void QtRenderer::DrawWithinRectangle(const QRect& pixels, Draw&& draw)
{
    // The rectangle replaces the clip, given in device pixels, for the draw alone.
    _painter->save();
    const QTransform world = _painter->worldTransform();
    _painter->setWorldTransform(UnitsOfPixels());
    _painter->setClipRect(pixels, Qt::ReplaceClip);
    _painter->setWorldTransform(world);
    draw();
    _painter->restore();
}

template <typename Draw>
void QtRenderer::StrokeThin(const QRectF& deviceReach, Draw&& draw)
{
    // Drawn without the clip, then the pixels it reached outside the clip put back: into the target image, or
    // the layer's of the device's pixels that a layer's painter draws into.
    const qreal limit = 1 << 28;
    const bool bounded = std::fabs(deviceReach.left()) < limit && std::fabs(deviceReach.right()) < limit &&
                         std::fabs(deviceReach.top()) < limit && std::fabs(deviceReach.bottom()) < limit;
    // The stroker smooths a pixel to either side of its lines. A widget's rectangle is in units, not pixels.
    const QRect reach =
        bounded ? deviceReach.toAlignedRect().adjusted(-2, -2, 2, 2) & QRect(QPoint(), DevicePixelSize()) : QRect();
    // Without a clip, or under a clip of another shape than a rectangle, Qt's stroker hands each long run of its
    // spans to the thread pool and waits for it; under a rectangle's clip it blends them on the spot, a level
    // apart for a pen narrower than a device pixel. A long stroke is drawn under a rectangle that holds all it
    // reaches, whatever the clip: the same pixels anywhere, at a thirtieth of the cost. Decided by the stroke
    // alone, so a stroke shows alike under any clip.
    const bool onTheSpot = bounded && (deviceReach.height() >= LongThinStroke / 2 ||
                                       deviceReach.width() >= LongThinStroke);
    const auto unclipped = [&] {
        if (onTheSpot) {
            DrawWithinRectangle(reach, draw);
            return;
        }
        _painter->setClipping(false);
        draw();
        _painter->setClipping(true);
    };
    if (!_hasClip) {
        if (onTheSpot && !reach.isEmpty())
            DrawWithinRectangle(reach, draw);
        else if (!onTheSpot)
            draw();
        return;
    }
    if (_copyTarget == nullptr) {
        draw();
        return;
    }
    auto* target = static_cast<QImage*>(_painter->device());
    uchar* const pixels = _painter == _basePainter ? _copyTarget : target->bits();
    const qsizetype stride = _painter == _basePainter ? _copyStride : target->bytesPerLine();
    if (!bounded) {
        draw();
        return;
    }
    if (!reach.intersects(_copyClipBounds) || _clip.isEmpty())
        return;
    const QImage::Format format = target->format();
    // The clip as rectangles of whole device pixels, where it is known so: the paint's own, or a container's
    // rectangle within it.
    QRect container;
    const QRect* clip = _copyClip.data();
    size_t clipCount = _copyClip.size();
    if (!_clips.empty()) {
        clipCount = ClipIsRectangle(container) ? 1 : 0;
        clip = &container;
    }
    if (clipCount == 0) {
        // A clip of another shape (a turned container's, its edges smoothed): what the stroke drew without it is
        // put through it, each pixel of the clip's edges taking of it as much as the clip covers.
        KeepAtLeast(_beyondThinStroke, reach.size(), format);
        KeepAtLeast(_thinStrokeDrawn, reach.size(), format);
        CopyRows(_beyondThinStroke.bits(), _beyondThinStroke.bytesPerLine(), QPoint(), pixels, stride,
                 reach.topLeft(), reach.size());
        unclipped();
        CopyRows(_thinStrokeDrawn.bits(), _thinStrokeDrawn.bytesPerLine(), QPoint(), pixels, stride,
                 reach.topLeft(), reach.size());
        CopyRows(pixels, stride, reach.topLeft(), _beyondThinStroke.constBits(),
                 _beyondThinStroke.bytesPerLine(), QPoint(), reach.size());
        _painter->save();
        _painter->setWorldTransform(UnitsOfPixels());
        _painter->setOpacity(1);
        _painter->setCompositionMode(QPainter::CompositionMode_Source);
        _painter->drawImage(QPointF(reach.topLeft()), _thinStrokeDrawn, QRectF(QPointF(), QSizeF(reach.size())));
        _painter->restore();
        return;
    }
    const bool within =
        std::any_of(clip, clip + clipCount, [&reach](const QRect& part) { return part.contains(reach); });
    QRegion beyond;
    if (!within) {
        QRegion near;
        for (const QRect* part = clip; part != clip + clipCount; ++part)
            if (part->intersects(reach))
                near += *part & reach;
        beyond = QRegion(reach) - near;
        KeepAtLeast(_beyondThinStroke, reach.size(), format);
        for (const QRect& part : beyond)
            CopyRows(_beyondThinStroke.bits(), _beyondThinStroke.bytesPerLine(), part.topLeft() - reach.topLeft(),
                     pixels, stride, part.topLeft(), part.size());
    }
    unclipped();
    for (const QRect& part : beyond)
        CopyRows(pixels, stride, part.topLeft(), _beyondThinStroke.constBits(),
                 _beyondThinStroke.bytesPerLine(), part.topLeft() - reach.topLeft(), part.size());
}

QRectF QtRenderer::ReachableDrawingRect(qreal widen) const
{
    // Within float range: the bevel moves its float edges to this box.
    constexpr qreal unbounded = std::numeric_limits<float>::max() / 4;
    const QRectF everything(-unbounded, -unbounded, 2 * unbounded, 2 * unbounded);
    bool invertible = false;
    const QTransform toDrawing = _painter->deviceTransform().inverted(&invertible);
    if (!invertible || _deviceRect.isEmpty())
        return everything;
    // Far enough out that Qt still cuts what crosses it at its own coordinate limit, as it did before: a shape
    // that never reached this far keeps its pixels.
    constexpr int margin = 1 << 24;
    const QRectF box = toDrawing.mapRect(QRectF(_deviceRect).adjusted(-margin, -margin, margin, margin));
    const QRectF reach = box.adjusted(-widen, -widen, widen, widen);
    if (!(std::isfinite(reach.left()) && std::isfinite(reach.top()) && std::isfinite(reach.right()) &&
          std::isfinite(reach.bottom())))
        return everything;
    return reach;
}

// A path of one line whose pen is wider than a device pixel: what Qt's raster engine draws with its line
// rasterizer. A pen of a pixel or less takes the cosmetic stroker instead (see StrokeThin).
bool QtRenderer::IsWideSingleLine(const QPainterPath& path, const QPen& pen) const
{
    if (path.elementCount() != 2 || !path.elementAt(0).isMoveTo() || !path.elementAt(1).isLineTo())
        return false;
    const qreal width = pen.widthF() == 0 ? 1 : pen.widthF();
    const qreal scale = pen.isCosmetic() ? 1 : std::sqrt(std::fabs(_painter->deviceTransform().determinant()));
    return width * scale > 1;
}

// Where StrokePath would give the path to our filler, the outline is made from the geometry's points and filled
// from them: no QPainterPath of the path or of its outline. Same outline, same pixels.
bool QtRenderer::StrokeLines(const PathGeometry& geometry, const QPen& pen)
{
    // A path's elements are at most its figures, lines and closings: too few for the filler, no need to look.
    size_t elements = 0;
    for (const PathGeometry::Figure& figure : geometry.GetFigures())
        elements += 2 + figure.segments.size();
    if (elements < ScanlineFiller::MinimumElements || !PolylineStroker::Handles(pen))
        return false;
    ClearUpperVectorState();
    if (!_clipKnown || !_stroker.SetPath(geometry) ||
        !ScanlineFiller::CanStrokeLines(*_painter, _hasClip, _clip, _stroker.PathElementCount(),
                                        _stroker.PathControlPointRect(), pen))
        return false;
    _stroker.Stroke(pen);
    _stroker.MapOutline(_painter->deviceTransform());
    const QRectF box = _stroker.OutlineControlPointRect();
    const size_t points = _stroker.OutlinePoints().size();
    Meter(box, int(points), QTransform());
    MeterOwnFill();
    _filler.FillDeviceOutline(*_painter, _hasClip, _clip, pen.brush(), _stroker.OutlinePoints(),
                              _stroker.OutlineEnds(), box);
    if (_meter != nullptr)
        _meter->outlinePointsInOneWalk +=
            (_stroker.LastPieces() == 1 ? points : 0) + (_filler.LastParts() == 1 ? points : 0);
    return true;
}

// A pen no wider than a device pixel, antialiased, takes Qt's cosmetic stroker, which draws each line on its own:
// a polyline of the geometry's points draws what the QPainterPath of it would, without making that path. Only
// for one open figure of lines with flat ends, where the path would hold the same points but for exact or
// fuzzy repeats, which the stroker draws as nothing either way.
bool QtRenderer::StrokeHairPolyline(const PathGeometry& geometry, const QPen& pen)
{
    const std::vector<PathGeometry::Figure>& figures = geometry.GetFigures();
    if (figures.size() != 1 || figures.front().closed || figures.front().segments.empty())
        return false;
    const PathGeometry::Figure& figure = figures.front();
    _polyline.clear();
    _polyline.emplace_back(figure.start.x, figure.start.y);
    for (const PathGeometry::Segment& segment : figure.segments) {
        if (segment.kind != PathGeometry::SegmentKind::Line)
            return false;
        _polyline.emplace_back(segment.end.x, segment.end.y);
    }
    return StrokeHairPoints(pen);
}

bool QtRenderer::StrokeHairPoints(const QPen& pen)
{
    const QTransform& device = _painter->deviceTransform();
    if (_polyline.size() < 2 || pen.style() != Qt::SolidLine || pen.capStyle() != Qt::FlatCap ||
        !_painter->testRenderHint(QPainter::Antialiasing) || device.type() > QTransform::TxScale)
        return false;
    const qreal width = pen.widthF() == 0 ? 1 : pen.widthF();
    const qreal scale = pen.isCosmetic() ? 1 : std::max(std::fabs(device.m11()), std::fabs(device.m22()));
    if (!(width * scale <= 1))
        return false;
    for (const QPointF& p : _polyline)
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return false;
    const QPen previous = _painter->pen();
    _painter->setPen(pen);
    qreal left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
    for (const QPointF& p : _polyline) {
        const QPointF d = device.map(p);
        left = std::min(left, d.x());
        right = std::max(right, d.x());
        top = std::min(top, d.y());
        bottom = std::max(bottom, d.y());
    }
    const QRectF deviceBounds(QPointF(left, top), QPointF(right, bottom));
    Meter(deviceBounds, static_cast<int>(_polyline.size()), QTransform());
    StrokeThin(deviceBounds, [&] {
        _painter->setPen(FixedToPixels(pen, device.inverted().mapRect(deviceBounds)));
        _painter->drawPolyline(_polyline.data(), static_cast<int>(_polyline.size()));
    });
    _painter->setPen(previous);
    return true;
}

// The hand-off of a fill: a path reaching far beyond the device is cut to the part repainted first.
void QtRenderer::FillPathWith(const QPainterPath& whole, const PreparedBrush& brush)
{
    if (!brush.valid)
        return;
    QRectF box;
    QPainterPath cut;
    const bool cutting = CutBoxFor(whole.controlPointRect(), 0, box);
    if (cutting) {
        if (box.isEmpty())
            return;
        cut = PathCut::CutFill(whole, box);
        if (cut.isEmpty())
            return;
    }
    const QPainterPath& path = cutting ? cut : whole;
    Meter(path);
    if (brush.opacity == 1 && _clipKnown && ScanlineFiller::CanFill(*_painter, _hasClip, _clip, path, brush.brush)) {
        MeterOwnFill();
        _filler.Fill(*_painter, _hasClip, _clip, path, brush.brush);
        return;
    }
    const QBrush fixed = FixedToPixels(brush.brush, _painter->deviceTransform().mapRect(path.controlPointRect()));
    const qreal opacity = _painter->opacity();
    _painter->setOpacity(opacity * brush.opacity);
    _painter->fillPath(path, fixed);
    _painter->setOpacity(opacity);
}

namespace {

// The columns of the device a brush's colours are painted in (see FixedToPixels): narrow enough that Qt's
// steps stray little from the colour at each pixel, wide enough that a row of a wide shape is a few spans.
constexpr int BrushColumns = 64;
// And the rows of one fill of a column: Qt hands a fill of 96 spans or more to its thread pool in parts and waits
// for them, whose hand-offs cost more than a column's colours; the rows a fill takes leave each span where it
// starts.
constexpr int BrushRows = 64;

bool ColoursFollowSpans(const QBrush& brush, const QTransform& toDevice)
{
    if (const QGradient* gradient = brush.gradient()) {
        // A linear gradient that turns only from row to row (a vertical lighting, a fill bar filling upwards) has
        // one colour along each span, wherever it starts.
        if (gradient->type() != QGradient::LinearGradient)
            return true;
        const auto* linear = static_cast<const QLinearGradient*>(gradient);
        bool invertible = false;
        const QTransform toBrush = (brush.transform() * toDevice).inverted(&invertible);
        const QPointF along = linear->finalStop() - linear->start();
        const QPointF acrossRow = toBrush.map(QPointF(1, 0)) - toBrush.map(QPointF(0, 0));
        return !invertible || QPointF::dotProduct(acrossRow, along) != 0;
    }
    return brush.style() == Qt::TexturePattern && (brush.transform() * toDevice).type() > QTransform::TxTranslate;
}

// Whether Qt takes the brush for opaque, which replaces a pixel that it covers wholly rather than blending over
// it: the colours stand in for it alike.
bool IsOpaqueBrush(const QBrush& brush)
{
    if (const QGradient* gradient = brush.gradient()) {
        const QGradientStops stops = gradient->stops();
        return std::all_of(stops.begin(), stops.end(), [](const QGradientStop& stop) {
            return stop.second.alpha() == 255;
        });
    }
    return !brush.textureImage().hasAlphaChannel();
}

bool IsFiniteRect(const QRectF& r)
{
    return std::isfinite(r.left()) && std::isfinite(r.top()) && std::isfinite(r.right()) && std::isfinite(r.bottom());
}

} // namespace

QBrush QtRenderer::FixedToPixels(const QBrush& brush, const QRectF& deviceReach)
{
    const QTransform& toDevice = _painter->deviceTransform();
    if (!ColoursFollowSpans(brush, toDevice))
        return brush;
    bool invertible = false;
    const QTransform toDrawing = toDevice.inverted(&invertible);
    if (!invertible)
        return brush;
    const QSize size = PainterDevicePixels();
    QRect reach(QPoint(0, 0), size);
    if (reach.isEmpty())
        return brush;
    // A reach that is not finite is taken for the whole device: more work, the same pixels.
    const QRectF all = QRectF(reach).adjusted(-4, -4, 4, 4);
    if (IsFiniteRect(deviceReach))
        reach &= (deviceReach & all).toAlignedRect().adjusted(-2, -2, 2, 2);
    if (_painter->hasClipping()) {
        const QRectF clip = toDevice.mapRect(_painter->clipBoundingRect());
        if (IsFiniteRect(clip))
            reach &= (clip & all).toAlignedRect().adjusted(-1, -1, 1, 1);
    }
    if (reach.isEmpty())
        return brush;
    // The colours are worked out over an image of the device's size, just as over the device itself (a gradient
    // moved by a fraction of a step turns a level elsewhere); only the reach is painted. A brush handed out may be
    // held on (Qt's paint engine keeps the last one it filled with, a recording keeps them all), so an image still
    // shared is never painted over: of two, one is free again once the engine has filled with the other.
    const QImage::Format format = IsOpaqueBrush(brush) ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    QImage* idle = IdleDeviceImage(size, format);
    if (idle == nullptr)
        return brush;
    QImage& colours = *idle;
    {
        QPainter painter(&colours);
        painter.setRenderHints(_painter->renderHints());
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        QBrush placed = brush;
        placed.setTransform(brush.transform() * toDevice);
        for (int x = reach.left() / BrushColumns * BrushColumns; x <= reach.right(); x += BrushColumns)
            for (int y = reach.top(); y <= reach.bottom(); y += BrushRows)
                painter.fillRect(QRect(x, y, std::min(BrushColumns, colours.width() - x),
                                       std::min(BrushRows, reach.bottom() + 1 - y)),
                                 placed);
    }
    // Drawn onto the device's pixels as they are: Qt rounds the offset of a brush that only moves.
    QBrush fixed(colours);
    fixed.setTransform(toDrawing);
    return fixed;
}

QSize QtRenderer::PainterDevicePixels() const
{
    const QPaintDevice* device = _painter->device();
    if (device == nullptr)
        return QSize();
    return device->devType() == QInternal::Image
               ? static_cast<const QImage*>(device)->size()
               : (QSizeF(device->width(), device->height()) * device->devicePixelRatio()).toSize();
}

QImage* QtRenderer::IdleDeviceImage(const QSize& size, QImage::Format format)
{
    const auto idle = std::find_if(std::begin(_brushColours), std::end(_brushColours),
                                   [&](const QImage& image) { return image.size() == size && image.isDetached(); });
    QImage& image = idle != std::end(_brushColours) ? *idle : _brushColours[_nextBrushColours];
    _nextBrushColours = (&image - _brushColours + 1) % std::size(_brushColours);
    if (image.size() != size || !image.isDetached())
        image = QImage(size, format);
    if (image.isNull() || !image.reinterpretAsFormat(format))
        return nullptr;
    return &image;
}

QPen QtRenderer::FixedToPixels(const QPen& pen, const QRectF& bounds)
{
    const QTransform& toDevice = _painter->deviceTransform();
    if (!ColoursFollowSpans(pen.brush(), toDevice))
        return pen;
    const qreal width = pen.isCosmetic() ? std::max(pen.widthF(), qreal(1))
                                         : std::max(pen.widthF(), qreal(0)) * AxisScalesOf(toDevice).larger;
    const qreal reach = width * miterLimit + 2;
    QPen fixed = pen;
    fixed.setBrush(FixedToPixels(pen.brush(), toDevice.mapRect(bounds).adjusted(-reach, -reach, reach, reach)));
    return fixed;
}

// Strokes --------------------------------------------------------------------------------------------------

void QtRenderer::DrawLine(uint32_t color, float x0, float y0, float x1, float y1, float width)
{
    if (!Active())
        return;
    if (width == 0 || IsOneDevicePixel(width)) {
        // A hairline along an axis (a grid's line, an outline's side) costs the pixels it touches. Qt's cosmetic
        // stroker draws a pen of one device pixel as a hairline too (a chart grid's half unit at pixel ratio 2).
        const QPointF a(x0, y0), b(x1, y1);
        const QColor qColor = ToQColor(color);
        if (_clipKnown && ScanlineFiller::CanDrawAxisHairline(*_painter, _hasClip, _clip, a, b, qColor)) {
            _filler.DrawAxisHairline(*_painter, _hasClip, _clip, a, b, qColor);
            return;
        }
    }
    QPainterPath& path = _shapePath;
    path.clear();
    MeterPath();
    path.setFillRule(Qt::OddEvenFill);
    path.moveTo(x0, y0);
    path.lineTo(x1, y1);
    StrokePath(path, MakePen(QBrush(ToQColor(color)), width, StrokeStyle::None));
}

void QtRenderer::FillTriangle(const QBrush& brush, float tipX, float x1, float y1, float x2, float y2)
{
    QPainterPath path;
    MeterPath();
    path.moveTo(tipX, 0);
    path.lineTo(x1, y1);
    path.lineTo(x2, y2);
    path.closeSubpath();
    FillPathWith(path, {brush});
}

// A two-armed arrow head: arms from (armX, ∓armY) to the tip (tipX, 0), in the cap frame.
void QtRenderer::StrokeChevron(const QBrush& brush, float width, float tipX, float armX, float armY)
{
    QPainterPath path;
    MeterPath();
    path.moveTo(armX, -armY);
    path.lineTo(tipX, 0);
    path.lineTo(armX, armY);
    StrokePath(path, MakePen(brush, width, StrokeStyle::None));
}

namespace {

// The arrow head of an Arrow cap of the given size (negative at the end of a segment of length at),
// for a line of width w: its tip and the end of its lower arm; false when it has no shape.
bool ArrowHead(float at, float size, float w, PointF& tip, PointF& arm)
{
    if (size == 0 || w == 0)
        return false;
    const float k = 1.07f * w / std::fabs(size);
    tip = {at + k * size, 0};
    const PointF q{at + w * size, w * std::fabs(size) / 2};
    const float dx = q.x - tip.x, dy = q.y - tip.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0))
        return false;
    arm = {tip.x + std::fabs(size) * dx / length, tip.y + std::fabs(size) * dy / length};
    return true;
}

} // namespace

// A cap at x = at of a segment along the x axis of the cap frame: size > 0 reaches towards +x (a start),
// size < 0 towards −x (an end).
void QtRenderer::DrawCap(const QBrush& brush, CapStyle cap, float at, float size, float shapeWidth, float strokeWidth)
{
    switch (cap) {
    case CapStyle::FilledArrow:
        FillTriangle(brush, at, at + size, -size / 2, at + size, size / 2);
        break;
    case CapStyle::Arrow: {
        PointF tip, arm;
        if (ArrowHead(at, size, shapeWidth, tip, arm))
            StrokeChevron(brush, strokeWidth, tip.x, arm.x, arm.y);
        break;
    }
    case CapStyle::Round: {
        QPainterPath dot;
        MeterPath();
        dot.addEllipse(QPointF(at + size / 2, 0), std::fabs(size / 2), std::fabs(size / 2));
        FillPathWith(dot, {brush});
        break;
    }
    default:
        break;
    }
}

void QtRenderer::DrawLineWithEnds(uint32_t color, LineStyle style, float width, float x0, float y0,
                                  CapStyle startCap, float startSize, float x1, float y1, CapStyle endCap,
                                  float endSize)
{
    if (!Active())
        return;
    const QBrush brush(ToQColor(color));
    float w = width;
    if (width < 0) {
        // Stays |width| pixels when zoomed out and grows when zoomed in. The scale is that of the whole
        // transform, so a rotated or unevenly scaled container neither divides by zero nor reports.
        w = -width;
        const float scale = CurrentScale();
        if (scale > 0 && scale < 1)
            w /= scale;
    }
    const QPen pen = MakePen(brush, w, StrokeStyleFor(style, false));
    if (startCap == CapStyle::Flat && endCap == CapStyle::Flat) {
        QPainterPath& path = _shapePath;
        path.clear();
        MeterPath();
        path.setFillRule(Qt::OddEvenFill);
        path.moveTo(x0, y0);
        path.lineTo(x1, y1);
        StrokePath(path, pen);
        return;
    }
    const PointF p0{x0, y0}, p1{x1, y1};
    const float length = SegmentLength(p0, p1);
    // The arrow shape follows the width as given; a negative one is taken by its size.
    const float shapeWidth = std::fabs(width);
    _painter->setWorldTransform(CapFrame(p0, p1) * CurrentTransform());
    DrawCap(brush, startCap, 0, startSize, shapeWidth, w);
    DrawCap(brush, endCap, length, -endSize, shapeWidth, w);
    // The line stops just inside the cap.
    auto inset = [&](CapStyle cap, float size) {
        switch (cap) {
        case CapStyle::FilledArrow: return 0.99f * size;
        case CapStyle::Arrow: return 0.99f * shapeWidth;
        case CapStyle::Round: return 0.99f * size / 2;
        default: return 0.0f;
        }
    };
    const float a = inset(startCap, startSize), b = length - inset(endCap, endSize);
    QPainterPath line;
    MeterPath();
    line.moveTo(a, 0);
    line.lineTo(b, 0);
    StrokePath(line, pen);
    ApplyTransform();
}

const QtRenderer::BevelShades& QtRenderer::BevelShadesOf(uint32_t color)
{
    if (_lastBevelShades.valid && _lastBevelShades.color == color)
        return _lastBevelShades;
    const Hsl hsl = ToHsl(color);
    const uint32_t alpha = Alpha(color);
    auto shade = [&](double lightness) { return QBrush(ToQColor(FromHsl({hsl.h, hsl.s, lightness}, alpha))); };
    const double light = std::min(2 * hsl.l, 0.95);
    const double dark = std::max(hsl.l - 0.35, 0.05);
    _lastBevelShades.light = shade(light);
    _lastBevelShades.midLight = shade((light + hsl.l) / 2);
    _lastBevelShades.dark = shade(dark);
    _lastBevelShades.midDark = shade((dark + hsl.l) / 2);
    _lastBevelShades.color = color;
    _lastBevelShades.valid = true;
    return _lastBevelShades;
}

void QtRenderer::FillBevel(uint32_t color, LineStyle style, float width, const Rect& r)
{
    const BevelShades& shades = BevelShadesOf(color);
    const bool raised = style == LineStyle::Raised;
    // In float, as the corners have always been worked out: the same corners give the same pixels. Edges
    // beyond the device and the bevel's width are moved to just outside them, so that no corner lies far off.
    const QRectF reach = ReachableDrawingRect(std::fabs(width));
    const auto within = [](float v, qreal low, qreal high) {
        return v < low ? static_cast<float>(low) : v > high ? static_cast<float>(high) : v;
    };
    const float x = within(r.x, reach.left(), reach.right()), y = within(r.y, reach.top(), reach.bottom());
    const float right = within(r.x + r.width, reach.left(), reach.right());
    const float bottom = within(r.y + r.height, reach.top(), reach.bottom());
    const float W = width;
    const QPointF sides[4][4] = {
        {{x, y}, {x, bottom}, {x + W, bottom - W}, {x + W, y + W}},
        {{x, y}, {x + W, y + W}, {right - W, y + W}, {right, y}},
        {{right, y}, {right - W, y + W}, {right - W, bottom - W}, {right, bottom}},
        {{x, bottom}, {right, bottom}, {right - W, bottom - W}, {x + W, bottom - W}},
    };
    const QBrush* const brushes[4] = {raised ? &shades.midLight : &shades.midDark,
                                      raised ? &shades.light : &shades.dark,
                                      raised ? &shades.midDark : &shades.midLight,
                                      raised ? &shades.dark : &shades.light};
    FillBevelSides(sides, brushes);
}

void QtRenderer::FillBevelSides(const QPointF (&sides)[4][4], const QBrush* const (&brushes)[4])
{
    // Each side as a polygon in its shade, without a pen: Qt fills it as it fills the closed path of the same
    // corners. The sides of a bevel (crossing ones reach past its box) that need no cut are filled by our own
    // filler where it draws them alike (see FillCorners), the others with the pen taken off once for all four:
    // the painter's state set again around each side cost more than its pixels.
    QRectF sideBounds[4];
    qreal allLeft = HUGE_VAL, allTop = HUGE_VAL, allRight = -HUGE_VAL, allBottom = -HUGE_VAL;
    for (int side = 0; side < 4; ++side) {
        qreal left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
        for (const QPointF& corner : sides[side]) {
            left = std::min(left, corner.x());
            right = std::max(right, corner.x());
            top = std::min(top, corner.y());
            bottom = std::max(bottom, corner.y());
        }
        sideBounds[side] = QRectF(QPointF(left, top), QPointF(right, bottom));
        allLeft = std::min(allLeft, left);
        allTop = std::min(allTop, top);
        allRight = std::max(allRight, right);
        allBottom = std::max(allBottom, bottom);
    }
    QRectF box;
    if (CutBoxFor(QRectF(QPointF(allLeft, allTop), QPointF(allRight, allBottom)), 0, box)) {
        for (int side = 0; side < 4; ++side)
            FillPolygonShape(sides[side], 4, *brushes[side]);
        return;
    }
    const QTransform& toDevice = _painter->deviceTransform();
    _smallPolygons.Prefetch(*_painter, QRectF(QPointF(allLeft, allTop), QPointF(allRight, allBottom)));
    QPen pen;
    QBrush previous;
    bool penTakenOff = false;
    for (int side = 0; side < 4; ++side) {
        Meter(sideBounds[side], 4, toDevice);
        if (FillCornersOurselves(sides[side], 4, *brushes[side]))
            continue;
        if (!penTakenOff) {
            pen = _painter->pen();
            previous = _painter->brush();
            _painter->setPen(Qt::NoPen);
            penTakenOff = true;
        }
        _painter->setBrush(*brushes[side]);
        _painter->drawPolygon(sides[side], 4, Qt::OddEvenFill);
    }
    if (penTakenOff) {
        _painter->setBrush(previous);
        _painter->setPen(pen);
    }
}

void QtRenderer::DrawRectangle(uint32_t color, LineStyle style, float width, const Rect* rect, float cornerRadius)
{
    if (!Active() || !rect || Alpha(color) == 0 || width == 0)
        return;
    const Rect& r = *rect;
    switch (style) {
    case LineStyle::Flat:
    case LineStyle::Dashed: {
        const float half = width / 2;
        const QRectF box(QPointF(r.x + half, r.y + half), QPointF(r.x + r.width - half, r.y + r.height - half));
        const float radius = cornerRadius == 0 ? 0 : cornerRadius > half ? cornerRadius - half : 0;
        StrokePath(ShapePath(box, radius), MakePen(QBrush(ToQColor(color)), width, StrokeStyleFor(style, false)));
        break;
    }
    case LineStyle::Sunken:
    case LineStyle::Raised:
        FillBevel(color, style, width, r);
        break;
    default:
        break;
    }
}

void QtRenderer::DrawPolyline(uint32_t color, LineStyle style, float width, const PointF* points, uint32_t count,
                              bool closed, CapStyle startCap, float startSize, CapStyle endCap, float endSize)
{
    if (!Active() || !points || count < 2 || Alpha(color) == 0)
        return;
    const QBrush brush(ToQColor(color));
    PointF first = points[0], last = points[count - 1];
    if (!closed && (startCap != CapStyle::Flat || endCap != CapStyle::Flat)) {
        const float shapeWidth = std::fabs(width);
        // The stroke ends at the base of an arrow head, past an open arrow, or at the centre of a dot.
        auto inset = [&](CapStyle cap, float size) {
            switch (cap) {
            case CapStyle::FilledArrow: return 0.99f * size;
            case CapStyle::Arrow: return 1.1f * shapeWidth;
            case CapStyle::Round: return size / 2;
            default: return 0.0f;
            }
        };
        const PointF p0 = points[0], p1 = points[1];
        _painter->setWorldTransform(CapFrame(p0, p1) * CurrentTransform());
        DrawCap(brush, startCap, 0, startSize, shapeWidth, width);
        first = Along(p0, p1, inset(startCap, startSize));
        const PointF q0 = points[count - 2], q1 = points[count - 1];
        const float length = SegmentLength(q0, q1);
        _painter->setWorldTransform(CapFrame(q0, q1) * CurrentTransform());
        DrawCap(brush, endCap, length, -endSize, shapeWidth, width);
        last = Along(q0, q1, length - inset(endCap, endSize));
        ApplyTransform();
    }
    QPen pen = MakePen(brush, width, StrokeStyleFor(style, true));
    pen.setJoinStyle(Qt::RoundJoin); // every segment of a polyline joins round
    if (!closed) {
        _polyline.clear();
        _polyline.emplace_back(first.x, first.y);
        for (uint32_t i = 1; i + 1 < count; ++i)
            _polyline.emplace_back(points[i].x, points[i].y);
        _polyline.emplace_back(last.x, last.y);
        if (StrokeHairPoints(pen))
            return;
    }
    QPainterPath& path = _shapePath;
    path.clear();
    MeterPath();
    path.setFillRule(Qt::OddEvenFill);
    path.moveTo(first.x, first.y);
    for (uint32_t i = 1; i + 1 < count; ++i)
        path.lineTo(points[i].x, points[i].y);
    path.lineTo(last.x, last.y);
    if (closed)
        path.closeSubpath();
    StrokePath(path, pen);
}

void QtRenderer::DrawBezier(uint32_t color, LineStyle style, float width, const PointF* points, uint32_t count,
                            bool closed)
{
    if (!Active() || !points || count < 1)
        return;
    QPainterPath path;
    MeterPath();
    AddBezierFigure(path, points, count);
    if (closed)
        path.closeSubpath();
    StrokePath(path, MakePen(QBrush(ToQColor(color)), width, StrokeStyleFor(style, true)));
}

void QtRenderer::StrokeGeometry(const PathGeometry& geometry, const BrushDescription& brush, float width,
                                LineStyle style)
{
    if (!Active())
        return;
    const PreparedBrush prepared = MakeBrush(brush);
    if (!prepared.valid)
        return;
    const qreal opacity = _painter->opacity();
    _painter->setOpacity(opacity * prepared.opacity);
    StrokeGeometryWith(geometry, MakePen(prepared.brush, width, StrokeStyleFor(style, false)));
    _painter->setOpacity(opacity);
}

void QtRenderer::StrokeGeometryWith(const PathGeometry& geometry, const QPen& pen)
{
    if (!StrokeLines(geometry, pen) && !StrokeHairPolyline(geometry, pen))
        StrokePath(ShapePath(geometry, false), pen);
}

void QtRenderer::DrawCurveLinesAndBand(const PathGeometry& top, const PathGeometry& bottom, const PathGeometry& band,
                                       const BrushDescription& brush, float width)
{
    if (!Active())
        return;
    const PreparedBrush prepared = MakeBrush(brush);
    if (!prepared.valid)
        return;
    if (prepared.opacity != 1) {
        IRenderer::DrawCurveLinesAndBand(top, bottom, band, brush, width);
        return;
    }
    // The shapes our filler takes are kept for one pass, in order, until one it does not take: that one (past
    // the filler, which it has been offered) and those after it are drawn once the pass is blended.
    const QPen pen = MakePen(prepared.brush, width, StrokeStyleFor(LineStyle::Flat, false));
    int kept = 0;
    _filler.BeginLayers();
    _ownFillsInOnePass = true;
    if (StrokeLines(top, pen)) {
        ++kept;
        if (StrokeLines(bottom, pen)) {
            ++kept;
            if (FillGeometryOurselves(band, prepared))
                ++kept;
        }
    }
    _ownFillsInOnePass = false;
    _filler.EndLayers();
    if (kept > 0 && _meter != nullptr)
        ++_meter->ownFillPasses;
    const auto strokePastOurStroker = [&](const PathGeometry& line) {
        if (!StrokeHairPolyline(line, pen))
            StrokePath(ShapePath(line, false), pen);
    };
    if (kept == 0)
        strokePastOurStroker(top);
    if (kept == 0)
        StrokeGeometryWith(bottom, pen);
    else if (kept == 1)
        strokePastOurStroker(bottom);
    if (kept == 2 || (kept < 2 && !FillGeometryOurselves(band, prepared)))
        FillPathWith(ShapePath(band, true), prepared);
}

// Fills ----------------------------------------------------------------------------------------------------

void QtRenderer::FillRectangle(uint32_t color, LightingStyle lighting, uint8_t lightingIntensity,
                               FillPattern pattern, uint32_t patternColor, const Rect* rect, float cornerRadius)
{
    if (!Active() || !rect || rect->width == 0 || rect->height == 0)
        return;
    if (!IsFillVisible(color, pattern, patternColor))
        return;
    const QRectF box = Normalized(*rect);
    if (lighting == LightingStyle::None && pattern == FillPattern::Solid && cornerRadius <= 0) {
        if (OnWholePixels(*_painter, color, box)) {
            FillWholePixels(box, ToQColor(color));
            return;
        }
        if (FillRectangleAsPolygon(color, box))
            return;
    }
    const QPainterPath& shape = ShapePath(box, cornerRadius);
    FillPathWith(shape, {MakeFillBrush(color, pattern, patternColor)});

    const qreal opacity = Alpha(color) * lightingIntensity / 65025.0;
    const qreal left = box.left(), top = box.top(), w = box.width(), h = box.height();
    switch (lighting) {
    case LightingStyle::Horizontal:
    case LightingStyle::Vertical: {
        QLinearGradient g(0, 0, 1, 0);
        g.setStops(GlossStops());
        QBrush gloss(g);
        // The band runs across the height (Horizontal) or across the width (Vertical).
        gloss.setTransform(lighting == LightingStyle::Horizontal ? QTransform(0, h, -1, 0, left, top)
                                                                  : QTransform(w, 0, 0, 1, left, top));
        FillPathWith(shape, {gloss, opacity});
        break;
    }
    case LightingStyle::Radial: {
        QRadialGradient g(QPointF(0, 0), 1, QPointF(-0.2, -0.2));
        g.setStops(RadialGlossStops());
        QBrush gloss(g);
        gloss.setTransform(QTransform(w / 2, 0, 0, h / 2, left + w / 2, top + h / 2));
        FillPathWith(shape, {gloss, opacity});
        break;
    }
    case LightingStyle::LinearGradient: {
        // Bottom to top, from the colour to the colour brightened by half, over the rectangle as given.
        auto brighten = [](uint32_t c, int shift) { return std::min(255u, ((c >> shift) & 0xFF) * 3 / 2) << shift; };
        const uint32_t bright = (color & 0xFF000000) | brighten(color, 16) | brighten(color, 8) | brighten(color, 0);
        const Rect& r = *rect;
        GradientDescription g{{{color, 0}, {bright, 1}}, {r.x + r.width / 2, r.y + r.height}, {r.x + r.width / 2, r.y}};
        FillPathWith(shape, {GradientBrush(g)});
        break;
    }
    default:
        break;
    }
}

void QtRenderer::FillWholePixels(const QRectF& box, const QColor& color)
{
    if (_clipKnown && ScanlineFiller::CanFillWholePixels(*_painter, _hasClip, _clip, box, color)) {
        _filler.FillWholePixels(*_painter, _hasClip, _clip, box, color);
        if (_meter != nullptr && _filler.LastParts() == 1)
            _meter->largePassPixelsInOneWalk += WholePixelArea(box);
        return;
    }
    _painter->fillRect(box, color);
    if (_meter != nullptr) {
        const double area = WholePixelArea(box);
        if (area >= double(ScanlineFiller::MinimumCrewPixels))
            _meter->largePassPixelsInOneWalk += area;
    }
}

double QtRenderer::WholePixelArea(const QRectF& box) const
{
    QRectF pixels = _painter->deviceTransform().mapRect(box) & QRectF(QPointF(), QSizeF(DevicePixelSize()));
    if (_hasClip)
        pixels &= ScanlineFiller::ClipInPixels(*_painter, _clip).boundingRect();
    return pixels.isEmpty() ? 0 : pixels.width() * pixels.height();
}

// The corners of the path addRect makes, in its order and its arithmetic, but from the top right: the same
// outline for Qt's rasterizer. A polygon from the top left Qt takes for a rectangle, whose smoothed edges it
// draws its own way. No path is made, read back and freed for each plain fill of an element.
bool QtRenderer::FillRectangleAsPolygon(uint32_t color, const QRectF& box)
{
    qreal left = box.x(), top = box.y(), right = box.x() + box.width(), bottom = box.y() + box.height();
    if (!(std::isfinite(left) && std::isfinite(top) && std::isfinite(right) && std::isfinite(bottom)))
        return false;
    // Edges beyond the device are moved to just outside it, so that no corner lies far off.
    const QRectF reach = ReachableDrawingRect(0);
    left = std::max(left, reach.left());
    top = std::max(top, reach.top());
    right = std::min(right, reach.right());
    bottom = std::min(bottom, reach.bottom());
    if (!(left < right && top < bottom))
        return true;
    const QPointF corners[4] = {{right, top}, {right, bottom}, {left, bottom}, {left, top}};
    if (!_lastRectangleBrush.valid || _lastRectangleBrush.color != color)
        _lastRectangleBrush = {color, true, QBrush(ToQColor(color))};
    FillPolygonShape(corners, 4, _lastRectangleBrush.brush);
    return true;
}

void QtRenderer::FillRectangleWithBrush(const GradientDescription* gradient, const Rect* rect, float cornerRadius)
{
    if (!Active() || !gradient || !rect || rect->width == 0 || rect->height == 0)
        return;
    MeterPath();
    FillPathWith(RoundedRectPath(Normalized(*rect), cornerRadius), {GradientBrush(*gradient)});
}

void QtRenderer::FillPath(uint32_t color, uint8_t, FillPattern pattern, uint32_t patternColor,
                          const PointF* points, uint32_t count)
{
    if (!Active() || !points || count < 1 || !IsFillVisible(color, pattern, patternColor))
        return;
    QPainterPath path;
    MeterPath();
    path.setFillRule(Qt::WindingFill);
    AddBezierFigure(path, points, count);
    path.closeSubpath();
    FillPathWith(path, {MakeFillBrush(color, pattern, patternColor)});
}

void QtRenderer::FillPolygon(uint32_t color, uint8_t, FillPattern pattern, uint32_t patternColor,
                             const PointF* points, uint32_t count)
{
    if (!Active() || !points || count < 1 || !IsFillVisible(color, pattern, patternColor))
        return;
    // A small plain polygon (a polyline's fill) is handed over as its points, without a path made.
    if (pattern == FillPattern::Solid && count >= 3 && count < uint32_t(ScanlineFiller::MinimumElements)) {
        _polyline.clear();
        for (uint32_t i = 0; i < count; ++i)
            _polyline.emplace_back(points[i].x, points[i].y);
        if (FillsAsPolygon(_polyline.data(), int(count))) {
            if (!_lastRectangleBrush.valid || _lastRectangleBrush.color != color)
                _lastRectangleBrush = {color, true, QBrush(ToQColor(color))};
            FillPolygonShape(_polyline.data(), int(count), _lastRectangleBrush.brush);
            return;
        }
    }
    QPainterPath path;
    MeterPath();
    path.setFillRule(Qt::OddEvenFill);
    path.moveTo(points[0].x, points[0].y);
    for (uint32_t i = 1; i < count; ++i)
        path.lineTo(points[i].x, points[i].y);
    path.closeSubpath();
    FillPathWith(path, {MakeFillBrush(color, pattern, patternColor)});
}

bool QtRenderer::FillsAsPolygon(const QPointF* points, int count)
{
    // The path's closing keeps the first point as its end; QPointF compares as fuzzily as the path does.
    if (count < 3 || count + 1 >= ScanlineFiller::MinimumElements)
        return false;
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(points[i].x()) || !std::isfinite(points[i].y()))
            return false;
        if (points[i] == points[i == 0 ? count - 1 : i - 1])
            return false;
    }
    return true;
}

void QtRenderer::FillGeometry(const PathGeometry& geometry, const BrushDescription& brush)
{
    if (!Active())
        return;
    const PreparedBrush prepared = MakeBrush(brush);
    if (!FillGeometryOurselves(geometry, prepared))
        FillPathWith(ShapePath(geometry, true), prepared);
}

bool QtRenderer::FillGeometryOurselves(const PathGeometry& geometry, const PreparedBrush& brush)
{
    // A large outline of straight lines (a chart's band or fill) reaches the filler from its own points,
    // without a QPainterPath made and read back in between.
    if (!(brush.valid && brush.opacity == 1 && _clipKnown &&
          ScanlineFiller::CanFillGeometry(*_painter, _hasClip, _clip, geometry, brush.brush)))
        return false;
    if (_meter != nullptr) {
        const QPainterPath& shape = ShapePath(geometry, true);
        --_meter->pathsMade; // made for the meter alone
        Meter(shape);
        MeterOwnFill();
    }
    _filler.FillGeometry(*_painter, _hasClip, _clip, geometry, brush.brush);
    return true;
}

const QPainterPath& QtRenderer::ShapePath(const PathGeometry& geometry, bool filledOnly)
{
    // Cleared, a path keeps its storage; it then holds what a new one holds.
    _shapePath.clear();
    MeterPath();
    AddFigures(_shapePath, geometry, filledOnly, _shapeCurves);
    return _shapePath;
}

const QPainterPath& QtRenderer::ShapePath(const QRectF& box, float cornerRadius)
{
    _shapePath.clear();
    MeterPath();
    _shapePath.setFillRule(Qt::OddEvenFill);
    if (cornerRadius > 0)
        AddRoundedRect(_shapePath, box, cornerRadius);
    else
        _shapePath.addRect(box);
    return _shapePath;
}

void QtRenderer::DrawShadow(const Rect* rect, float, float, ShadowStyle style, float radius, uint32_t color)
{
    // A box of no finite size casts no shadow: of an infinitely wide one only its left strip would be left.
    if (!Active() || !rect || !std::isfinite(rect->x) || !std::isfinite(rect->y) || !std::isfinite(rect->width) ||
        !std::isfinite(rect->height))
        return;
    const float x = rect->x, y = rect->y, w = rect->width, h = rect->height, R = radius;
    std::vector<QRectF> strips;
    auto strip = [&](float l, float r, float t, float b) { strips.emplace_back(QPointF(l, t), QPointF(r, b)); };
    switch (style) {
    case ShadowStyle::RightShadow:
        strip(x + w, x + w + R, y + 5, y + h);
        strip(x + 5, x + w + R, y + h, y + h + R);
        break;
    case ShadowStyle::LeftShadow:
        strip(x - R, x, y + 5, y + h);
        strip(x - R, x + w - 5, y + h, y + h + R);
        break;
    case ShadowStyle::SurroundingShadow:
        strip(x - R, x, y, y + h);
        strip(x + w, x + w + R, y, y + h);
        strip(x - R, x + w + R, y + h, y + h + R);
        strip(x - R, x + w + R, y - R, y);
        break;
    default:
        break;
    }
    const QTransform t = CurrentTransform();
    const qreal m[] = {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()};
    if (!t.isInvertible() || !std::all_of(std::begin(m), std::end(m), [](qreal v) { return std::isfinite(v); }))
        return;

    // Rendered and blurred in device pixels over the visible part only: the repainted part of the window,
    // widened by as far as the blur reads. The blur scales with the transform, up to a width beyond which a
    // shadow is only a wash, so a shadow's work follows the repaint, not its radius or the zoom. The deviation
    // and its bound are in units of the pixel ratio, so that a shadow looks as wide at every ratio, and sharper
    // where the device has more pixels.
    const qreal ratio = _pixelRatio;
    const QTransform toDevice = ratio == 1 ? t : t * QTransform::fromScale(ratio, ratio);
    double sigma = shadowDeviation * CurrentScale();
    if (!(sigma > 0))
        return;
    sigma = std::min(sigma, double(ShadowBlurMaxDeviationPixels)) * ratio;
    const int margin = BlurReach(sigma);
    const QTransform toPixels = QTransform::fromScale(ratio, ratio);
    QRect visible = _deviceRect & toPixels.mapRect(QRectF(_dirty.boundingRect())).toAlignedRect();
    if (_hasClip)
        visible &= ScanlineFiller::ClipInPixels(*_painter, _clip).boundingRect().toAlignedRect();
    if (visible.isEmpty())
        return;
    const QRect reach = visible.adjusted(-margin, -margin, margin, margin);
    bool reachable = false;
    const QTransform deviceToDrawing = toDevice.inverted(&reachable);
    if (!reachable)
        return;
    // Each strip is cut to what reaches the visible part while still in floating point: a radius of billions
    // would reach beyond what the integer rectangle holds, and beyond where Qt fills a rectangle rightly.
    const QRectF within = deviceToDrawing.mapRect(QRectF(reach));
    QPainterPath shape;
    for (const QRectF& s : strips)
        if (s.width() > 0 && s.height() > 0 && std::isfinite(s.right()) && std::isfinite(s.bottom()) &&
            std::isfinite(s.left()) && std::isfinite(s.top()))
            if (const QRectF cut = s.intersected(within); !cut.isEmpty())
                shape.addRect(cut);
    if (shape.isEmpty())
        return;
    Meter(shape.controlPointRect(), shape.elementCount(), toDevice);
    _painter->setWorldTransform(UnitsOfPixels());
    const uint64_t taps =
        DrawBlurredShape(*_painter, shape, toDevice, QColor::fromRgb(color & 0xFFFFFF), sigma, visible);
    if (_meter != nullptr)
        _meter->blurTaps += taps;
    ApplyTransform();
}

// Text and images ------------------------------------------------------------------------------------------

void QtRenderer::DrawTextLayout(ITextLayout* layout, float x, float y, uint32_t color, Matrix3x2 transform,
                                const Rect* clip, HorzAlignment alignment)
{
    if (Alpha(color) == 0 || !Active())
        return;
    // Only layouts made by the application object can be drawn; others have no glyphs to give.
    auto* textLayout = dynamic_cast<D2DTextLayout*>(layout);
    if (!textLayout)
        return;
    switch (alignment) {
    case HorzAlignment::Left:
    case HorzAlignment::Center:
    case HorzAlignment::Right:
        textLayout->SetAlignment(alignment);
        break;
    default:
        break; // any other value keeps the layout's alignment
    }
    Matrix3x2 saved;
    GetTransform(&saved);
    bool axisAligned = false;
    if (clip)
        PushClipRect(clip, &axisAligned);
    const bool transformed = !transform.IsIdentity();
    if (transformed)
        PushTransform(&transform);
    if (_meter != nullptr)
        _meter->textUnits += textLayout->GetText().GetLength();
    textLayout->Draw(*_painter, QPointF(x, y), ToQColor(color));
    if (transformed)
        SetTransform(&saved);
    if (clip)
        PopClip(axisAligned);
}

void QtRenderer::DrawFrame(const QImage& frame, const Rect& rect, float opacity)
{
    if (_meter != nullptr)
        ++_meter->images;
    const qreal previous = _painter->opacity();
    _painter->setOpacity(previous * std::clamp(opacity, 0.0f, 1.0f));
    const QRectF target(rect.x, rect.y, rect.width, rect.height);
    if (!DrawFrameWithoutTheClip(frame, target))
        _painter->drawImage(target, frame);
    _painter->setOpacity(previous);
}

bool QtRenderer::DrawFrameWithoutTheClip(const QImage& frame, const QRectF& target)
{
    if (!_painter->hasClipping() || frame.isNull() ||
        _painter->compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const QTransform& toDevice = _painter->deviceTransform();
    const QTransform frameToDevice =
        QTransform(target.width() / frame.width(), 0, 0, target.height() / frame.height(), target.x(), target.y()) *
        toDevice;
    // Moved by whole pixels only, a picture is copied pixel for pixel: a clip only cuts it.
    if (frameToDevice.type() <= QTransform::TxTranslate && frameToDevice.dx() == std::floor(frameToDevice.dx()) &&
        frameToDevice.dy() == std::floor(frameToDevice.dy()))
        return false;
    const QRectF bounds = toDevice.mapRect(target);
    const QSize size = PainterDevicePixels();
    const QRectF clipBounds = toDevice.mapRect(_painter->clipBoundingRect());
    if (!IsFiniteBox(bounds) || !IsFiniteBox(clipBounds) || size.isEmpty())
        return false;
    // Qt smooths a pixel to either side of the picture's edges.
    const QRect reach = bounds.toAlignedRect().adjusted(-1, -1, 1, 1) & QRect(QPoint(0, 0), size);
    QRect clipRect;
    if (ClipIsRectangle(clipRect) && clipRect.contains(reach))
        return false;
    const QRect shown = reach & clipBounds.toAlignedRect().adjusted(-1, -1, 1, 1);
    if (shown.isEmpty())
        return true;
    QImage* drawn = IdleDeviceImage(size, QImage::Format_ARGB32_Premultiplied);
    if (drawn == nullptr)
        return false;
    {
        QPainter painter(drawn);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(shown, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setRenderHints(_painter->renderHints());
        // Only a picture smoothed and not turned has each row worked out on its own and edges along the pixels.
        // Not smoothed, Qt's rows follow from the first it draws; turned, its smoothed edges from where the clip
        // starts its outline: such a picture is drawn whole.
        if (_painter->testRenderHint(QPainter::SmoothPixmapTransform) && frameToDevice.type() <= QTransform::TxScale)
            painter.setClipRect(QRect(QPoint(0, shown.top()), QPoint(shown.right(), shown.bottom())));
        painter.setOpacity(_painter->opacity());
        painter.setWorldTransform(toDevice);
        painter.drawImage(target, frame);
    }
    const QTransform world = _painter->worldTransform();
    const qreal opacity = _painter->opacity();
    _painter->setWorldTransform(UnitsOfPixels());
    _painter->setOpacity(1);
    _painter->drawImage(QPointF(shown.topLeft()), *drawn, QRectF(shown));
    _painter->setOpacity(opacity);
    _painter->setWorldTransform(world);
    return true;
}

void QtRenderer::DrawOpaqueImage(const QImage& image, int32_t x, int32_t y)
{
    if (!Active() || image.isNull())
        return;
    // An image of the target's pixel ratio on whole device pixels, which Qt draws unscaled too at a whole ratio:
    // its pixels are the device's, one for one. At a ratio that is not whole, Qt's smoothing shifts them a little.
    const qreal ratio = _pixelRatio;
    const double left = (double(x) + _transform.dx) * ratio, top = (double(y) + _transform.dy) * ratio;
    const bool onWholePixels = _copyTarget != nullptr && ratio == std::floor(ratio) &&
                               image.devicePixelRatio() == ratio && _transform.m11 == 1 &&
                               _transform.m12 == 0 && _transform.m21 == 0 && _transform.m22 == 1 &&
                               left == std::floor(left) && top == std::floor(top) && std::fabs(left) < 1e9 &&
                               std::fabs(top) < 1e9;
    const QRect target = onWholePixels ? QRect(int(left), int(top), image.width(), image.height()) : QRect();
    // Nothing is drawn outside the paint's clip, whatever else applies.
    if (onWholePixels && !_copyClipBounds.intersects(target))
        return;
    const bool copies = onWholePixels && _painter == _basePainter && _clips.empty() && _painter->opacity() == 1 &&
                        _painter->compositionMode() == QPainter::CompositionMode_SourceOver &&
                        image.format() == QImage::Format_ARGB32_Premultiplied;
    if (!copies) {
        const qreal units = image.devicePixelRatio();
        DrawFrame(image, Rect{float(x), float(y), float(image.width() / units), float(image.height() / units)}, 1);
        return;
    }
    const qsizetype stride = image.bytesPerLine();
    for (const QRect& clip : _copyClip) {
        const QRect part = clip & target;
        if (part.isEmpty())
            continue;
        const size_t bytes = size_t(part.width()) * sizeof(QRgb);
        const uchar* from = image.constBits() + (part.top() - target.top()) * stride +
                            (part.left() - target.left()) * sizeof(QRgb);
        uchar* to = _copyTarget + part.top() * _copyStride + part.left() * sizeof(QRgb);
        for (int row = part.top(); row <= part.bottom(); ++row, from += stride, to += _copyStride)
            std::memcpy(to, from, bytes);
    }
}

void QtRenderer::DrawImageFrame(IImage* image, uint32_t frameIndex, Rect rect, float opacity)
{
    if (!Active())
        return;
    auto* bitmap = dynamic_cast<D2DBitmap*>(image);
    if (const QImage* frame = bitmap ? bitmap->GetFrame(frameIndex) : nullptr)
        DrawFrame(*frame, rect, opacity);
}

void QtRenderer::DrawImage(IImage* image, Rect rect, float opacity)
{
    DrawImageFrame(image, 0, rect, opacity);
}

void QtRenderer::DrawMessageBox(StringBuffer text, const Rect* rect)
{
    if (!Active() || !rect)
        return;
    QPen grey(QColor(96, 96, 96), 1);
    grey.setCapStyle(Qt::FlatCap);
    grey.setJoinStyle(Qt::MiterJoin);
    QPainterPath path;
    path.addRect(QRectF(rect->x, rect->y, rect->width, rect->height));
    StrokePath(path, grey);
    // Wraps at the box's width and may run past its bottom: nothing clips it. Laid out as far as it may show.
    const Font font{u"Microsoft Sans Serif", 13};
    const StringBuffer shown = ShownTextCut::Shown(
        text, {.fontSize = font._size, .width = rect->width, .height = rect->height, .wraps = true});
    const RefCountedPtr<D2DTextLayout> layout =
        CreateD2DTextLayout(shown.GetText(), int32_t(shown.GetLength()), font, rect->width, true);
    layout->Draw(*_painter, QPointF(rect->x, rect->y), QColor(255, 0, 0));
}

void QtRenderer::DrawToolTip(const char16_t* text, float x, float y, float alpha)
{
    if (!Active() || !text)
        return;
    const QFont font = AppGraphicObjects::MakeFont(u"Segoe UI", 11);
    // A CR breaks the line, as the system's text layout does; Qt would draw a lone one as a blank.
    QString s = QString::fromUtf16(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QRectF extent = QFontMetricsF(font).boundingRect(QRectF(0, 0, 10000, 10000), Qt::AlignLeft | Qt::AlignTop, s);
    _painter->save();
    _painter->setWorldTransform(QTransform());
    const qreal left = std::floor(x) + 0.5, top = std::floor(y) + 0.5;
    const QRectF box(QPointF(left, top), QPointF(left + std::ceil(extent.width() + 6), top + std::ceil(extent.height())));
    QColor black(0, 0, 0), yellow(255, 255, 224);
    black.setAlphaF(std::clamp(alpha, 0.0f, 1.0f));
    yellow.setAlphaF(std::clamp(alpha, 0.0f, 1.0f));
    QPainterPath path;
    path.addRoundedRect(box, 4, 4);
    _painter->fillPath(path, yellow);
    _painter->strokePath(path, QPen(black, 1));
    _painter->setFont(font);
    _painter->setPen(black);
    _painter->drawText(QRectF(x + 3, y, 10000, 10000), Qt::AlignLeft | Qt::AlignTop, s);
    _painter->restore();
}

// Transform and clipping -----------------------------------------------------------------------------------

void QtRenderer::GetTransform(Matrix3x2* transform)
{
    if (transform)
        *transform = _transform;
}

// The painter holds the current transform between calls, so an unchanged one is not handed to it again:
// most elements push an identity of their own, and a painter takes a transform at a cost on every paint.
void QtRenderer::SetTransform(const Matrix3x2* transform)
{
    if (!transform || *transform == _transform)
        return;
    _transform = *transform;
    ApplyTransform();
}

void QtRenderer::PushTransform(const Matrix3x2* transform)
{
    // Most elements push the identity: nothing changes.
    if (!transform || *transform == Matrix3x2::Identity())
        return;
    const Matrix3x2 combined = *transform * _transform;
    if (combined == _transform)
        return;
    _transform = combined;
    ApplyTransform();
}

void QtRenderer::PushClipRect(const Rect* rect, bool* axisAlignedOut)
{
    bool axisAligned = false;
    if (axisAlignedOut) {
        // Multiples of 90° keep a rectangle a rectangle: the cheap clip.
        const float angle = std::atan2(-_transform.m21, _transform.m11) * DegreesPerRadian;
        const float a = std::fabs(angle);
        axisAligned = a < 1e-4f || std::fabs(a - 90) < 1e-4f || std::fabs(a - 180) < 1e-4f;
        *axisAlignedOut = axisAligned;
    }
    if (!Active() || !rect)
        return;
    QPainterPath clip;
    std::vector<QPainterPath> parts;
    const QRectF box = CurrentTransform().mapRect(Normalized(*rect));
    const qreal ratio = _pixelRatio;
    if (axisAligned && IsFiniteBox(QRectF(box.topLeft() * ratio, box.bottomRight() * ratio))) {
        // Qt's raster engine clips to a rectangle with its edges rounded to whole device pixels, but only to one
        // it knows as a rectangle: the meet with the clip of a part repainted stays one, so a repaint of part of
        // the window clips as a whole repaint does, and the filler can fill inside it.
        const QRect rounded = RoundedClipRect(QRectF(box.topLeft() * ratio, box.bottomRight() * ratio));
        const auto inUnits = [this](const QRect& pixels) { return InUnits(pixels); };
        const QPainterPath clipPixels = _hasClip ? ScanlineFiller::ClipInPixels(*_painter, _clip) : QPainterPath();
        if (!_hasClip) {
            clip.addRect(inUnits(rounded));
        } else if (ScanlineFiller::IsWholePixelRectangle(clipPixels)) {
            // An empty path where they do not meet: Qt clips all away, as it does for their empty meet.
            const QRect meet = rounded & clipPixels.controlPointRect().toRect();
            if (!meet.isEmpty())
                clip.addRect(inUnits(meet));
        } else {
            QPainterPath device;
            device.addRect(inUnits(rounded));
            clip = _clip.intersected(device);
            parts = ClipPartsNow();
            parts.push_back(device);
        }
    } else {
        QPainterPath local;
        local.addRect(Normalized(*rect));
        const QPainterPath device = CurrentTransform().map(local);
        clip = _hasClip ? _clip.intersected(device) : device;
        parts = ClipPartsNow();
        parts.push_back(device);
    }
    if (parts.empty())
        parts.push_back(clip);
    ClipEntry entry;
    entry.axisAligned = axisAligned;
    entry.hadClip = _hasClip;
    entry.previousClip = _clip;
    entry.previousClipParts = _clipParts;
    _clips.push_back(std::move(entry));
    SetClip(true, clip, std::move(parts));
}

void QtRenderer::PushClipGeometry(const Rect* rect)
{
    if (!Active() || !rect)
        return;
    ClipEntry entry;
    entry.hadClip = _hasClip;
    entry.previousClip = _clip;
    entry.previousClipParts = _clipParts;
    entry.parentPainter = _painter;
    entry.transformAtPush = CurrentTransform();
    QPainterPath local;
    local.addRect(Normalized(*rect));
    entry.excluded = entry.transformAtPush.map(local);
    // Of the device's pixels, at its pixel ratio: what is drawn through shows as sharp as what is drawn beside it.
    entry.layer = std::make_unique<QImage>(DevicePixelSize().expandedTo(QSize(1, 1)),
                                           QImage::Format_ARGB32_Premultiplied);
    entry.layer->setDevicePixelRatio(_pixelRatio);
    entry.layer->fill(Qt::transparent);
    entry.layerPainter = std::make_unique<QPainter>(entry.layer.get());
    entry.layerPainter->setRenderHints(_painter->renderHints());
    _painter = entry.layerPainter.get();
    _clips.push_back(std::move(entry));
    ApplyClip();
}

void QtRenderer::PopClipEntry(ClipEntry& entry)
{
    if (entry.layer) {
        entry.layerPainter->end();
        // The layer and its mask are put together pixel for pixel, the device's pixels at a ratio of 1.
        QImage& layer = *entry.layer;
        layer.setDevicePixelRatio(1);
        const QTransform toPixels = QTransform::fromScale(_pixelRatio, _pixelRatio);
        // The layer shows outside the rectangle only, through the alpha of the overlay brush.
        QImage mask(layer.size(), QImage::Format_ARGB32_Premultiplied);
        if (_hasInvertedClipBrush) {
            mask.fill(Qt::transparent);
        } else {
            mask.fill(QColor(0, 0, 0, 64));
        }
        {
            QPainter p(&mask);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            const QTransform pattern = entry.transformAtPush * toPixels;
            bool invertible = false;
            const QTransform inverse = pattern.inverted(&invertible);
            if (_hasInvertedClipBrush && _invertedClipBrushRatio != _pixelRatio) {
                _invertedClipBrush = MakeFillBrush(0x40FFFFFF, _overlayPattern, 0x40000000);
                _invertedClipBrushRatio = _pixelRatio;
            }
            if (_hasInvertedClipBrush && invertible) {
                p.setWorldTransform(pattern);
                p.fillRect(inverse.mapRect(QRectF(mask.rect())), _invertedClipBrush);
                p.setWorldTransform(QTransform());
            }
            p.setCompositionMode(QPainter::CompositionMode_Clear);
            p.fillPath(toPixels.map(entry.excluded), Qt::black);
        }
        {
            QPainter p(&layer);
            p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            p.drawImage(0, 0, mask);
        }
        _painter = entry.parentPainter;
        SetClip(entry.hadClip, entry.previousClip, entry.previousClipParts);
        _painter->setWorldTransform(UnitsOfPixels());
        _painter->drawImage(0, 0, layer);
        ApplyTransform();
        entry.layerPainter.reset();
        entry.layer.reset();
        return;
    }
    SetClip(entry.hadClip, entry.previousClip, entry.previousClipParts);
}

void QtRenderer::PopClip(bool axisAligned)
{
    DRAWING_ASSERT(!_clips.empty(), u"!_clips.empty()");
    if (_clips.empty())
        return;
    DRAWING_ASSERT(_clips.back().axisAligned == axisAligned, u"axisAligned == _clips.back().axisAligned");
    PopClipEntry(_clips.back());
    _clips.pop_back();
}

bool QtRenderer::IsRectDirty(const PointF* points, uint32_t count)
{
    // Each element's drawing starts here, after whatever Qt drew last.
    ClearUpperVectorState();
    if (!points || count < 2)
        return false;
    double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
    for (uint32_t i = 0; i < count; ++i) {
        const PointF p = _transform.TransformPoint(points[i]);
        if (p.x != p.x || p.y != p.y)
            return false; // no place to repaint
        left = std::min(left, double(p.x));
        right = std::max(right, double(p.x));
        top = std::min(top, double(p.y));
        bottom = std::max(bottom, double(p.y));
    }
    const double margin =
        _dirtyMarginUnits != 0 ? _dirtyMarginUnits * CurrentScale() + _dirtyMarginDips : _dirtyMarginDips;
    const RectF box{float(left - margin), float(top - margin), float(right + margin), float(bottom + margin)};
    // Touching counts only with overlap; a box of no width or height counts where it lies inside. The pixels
    // the box touches (DipsRectToPixels) overlap a dirty rectangle exactly when the box's own edges lie either
    // side of its whole-pixel edges, so the box is compared as it is, first with the bounds of them all.
    const auto overlaps = [&box](const QRect& d) {
        return double(d.left()) + d.width() > box.left && double(d.left()) < box.right &&
               double(d.top()) + d.height() > box.top && double(d.top()) < box.bottom;
    };
    if (_dirtyRectCount == 0 ||
        !(_dirtyRight > box.left && _dirtyLeft < box.right && _dirtyBottom > box.top && _dirtyTop < box.bottom))
        return false;
    if (_dirtyRectCount == 1)
        return true;
    for (const QRect& d : _dirty) {
        if (overlaps(d))
            return true;
    }
    return false;
}

// Window state ---------------------------------------------------------------------------------------------

void QtRenderer::SetOverlayMessage(StringBuffer text)
{
    if (text.View() != _overlayMessage.View())
        _overlayMessage = std::move(text);
}

void QtRenderer::SetRenderFlag(bool on)
{
    if (on == _renderFlag)
        return;
    _renderFlag = on;
    InvalidateRect(nullptr);
}

void QtRenderer::SetOverlayPattern(FillPattern pattern)
{
    if (pattern == _overlayPattern)
        return;
    _overlayPattern = pattern;
    _hasInvertedClipBrush = pattern != FillPattern::Solid;
    _invertedClipBrush = _hasInvertedClipBrush ? MakeFillBrush(0x40FFFFFF, pattern, 0x40000000) : QBrush();
    _invertedClipBrushRatio = _pixelRatio;
    InvalidateRect(nullptr);
}

void QtRenderer::SaveSnapshot(const StringBuffer& path)
{
    if (&path != &_snapshotPath)
        _snapshotPath = path;
}

NativeWindow* QtRenderer::GetWindowHandle()
{
    return reinterpret_cast<NativeWindow*>(_window);
}

// The renderer draws at 96 DPI: a DIP is a pixel, so the conversions only round.
PointF QtRenderer::PixelsToDips(int32_t x, int32_t y)
{
    return {float(x), float(y)};
}

SizeF QtRenderer::PixelSizeToDips(int32_t width, int32_t height)
{
    return {float(width), float(height)};
}

PixelPoint QtRenderer::DipsToPixels(float x, float y)
{
    return {ClampToInt(std::trunc(double(x))), ClampToInt(std::trunc(double(y)))};
}

RectF QtRenderer::PixelRectToDips(const PixelRect* rect)
{
    if (!rect)
        return {};
    return {float(rect->left), float(rect->top), float(rect->right), float(rect->bottom)};
}

PixelRect QtRenderer::DipsRectToPixels(const RectF* rect)
{
    if (!rect)
        return {};
    return {ClampToInt(std::floor(double(rect->left))), ClampToInt(std::floor(double(rect->top))),
            ClampToInt(std::ceil(double(rect->right))), ClampToInt(std::ceil(double(rect->bottom)))};
}

QRect QtRenderer::PixelsToQRect(const PixelRect& pixels)
{
    static constexpr int32_t reach = 1 << 28;
    const auto cut = [](int32_t v) { return std::clamp(v, -reach, reach); };
    const int32_t left = cut(pixels.left);
    const int32_t top = cut(pixels.top);
    return QRect(left, top, cut(pixels.right) - left, cut(pixels.bottom) - top);
}

void QtRenderer::InvalidateRect(const RectF* rect)
{
    QRect pixels = _deviceRect;
    if (rect) {
        RectF r = *rect;
        if (r.left > r.right)
            std::swap(r.left, r.right);
        if (r.top > r.bottom)
            std::swap(r.top, r.bottom);
        pixels = PixelsToQRect(DipsRectToPixels(&r));
    }
    if (_window) {
        if (rect)
            _window->update(pixels);
        else
            _window->update();
        return;
    }
    _pendingInvalidation += pixels;
}

QRegion QtRenderer::TakePendingInvalidation()
{
    return std::exchange(_pendingInvalidation, QRegion());
}

// The caret is drawn by the window; the renderer keeps where it is and whether it is on.
void QtRenderer::UpdateCaretVisibility(uint32_t)
{
}

void QtRenderer::SetCaretRect(const RectF* bounds)
{
    DRAWING_ASSERT(_painter == nullptr, u"!_painting");
    // A segment in any direction: the caret of a text turned with its container is turned too.
    if (!bounds)
        return;
    _caretBounds = *bounds;
}

void QtRenderer::ShowCaret()
{
    DRAWING_ASSERT(_painter == nullptr, u"!_painting");
    _caretEnabled = true;
}

void QtRenderer::HideCaret()
{
    DRAWING_ASSERT(_painter == nullptr, u"!_painting");
    _caretEnabled = false;
}

void QtRenderer::SetDebugFlag(uint32_t mask, bool on)
{
    _debugFlags = on ? (_debugFlags | mask) : (_debugFlags & ~mask);
    InvalidateRect(nullptr);
}

} // namespace Drawing::Windows
