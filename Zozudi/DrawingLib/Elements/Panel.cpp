/*
 * Draws a bordered, filled rectangle that holds child elements, and handles its property table,
 * repainting and hit testing. The descriptors carry the property names and defaults: the
 * constructor fills the fields from them, and the setters pass the same descriptors to the shared
 * set helpers. The container side lives in the member _containerElement, which supplies the clip
 * flag and the placement of the origin, while the panel computes the child transform and the
 * client rectangle. Colours are kept as ids and resolved through a colour table, so whether the
 * border counts as visible depends on that table.
 */
#include "DrawingLib/Elements/Panel.h"

#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/ShapeHelpers.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

// The descriptors are defined ahead of Panel::StaticType, so they are initialized before the type
// that refers to them. Keep that order when moving code.
struct PanelDescriptors {
    using E = Panel;
    using ColorPD = StaticValuePropertyDescriptor<ColorPDTraits>;
    using CoordPD = StaticValuePropertyDescriptor<CoordPDTraits>;

    static constexpr const char16_t* Common = u"COMMON";

    // The second flag after the category decides whether the value is saved with the drawing;
    // lockedPD below is the one that passes false.
    static inline CoordPD borderWidthPD{u"BorderWidth",
                                        u"The width of the border, in pixels. This value is scaled by zooming in "
                                        u"the application and by the Windows DPI setting.",
                                        Common, true, true, 3.0f, Members<&E::GetBorderWidth, &E::SetBorderWidth>{}};
    static inline StaticValuePropertyDescriptor<LineStylePDTraits> borderStylePD{
        u"BorderStyle", nullptr, Common, true, true, LineStyle::Raised,
        Members<&E::GetBorderStyle, &E::SetBorderStyle>{}};
    // The default colour id is looked up by name during static initialization, so
    // GetPredefinedColorId has to work that early. The fill below starts with the same id.
    static inline ColorPD borderColorPD{u"BorderColor", nullptr, Common, true, true,
                                        Element::GetPredefinedColorId(u"PanelFace"),
                                        Members<&E::GetBorderColor, &E::SetBorderColor>{}};
    static inline ColorPD fillColorPD{u"FillColor", nullptr, Common, true, true,
                                      Element::GetPredefinedColorId(u"PanelFace"),
                                      Members<&E::GetFillColor, &E::SetFillColor>{}};
    static inline StaticValuePropertyDescriptor<FillPatternPDTraits> fillPatternPD{
        u"FillPattern", nullptr, Common, true, true, FillPattern::Solid,
        Members<&E::GetFillPattern, &E::SetFillPattern>{}};
    static inline ColorPD fillPatternColorPD{u"FillPatternColor", nullptr, Common, true, true,
                                             Element::GetPredefinedColorId(u"Foreground"),
                                             Members<&E::GetFillPatternColor, &E::SetFillPatternColor>{}};
    static inline StaticValuePropertyDescriptor<LightingStylePDTraits> lightingStylePD{
        u"LightingStyle", nullptr, Common, true, true, LightingStyle::None,
        Members<&E::GetLightingStyle, &E::SetLightingStyle>{}};
    static inline CoordPD cornerRoundRadiusPD{u"CornerRoundRadius", nullptr, u"LAYOUT", true, true, 0.0f,
                                              Members<&E::GetCornerRoundRadius, &E::SetCornerRoundRadius>{}};
    // Not saved: every panel is locked again when its drawing is read.
    static inline StaticValuePropertyDescriptor<BoolPDTraits> lockedPD{
        u"Locked", nullptr, Common, true, false, true, Members<&E::GetLocked, &E::SetLocked>{}};

