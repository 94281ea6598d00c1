#pragma once

#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/RotatableRectangularElement.h"
#include "DrawingLib/FillPattern.h"
#include "DrawingLib/LightingStyle.h"
#include "DrawingLib/LineStyle.h"

namespace Drawing {

// The grouping container of a drawing: a bordered, filled rectangle whose children live in its own
// coordinates (from its top-left corner or its centre), so they move, rotate and are placed with it. It can
// clip them to its inner area. In the editor a locked panel is handled as one unit.
class Panel : public RotatableRectangularElement, public IContainer {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    Panel();
    ~Panel() override;

    void Draw(IRenderer* renderer, const DrawContext& context) override;
    void Invalidate() override;
    using Element::AsContainer;
    IContainer* AsContainer() override { return this; }
    // 1 on a visible border, 2 on a visible fill, otherwise 0: an empty panel lets clicks through.
    uint32_t HitTest(const IZoomable* hitTransform, const DrawContext& context, float x, float y,
                     float tolerance) override;
    void OnBoundsChanging() override { InvalidateChildren(); }
    void OnBoundsChanged() override { InvalidateChildren(); }

    PropertyDescriptor* GetLineColorPD() override;
    PropertyDescriptor* GetFillColorPD() override;
    PropertyDescriptor* GetFillPatternColorPD() override;
    PropertyDescriptor* GetLineWidthPD() override;
    PropertyDescriptor* GetCornerRadiusPD() override;
    PropertyDescriptor* GetLineStylePD() override;
    PropertyDescriptor* GetFillPatternPD() override;
    PropertyDescriptor* GetLightingStylePD() override;

    // IContainer.
    ContainerElement& GetContainerElement() override { return _containerElement; }
    using IContainer::GetContainerElement;
    Element* GetOwnerElement() const override { return const_cast<Panel*>(this); }
    // A translation to the top-left corner, or to the centre with CoordSysPlacement Center.
    Matrix3x2 GetTransform() const override;
    bool GetClipToBounds() const override { return _containerElement.GetClipToBounds(); }
    // The bounds inside a visible border.
    Rect GetClientRect() const override;

    float GetBorderWidth() const noexcept { return _borderWidth; }
    void SetBorderWidth(float value);
    LineStyle GetBorderStyle() const noexcept { return _borderStyle; }
    void SetBorderStyle(LineStyle value);
    ColorId GetBorderColor() const noexcept { return _borderColor; }
    void SetBorderColor(ColorId value);
    ColorId GetFillColor() const noexcept { return _fillColor; }
    void SetFillColor(ColorId value);
    FillPattern GetFillPattern() const noexcept { return _fillPattern; }
    void SetFillPattern(FillPattern value);
    ColorId GetFillPatternColor() const noexcept { return _fillPatternColor; }
    void SetFillPatternColor(ColorId value);
    LightingStyle GetLightingStyle() const noexcept { return _lightingStyle; }
    void SetLightingStyle(LightingStyle value);
    float GetCornerRoundRadius() const noexcept { return _cornerRoundRadius; }
    void SetCornerRoundRadius(float value);
    bool GetLocked() const noexcept { return _locked; }
    void SetLocked(bool value);

private:
    friend struct PanelDescriptors;

    // Whether the border shows: it does unless a play window resolves its colour to full transparency.
    bool IsBorderVisible() const;

    ContainerElement _containerElement;
    float _borderWidth;
    LineStyle _borderStyle;
    ColorId _borderColor;
    ColorId _fillColor;
    FillPattern _fillPattern;
    ColorId _fillPatternColor;
    LightingStyle _lightingStyle;
    float _cornerRoundRadius;
    bool _locked;
};

} // namespace Drawing
