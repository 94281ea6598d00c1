#pragma once

#include "DrawingLib/Elements/MovableSizableRectangularElement.h"
#include "DrawingLib/Elements/ShapeEnums.h"

namespace Drawing {

// The plain rectangle of a mimic: a border placed inside, on or outside the bounds, a fill with a hatch
// pattern and a lighting, optionally rounded corners. The base of the text boxes.
class Rectangle : public MovableSizableRectangularElement {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    Rectangle();

    void Draw(IRenderer* renderer, const DrawContext& context) override;
    void Invalidate() override;
    uint32_t HitTest(const IZoomable* hitTransform, const DrawContext& context, float x, float y,
                     float tolerance) override;

    PropertyDescriptor* GetLineColorPD() override;
    PropertyDescriptor* GetFillColorPD() override;
    PropertyDescriptor* GetFillPatternColorPD() override;
    PropertyDescriptor* GetLinePositionPD() override;
    PropertyDescriptor* GetLineWidthPD() override;
    PropertyDescriptor* GetCornerRadiusPD() override;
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
    float GetCornerRoundRadius() const noexcept { return _cornerRoundRadius; }
    void SetCornerRoundRadius(float radius);

    // The rectangle the border is stroked inside: the bounds for Inside, grown by half the width for
    // Centered and by the width for Outside. Throws NotImplementedException for any other position.
    Rect GetBorderRect() const;

protected:
    // What the interior is filled with.
    struct InteriorFill {
        ColorId color;
        FillPattern pattern;
        ColorId patternColor;
        LightingStyle lighting;
    };

    // The border, then the fill over it, with the fill colour given (a subclass may substitute its own).
    void DrawBorderAndFill(IRenderer* renderer, const DrawContext& context, ColorId fillColor) const;
    void DrawBorderAndFill(IRenderer* renderer, const DrawContext& context, const InteriorFill& interior) const;
    // As far as the border and the fill draw: the bounds with the border's rectangle, which a border centred on
    // the bounds or outside them grows. The dirty test's, which also holds the design view's outline of a border
    // that shows nothing.
    Rect GetBorderAndFillArea() const;
    Rect GetBorderAndFillDirtyArea() const;

    // The text boxes' shared rules. The fill: "KeyboardInputBackground" while the drawing plays and the
    // context's play window gives this element the keyboard, else FillColor.
    ColorId GetFillColorWithKeyboardInput(const DrawContext& context) const;
    // Repaints the border and fill's area with the text bounds when the border, the fill or flashing shows; the
    // text bounds alone when only the text shows.
    void InvalidateWithText(const Rect& textBounds, ColorId textColor, bool hasText);
    // The outline (1), then the text bounds (3), then the fill (2).
    uint32_t HitTestWithText(const IZoomable* hitTransform, const DrawContext& context, float x, float y,
                             float tolerance, const Rect& textBounds, ColorId textColor);

private:
    LineStyle _borderStyle;
    FillPattern _fillPattern;
    LightingStyle _lightingStyle;
    ColorId _borderColor;
    ColorId _fillColor;
    ColorId _fillPatternColor;
    float _borderWidth;
    float _cornerRoundRadius;
    LinePosition _linePosition;
};

} // namespace Drawing