    // Returns a reference to the array itself: a plain auto would decay to a pointer, and
    // std::size in the StaticType definition would no longer compile. The table is built on the
    // first call and shared by later ones.
    static auto& Table()
    {
        static PropertyDescriptor* const table[] = {&ContainerElement::GetChildrenPD(),
                                                    &ContainerElement::GetGridSpacingPD(),
                                                    &ContainerElement::GetClipToBoundsPD(),
                                                    &ContainerElement::GetCoordSysPlacementPD(),
                                                    &borderWidthPD,
                                                    &borderStylePD,
                                                    &borderColorPD,
                                                    &fillColorPD,
                                                    &fillPatternPD,
                                                    &fillPatternColorPD,
                                                    &lightingStylePD,
                                                    &ContainerElement::GetPermissionLevelRequestedPD(),
                                                    &ContainerElement::GetUserActionPasswordTimeoutPD(),
                                                    &cornerRoundRadiusPD,
                                                    &lockedPD};
        return table;
    }
};

using D = PanelDescriptors;

// Factory handed to StaticType, which lets a panel be created from its type alone.
static Object* CreatePanel()
{
    return new Panel();
}

// Both calls to Table() yield the same array, so the pointer and the count cannot disagree when a
// property is added.
const Type Panel::StaticType(u"Panel", u"Panel", &RotatableRectangularElement::StaticType, &CreatePanel, D::Table(),
                             std::size(D::Table()));

Panel::Panel()
    : _containerElement(this),
      _borderWidth(D::borderWidthPD.GetDefaultValue()),
      _borderStyle(D::borderStylePD.GetDefaultValue()),
      _borderColor(D::borderColorPD.GetDefaultValue()),
      _fillColor(D::fillColorPD.GetDefaultValue()),
      _fillPattern(D::fillPatternPD.GetDefaultValue()),
      _fillPatternColor(D::fillPatternColorPD.GetDefaultValue()),
      _lightingStyle(D::lightingStylePD.GetDefaultValue()),
      _cornerRoundRadius(D::cornerRoundRadiusPD.GetDefaultValue()),
      _locked(D::lockedPD.GetDefaultValue())
{
}

Panel::~Panel() = default;

// These accessors map general shape terms to the panel's own properties, with "line" meaning the
// border. They return pointers to static descriptors, which the caller must not delete.
PropertyDescriptor* Panel::GetLineColorPD() { return &D::borderColorPD; }
PropertyDescriptor* Panel::GetFillColorPD() { return &D::fillColorPD; }
PropertyDescriptor* Panel::GetFillPatternColorPD() { return &D::fillPatternColorPD; }
PropertyDescriptor* Panel::GetLineWidthPD() { return &D::borderWidthPD; }
PropertyDescriptor* Panel::GetCornerRadiusPD() { return &D::cornerRoundRadiusPD; }
PropertyDescriptor* Panel::GetLineStylePD() { return &D::borderStylePD; }
PropertyDescriptor* Panel::GetFillPatternPD() { return &D::fillPatternPD; }
PropertyDescriptor* Panel::GetLightingStylePD() { return &D::lightingStylePD; }

// Places the origin of the children's coordinates. For a panel at (10, 20) sized 100 by 60, Center
// gives (60, 50) and any other placement gives (10, 20). The border width plays no part here,
// although it does shrink the client rectangle.
Matrix3x2 Panel::GetTransform() const
{
    if (_containerElement.GetCoordSysPlacement() == CoordSysPlacement::Center)
        return Matrix3x2::Translation(GetX() + GetWidth() / 2, GetY() + GetHeight() / 2);
    return Matrix3x2::Translation(GetX(), GetY());
}

bool Panel::IsBorderVisible() const
{
    const ColorTable* table = GetRepaintColorTable(this);
    // Without a colour table the border counts as visible, so the client rectangle stays inset by
    // the border width.
    return table == nullptr || !IsTransparent(table->GetArgb(_borderColor));
}

Rect Panel::GetClientRect() const
{
    const Rect b = GetBounds();
    // A border that has no width or is transparent takes no room, so the client area is the full
    // bounds. The negated comparison also sends a NaN width this way.
    if (!(_borderWidth > 0) || !IsBorderVisible())
        return b;
    // The border is taken off on both sides: bounds of 100 by 60 with a border of 3 leave 94 by
    // 54, shifted by 3 in each direction.
    return {b.x + _borderWidth, b.y + _borderWidth, b.width - 2 * _borderWidth, b.height - 2 * _borderWidth};
}

