#pragma once

#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Elements/ShapeEnums.h"

namespace Drawing {

// A straight line from P0 to P1 with a cap at each end. Its geometry is its two end points; every way of
// changing them (coordinates, vectors, length and angle, grab handles, moves, flips, rotations, alignment)
// goes through SetEndPoints.
class Line : public Element {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    Line();

    void Draw(IRenderer* renderer, const DrawContext& context) override;
    void DrawLockOverlay(IRenderer*, const DrawContext&) override {}
    void Invalidate() override;
    uint32_t HitTest(const IZoomable* hitTransform, const DrawContext& context, float x, float y,
                     float tolerance) override;

    PointF GetLocation() const override { return {_x0, _y0}; }
    void SetLocation(float x, float y) override;
    uint32_t GetGrabHandleCount() const override { return 2; }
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
    void SetVerticalEdge(uint32_t which, float value) override;
    void SetHorizontalEdge(uint32_t which, float value) override;
    float GetVerticalEdge(uint32_t which) const override;
    float GetHorizontalEdge(uint32_t which) const override;

    PropertyDescriptor* GetLineColorPD() override;
    PropertyDescriptor* GetLineWidthPD() override;
    PropertyDescriptor* GetStartCapStylePD() override;
    PropertyDescriptor* GetEndCapStylePD() override;
    PropertyDescriptor* GetStartCapSizePD() override;
    PropertyDescriptor* GetEndCapSizePD() override;
    PropertyDescriptor* GetLineStylePD() override;

    // The one setter of the geometry: notifications for the changed coordinates and the polar values,
    // with a repaint of the old and the new area.
    void SetEndPoints(float x0, float y0, float x1, float y1);

    float GetX0() const noexcept { return _x0; }
    float GetY0() const noexcept { return _y0; }
    float GetX1() const noexcept { return _x1; }
    float GetY1() const noexcept { return _y1; }
    void SetX0(float v) { SetEndPoints(v, _y0, _x1, _y1); }
    void SetY0(float v) { SetEndPoints(_x0, v, _x1, _y1); }
    void SetX1(float v) { SetEndPoints(_x0, _y0, v, _y1); }
    void SetY1(float v) { SetEndPoints(_x0, _y0, _x1, v); }
    PointF GetP0() const noexcept { return {_x0, _y0}; }
    PointF GetP1() const noexcept { return {_x1, _y1}; }
    void SetP0(const PointF& p) { SetEndPoints(p.x, p.y, _x1, _y1); }
    void SetP1(const PointF& p) { SetEndPoints(_x0, _y0, p.x, p.y); }
    float GetPolarLength() const;
    void SetPolarLength(float length);
    // Degrees clockwise from the right (y grows downwards), -180 to 180.
    float GetPolarAngle() const;
    void SetPolarAngle(float degrees);

    float GetWidth() const noexcept { return _width; }
    void SetWidth(float width);
    ColorId GetColor() const noexcept { return _color; }
    void SetColor(ColorId color);
    LineStyle GetLineStyle() const noexcept { return _lineStyle; }
    void SetLineStyle(LineStyle style);
    CapStyle GetP0CapStyle() const noexcept { return _p0CapStyle; }
    void SetP0CapStyle(CapStyle style);
    float GetP0CapSize() const noexcept { return _p0CapSize; }
    void SetP0CapSize(float size);
    CapStyle GetP1CapStyle() const noexcept { return _p1CapStyle; }
    void SetP1CapStyle(CapStyle style);
    float GetP1CapSize() const noexcept { return _p1CapSize; }
    void SetP1CapSize(float size);

    // The segment widened on each side and lengthened at each end by as much as its stroke and the caps that
    // draw reach, so that caps and arrow heads lie inside: the dirty test and the repaint area.
    void GetOutlineQuad(PointF corners[4]) const;

private:
    float _width;
    float _x0;
    float _y0;
    float _x1;
    float _y1;
    float _p0CapSize;
    float _p1CapSize;
    CapStyle _p0CapStyle;
    CapStyle _p1CapStyle;
    ColorId _color;
    LineStyle _lineStyle;
};

} // namespace Drawing
