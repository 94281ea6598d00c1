#pragma once

#include <cstdint>

#include "DrawingLib/BrushDescription.h"
#include "DrawingLib/CapStyle.h"
#include "DrawingLib/FillPattern.h"
#include "DrawingLib/GradientDescription.h"
#include "DrawingLib/HorzAlignment.h"
#include "DrawingLib/LightingStyle.h"
#include "DrawingLib/LineStyle.h"
#include "DrawingLib/Matrix3x2.h"
#include "DrawingLib/PathGeometry.h"
#include "DrawingLib/PointF.h"
#include "DrawingLib/Rect.h"
#include "DrawingLib/ShadowStyle.h"
#include "DrawingLib/StringBuffer.h"
#include "DrawingLib/WindowCoordinates.h"

namespace Drawing {

class IImage;
class ITextLayout;

// The window a renderer paints, as an opaque handle for the host; null for an offscreen renderer.
struct NativeWindow;

// The abstract drawing surface: every element draws itself through it.
//
// Colours are 0xAARRGGBB with straight alpha. Coordinates are DIPs (1/96 inch) of the caller's local system,
// which the current transform maps to window DIPs; at 96 DPI a window DIP is a pixel.
//
// Stroke widths: DrawLine draws width 0 as a hairline (one device pixel) and a negative width as |width|
// pixels whatever the transform. DrawLineWithEnds keeps a negative width |width| pixels wide when zoomed out
// and lets it grow when zoomed in. DrawRectangle draws nothing for width 0. The other outlines use the
// width as given, a negative one as |width| pixels.
//
// Sunken and Raised bevel rectangle outlines only; elsewhere they draw plain lines. Dashed is dash 6, gap 6,
// in multiples of the width.
//
// Brushes are described as data (BrushDescription) and made inside the renderer, so no caller holds one.
// Text layouts and images are borrowed for the duration of a call. Not destroyed through this interface.
class IRenderer {
public:
    // Strokes.
    virtual void DrawLineWithEnds(uint32_t color, LineStyle style, float width, float x0, float y0,
                                  CapStyle startCap, float startSize, float x1, float y1, CapStyle endCap,
                                  float endSize) = 0;
    virtual void DrawLine(uint32_t color, float x0, float y0, float x1, float y1, float width) = 0;
    // The outline lies inside the rectangle; a corner radius rounds Flat and Dashed outlines.
    virtual void DrawRectangle(uint32_t color, LineStyle style, float width, const Rect* rect,
                               float cornerRadius) = 0;
    // At least two points, round joins; caps only on open polylines.
    virtual void DrawPolyline(uint32_t color, LineStyle style, float width, const PointF* points, uint32_t count,
                              bool closed, CapStyle startCap, float startSize, CapStyle endCap,
                              float endSize) = 0;
    // From points[0] by cubic segments of three points; one point left over is a line, two a quadratic.
    virtual void DrawBezier(uint32_t color, LineStyle style, float width, const PointF* points, uint32_t count,
                            bool closed) = 0;

    // Fills.
    virtual void FillRectangle(uint32_t color, LightingStyle lighting, uint8_t lightingIntensity,
                               FillPattern pattern, uint32_t patternColor, const Rect* rect,
                               float cornerRadius) = 0;
    virtual void FillRectangleWithBrush(const GradientDescription* gradient, const Rect* rect,
                                        float cornerRadius) = 0;
    // A closed Bézier path (points as in DrawBezier), nonzero fill rule.
    virtual void FillPath(uint32_t color, uint8_t reserved, FillPattern pattern, uint32_t patternColor,
                          const PointF* points, uint32_t count) = 0;
    // A closed polygon, even-odd fill rule.
    virtual void FillPolygon(uint32_t color, uint8_t reserved, FillPattern pattern, uint32_t patternColor,
                             const PointF* points, uint32_t count) = 0;
    // Shapes the interface has no operation for (ellipses, arcs). Stroking uses flat caps; the width follows
    // the rule of DrawLine and style Dashed dashes.
    virtual void FillGeometry(const PathGeometry& geometry, const BrushDescription& brush) = 0;
    virtual void StrokeGeometry(const PathGeometry& geometry, const BrushDescription& brush, float width,
                                LineStyle style) = 0;
    // A decimated chart curve in one brush: its highest line, its lowest line (flat strokes of the width) and
    // the band between them, drawn as StrokeGeometry, StrokeGeometry and FillGeometry draw them in turn. A
    // renderer may blend the three in one pass over their pixels.
    virtual void DrawCurveLinesAndBand(const PathGeometry& top, const PathGeometry& bottom, const PathGeometry& band,
                                       const BrushDescription& brush, float width)
    {
        StrokeGeometry(top, brush, width, LineStyle::Flat);
        StrokeGeometry(bottom, brush, width, LineStyle::Flat);
        FillGeometry(band, brush);
    }

