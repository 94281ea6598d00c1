/*
 * Declares an element whose whole shape follows from a centre, two radii, a begin angle and an arc
 * length. Reads are answered straight from the fields, while writes go through setters that also
 * notify and repaint, so code that changes a field directly would leave the display and listeners
 * behind. Location, centre, ArcEnd and the edges are not stored but computed from those fields.
 * The border and fill fields decide how the two built paths are inset and painted.
 */
#pragma once

#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Elements/ShapeEnums.h"
#include "DrawingLib/PathGeometry.h"

namespace Drawing {

// An ellipse given by its centre and radii; an arc of less than a full turn makes it an open arc, a chord
// or a pie sector. Drawn and hit-tested as path geometries; four of its eight grab handles can be dragged.
class Ellipse : public Element {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    // Must divide 90, so that there is a handle on each end of both axes; the quarter turns are
    // the ones that can be dragged. At 45 there are 360 / 45 = 8 handles, numbered 0 to 7.
    static constexpr uint32_t GrabHandleStepDegrees = 45;

    Ellipse();

    // Older files name the arc "AngleStart" and "AngleLength".
    PropertyDescriptor* GetPropertyDescriptor(std::u16string_view name) const override;

    void Draw(IRenderer* renderer, const DrawContext& context) override;
    // An ellipse shows nothing extra for the lock overlay.
    void DrawLockOverlay(IRenderer*, const DrawContext&) override {}
    void Invalidate() override;
    uint32_t HitTest(const IZoomable* hitTransform, const DrawContext& context, float x, float y,
                     float tolerance) override;

    // Returns the same point as GetCenter, so reading the location and setting it again does not
    // move the ellipse.
    PointF GetLocation() const override { return {_centerX, _centerY}; }
    void SetLocation(float x, float y) override;
    uint32_t GetGrabHandleCount() const override { return 360 / GrabHandleStepDegrees; }
    PointF GetGrabHandlePosition(uint32_t handle) const override;
    bool IsGrabHandleEnabled(uint32_t handle) const override;
    // Changes one radius and keeps the centre. The minimum sizes are ignored, so a radius may
    // become 0 or negative.
    void MoveGrabHandle(uint32_t handle, float x, float y, float minWidth, float minHeight) override;
    PointF GetCenter() const override { return {_centerX, _centerY}; }
    bool CanFlip() const override { return true; }
    bool CanRotate90() const override { return true; }
    void FlipHorizontal(float axisX) override;
    void FlipVertical(float axisY) override;
    void Rotate90(float centerX, float centerY) override;
    bool IsMovable() const override { return true; }
    // The value is a y coordinate: 0 stands for the top edge, 1 for the centre and other numbers
    // for the bottom. The horizontal counterpart takes x coordinates in the same way.
    void SetVerticalEdge(uint32_t which, float value) override;
    void SetHorizontalEdge(uint32_t which, float value) override;
    float GetVerticalEdge(uint32_t which) const override;
    float GetHorizontalEdge(uint32_t which) const override;

    PropertyDescriptor* GetLineColorPD() override;
    PropertyDescriptor* GetFillColorPD() override;
    PropertyDescriptor* GetFillPatternColorPD() override;
    PropertyDescriptor* GetLineWidthPD() override;
    PropertyDescriptor* GetLineStylePD() override;
    PropertyDescriptor* GetFillPatternPD() override;
    PropertyDescriptor* GetLightingStylePD() override;

    float GetBorderWidth() const noexcept { return _borderWidth; }
    void SetBorderWidth(float width);
    LineStyle GetBorderStyle() const noexcept { return _borderStyle; }
    void SetBorderStyle(LineStyle style);
    LinePosition GetLinePosition() const noexcept { return _linePosition; }
    void SetLinePosition(LinePosition position);
    ColorId GetBorderColor() const noexcept { return _borderColor; }
    void SetBorderColor(ColorId color);
    ColorId GetFillColor() const noexcept { return _fillColor; }
    void SetFillColor(ColorId color);
    FillPattern GetFillPattern() const noexcept { return _fillPattern; }
    void SetFillPattern(FillPattern pattern);
    ColorId GetFillPatternColor() const noexcept { return _fillPatternColor; }
    void SetFillPatternColor(ColorId color);
    LightingStyle GetLightingStyle() const noexcept { return _lightingStyle; }
    void SetLightingStyle(LightingStyle style);
    PointF GetCenterVector() const noexcept { return {_centerX, _centerY}; }
    void SetCenterVector(const PointF& center);
    PointF GetRadius() const noexcept { return {_radiusX, _radiusY}; }
    void SetRadius(const PointF& radius);
    float GetCenterX() const noexcept { return _centerX; }
    void SetCenterX(float x);
    float GetCenterY() const noexcept { return _centerY; }
    void SetCenterY(float y);
    float GetRadiusX() const noexcept { return _radiusX; }
    void SetRadiusX(float radius);
    float GetRadiusY() const noexcept { return _radiusY; }
    void SetRadiusY(float radius);
    float GetArcBegin() const noexcept { return _arcBegin; }
    void SetArcBegin(float degrees);
    // Follows both ArcBegin and ArcLength, and may lie above 360 or below 0.
    float GetArcEnd() const noexcept { return _arcBegin + _arcLength; }
    // Keeps the begin and adjusts the length. With begin 30, an end of 120 gives length 90, and an
    // end of 10 gives -20, an arc running counterclockwise. When both ends are to be set, the
    // begin must come first, because moving it later shifts the end.
    void SetArcEnd(float degrees) { SetArcLength(degrees - _arcBegin); }
    float GetArcLength() const noexcept { return _arcLength; }
    void SetArcLength(float degrees);
    ArcCloseStyle GetArcCloseStyle() const noexcept { return _arcCloseStyle; }
    void SetArcCloseStyle(ArcCloseStyle style);
    bool GetOutlineClosed() const noexcept { return _outlineClosed; }
    void SetOutlineClosed(bool closed);

    // The stroke of width lineWidth (what the outline rule yields), and the fill, as path geometries.
    PathGeometry BuildOutlineGeometry(float lineWidth) const;
    PathGeometry BuildFillGeometry() const;
    // The box of everything drawn, caps of a thick border included: the dirty test and the repaint area.
    // Throws NotImplementedException for a LinePosition outside the three.
    Rect GetOuterBox() const;

private:
    // Shared by the outline and the fill, which differ only in the radii and flags they pass.
    PathGeometry BuildArc(float radiusX, float radiusY, bool filled, bool closeToCenter, bool close) const;

    float _centerX;
    float _centerY;
    // A radius may be negative after a handle is dragged across the centre. The sign mirrors the
    // arc, so code that needs a size must take the absolute value.
    float _radiusX;
    float _radiusY;
    // In degrees, clockwise from the rightmost point, and not reduced to a single turn.
    float _arcBegin;
    // Signed degrees from the begin; the sign gives the direction.
    float _arcLength;
    // Concerns the outline only, as the fill is closed in any case.
    bool _outlineClosed;
    // Chooses between a sector and a chord. It has no effect on a full ellipse.
    ArcCloseStyle _arcCloseStyle;
    LineStyle _borderStyle;
    FillPattern _fillPattern;
    LightingStyle _lightingStyle;
    LinePosition _linePosition;
    // The width as set. Drawing and hit testing take the width that GetLineColorForDraw returns,
    // and the fill and outer box take theirs from GetBorderInset.
    float _borderWidth;
    ColorId _borderColor;
    ColorId _fillColor;
    ColorId _fillPatternColor;
};

} // namespace Drawing
