#include "DrawingD2D/QtRenderer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include <QLinearGradient>
#include <QPainter>
#include <QPen>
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

// As Qt's raster engine clips to a rectangle: each edge at the nearest whole pixel, halves away from zero.
QRect RoundedClipRect(const QRectF& box)
{
    const int left = qRound(box.left());
    const int top = qRound(box.top());
    return QRect(left, top, qRound(box.right()) - left, qRound(box.bottom()) - top);
}

QPainterPath RoundedRectPath(const QRectF& box, float radius)
{
    QPainterPath path;
    if (radius > 0)
        path.addRoundedRect(box, radius, radius);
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
    _dirty = dirty;
    QPaintDevice* device = painter.device();
    _deviceRect = device ? QRect(0, 0, device->width(), device->height()) : QRect();
    _pixelRatio = device ? device->devicePixelRatio() : 1;
    _hasClip = painter.hasClipping();
    _clip = _hasClip ? painter.worldTransform().map(painter.clipPath()) : QPainterPath();
    _copyTarget = nullptr;
    _copyClip.clear();
    if (device && device->devType() == QInternal::Image && painter.worldTransform().isIdentity()) {
        auto* image = static_cast<QImage*>(device);
        const QImage::Format format = image->format();
        // The windows clip to rectangles, which the clip region holds exactly, in units of the pixel ratio. Qt
        // clips to the device pixels their edges round to: at a ratio that is not whole, the renderer's clip
        // keeps those pixels, for the filler and the copies below to reach exactly as far.
        const bool wholeUnits = !_hasClip || ScanlineFiller::IsWholePixelShape(_clip);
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

// Qt draws under a clip of several rectangles span by span through its thread pool, several times slower than
// under one rectangle; Qt's pixels within a clip of whole pixels are those it draws under any larger one. So the
// paint clips to the region's bounds, and the pixels of the bounds outside the region are kept and put back at
// its end.
void QtRenderer::ClipToBounds(QPainter& painter, const QRegion& pixels)
{
    const QRect bounds = _copyClipBounds;
    _keptRects.clear();
    _keptPixels.clear();
    for (const QRect& part : QRegion(bounds) - pixels) {
        _keptRects.push_back(part);
        for (int row = part.top(); row <= part.bottom(); ++row) {
            const auto* from = reinterpret_cast<const QRgb*>(_copyTarget + row * _copyStride) + part.left();
            _keptPixels.insert(_keptPixels.end(), from, from + part.width());
        }
    }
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

void QtRenderer::PutBackKeptPixels()
{
    if (_copyTarget == nullptr)
        return;
    const QRgb* from = _keptPixels.data();
    for (const QRect& part : _keptRects) {
        for (int row = part.top(); row <= part.bottom(); ++row) {
            std::memcpy(_copyTarget + row * _copyStride + part.left() * sizeof(QRgb), from,
                        size_t(part.width()) * sizeof(QRgb));
            from += part.width();
        }
    }
    _keptRects.clear();
    _keptPixels.clear();
}

void QtRenderer::BeginDrawWithin(const QRegion& part)
{
    if (!Active())
        return;
    QPainter* painter = _basePainter;
    const QRegion within = part & _dirty;
    _outerDirty = _dirty;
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
    _hasClip = hasClip;
    _clip = clip;
    ApplyClip();
}

void QtRenderer::ApplyClip()
{
    if (!_painter)
        return;
    // Rectangles clip with aliased edges; Qt softens the edges of other clip shapes, which is as close as it
    // gets to an aliased layer.
    _painter->setWorldTransform(QTransform());
    if (_hasClip)
        _painter->setClipPath(_clip, Qt::ReplaceClip);
    else
        _painter->setClipping(false);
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
    if (last.pattern == pattern && last.color == color && last.patternColor == patternColor)
        return last.brush;
    QImage tile(static_cast<int>(tileSize), static_cast<int>(tileSize), QImage::Format_ARGB32_Premultiplied);
    tile.fill(ToQColor(color));
    QPainter p(&tile);
    p.setRenderHint(QPainter::Antialiasing);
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
    last = {color, pattern, patternColor, QBrush(tile)};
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
    const qreal scale =
        std::max(std::hypot(toDevice.m11(), toDevice.m12()), std::hypot(toDevice.m21(), toDevice.m22()));
    // A wide pen of fixed device width, under a transform that only scales, turns and moves, is the pen of that
    // width in drawing units, which can be cut as any.
    QPen pen = givenPen;
    const bool similar =
        toDevice.type() <= QTransform::TxRotate &&
        std::fabs(std::hypot(toDevice.m11(), toDevice.m12()) - std::hypot(toDevice.m21(), toDevice.m22())) <=
            1e-9 * scale;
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

bool QtRenderer::CutBoxFor(const QRectF& bounds, qreal widen, QRectF& box) const
{
    // In the device's pixels: the repaint and the clip are in units of its pixel ratio.
    const QTransform& toDevice = _painter->deviceTransform();
    const qreal ratio = _painter->device()->devicePixelRatio();
    const qreal scale =
        std::max(std::hypot(toDevice.m11(), toDevice.m12()), std::hypot(toDevice.m21(), toDevice.m22()));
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
    QRect repaint = _deviceRect & toPixels.mapRect(QRectF(_dirty.boundingRect())).toAlignedRect();
    if (_hasClip)
        repaint &= toPixels.mapRect(_clip.boundingRect()).toAlignedRect();
    box = repaint.isEmpty() ? QRectF() : toDrawing.mapRect(QRectF(repaint).adjusted(-reach, -reach, reach, reach));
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
    const QPen pen = _painter->pen();
    const QBrush previous = _painter->brush();
    _painter->setPen(Qt::NoPen);
    _painter->setBrush(brush);
    if (!CutBoxFor(bounds, 0, box)) {
        Meter(bounds, count, _painter->deviceTransform());
        _painter->drawPolygon(corners, count, Qt::OddEvenFill);
    } else if (!box.isEmpty()) {
        QPainterPath polygon;
        polygon.setFillRule(Qt::OddEvenFill);
        polygon.moveTo(corners[0]);
        for (int i = 1; i < count; ++i)
            polygon.lineTo(corners[i]);
        polygon.closeSubpath();
        const QPainterPath cut = PathCut::CutFill(polygon, box);
        Meter(cut);
        _painter->drawPath(cut);
    }
    _painter->setBrush(previous);
    _painter->setPen(pen);
}

void QtRenderer::StrokeWithinReach(const QPainterPath& path, const QPen& pen)
{
    Meter(path);
    if (ScanlineFiller::CanStroke(*_painter, _hasClip, _clip, path, pen)) {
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
            QPainterPath outline(a + side);
            outline.lineTo(b + side);
            outline.lineTo(b - side);
            outline.lineTo(a - side);
            outline.closeSubpath();
            _painter->fillPath(outline, pen.brush());
            return;
        }
        QPainterPath split(a);
        split.lineTo((a + b) / 2);
        split.lineTo(b);
        _painter->strokePath(split, pen);
        return;
    }
    if (IsThinPen(pen)) {
        StrokeThin(_painter->deviceTransform().mapRect(path.controlPointRect()),
                   [&] { _painter->strokePath(path, pen); });
        return;
    }
    _painter->strokePath(path, pen);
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
    const qreal scale = std::max(std::hypot(device.m11(), device.m12()), std::hypot(device.m21(), device.m22()));
    return width * scale <= 1;
}

template <typename Draw>
void QtRenderer::StrokeThin(const QRectF& deviceReach, Draw&& draw)
{
    // Drawn without the clip, then the pixels it reached outside the part put back. Only where the painter's
    // one clip is the part of the window being repainted: a clip of the drawing's own (a container's bounds, a
    // layer) clips in a repaint of the whole window too.
    if (!_hasClip || _copyTarget == nullptr || _painter != _basePainter || !_clips.empty()) {
        draw();
        return;
    }
    const qreal limit = 1 << 28;
    if (!(std::fabs(deviceReach.left()) < limit && std::fabs(deviceReach.right()) < limit &&
          std::fabs(deviceReach.top()) < limit && std::fabs(deviceReach.bottom()) < limit)) {
        draw();
        return;
    }
    // The stroker smooths a pixel to either side of its lines.
    const QRect reach = deviceReach.toAlignedRect().adjusted(-2, -2, 2, 2) & _deviceRect;
    if (!reach.intersects(_copyClipBounds))
        return;
    const bool within = std::any_of(_copyClip.begin(), _copyClip.end(),
                                    [&reach](const QRect& clip) { return clip.contains(reach); });
    QRegion beyond;
    if (!within) {
        QRegion near;
        for (const QRect& clip : _copyClip)
            if (clip.intersects(reach))
                near += clip & reach;
        beyond = QRegion(reach) - near;
        const QImage& target = *static_cast<QImage*>(_painter->device());
        if (_beyondThinStroke.width() < reach.width() || _beyondThinStroke.height() < reach.height() ||
            _beyondThinStroke.format() != target.format())
            _beyondThinStroke = QImage(reach.size().expandedTo(_beyondThinStroke.size()), target.format());
        for (const QRect& part : beyond)
            for (int row = part.top(); row <= part.bottom(); ++row)
                std::memcpy(_beyondThinStroke.scanLine(row - reach.top()) + (part.left() - reach.left()) * sizeof(QRgb),
                            _copyTarget + row * _copyStride + part.left() * sizeof(QRgb),
                            size_t(part.width()) * sizeof(QRgb));
    }
    _painter->setClipping(false);
    draw();
    _painter->setClipping(true);
    for (const QRect& part : beyond)
        for (int row = part.top(); row <= part.bottom(); ++row)
            std::memcpy(_copyTarget + row * _copyStride + part.left() * sizeof(QRgb),
                        _beyondThinStroke.constScanLine(row - reach.top()) + (part.left() - reach.left()) * sizeof(QRgb),
                        size_t(part.width()) * sizeof(QRgb));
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
    ClearUpperVectorState();
    if (!PolylineStroker::Handles(pen))
        return false;
    // A path's elements are at most its figures, lines and closings: too few for the filler, no need to look.
    size_t elements = 0;
    for (const PathGeometry::Figure& figure : geometry.GetFigures())
        elements += 2 + figure.segments.size();
    if (elements < ScanlineFiller::MinimumElements || !_stroker.SetPath(geometry) ||
        !ScanlineFiller::CanStrokeLines(*_painter, _hasClip, _clip, _stroker.PathElementCount(),
                                        _stroker.PathControlPointRect(), pen))
        return false;
    _stroker.Stroke(pen);
    _stroker.MapOutline(_painter->deviceTransform());
    Meter(_stroker.OutlineControlPointRect(), int(_stroker.OutlinePoints().size()), QTransform());
    MeterOwnFill();
    _filler.FillDeviceOutline(*_painter, _hasClip, _clip, pen.brush(), _stroker.OutlinePoints(),
                              _stroker.OutlineEnds(), _stroker.OutlineControlPointRect());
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
    const QTransform& device = _painter->deviceTransform();
    if (pen.style() != Qt::SolidLine || pen.capStyle() != Qt::FlatCap ||
        !_painter->testRenderHint(QPainter::Antialiasing) || device.type() > QTransform::TxScale)
        return false;
    const qreal width = pen.widthF() == 0 ? 1 : pen.widthF();
    const qreal scale = pen.isCosmetic() ? 1 : std::max(std::fabs(device.m11()), std::fabs(device.m22()));
    if (!(width * scale <= 1))
        return false;
    const PathGeometry::Figure& figure = figures.front();
    const auto finite = [](const PointF& p) { return std::isfinite(p.x) && std::isfinite(p.y); };
    _polyline.clear();
    if (!finite(figure.start))
        return false;
    _polyline.emplace_back(figure.start.x, figure.start.y);
    for (const PathGeometry::Segment& segment : figure.segments) {
        if (segment.kind != PathGeometry::SegmentKind::Line || !finite(segment.end))
            return false;
        _polyline.emplace_back(segment.end.x, segment.end.y);
    }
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
    StrokeThin(QRectF(QPointF(left, top), QPointF(right, bottom)),
               [&] { _painter->drawPolyline(_polyline.data(), static_cast<int>(_polyline.size())); });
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
    if (brush.opacity == 1 && ScanlineFiller::CanFill(*_painter, _hasClip, _clip, path, brush.brush)) {
        MeterOwnFill();
        _filler.Fill(*_painter, _hasClip, _clip, path, brush.brush);
        return;
    }
    const qreal opacity = _painter->opacity();
    _painter->setOpacity(opacity * brush.opacity);
    _painter->fillPath(path, brush.brush);
    _painter->setOpacity(opacity);
}

// Strokes --------------------------------------------------------------------------------------------------

void QtRenderer::DrawLine(uint32_t color, float x0, float y0, float x1, float y1, float width)
{
    if (!Active())
        return;
    if (width == 0) {
        // A hairline along an axis (a grid's line, an outline's side) costs the pixels it touches.
        const QPointF a(x0, y0), b(x1, y1);
        const QColor qColor = ToQColor(color);
        if (ScanlineFiller::CanDrawAxisHairline(*_painter, _hasClip, _clip, a, b, qColor)) {
            _filler.DrawAxisHairline(*_painter, _hasClip, _clip, a, b, qColor);
            return;
        }
    }
    QPainterPath path;
    path.moveTo(x0, y0);
    path.lineTo(x1, y1);
    StrokePath(path, MakePen(QBrush(ToQColor(color)), width, StrokeStyle::None));
}

void QtRenderer::FillTriangle(const QBrush& brush, float tipX, float x1, float y1, float x2, float y2)
{
    QPainterPath path;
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
        QPainterPath path;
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
    // Each side as a polygon in the painter's brush, without a pen: Qt fills it as it fills the closed path of
    // the same corners (one outline, one rasterizer), without a path made, read back and freed for each side
    // of each bevelled element of a drawing.
    const auto fill = [&](const QPointF(&corners)[4], const QBrush& side) { FillPolygonShape(corners, 4, side); };
    fill({{x, y}, {x, bottom}, {x + W, bottom - W}, {x + W, y + W}}, raised ? shades.midLight : shades.midDark);
    fill({{x, y}, {x + W, y + W}, {right - W, y + W}, {right, y}}, raised ? shades.light : shades.dark);
    fill({{right, y}, {right - W, y + W}, {right - W, bottom - W}, {right, bottom}},
         raised ? shades.midDark : shades.midLight);
    fill({{x, bottom}, {right, bottom}, {right - W, bottom - W}, {x + W, bottom - W}},
         raised ? shades.dark : shades.light);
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
    QPainterPath path;
    path.moveTo(first.x, first.y);
    for (uint32_t i = 1; i + 1 < count; ++i)
        path.lineTo(points[i].x, points[i].y);
    path.lineTo(last.x, last.y);
    if (closed)
        path.closeSubpath();
    QPen pen = MakePen(brush, width, StrokeStyleFor(style, true));
    pen.setJoinStyle(Qt::RoundJoin); // every segment of a polyline joins round
    StrokePath(path, pen);
}

void QtRenderer::DrawBezier(uint32_t color, LineStyle style, float width, const PointF* points, uint32_t count,
                            bool closed)
{
    if (!Active() || !points || count < 1)
        return;
    QPainterPath path;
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
    const QPen pen = MakePen(prepared.brush, width, StrokeStyleFor(style, false));
    if (!StrokeLines(geometry, pen) && !StrokeHairPolyline(geometry, pen))
        StrokePath(ShapePath(geometry, false), pen);
    _painter->setOpacity(opacity);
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
            _painter->fillRect(box, ToQColor(color));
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
    FillPathWith(RoundedRectPath(Normalized(*rect), cornerRadius), {GradientBrush(*gradient)});
}

void QtRenderer::FillPath(uint32_t color, uint8_t, FillPattern pattern, uint32_t patternColor,
                          const PointF* points, uint32_t count)
{
    if (!Active() || !points || count < 1 || !IsFillVisible(color, pattern, patternColor))
        return;
    QPainterPath path;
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
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.moveTo(points[0].x, points[0].y);
    for (uint32_t i = 1; i < count; ++i)
        path.lineTo(points[i].x, points[i].y);
    path.closeSubpath();
    FillPathWith(path, {MakeFillBrush(color, pattern, patternColor)});
}

void QtRenderer::FillGeometry(const PathGeometry& geometry, const BrushDescription& brush)
{
    if (!Active())
        return;
    const PreparedBrush prepared = MakeBrush(brush);
    // A large outline of straight lines (a chart's band or fill) reaches the filler from its own points,
    // without a QPainterPath made and read back in between.
    if (prepared.valid && prepared.opacity == 1 &&
        ScanlineFiller::CanFillGeometry(*_painter, _hasClip, _clip, geometry, prepared.brush)) {
        if (_meter != nullptr) {
            const QPainterPath& shape = ShapePath(geometry, true);
            Meter(shape);
            MeterOwnFill();
        }
        _filler.FillGeometry(*_painter, _hasClip, _clip, geometry, prepared.brush);
        return;
    }
    FillPathWith(ShapePath(geometry, true), prepared);
}

const QPainterPath& QtRenderer::ShapePath(const PathGeometry& geometry, bool filledOnly)
{
    // Cleared, a path keeps its storage; it then holds what a new one holds.
    _shapePath.clear();
    AddFigures(_shapePath, geometry, filledOnly, _shapeCurves);
    return _shapePath;
}

const QPainterPath& QtRenderer::ShapePath(const QRectF& box, float cornerRadius)
{
    _shapePath.clear();
    _shapePath.setFillRule(Qt::OddEvenFill);
    if (cornerRadius > 0)
        _shapePath.addRoundedRect(box, cornerRadius, cornerRadius);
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
    bool invertible = false;
    const QTransform toDrawing = t.inverted(&invertible);
    if (!invertible || !std::all_of(std::begin(m), std::end(m), [](qreal v) { return std::isfinite(v); }))
        return;

    // Rendered and blurred in device pixels over the visible part only: the repainted part of the window,
    // widened by as far as the blur reads. The blur scales with the transform, up to a width beyond which a
    // shadow is only a wash, so a shadow's work follows the repaint, not its radius or the zoom.
    double sigma = shadowDeviation * CurrentScale();
    if (!(sigma > 0))
        return;
    sigma = std::min(sigma, double(ShadowBlurMaxDeviationPixels));
    const int margin = BlurReach(sigma);
    QRect visible = _deviceRect & _dirty.boundingRect();
    if (_hasClip)
        visible &= _clip.boundingRect().toAlignedRect();
    if (visible.isEmpty())
        return;
    const QRect reach = visible.adjusted(-margin, -margin, margin, margin);
    // Each strip is cut to what reaches the visible part while still in floating point: a radius of billions
    // would reach beyond what the integer rectangle holds, and beyond where Qt fills a rectangle rightly.
    const QRectF within = toDrawing.mapRect(QRectF(reach));
    QPainterPath shape;
    for (const QRectF& s : strips)
        if (s.width() > 0 && s.height() > 0 && std::isfinite(s.right()) && std::isfinite(s.bottom()) &&
            std::isfinite(s.left()) && std::isfinite(s.top()))
            if (const QRectF cut = s.intersected(within); !cut.isEmpty())
                shape.addRect(cut);
    if (shape.isEmpty())
        return;
    Meter(shape.controlPointRect(), shape.elementCount(), t);
    _painter->setWorldTransform(QTransform());
    const uint64_t taps = DrawBlurredShape(*_painter, shape, t, QColor::fromRgb(color & 0xFFFFFF), sigma, visible);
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
    const qreal previous = _painter->opacity();
    _painter->setOpacity(previous * std::clamp(opacity, 0.0f, 1.0f));
    _painter->drawImage(QRectF(rect.x, rect.y, rect.width, rect.height), frame);
    _painter->setOpacity(previous);
}

void QtRenderer::DrawOpaqueImage(const QImage& image, int32_t x, int32_t y)
{
    if (!Active() || image.isNull())
        return;
    const float left = x + _transform.dx, top = y + _transform.dy;
    const bool onWholePixels = _copyTarget != nullptr && _pixelRatio == 1 && _transform.m11 == 1 &&
                               _transform.m12 == 0 && _transform.m21 == 0 && _transform.m22 == 1 &&
                               left == std::floor(left) && top == std::floor(top) && std::fabs(left) < 1e9f &&
                               std::fabs(top) < 1e9f;
    const QRect target = onWholePixels ? QRect(int(left), int(top), image.width(), image.height()) : QRect();
    // Nothing is drawn outside the paint's clip, whatever else applies.
    if (onWholePixels && !_copyClipBounds.intersects(target))
        return;
    const bool copies = onWholePixels && _painter == _basePainter && _clips.empty() && _painter->opacity() == 1 &&
                        _painter->compositionMode() == QPainter::CompositionMode_SourceOver &&
                        image.format() == QImage::Format_ARGB32_Premultiplied;
    if (!copies) {
        DrawFrame(image, Rect{float(x), float(y), float(image.width()), float(image.height())}, 1);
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
    if (!transform)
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
        }
    } else {
        QPainterPath local;
        local.addRect(Normalized(*rect));
        const QPainterPath device = CurrentTransform().map(local);
        clip = _hasClip ? _clip.intersected(device) : device;
    }
    ClipEntry entry;
    entry.axisAligned = axisAligned;
    entry.hadClip = _hasClip;
    entry.previousClip = _clip;
    _clips.push_back(std::move(entry));
    SetClip(true, clip);
}

void QtRenderer::PushClipGeometry(const Rect* rect)
{
    if (!Active() || !rect)
        return;
    ClipEntry entry;
    entry.hadClip = _hasClip;
    entry.previousClip = _clip;
    entry.parentPainter = _painter;
    entry.transformAtPush = CurrentTransform();
    QPainterPath local;
    local.addRect(Normalized(*rect));
    entry.excluded = entry.transformAtPush.map(local);
    const QSize size = _deviceRect.size().expandedTo(QSize(1, 1));
    entry.layer = std::make_unique<QImage>(size, QImage::Format_ARGB32_Premultiplied);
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
        // The layer shows outside the rectangle only, through the alpha of the overlay brush.
        QImage mask(entry.layer->size(), QImage::Format_ARGB32_Premultiplied);
        if (_hasInvertedClipBrush) {
            mask.fill(Qt::transparent);
        } else {
            mask.fill(QColor(0, 0, 0, 64));
        }
        {
            QPainter p(&mask);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            bool invertible = false;
            const QTransform inverse = entry.transformAtPush.inverted(&invertible);
            if (_hasInvertedClipBrush && invertible) {
                p.setWorldTransform(entry.transformAtPush);
                p.fillRect(inverse.mapRect(QRectF(mask.rect())), _invertedClipBrush);
                p.setWorldTransform(QTransform());
            }
            p.setCompositionMode(QPainter::CompositionMode_Clear);
            p.fillPath(entry.excluded, Qt::black);
        }
        {
            QPainter p(entry.layer.get());
            p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            p.drawImage(0, 0, mask);
        }
        _painter = entry.parentPainter;
        SetClip(entry.hadClip, entry.previousClip);
        _painter->setWorldTransform(QTransform());
        _painter->drawImage(0, 0, *entry.layer);
        ApplyTransform();
        entry.layerPainter.reset();
        entry.layer.reset();
        return;
    }
    SetClip(entry.hadClip, entry.previousClip);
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
    if (_dirty.isEmpty() || !overlaps(_dirty.boundingRect()))
        return false;
    if (_dirty.rectCount() == 1)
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
