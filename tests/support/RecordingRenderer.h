#pragma once

#include <string>
#include <vector>

#include "DrawingLib/IRenderer.h"

namespace TestSupport {

// A colour as the log lines write it: "#AARRGGBB".
std::string ColorText(uint32_t argb);

// A renderer for logic tests: every call is logged as one readable line ("DrawLine #FF000000 (0,0)-(10,5)
// w=1"), the transform is kept as a real renderer keeps it, and IsRectDirty answers from a dirty rectangle
// in window coordinates (everything is dirty unless one is set).
class RecordingRenderer : public Drawing::IRenderer {
public:
    RecordingRenderer() = default;

    std::vector<std::string> calls;

    // The window rectangle being repainted; IsRectDirty tests the mapped bounding box against it.
    void SetDirtyRect(Drawing::RectF rect);
    // Lines logged since the last call, then forgotten.
    std::vector<std::string> TakeCalls();

    void DrawLineWithEnds(uint32_t color, Drawing::LineStyle style, float width, float x0, float y0,
                          Drawing::CapStyle startCap, float startSize, float x1, float y1, Drawing::CapStyle endCap,
                          float endSize) override;
    void DrawLine(uint32_t color, float x0, float y0, float x1, float y1, float width) override;
    void DrawRectangle(uint32_t color, Drawing::LineStyle style, float width, const Drawing::Rect* rect,
                       float cornerRadius) override;
    void DrawPolyline(uint32_t color, Drawing::LineStyle style, float width, const Drawing::PointF* points,
                      uint32_t count, bool closed, Drawing::CapStyle startCap, float startSize,
                      Drawing::CapStyle endCap, float endSize) override;
    void DrawBezier(uint32_t color, Drawing::LineStyle style, float width, const Drawing::PointF* points,
                    uint32_t count, bool closed) override;
    void FillRectangle(uint32_t color, Drawing::LightingStyle lighting, uint8_t lightingIntensity,
                       Drawing::FillPattern pattern, uint32_t patternColor, const Drawing::Rect* rect,
                       float cornerRadius) override;
    void FillRectangleWithBrush(const Drawing::GradientDescription* gradient, const Drawing::Rect* rect,
                                float cornerRadius) override;
    void FillPath(uint32_t color, uint8_t reserved, Drawing::FillPattern pattern, uint32_t patternColor,
                  const Drawing::PointF* points, uint32_t count) override;
    void FillPolygon(uint32_t color, uint8_t reserved, Drawing::FillPattern pattern, uint32_t patternColor,
                     const Drawing::PointF* points, uint32_t count) override;
    void FillGeometry(const Drawing::PathGeometry& geometry, const Drawing::BrushDescription& brush) override;
    void StrokeGeometry(const Drawing::PathGeometry& geometry, const Drawing::BrushDescription& brush, float width,
                        Drawing::LineStyle style) override;
    void DrawTextLayout(Drawing::ITextLayout* layout, float x, float y, uint32_t color, Drawing::Matrix3x2 transform,
                        const Drawing::Rect* clip, Drawing::HorzAlignment alignment) override;
    void DrawImageFrame(Drawing::IImage* image, uint32_t frameIndex, Drawing::Rect rect, float opacity) override;
    void DrawImage(Drawing::IImage* image, Drawing::Rect rect, float opacity) override;
    void DrawShadow(const Drawing::Rect* rect, float ownerX, float ownerY, Drawing::ShadowStyle style, float radius,
                    uint32_t color) override;
    void GetTransform(Drawing::Matrix3x2* transform) override;
    void SetTransform(const Drawing::Matrix3x2* transform) override;
    void PushTransform(const Drawing::Matrix3x2* transform) override;
    void PushClipRect(const Drawing::Rect* rect, bool* axisAlignedOut) override;
    void PopClip(bool axisAligned) override;
    void PushClipGeometry(const Drawing::Rect* rect) override;
    bool IsRectDirty(const Drawing::PointF* points, uint32_t count) override;
    void DrawMessageBox(Drawing::StringBuffer text, const Drawing::Rect* rect) override;
    void SetOverlayMessage(Drawing::StringBuffer text) override;
    bool GetRenderFlag() override { return _renderFlag; }
    void SetRenderFlag(bool on) override;
    Drawing::FillPattern GetOverlayPattern() override { return _overlayPattern; }
    void SetOverlayPattern(Drawing::FillPattern pattern) override;
    void SaveSnapshot(const Drawing::StringBuffer& path) override;
    Drawing::NativeWindow* GetWindowHandle() override { return nullptr; }
    void DrawToolTip(const char16_t* text, float x, float y, float alpha) override;
    Drawing::PointF PixelsToDips(int32_t x, int32_t y) override;
    Drawing::SizeF PixelSizeToDips(int32_t width, int32_t height) override;
    Drawing::PixelPoint DipsToPixels(float x, float y) override;
    Drawing::RectF PixelRectToDips(const Drawing::PixelRect* rect) override;
    Drawing::PixelRect DipsRectToPixels(const Drawing::RectF* rect) override;
    void UpdateCaretVisibility(uint32_t phase) override;
    void InvalidateRect(const Drawing::RectF* rect) override;
    void SetCaretRect(const Drawing::RectF* bounds) override;
    void ShowCaret() override;
    void HideCaret() override;
    bool IsDebugFlagSet(uint32_t mask) override { return (_debugFlags & mask) != 0; }
    void SetDebugFlag(uint32_t mask, bool on) override;

protected:
    // A renderer that only keeps the transform, clip answers and flags, formatting no lines: the counting
    // renderer draws hundreds of thousands of elements where text would cost more than the drawing.
    explicit RecordingRenderer(bool logsCalls) : _logsCalls(logsCalls) {}

private:
    void Log(std::string line);

    bool _logsCalls = true;

    Drawing::Matrix3x2 _transform;
    bool _hasDirtyRect = false;
    Drawing::RectF _dirtyRect;
    bool _renderFlag = true;
    Drawing::FillPattern _overlayPattern = Drawing::FillPattern::DescendingDiagonalStripes;
    uint32_t _debugFlags = 0;
};

} // namespace TestSupport
