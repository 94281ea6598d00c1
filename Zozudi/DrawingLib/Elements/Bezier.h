#pragma once

#include <cstdint>
#include <vector>

#include "DrawingLib/Elements/Element.h"

namespace Drawing {

// A free-form curve of joined cubic Bézier segments in its container's coordinates. The stored points hold
// the first segment whole and, for each further segment, its second control point and end point; the first
// control point of a further segment is the mirror of the previous one through the shared end point, so
// segments always join smoothly. A curve of fewer than two points (a file may hold one) is empty: it draws
// nothing, is never hit and does not move.
class Bezier : public Element {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    Bezier();

    uint32_t GetPointCount() const noexcept { return static_cast<uint32_t>(_points.size()); }
    PointF GetPoint(uint32_t index) const { return _points[index]; }
    // index up to the count; the point goes before it.
    void InsertPoint(uint32_t index, float x, float y);
    // At least 3 points are required.
    void RemovePoint(uint32_t index);
    void SetPoint(uint32_t index, float x, float y);
    // Every control point, the implied ones included; with bounds, their bounding box.
    std::vector<PointF> GetControlPoints(Rect* bounds = nullptr) const;
    // The box the curve's stroke and the design view's outline of it can draw in, in the container's
    // coordinates: the curve's own extent, not its control points', widened by the half width and, where the
    // outline turns a corner, by the miter. What its repaints and dirty test use.
    Rect GetPaintBox() const;
    // The same, of the control points the caller has made already.
    Rect GetPaintBox(const std::vector<PointF>& full) const;

    void Draw(IRenderer* renderer, const DrawContext& context) override;
    void DrawLockOverlay(IRenderer*, const DrawContext&) override {}
    void Invalidate() override;
    uint32_t HitTest(const IZoomable* hitTransform, const DrawContext& context, float x, float y,
                     float tolerance) override;
    PointF GetLocation() const override;
    void SetLocation(float x, float y) override;
    uint32_t GetGrabHandleCount() const override;
    PointF GetGrabHandlePosition(uint32_t handle) const override;
    bool IsGrabHandleEnabled(uint32_t) const override { return true; }
    void MoveGrabHandle(uint32_t handle, float x, float y, float minWidth, float minHeight) override;
    PointF GetCenter() const override;
    bool CanFlip() const override { return true; }
    bool CanRotate90() const override { return true; }
    void FlipHorizontal(float axisX) override;
    void FlipVertical(float axisY) override;
    void Rotate(float centerX, float centerY, float degrees) override;
    void Rotate90(float centerX, float centerY) override { Rotate(centerX, centerY, 90); }
    bool IsMovable() const override { return true; }
    void SetVerticalEdge(uint32_t, float) override {}
    void SetHorizontalEdge(uint32_t, float) override {}
    float GetVerticalEdge(uint32_t) const override { return GetLocation().y; }
    float GetHorizontalEdge(uint32_t) const override { return GetLocation().x; }

    PropertyDescriptor* GetLineColorPD() override;
    PropertyDescriptor* GetFillColorPD() override;
    PropertyDescriptor* GetFillPatternColorPD() override;
    PropertyDescriptor* GetLineWidthPD() override;
    PropertyDescriptor* GetLineStylePD() override;
    PropertyDescriptor* GetFillPatternPD() override;

    LineStyle GetLineStyle() const noexcept { return _lineStyle; }
    void SetLineStyle(LineStyle value);
    FillPattern GetFillPattern() const noexcept { return _fillPattern; }
    void SetFillPattern(FillPattern value);
    ColorId GetLineColor() const noexcept { return _lineColor; }
    void SetLineColor(ColorId value);
    ColorId GetFillColor() const noexcept { return _fillColor; }
    void SetFillColor(ColorId value);
    ColorId GetFillPatternColor() const noexcept { return _fillPatternColor; }
    void SetFillPatternColor(ColorId value);
    float GetWidth() const noexcept { return _width; }
    void SetWidth(float value);
    bool GetClosedOutline() const noexcept { return _closedOutline; }
    void SetClosedOutline(bool value);

    // The stored index of grab handle h (h must not be an implied control point).
    static uint32_t StoredIndexOfHandle(uint32_t handle) { return handle < 4 ? handle : handle - (handle - 1) / 3; }

private:
    friend struct BezierDescriptors;

    bool IsEmpty() const noexcept { return _points.size() < 2; }
    void MovePointBy(uint32_t index, float dx, float dy);
    // Around a change of the points: repaint, notify, change, notify, repaint.
    template <typename Change>
    void ChangePoints(Change change);

    std::vector<PointF> _points;
    LineStyle _lineStyle;
    FillPattern _fillPattern;
    ColorId _lineColor;
    ColorId _fillColor;
    ColorId _fillPatternColor;
    float _width;
    bool _closedOutline;
};

} // namespace Drawing