    // Text and images.
    virtual void DrawTextLayout(ITextLayout* layout, float x, float y, uint32_t color, Matrix3x2 transform,
                                const Rect* clip, HorzAlignment alignment) = 0;
    virtual void DrawImageFrame(IImage* image, uint32_t frameIndex, Rect rect, float opacity) = 0;
    // An image the renderer made itself (video frames among them), stretched to rect.
    virtual void DrawImage(IImage* image, Rect rect, float opacity) = 0;

    // A blurred band of the colour's RGB, radius wide, beside the rectangle. ownerX and ownerY play no part.
    // The blur's deviation is ShadowBlurDeviation DIPs; it fades out within ShadowBlurReach beyond the band.
    static constexpr float ShadowBlurDeviation = 3;
    static constexpr float ShadowBlurReach = 3 * ShadowBlurDeviation + 1;
    // A wider deviation in device pixels only washes the shadow out, so the blur stops growing there and reads
    // at most ShadowBlurMaxReachPixels past the pixels it shows, whatever the zoom or the radius.
    static constexpr float ShadowBlurMaxDeviationPixels = 64;
    static constexpr float ShadowBlurMaxReachPixels = 3 * ShadowBlurMaxDeviationPixels + 1;
    virtual void DrawShadow(const Rect* rect, float ownerX, float ownerY, ShadowStyle style, float radius,
                            uint32_t color) = 0;

    // Drawing state. PushTransform makes transform × current; no stack is kept, callers restore with
    // SetTransform what GetTransform gave them.
    virtual void GetTransform(Matrix3x2* transform) = 0;
    virtual void SetTransform(const Matrix3x2* transform) = 0;
    virtual void PushTransform(const Matrix3x2* transform) = 0;
    // *axisAlignedOut tells PopClip which kind of clip was pushed; a null one always pushes a layer.
    virtual void PushClipRect(const Rect* rect, bool* axisAlignedOut) = 0;
    // Lets drawing through only outside the rectangle, faintly through the overlay pattern; pop with false.
    virtual void PopClip(bool axisAligned) = 0;
    virtual void PushClipGeometry(const Rect* rect) = 0;
    // Whether the bounding box of the points, mapped through the current transform, touches the region being
    // repainted; false for fewer than two points.
    virtual bool IsRectDirty(const PointF* points, uint32_t count) = 0;

    virtual void DrawMessageBox(StringBuffer text, const Rect* rect) = 0;
    virtual void SetOverlayMessage(StringBuffer text) = 0;
    // "Show Clipped Area"; starts true.
    virtual bool GetRenderFlag() = 0;
    virtual void SetRenderFlag(bool on) = 0;
    // "Clipped Area Brush"; starts as DescendingDiagonalStripes.
    virtual FillPattern GetOverlayPattern() = 0;
    virtual void SetOverlayPattern(FillPattern pattern) = 0;
    // The next painted frame is written to the path as a PNG file.
    virtual void SaveSnapshot(const StringBuffer& path) = 0;

    // Window services.
    virtual NativeWindow* GetWindowHandle() = 0;
    virtual void DrawToolTip(const char16_t* text, float x, float y, float alpha) = 0;
    virtual PointF PixelsToDips(int32_t x, int32_t y) = 0;
    virtual SizeF PixelSizeToDips(int32_t width, int32_t height) = 0;
    // Truncated toward zero.
    virtual PixelPoint DipsToPixels(float x, float y) = 0;
    virtual RectF PixelRectToDips(const PixelRect* rect) = 0;
    // Left and top rounded down, right and bottom up.
    virtual PixelRect DipsRectToPixels(const RectF* rect) = 0;
    virtual void UpdateCaretVisibility(uint32_t phase) = 0;
    // In window DIPs; null for the whole window.
    virtual void InvalidateRect(const RectF* rect) = 0;
    // The caret as a segment from (left, top) to (right, bottom) in window DIPs, in any direction.
    virtual void SetCaretRect(const RectF* bounds) = 0;
    virtual void ShowCaret() = 0;
    virtual void HideCaret() = 0;
    // The debug flags "FPS", "Update Rects" and "Full Clear", as masks.
    static constexpr uint32_t DebugFlagFps = 1;         // the frame rate, in the bottom-right corner
    static constexpr uint32_t DebugFlagUpdateRects = 2; // each paint's dirty rectangles, outlined and tinted
    static constexpr uint32_t DebugFlagFullClear = 4;   // paints unclipped by the dirty region
    virtual bool IsDebugFlagSet(uint32_t mask) = 0;
    virtual void SetDebugFlag(uint32_t mask, bool on) = 0;

protected:
    ~IRenderer() = default;
};

} // namespace Drawing
