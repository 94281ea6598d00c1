/*
 * Turns renderer calls into text lines that a test can compare. The helpers in the unnamed
 * namespace each format one kind of value, and the drawing methods join their results into a line
 * that Log appends to calls. Nothing is painted: the state that lasts between calls is the
 * transform, the dirty rectangle, the render flag, the overlay pattern and the debug flags, and it
 * is updated whether or not lines are logged. IsRectDirty combines the transform with the dirty
 * rectangle, so both must be set before it is asked. The unit conversions treat one pixel as one
 * DIP and log nothing.
 */
#include "support/RecordingRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "DrawingLib/Utf.h"

namespace TestSupport {

using namespace Drawing;

namespace {

// %g keeps six significant digits and drops trailing zeros, so 10.0 reads "10" and 0.1f reads
// "0.1". Values that differ only beyond the sixth digit give the same text, and large ones switch
// to exponents: 1234567 reads "1.23457e+06".
std::string Num(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

// Pads to eight hex digits so that a zero alpha stays visible: 0x000000FF reads "#000000FF".
std::string Color(uint32_t c)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%08X", c);
    return buffer;
}

std::string Pt(float x, float y)
{
    return "(" + Num(x) + "," + Num(y) + ")";
}

// Points are parted by single blanks, as in "[(0,0) (10,5)]". A null pointer gives "[]" whatever
// the count says.
std::string Points(const PointF* points, uint32_t count)
{
    std::string s = "[";
    for (uint32_t i = 0; points && i < count; ++i)
        s += (i ? " " : "") + Pt(points[i].x, points[i].y);
    return s + "]";
}

// Position and size, as in "{10,20 30x40}". The "x" tells it apart from Edges, which writes four
// comma-separated edges.
std::string Box(const Rect* r)
{
    if (!r)
        return "null";
    return "{" + Num(r->x) + "," + Num(r->y) + " " + Num(r->width) + "x" + Num(r->height) + "}";
}

std::string Edges(const RectF* r)
{
    if (!r)
        return "null";
    return "{" + Num(r->left) + "," + Num(r->top) + "," + Num(r->right) + "," + Num(r->bottom) + "}";
}

// Writes the linear part row by row and then the offset, so the identity reads "[1 0 0 1 0 0]".
std::string Matrix(const Matrix3x2& m)
{
    return "[" + Num(m.m11) + " " + Num(m.m12) + " " + Num(m.m21) + " " + Num(m.m22) + " " + Num(m.dx) + " " +
           Num(m.dy) + "]";
}

const char* Name(LineStyle s)
{
    switch (s) {
    case LineStyle::Flat: return "Flat";
    case LineStyle::Sunken: return "Sunken";
    case LineStyle::Raised: return "Raised";
    case LineStyle::Dashed: return "Dashed";
    }
    // Reached by a value outside the named ones, for instance one cast from a number; the line is
    // still logged.
    return "?";
}

const char* Name(CapStyle s)
{
    switch (s) {
    case CapStyle::Flat: return "Flat";
    case CapStyle::Round: return "Round";
    case CapStyle::Arrow: return "Arrow";
    case CapStyle::FilledArrow: return "FilledArrow";
    }
    return "?";
}

const char* Name(LightingStyle s)
{
    switch (s) {
    case LightingStyle::None: return "None";
    case LightingStyle::Horizontal: return "Horizontal";
    case LightingStyle::Vertical: return "Vertical";
    case LightingStyle::Radial: return "Radial";
    case LightingStyle::LinearGradient: return "LinearGradient";
    }
    return "?";
}

// Returns a string, unlike the other Name overloads, because the fallback is built at run time: it
// carries the number, so two patterns without a name here still differ in the log.
std::string Name(FillPattern p)
{
    switch (p) {
    case FillPattern::Solid: return "Solid";
    case FillPattern::AscendingDiagonalStripes: return "AscendingDiagonalStripes";
    case FillPattern::DescendingDiagonalStripes: return "DescendingDiagonalStripes";
    case FillPattern::SmallCheckerboard: return "SmallCheckerboard";
    case FillPattern::LargeCheckerboard: return "LargeCheckerboard";
    case FillPattern::SmallWaves: return "SmallWaves";
    }
    return "pattern" + std::to_string(int(p));
}

const char* Name(ShadowStyle s)
{
    switch (s) {
    case ShadowStyle::RightShadow: return "RightShadow";
    case ShadowStyle::LeftShadow: return "LeftShadow";
    case ShadowStyle::SurroundingShadow: return "SurroundingShadow";
    }
    return "?";
}

const char* Name(HorzAlignment a)
{
    switch (a) {
    case HorzAlignment::Left: return "Left";
    case HorzAlignment::Center: return "Center";
    case HorzAlignment::Right: return "Right";
    }
    return "?";
}

// Each kind prints just the fields listed for it, so a difference in another field of the
// description doesn't show in the log.
std::string Brush(const BrushDescription& b)
{
    switch (b.kind) {
    case BrushDescription::Kind::Pattern:
        return "pattern " + Color(b.color) + " " + Name(b.pattern) + " " + Color(b.patternColor);
    case BrushDescription::Kind::Glow:
        // to_string writes alpha as a number; appended directly, a byte-sized value would become a
        // character.
        return "glow " + std::to_string(b.alpha) + " " + Pt(b.centerX, b.centerY) + " r" + Pt(b.radiusX, b.radiusY);
    case BrushDescription::Kind::Bevel:
        return std::string("bevel ") + Name(b.bevelStyle) + " " + Pt(b.centerX, b.centerY) + " r" +
               Pt(b.radiusX, b.radiusY);
    case BrushDescription::Kind::Gradient: {
        std::string s = "gradient " + Pt(b.gradient.start.x, b.gradient.start.y) + "-" +
                        Pt(b.gradient.end.x, b.gradient.end.y);
        for (const GradientStop& stop : b.gradient.stops)
            s += " " + Color(stop.color) + "@" + Num(stop.position);
        return s;
    }
    }
    return "?";
}

// Writes a path much like SVG path data, with the fill mode in front. A filled, closed triangle
// reads "alternate M(0,0) L(10,0) L(10,5) Z"; an unfilled figure starts with "Mhollow" and an open
// one has no "Z".
std::string Geometry(const PathGeometry& g)
{
    std::string s = g.GetFillMode() == PathGeometry::FillMode::Winding ? "winding" : "alternate";
    for (const PathGeometry::Figure& f : g.GetFigures()) {
        s += std::string(" M") + (f.filled ? "" : "hollow") + Pt(f.start.x, f.start.y);
        for (const PathGeometry::Segment& seg : f.segments) {
            switch (seg.kind) {
            case PathGeometry::SegmentKind::Line:
                s += " L" + Pt(seg.end.x, seg.end.y);
                break;
            case PathGeometry::SegmentKind::Bezier:
                s += " C" + Pt(seg.control1.x, seg.control1.y) + Pt(seg.control2.x, seg.control2.y) +
                     Pt(seg.end.x, seg.end.y);
                break;
            case PathGeometry::SegmentKind::Arc:
                // An arc carries its end point only; its start is the end of the segment before
                // it, or the figure's start point.
                s += " A" + Pt(seg.end.x, seg.end.y) + " r" + Pt(seg.radiusX, seg.radiusY) + " rot" +
                     Num(seg.rotation) + (seg.clockwise ? " cw" : " ccw") + (seg.largeArc ? " large" : "");
                break;
            }
        }
        s += f.closed ? " Z" : "";
    }
    return s;
}

// Converts to UTF-8 so that the line stays a plain std::string. Quotes and line breaks inside the
// text are not escaped.
std::string Text(const char16_t* text, uint32_t length)
{
    return "\"" + Utf16ToUtf8(std::u16string_view(text, length)) + "\"";
}

} // namespace

// Gives tests the same formatting as the log lines, so an expected line can be built from a colour
// value.
std::string ColorText(uint32_t argb)
{
    return Color(argb);
}

// Stays in force until replaced; passing an empty rectangle does not bring back the state in which
// everything is dirty.
void RecordingRenderer::SetDirtyRect(RectF rect)
{
    _hasDirtyRect = true;
    _dirtyRect = rect;
}

// Leaves calls empty, so a test can check one step at a time without the lines of earlier steps.
std::vector<std::string> RecordingRenderer::TakeCalls()
{
    return std::exchange(calls, {});
}

void RecordingRenderer::Log(std::string line)
{
    calls.push_back(std::move(line));
}

void RecordingRenderer::DrawLineWithEnds(uint32_t color, LineStyle style, float width, float x0, float y0,
                                         CapStyle startCap, float startSize, float x1, float y1, CapStyle endCap,
                                         float endSize)
{
    // The flag is tested here and not inside Log, because the arguments would otherwise be
    // formatted before Log could drop them. The other drawing methods follow the same pattern.
    if (_logsCalls)
        Log("DrawLineWithEnds " + Color(color) + " " + Name(style) + " w=" + Num(width) + " " + Pt(x0, y0) + " " +
            Name(startCap) + " " + Num(startSize) + " " + Pt(x1, y1) + " " + Name(endCap) + " " + Num(endSize));
}

void RecordingRenderer::DrawLine(uint32_t color, float x0, float y0, float x1, float y1, float width)
{
    if (_logsCalls)
        Log("DrawLine " + Color(color) + " " + Pt(x0, y0) + "-" + Pt(x1, y1) + " w=" + Num(width));
}

void RecordingRenderer::DrawRectangle(uint32_t color, LineStyle style, float width, const Rect* rect,
                                      float cornerRadius)
{
    if (_logsCalls)
        Log("DrawRectangle " + Color(color) + " " + Name(style) + " w=" + Num(width) + " " + Box(rect) +
            " r=" + Num(cornerRadius));
}

void RecordingRenderer::DrawPolyline(uint32_t color, LineStyle style, float width, const PointF* points,
                                     uint32_t count, bool closed, CapStyle startCap, float startSize,
                                     CapStyle endCap, float endSize)
{
    if (_logsCalls)
        Log("DrawPolyline " + Color(color) + " " + Name(style) + " w=" + Num(width) + " " + Points(points, count) +
            (closed ? " closed " : " open ") + Name(startCap) + " " + Num(startSize) + " " + Name(endCap) + " " +
            Num(endSize));
}

void RecordingRenderer::DrawBezier(uint32_t color, LineStyle style, float width, const PointF* points,
                                   uint32_t count, bool closed)
{
    if (_logsCalls)
        Log("DrawBezier " + Color(color) + " " + Name(style) + " w=" + Num(width) + " " + Points(points, count) +
            (closed ? " closed" : " open"));
}

void RecordingRenderer::FillRectangle(uint32_t color, LightingStyle lighting, uint8_t lightingIntensity,
                                      FillPattern pattern, uint32_t patternColor, const Rect* rect,
                                      float cornerRadius)
{
    // The intensity goes through to_string so that it reads as a number and not as a character.
    if (_logsCalls)
        Log("FillRectangle " + Color(color) + " " + Name(lighting) + " " + std::to_string(lightingIntensity) + " " +
            Name(pattern) + " " + Color(patternColor) + " " + Box(rect) + " r=" + Num(cornerRadius));
}

void RecordingRenderer::FillRectangleWithBrush(const GradientDescription* gradient, const Rect* rect,
                                               float cornerRadius)
{
    // The gradient is wrapped in a brush description so that it reads exactly like a gradient
    // brush passed to FillGeometry. A null gradient is logged as "null".
    if (_logsCalls)
        Log("FillRectangleWithBrush " + (gradient ? Brush(BrushDescription::LinearGradient(*gradient)) : "null") +
            " " + Box(rect) + " r=" + Num(cornerRadius));
}

// The unnamed byte is left out of the line, so a test can't see what was passed for it;
// FillPolygon does the same.
void RecordingRenderer::FillPath(uint32_t color, uint8_t, FillPattern pattern, uint32_t patternColor,
                                 const PointF* points, uint32_t count)
{
    if (_logsCalls)
        Log("FillPath " + Color(color) + " " + Name(pattern) + " " + Color(patternColor) + " " + Points(points, count));
}

void RecordingRenderer::FillPolygon(uint32_t color, uint8_t, FillPattern pattern, uint32_t patternColor,
                                    const PointF* points, uint32_t count)
{
    if (_logsCalls)
        Log("FillPolygon " + Color(color) + " " + Name(pattern) + " " + Color(patternColor) + " " +
            Points(points, count));
}

void RecordingRenderer::FillGeometry(const PathGeometry& geometry, const BrushDescription& brush)
{
    if (_logsCalls)
        Log("FillGeometry " + Geometry(geometry) + " with " + Brush(brush));
}

void RecordingRenderer::StrokeGeometry(const PathGeometry& geometry, const BrushDescription& brush, float width,
                                       LineStyle style)
{
    if (_logsCalls)
        Log("StrokeGeometry " + Geometry(geometry) + " with " + Brush(brush) + " w=" + Num(width) + " " + Name(style));
}

void RecordingRenderer::DrawTextLayout(ITextLayout* layout, float x, float y, uint32_t color,
                                       Matrix3x2 transform, const Rect* clip, HorzAlignment alignment)
{
    // A layout is logged only as present or null, so its text has to be checked elsewhere. The
    // matrix written is the argument; the renderer's current transform is neither applied nor
    // changed.
    if (_logsCalls)
        Log(std::string("DrawTextLayout ") + (layout ? "layout" : "null") + " " + Pt(x, y) + " " + Color(color) + " " +
            Matrix(transform) + " clip=" + Box(clip) + " " + Name(alignment));
}

void RecordingRenderer::DrawImageFrame(IImage* image, uint32_t frameIndex, Rect rect, float opacity)
{
    if (_logsCalls)
        Log(std::string("DrawImageFrame ") + (image ? "image" : "null") + " #" + std::to_string(frameIndex) + " " +
            Box(&rect) + " opacity=" + Num(opacity));
}

void RecordingRenderer::DrawImage(IImage* image, Rect rect, float opacity)
{
    if (_logsCalls)
        Log(std::string("DrawImage ") + (image ? "image" : "null") + " " + Box(&rect) + " opacity=" + Num(opacity));
}

// The two unnamed floats, the owner position in the header, are not logged.
void RecordingRenderer::DrawShadow(const Rect* rect, float, float, ShadowStyle style, float radius, uint32_t color)
{
    if (_logsCalls)
        Log("DrawShadow " + Box(rect) + " " + Name(style) + " r=" + Num(radius) + " " + Color(color));
}

// Reading the transform adds no line, so code that saves and restores it shows only its
// SetTransform calls. A null pointer is ignored.
void RecordingRenderer::GetTransform(Matrix3x2* transform)
{
    if (transform)
        *transform = _transform;
}

void RecordingRenderer::SetTransform(const Matrix3x2* transform)
{
    // Replaces the current transform outright. Null keeps the old one, yet the call is still
    // logged.
    if (transform)
        _transform = *transform;
    if (_logsCalls)
        Log("SetTransform " + (transform ? Matrix(*transform) : "null"));
}

void RecordingRenderer::PushTransform(const Matrix3x2* transform)
{
    // The new matrix goes on the left of the current one; matrix products depend on order, so
    // swapping the factors would change where IsRectDirty maps its points. No stack is kept: going
    // back means passing a saved matrix to SetTransform. The log shows the pushed matrix, not the
    // product.
    if (transform)
        _transform = *transform * _transform;
    if (_logsCalls)
        Log("PushTransform " + (transform ? Matrix(*transform) : "null"));
}

void RecordingRenderer::PushClipRect(const Rect* rect, bool* axisAlignedOut)
{
    // Rotation by a multiple of 90° keeps the clip axis-aligned.
    if (axisAlignedOut) {
        // The first pair covers 0° and 180°, the second 90° and 270°, where m11 and m22 are zero.
        // The comparison is exact, so a residue of 1e-8 in both pairs makes the clip a layer.
        const Matrix3x2& m = _transform;
        *axisAlignedOut = (m.m12 == 0 && m.m21 == 0) || (m.m11 == 0 && m.m22 == 0);
    }
    // Without an out pointer the kind isn't worked out and the line says "layer", even for an
    // unrotated transform.
    if (_logsCalls)
        Log("PushClipRect " + Box(rect) + (axisAlignedOut ? (*axisAlignedOut ? " aligned" : " layer") : " layer"));
}

// Logs the caller's own claim; no clip stack is kept, so a PopClip that doesn't match its push
// shows only when the lines are compared.
void RecordingRenderer::PopClip(bool axisAligned)
{
    if (_logsCalls)
        Log(std::string("PopClip ") + (axisAligned ? "aligned" : "layer"));
}

void RecordingRenderer::PushClipGeometry(const Rect* rect)
{
    if (_logsCalls)
        Log("PushClipGeometry " + Box(rect));
}

// Null or fewer than two points are not dirty, even when no dirty rectangle is set; otherwise,
// without one, the answer is true.
bool RecordingRenderer::IsRectDirty(const PointF* points, uint32_t count)
{
    bool dirty = false;
    if (points && count >= 2) {
        dirty = true;
        if (_hasDirtyRect) {
            // Starting from inverted infinities lets the first point set all four edges.
            float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
            for (uint32_t i = 0; i < count; ++i) {
                // Points are mapped before the box is taken, because the dirty rectangle is in
                // window coordinates. The box spans just the points given: under a 45° rotation,
                // (0,0) and (10,10) alone map to a box with practically no width.
                const PointF p = _transform.TransformPoint(points[i]);
                left = std::min(left, p.x);
                right = std::max(right, p.x);
                top = std::min(top, p.y);
                bottom = std::max(bottom, p.y);
            }
            // The box is rounded outward to whole units, then compared strictly. With a dirty
            // range of 10 to 20, a right edge of 10.2 becomes 11 and counts, while one of exactly
            // 10 only touches and doesn't. A line without width at 15 still counts.
            dirty = std::floor(left) < _dirtyRect.right && std::ceil(right) > _dirtyRect.left &&
                    std::floor(top) < _dirtyRect.bottom && std::ceil(bottom) > _dirtyRect.top;
        }
    }
    if (_logsCalls)
        Log("IsRectDirty " + Points(points, count) + (dirty ? " -> true" : " -> false"));
    return dirty;
}

void RecordingRenderer::DrawMessageBox(StringBuffer text, const Rect* rect)
{
    if (_logsCalls)
        Log("DrawMessageBox " + Text(text.GetText(), text.GetLength()) + " " + Box(rect));
}

void RecordingRenderer::SetOverlayMessage(StringBuffer text)
{
    if (_logsCalls)
        Log("SetOverlayMessage " + Text(text.GetText(), text.GetLength()));
}

void RecordingRenderer::SetRenderFlag(bool on)
{
    // Kept even when logging is off, since GetRenderFlag answers from it.
    _renderFlag = on;
    if (_logsCalls)
        Log(std::string("SetRenderFlag ") + (on ? "true" : "false"));
}

void RecordingRenderer::SetOverlayPattern(FillPattern pattern)
{
    _overlayPattern = pattern;
    if (_logsCalls)
        Log("SetOverlayPattern " + Name(pattern));
}

void RecordingRenderer::SaveSnapshot(const StringBuffer& path)
{
    if (_logsCalls)
        Log("SaveSnapshot " + Text(path.GetText(), path.GetLength()));
}

void RecordingRenderer::DrawToolTip(const char16_t* text, float x, float y, float alpha)
{
    // A view can't be built from a null pointer, as it would look for the terminator, so null text
    // becomes an empty view and is logged as "".
    const std::u16string_view view = text ? std::u16string_view(text) : std::u16string_view();
    if (_logsCalls)
        Log("DrawToolTip " + Text(view.data(), uint32_t(view.size())) + " " + Pt(x, y) + " alpha=" + Num(alpha));
}

PointF RecordingRenderer::PixelsToDips(int32_t x, int32_t y)
{
    return {float(x), float(y)};
}

SizeF RecordingRenderer::PixelSizeToDips(int32_t width, int32_t height)
{
    return {float(width), float(height)};
}

// Truncates toward zero: 1.9 gives 1 and -1.5 gives -1. DipsRectToPixels rounds differently.
PixelPoint RecordingRenderer::DipsToPixels(float x, float y)
{
    return {int32_t(std::trunc(x)), int32_t(std::trunc(y))};
}

RectF RecordingRenderer::PixelRectToDips(const PixelRect* rect)
{
    return rect ? RectF{float(rect->left), float(rect->top), float(rect->right), float(rect->bottom)} : RectF{};
}

PixelRect RecordingRenderer::DipsRectToPixels(const RectF* rect)
{
    if (!rect)
        return {};
    // Rounds outward so that the pixels cover the whole area: edges 1.2 and 3.1 become 1 and 4.
    return {int32_t(std::floor(rect->left)), int32_t(std::floor(rect->top)), int32_t(std::ceil(rect->right)),
            int32_t(std::ceil(rect->bottom))};
}

void RecordingRenderer::UpdateCaretVisibility(uint32_t phase)
{
    if (_logsCalls)
        Log("UpdateCaretVisibility " + std::to_string(phase));
}

// Only logs; the rectangle that IsRectDirty tests against is left as it was.
void RecordingRenderer::InvalidateRect(const RectF* rect)
{
    if (_logsCalls)
        Log("InvalidateRect " + Edges(rect));
}

void RecordingRenderer::SetCaretRect(const RectF* bounds)
{
    if (_logsCalls)
        Log("SetCaretRect " + Edges(bounds));
}

void RecordingRenderer::ShowCaret()
{
    if (_logsCalls)
        Log("ShowCaret");
}

void RecordingRenderer::HideCaret()
{
    if (_logsCalls)
        Log("HideCaret");
}

void RecordingRenderer::SetDebugFlag(uint32_t mask, bool on)
{
    // Touches only the bits in mask: with flags 5, switching off mask 4 leaves 1. The log writes
    // the mask in decimal.
    _debugFlags = on ? (_debugFlags | mask) : (_debugFlags & ~mask);
    if (_logsCalls)
        Log("SetDebugFlag " + std::to_string(mask) + (on ? " on" : " off"));
}

} // namespace TestSupport
