#pragma once

#include <cstdint>

#include "support/RecordingRenderer.h"

namespace TestSupport {

// What a drawing hands its renderer, counted rather than recorded.
struct DrawCost {
    uint64_t calls = 0;  // primitives handed over
    uint64_t points = 0; // their vertices
    double pixels = 0;   // the device area of each primitive's bounds within the window, summed
};

// A renderer that counts every primitive and the device pixels its bounds cover in the window, and formats
// nothing: cheap enough to draw a whole element budget under the sanitizers. The window is also the dirty
// rectangle. A shadow's blur reads beyond what it shows, so its band counts up to the blur's greatest reach
// past the window.
class CountingRenderer : public RecordingRenderer {
public:
    CountingRenderer(float windowWidth, float windowHeight);

    DrawCost cost;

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

private:
    void Count(const Drawing::PointF* points, uint32_t count, float margin, double reachPixels = 0);
    void CountRect(const Drawing::Rect* rect, float margin, double reachPixels = 0);
    void CountGeometry(const Drawing::PathGeometry& geometry, float margin);

    float _windowWidth, _windowHeight;
};

} // namespace TestSupport