void Panel::Draw(IRenderer* renderer, const DrawContext& context)
{
    const Rect b = GetBounds();
    PointF corners[4];
    GetRectCorners(b, corners);
    // Skips the border and fill work when the panel's outline does not touch the area being
    // repainted.
    if (!renderer->IsRectDirty(corners, 4))
        return;
    // An empty result means there is no border to draw; the fill below is still attempted.
    if (const std::optional<LineColorForDraw> line = GetLineColorForDraw(context, _borderColor, _borderStyle, _borderWidth))
        renderer->DrawRectangle(line->color, line->style, line->width, &b, _cornerRoundRadius);
    DrawFill(renderer, context, _borderWidth, _fillColor, _fillPattern, _fillPatternColor, _lightingStyle,
             _cornerRoundRadius);
}

// With clipping on, one polygon covers panel and children alike. Otherwise the children are
// invalidated separately, since they may lie outside the panel's bounds.
void Panel::Invalidate()
{
    const ColorTable* table = GetRepaintColorTable(this);
    if (table == nullptr)
        return;
    PointF corners[4];
    GetRectCorners(GetBounds(), corners);
    if (_containerElement.GetClipToBounds()) {
        // The children cannot reach beyond the panel.
        InvalidatePolygon(corners, 4, 0);
        return;
    }
    // Has to come before the visibility check: a panel that shows nothing itself can still hold
    // visible children.
    InvalidateChildren();
    // An invisible panel paints nothing of its own.
    if (!ShapeShowsAnything(*this, *table, _borderColor, _borderWidth, _fillColor, _fillPattern, _fillPatternColor))
        return;
    InvalidatePolygon(corners, 4, 0);
}

// The outline is tested first, so a point matching both border and fill reports HitOutline. The
// tolerance widens only the outline test.
uint32_t Panel::HitTest(const IZoomable* hitTransform, const DrawContext& context, float x, float y, float tolerance)
{
    if (HitTestOutline(hitTransform, context, _borderColor, _borderWidth, x, y, tolerance))
        return HitOutline;
    if (HitTestFill(hitTransform, context, _borderWidth, _fillColor, _fillPattern, _fillPatternColor, x, y))
        return HitInside;
    return HitNothing;
}

// Border and fill may have shown more, or less, than they will: both areas repaint, children included.
void Panel::SetBorderWidth(float value) { SetLayoutValue(D::borderWidthPD, _borderWidth, value); }
// The border colour affects layout as well: making a border of width 3 transparent widens the
// client area of a 100 wide panel from 94 to 100.
void Panel::SetBorderColor(ColorId value) { SetLayoutValue(D::borderColorPD, _borderColor, value); }
void Panel::SetFillColor(ColorId value) { SetLayoutValue(D::fillColorPD, _fillColor, value); }
void Panel::SetFillPattern(FillPattern value) { SetLayoutValue(D::fillPatternPD, _fillPattern, value); }
void Panel::SetFillPatternColor(ColorId value) { SetLayoutValue(D::fillPatternColorPD, _fillPatternColor, value); }
// This setter and the three below use the simpler helper, because neither GetClientRect nor the
// visibility check in Invalidate reads their values.
void Panel::SetBorderStyle(LineStyle value) { SetAndInvalidate(D::borderStylePD, _borderStyle, value); }
void Panel::SetLightingStyle(LightingStyle value) { SetAndInvalidate(D::lightingStylePD, _lightingStyle, value); }
void Panel::SetCornerRoundRadius(float value) { SetAndInvalidate(D::cornerRoundRadiusPD, _cornerRoundRadius, value); }
void Panel::SetLocked(bool value) { SetAndInvalidate(D::lockedPD, _locked, value); }

} // namespace Drawing
