#pragma once

#include <cstdint>
#include <vector>

#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Elements/RadarChartPoint.h"

namespace Drawing {

// A capability plot: a closed polygon whose corners lie on rays around a centre, one per point, over an
// optional scale of concentric rings. The chart is picked by its centre alone.
class RadarChart : public Element {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    static constexpr float MarkerRadius = 15.0f;
    // The most scale rings drawn, however large ScaleStep is.
    static constexpr uint32_t MaxScaleRings = 100;
    // Rings are at least this many device pixels apart, so that the rings of one repaint are bounded by the
    // radius seen and, past MaxScaleRings, do not grow with the zoom.
    static constexpr float MinRingSpacingPixels = 8.0f;
    // The most rings drawn for a step over a scale that many device pixels in radius: at most the step,
    // MaxScaleRings and the rings the radius has room for, and at least one.
    static uint32_t ScaleRingCount(uint32_t scaleStep, float deviceRadius);
    // A ring's pen at least this many device pixels wide is filled as the outline of each piece or dash that
    // meets the repaint: Qt's stroker takes seconds over one ring a thousand pixels wide.
    static constexpr float WideRingPixels = 64.0f;
    // Draws one scale ring (Dashed or Flat) where it meets the area being repainted; zoom is the transform's.
    static void DrawScaleRing(IRenderer* renderer, PointF centre, float radius, uint32_t color, float width,
                              LineStyle style, float zoom);

    RadarChart();
    ~RadarChart() override;

    uint32_t GetPointCount() const noexcept { return static_cast<uint32_t>(_points.size()); }
    RadarChartPoint* GetPoint(uint32_t index) const { return _points[index].Get(); }
    // A point of the default angle spreads every angle evenly.
    void InsertPoint(uint32_t index, RadarChartPoint* point);
    // The remaining angles are spread evenly.
    void RemovePoint(uint32_t index);
    PointF GetCorner(const RadarChartPoint& point) const;

    void AttachDataProvider(IDataProvider* provider) override;
    void DetachDataProvider(IDataProvider* provider) override;
    void Draw(IRenderer* renderer, const DrawContext& context) override;
    void DrawLockOverlay(IRenderer*, const DrawContext&) override {}
    void Invalidate() override;
    // While its points are read, the angles are spread once at the end rather than at each point.
    void OnCollectionReadStarting(const PropertyDescriptor* descriptor) override;
    void OnCollectionReadFinished(const PropertyDescriptor* descriptor) override;
    uint32_t HitTest(const IZoomable* hitTransform, const DrawContext& context, float x, float y,
                     float tolerance) override;
    PointF GetLocation() const override { return {_x, _y}; }
    void SetLocation(float x, float y) override;
    uint32_t GetGrabHandleCount() const override { return GetPointCount() + 1; }
    PointF GetGrabHandlePosition(uint32_t handle) const override;
    bool IsGrabHandleEnabled(uint32_t) const override { return true; }
    void MoveGrabHandle(uint32_t handle, float x, float y, float minWidth, float minHeight) override;
    PointF GetCenter() const override { return {_x, _y}; }
    bool IsMovable() const override { return true; }
    void SetVerticalEdge(uint32_t, float) override {}
    void SetHorizontalEdge(uint32_t, float) override {}
    float GetVerticalEdge(uint32_t) const override { return _y; }
    float GetHorizontalEdge(uint32_t) const override { return _x; }

    float GetX() const noexcept { return _x; }
    void SetX(float value);
    float GetY() const noexcept { return _y; }
    void SetY(float value);
    float GetWidth() const noexcept { return _width; }
    void SetWidth(float value);
    LineStyle GetLineStyle() const noexcept { return _lineStyle; }
    void SetLineStyle(LineStyle value);
    ColorId GetLineColor() const noexcept { return _lineColor; }
    void SetLineColor(ColorId value);
    ColorId GetFillColor() const noexcept { return _fillColor; }
    void SetFillColor(ColorId value);
    bool GetShowScale() const noexcept { return _showScale; }
    void SetShowScale(bool value);
    float GetScaleBounds() const noexcept { return _scaleBounds; }
    void SetScaleBounds(float value);
    uint32_t GetScaleStep() const noexcept { return _scaleStep; }
    void SetScaleStep(uint32_t value);
    ColorId GetScaleColor() const noexcept { return _scaleColor; }
    void SetScaleColor(ColorId value);
    LineStyle GetScaleStyle() const noexcept { return _scaleStyle; }
    void SetScaleStyle(LineStyle value);

private:
    friend struct RadarChartDescriptors;

    // Spreads the first count points evenly over the circle, in their order.
    void DistributeAngles(size_t count);

    bool _readingPoints = false;
    // While reading: the points that the last point read at the default angle would have spread, 0 for none.
    size_t _pointsToSpread = 0;
    float _x;
    float _y;
    float _width;
    LineStyle _lineStyle;
    ColorId _lineColor;
    ColorId _fillColor;
    bool _showScale;
    float _scaleBounds;
    uint32_t _scaleStep;
    ColorId _scaleColor;
    LineStyle _scaleStyle;
    std::vector<RefCountedPtr<RadarChartPoint>> _points;
};

} // namespace Drawing
