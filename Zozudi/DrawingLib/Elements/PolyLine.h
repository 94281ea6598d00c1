#pragma once

#include <vector>

#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Elements/Point.h"
#include "DrawingLib/Elements/ShapeEnums.h"
#include "DrawingLib/RefCountedPtr.h"

namespace Drawing {

class ObjectCollectionPropertyDescriptor;

// Straight segments through an ordered list of points, open with a cap at each end or closed, its
// interior filled. Editing never takes it below two points; with fewer it draws, hits and repaints nothing.
class PolyLine : public Element {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    PolyLine();
    // Releases every point.
    ~PolyLine() override;

    // The points' bindings first, then the polyline's own.
    void AttachDataProvider(IDataProvider* provider) override;
    void DetachDataProvider(IDataProvider* provider) override;

    void Draw(IRenderer* renderer, const DrawContext& context) override;
    void DrawLockOverlay(IRenderer*, const DrawContext&) override {}
    void Invalidate() override;
    uint32_t HitTest(const IZoomable* hitTransform, const DrawContext& context, float x, float y,
                     float tolerance) override;

    PointF GetLocation() const override;
    void SetLocation(float x, float y) override;
    uint32_t GetGrabHandleCount() const override { return static_cast<uint32_t>(_points.size()); }
    PointF GetGrabHandlePosition(uint32_t handle) const override;
    bool IsGrabHandleEnabled(uint32_t) const override { return true; }
    void MoveGrabHandle(uint32_t handle, float x, float y, float minWidth, float minHeight) override;
    void InsertGrabHandle(uint32_t handle, float x, float y) override;
    void RemoveGrabHandle(uint32_t handle) override;
    PointF GetCenter() const override;
    bool CanFlip() const override { return true; }
    bool CanRotate90() const override { return true; }
    void FlipHorizontal(float axisX) override;
    void FlipVertical(float axisY) override;
    void Rotate(float centerX, float centerY, float degrees) override;
    void Rotate90(float centerX, float centerY) override { Rotate(centerX, centerY, 90); }
    bool IsMovable() const override { return true; }
    // The align commands never move a polyline; it answers its first point.
    void SetVerticalEdge(uint32_t, float) override {}
    void SetHorizontalEdge(uint32_t, float) override {}
    float GetVerticalEdge(uint32_t which) const override;
    float GetHorizontalEdge(uint32_t which) const override;

    PropertyDescriptor* GetLineColorPD() override;
    PropertyDescriptor* GetFillColorPD() override;
    PropertyDescriptor* GetFillPatternColorPD() override;
    PropertyDescriptor* GetLineWidthPD() override;
    PropertyDescriptor* GetLineStylePD() override;
    PropertyDescriptor* GetFillPatternPD() override;

    static ObjectCollectionPropertyDescriptor& GetPointsPD();

    // A point whose X or Y is NaN is placed first: between the point at index and the next, or half a
    // segment beyond the last or before the first, rounded up to whole numbers.
    void InsertPoint(uint32_t index, Point* point);
    void AddPoint(float x, float y);
    void RemovePoint(uint32_t index);
    void SetPoint(uint32_t index, float x, float y);
    uint32_t GetPointCount() const noexcept { return static_cast<uint32_t>(_points.size()); }
    Point* GetPoint(uint32_t index) const { return _points[index].Get(); }

    float GetWidth() const noexcept { return _width; }
    void SetWidth(float width);
    ColorId GetLineColor() const noexcept { return _lineColor; }
    void SetLineColor(ColorId color);
    LineStyle GetLineStyle() const noexcept { return _lineStyle; }
    void SetLineStyle(LineStyle style);
    bool GetClosedOutline() const noexcept { return _closedOutline; }
    void SetClosedOutline(bool closed);
    ColorId GetFillColor() const noexcept { return _fillColor; }
    void SetFillColor(ColorId color);
    FillPattern GetFillPattern() const noexcept { return _fillPattern; }
    void SetFillPattern(FillPattern pattern);
    ColorId GetFillPatternColor() const noexcept { return _fillPatternColor; }
    void SetFillPatternColor(ColorId color);
    CapStyle GetBeginCapStyle() const noexcept { return _beginCapStyle; }
    void SetBeginCapStyle(CapStyle style);
    float GetBeginCapSize() const noexcept { return _beginCapSize; }
    void SetBeginCapSize(float size);
    CapStyle GetEndCapStyle() const noexcept { return _endCapStyle; }
    void SetEndCapStyle(CapStyle style);
    float GetEndCapSize() const noexcept { return _endCapSize; }
    void SetEndCapSize(float size);

    // How far line, joins and caps reach beyond the points: the margin of the dirty test and the repaint.
    float GetPaintMargin() const;

private:
    std::vector<PointF> CopyPoints() const;

    std::vector<RefCountedPtr<Point>> _points;
    // While the shape moves as a whole, which repaints its old and new areas: each point would repaint the
    // shape before and after it moves.
    bool _pointRepaintsHeld = false;
    ColorId _lineColor;
    ColorId _fillColor;
    ColorId _fillPatternColor;
    float _width;
    bool _closedOutline;
    FillPattern _fillPattern;
    LineStyle _lineStyle;
    float _beginCapSize;
    float _endCapSize;
    CapStyle _beginCapStyle;
    CapStyle _endCapStyle;
};

} // namespace Drawing
