/*
 * Draws, repaints and hit-tests a rectangle whose border may lie inside, across or outside its
 * bounds. GetBorderRect turns the line position into the rectangle to stroke, and drawing and
 * repainting build on it, while the hit tests go by the bounds. The descriptors tie each property
 * to its getter, setter and default, and the constructor starts from those defaults. Setters go
 * through SetShapeProperty, which is told whether the old area needs a repaint as well as the new
 * one. The text variants add a text area to the same repaint and hit rules for derived classes.
 */
#include "DrawingLib/Elements/Rectangle.h"

#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/DrawingHelpers.h"
#include "DrawingLib/Elements/ShapeHelpers.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/IPlayWindow.h"
#include "DrawingLib/IProjectOrFrame.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/IZoomable.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

namespace {

constexpr char16_t WidthHelp[] = u"The width of the border, in pixels. This value is scaled by zooming in the "
                                 u"application and by the Windows DPI setting.";

} // namespace

struct RectangleDescriptors {
    using R = Rectangle;
    using CoordPD = StaticValuePropertyDescriptor<CoordPDTraits>;
    using ColorPD = StaticValuePropertyDescriptor<ColorPDTraits>;

    static inline CoordPD borderWidthPD{
        u"BorderWidth", WidthHelp, u"COMMON", true, true, 1.0f, Members<&R::GetBorderWidth, &R::SetBorderWidth>{}};
    static inline StaticValuePropertyDescriptor<LineStylePDTraits> borderStylePD{
        u"BorderStyle", nullptr, u"COMMON", true, true, LineStyle::Flat,
        Members<&R::GetBorderStyle, &R::SetBorderStyle>{}};
    static inline StaticValuePropertyDescriptor<LinePositionPDTraits> linePositionPD{
        u"LinePosition", nullptr, u"COMMON", true, true, LinePosition::Inside,
        Members<&R::GetLinePosition, &R::SetLinePosition>{}};
    // The colour id is looked up while statics are initialised, so the lookup must not depend on
    // anything set up later in start-up.
    static inline ColorPD borderColorPD{u"BorderColor", nullptr, u"COMMON", true, true,
                                        Element::GetPredefinedColorId(u"Foreground"),
                                        Members<&R::GetBorderColor, &R::SetBorderColor>{}};
    static inline ColorPD fillColorPD{u"FillColor", nullptr, u"COMMON", true, true,
                                      Element::GetPredefinedColorId(u"Background"),
                                      Members<&R::GetFillColor, &R::SetFillColor>{}};
    static inline StaticValuePropertyDescriptor<FillPatternPDTraits> fillPatternPD{
        u"FillPattern", nullptr, u"COMMON", true, true, FillPattern::Solid,
        Members<&R::GetFillPattern, &R::SetFillPattern>{}};
    static inline ColorPD fillPatternColorPD{u"FillPatternColor", nullptr, u"COMMON", true, true,
                                             Element::GetPredefinedColorId(u"Foreground"),
                                             Members<&R::GetFillPatternColor, &R::SetFillPatternColor>{}};
    static inline StaticValuePropertyDescriptor<LightingStylePDTraits> lightingStylePD{
        u"LightingStyle", nullptr, u"COMMON", true, true, LightingStyle::None,
        Members<&R::GetLightingStyle, &R::SetLightingStyle>{}};
    static inline CoordPD cornerRoundRadiusPD{u"CornerRoundRadius", nullptr, u"LAYOUT", true, true, 0.0f,
                                              Members<&R::GetCornerRoundRadius, &R::SetCornerRoundRadius>{}};

    // StaticType is given this array and its size, so a new descriptor becomes one of the type's
    // properties only once it is listed here.
    static inline PropertyDescriptor* const table[] = {&borderWidthPD,  &borderStylePD,      &linePositionPD,
                                                       &borderColorPD,  &fillColorPD,        &fillPatternPD,
                                                       &fillPatternColorPD, &lightingStylePD, &cornerRoundRadiusPD};
};

using D = RectangleDescriptors;

const Type Rectangle::StaticType(u"Rectangle", u"Rectangle", &MovableSizableRectangularElement::StaticType,
                                 [] { return static_cast<Object*>(new Rectangle()); }, D::table, std::size(D::table));

Rectangle::Rectangle()
    : _borderStyle(D::borderStylePD.GetDefaultValue()),
      _fillPattern(D::fillPatternPD.GetDefaultValue()),
      _lightingStyle(D::lightingStylePD.GetDefaultValue()),
      _borderColor(D::borderColorPD.GetDefaultValue()),
      _fillColor(D::fillColorPD.GetDefaultValue()),
      _fillPatternColor(D::fillPatternColorPD.GetDefaultValue()),
      _borderWidth(D::borderWidthPD.GetDefaultValue()),
      _cornerRoundRadius(D::cornerRoundRadiusPD.GetDefaultValue()),
      _linePosition(D::linePositionPD.GetDefaultValue())
{
}

Rect Rectangle::GetBorderRect() const
{
    // d is the total growth of each dimension, half of it on either side. With an inset of 4 it is
    // 0 for Inside, 4 for Centered and 8 for Outside.
    float d = 0;
    switch (_linePosition) {
    case LinePosition::Inside:
        d = 0;
        break;
    case LinePosition::Centered:
        d = GetBorderInset(_borderWidth);
        break;
    case LinePosition::Outside:
        d = 2 * GetBorderInset(_borderWidth);
        break;
    default:
        throw NotImplementedException();
    }
    const Rect b = GetBounds();
    // For bounds at x 10 and 100 wide, d = 8 gives x 6 and width 108, so the inner edge of a
    // stroke 4 wide falls exactly on the bounds. A side no longer than d comes out as 0 instead of
    // growing.
    return {b.x - d / 2, b.y - d / 2, b.width > d ? b.width + d : 0, b.height > d ? b.height + d : 0};
}

void Rectangle::Draw(IRenderer* renderer, const DrawContext& context)
{
    DrawBorderAndFill(renderer, context, _fillColor);
}

void Rectangle::DrawBorderAndFill(IRenderer* renderer, const DrawContext& context, ColorId fillColor) const
{
    DrawBorderAndFill(renderer, context, InteriorFill{fillColor, _fillPattern, _fillPatternColor, _lightingStyle});
}

Rect Rectangle::GetBorderAndFillArea() const
{
    Rect area = GetBounds();
    // The bounds are joined in because the fill is laid out from them, even where GetBorderRect
    // gives a side of 0.
    area.UnionWith(GetBorderRect());
    return area;
}

Rect Rectangle::GetBorderAndFillDirtyArea() const
{
    const Rect area = GetBorderAndFillArea();
    // The margin is added on all four sides, hence twice in the sizes: a reach of 1 turns x 10 and
    // width 100 into x 9 and width 102.
    const float reach = GetUnseenOutlineReach(_borderWidth);
    return {area.x - reach, area.y - reach, area.width + 2 * reach, area.height + 2 * reach};
}

void Rectangle::DrawBorderAndFill(IRenderer* renderer, const DrawContext& context, const InteriorFill& interiorFill) const
{
    const Rect borderRect = GetBorderRect();
    PointF corners[4];
    // The test takes the larger dirty area rather than the border's rectangle, so that a repaint
    // touching only the outer margin is not skipped.
    GetRectCorners(GetBorderAndFillDirtyArea(), corners);
    if (!renderer->IsRectDirty(corners, 4))
        return;
    // No value means that there is no border to draw; the fill below is still considered on its
    // own.
    if (const std::optional<LineColorForDraw> line = GetLineColorForDraw(context, _borderColor, _borderStyle, _borderWidth))
        renderer->DrawRectangle(line->color, line->style, line->width, &borderRect, _cornerRoundRadius);
    const std::optional<FillColorForDraw> fill =
        GetFillColorForDraw(context, interiorFill.color, interiorFill.pattern, interiorFill.patternColor);
    if (!fill)
        return;
    // The fill reaches 0.07 under the inner edge of the border, so no seam shows between them.
    // A border that is not drawn (no width, or one in device pixels, which borders do not take) insets nothing.
    const float shown = GetBorderInset(_borderWidth);
    // With bounds 100 wide and a border of 4, Inside insets by 3.93 and fills a width of 92.14,
    // and Centered insets by 1.93 and fills 96.14. Outside leaves the bounds as they are, since
    // the border begins at their edge. With no border shown, Inside and Centered give -0.07, which
    // grows the fill slightly past the bounds.
    const float inset = _linePosition == LinePosition::Inside     ? shown - 0.07f
                        : _linePosition == LinePosition::Centered ? shown / 2 - 0.07f
                                                                  : 0.0f;
    const Rect b = GetBounds();
    const Rect interior{b.x + inset, b.y + inset, b.width - 2 * inset, b.height - 2 * inset};
    // The intensity is looked up only when a lighting is set; without one it is passed as 0.
    const uint8_t intensity = interiorFill.lighting != LightingStyle::None ? GetLightingIntensity(context) : 0;
    // The corner radius belongs to the outer edge of the border, and the inner edge lies the full
    // border inset further in for every line position. A radius of 10 with an inset of 4 leaves 6
    // for the fill; a radius no larger than the inset gives square corners.
    const float radius = _cornerRoundRadius > shown ? _cornerRoundRadius - shown : 0;
    renderer->FillRectangle(fill->color, interiorFill.lighting, intensity, interiorFill.pattern, fill->patternColor,
                            &interior, radius);
}

void Rectangle::Invalidate()
{
    // Without a colour table it cannot be decided whether the shape shows, and nothing is
    // repainted.
    const ColorTable* table = GetRepaintColorTable(this);
    if (table == nullptr)
        return;
    // Takes neither the border style, the lighting nor the corner radius, so changing one of those
    // does not alter whether a repaint happens.
    if (!ShapeShowsAnything(*this, *table, _borderColor, _borderWidth, _fillColor, _fillPattern, _fillPatternColor))
        return;
    PointF corners[4];
    GetRectCorners(GetBorderRect(), corners);
    InvalidatePolygon(corners, 4, 0);
}

uint32_t Rectangle::HitTest(const IZoomable* hitTransform, const DrawContext& context, float x, float y,
                            float tolerance)
{
    // The Inside geometry whatever LinePosition says; corners count as square.
    if (HitTestOutline(hitTransform, context, _borderColor, _borderWidth, x, y, tolerance))
        return HitOutline;
    // Tested after the outline, so a point within the line's tolerance counts as the outline even
    // when it also lies over the fill.
    if (HitTestFill(hitTransform, context, _borderWidth, _fillColor, _fillPattern, _fillPatternColor, x, y))
        return HitInside;
    return HitNothing;
}

ColorId Rectangle::GetFillColorWithKeyboardInput(const DrawContext& context) const
{
    // The play window comes with the draw context: the renderer is not one.
    const IProjectOrFrame* projectOrFrame = TryGetProjectOrFrame();
    // An element outside a project or frame, or a draw without a play window, fails the null tests
    // and gets the ordinary fill colour.
    if (projectOrFrame != nullptr && projectOrFrame->IsPlaying() && context.playWindow != nullptr &&
        context.playWindow->GetKeyboardInputElement() == this)
        return GetPredefinedColorId(u"KeyboardInputBackground");
    return _fillColor;
}

// Chooses between three areas: shape and text together, the text alone, or none. The shape's part
// includes the fill's bounds as well as the border, and the text may reach beyond both.
void Rectangle::InvalidateWithText(const Rect& textBounds, ColorId textColor, bool hasText)
{
    const ColorTable* table = GetRepaintColorTable(this);
    if (table == nullptr)
        return;
    // A design view greys a transparent text.
    const bool textVisible = hasText && (!IsTransparent(table->GetArgb(textColor)) || IsShownInDesignView(*this));
    // An empty text never widens the repaint, and a transparent one does so only in a design view.
    PointF corners[4];
    if (ShapeShowsAnything(*this, *table, _borderColor, _borderWidth, _fillColor, _fillPattern, _fillPatternColor)) {
        Rect area = GetBorderAndFillArea();
        if (textVisible)
            area.UnionWith(textBounds);
        GetRectCorners(area, corners);
    } else if (textVisible) {
        GetRectCorners(textBounds, corners);
    } else {
        // Neither the shape nor the text shows, so there is nothing to repaint.
        return;
    }
    InvalidatePolygon(corners, 4, 0);
}

uint32_t Rectangle::HitTestWithText(const IZoomable* hitTransform, const DrawContext& context, float x, float y,
                                    float tolerance, const Rect& textBounds, ColorId textColor)
{
    if (HitTestOutline(hitTransform, context, _borderColor, _borderWidth, x, y, tolerance))
        return HitOutline;
    // A text that would not be drawn in this context cannot be hit, and the point falls through to
    // the fill.
    if (GetTextColorForDraw(context, textColor)) {
        PointF corners[4];
        GetRectCorners(textBounds, corners);
        // The text bounds are in the element's own coordinates and the point is in the view's, so
        // the corners go through the root and then through hitTransform. It is called directly
        // here and must not be null. Mapping the corners rather than the point lets a rotated text
        // area be tested as a polygon.
        TransformPointsToRoot(corners, 4);
        hitTransform->DrawingToScreenPoints(corners, corners, 4);
        if (IsPointInPolygon(corners, 4, x, y))
            return 3;
    }
    // The fill comes last because the text usually lies over it; tested earlier, it would hide the
    // text's own result.
    if (HitTestFill(hitTransform, context, _borderWidth, _fillColor, _fillPattern, _fillPatternColor, x, y))
        return HitInside;
    return HitNothing;
}

// These accessors hand out the static descriptors, which all rectangles share, so a caller must
// not delete them or keep per-element state in them.
PropertyDescriptor* Rectangle::GetLineColorPD() { return &D::borderColorPD; }
PropertyDescriptor* Rectangle::GetFillColorPD() { return &D::fillColorPD; }
PropertyDescriptor* Rectangle::GetFillPatternColorPD() { return &D::fillPatternColorPD; }
PropertyDescriptor* Rectangle::GetLinePositionPD() { return &D::linePositionPD; }
PropertyDescriptor* Rectangle::GetLineWidthPD() { return &D::borderWidthPD; }
PropertyDescriptor* Rectangle::GetCornerRadiusPD() { return &D::cornerRoundRadiusPD; }
PropertyDescriptor* Rectangle::GetLineStylePD() { return &D::borderStylePD; }
PropertyDescriptor* Rectangle::GetFillPatternPD() { return &D::fillPatternPD; }
PropertyDescriptor* Rectangle::GetLightingStylePD() { return &D::lightingStylePD; }

// Width, position and colours repaint the old area too: it may be larger, or newly visible.
void Rectangle::SetBorderWidth(float width)
{
    SetShapeProperty(this, ShapeRepaint::BeforeAndAfter, &D::borderWidthPD, _borderWidth, width);
}
// The style affects neither GetBorderRect nor the visibility test in Invalidate, so one repaint
// after the change covers the old look as well.
void Rectangle::SetBorderStyle(LineStyle style)
{
    SetShapeProperty(this, ShapeRepaint::After, &D::borderStylePD, _borderStyle, style);
}
void Rectangle::SetLinePosition(LinePosition position)
{
    SetShapeProperty(this, ShapeRepaint::BeforeAndAfter, &D::linePositionPD, _linePosition, position);
}
void Rectangle::SetBorderColor(ColorId color)
{
    SetShapeProperty(this, ShapeRepaint::BeforeAndAfter, &D::borderColorPD, _borderColor, color);
}
void Rectangle::SetFillColor(ColorId color)
{
    SetShapeProperty(this, ShapeRepaint::BeforeAndAfter, &D::fillColorPD, _fillColor, color);
}
void Rectangle::SetFillPattern(FillPattern pattern)
{
    SetShapeProperty(this, ShapeRepaint::BeforeAndAfter, &D::fillPatternPD, _fillPattern, pattern);
}
void Rectangle::SetFillPatternColor(ColorId color)
{
    SetShapeProperty(this, ShapeRepaint::BeforeAndAfter, &D::fillPatternColorPD, _fillPatternColor, color);
}
// Lighting changes how the fill looks but not how far it reaches, so the old area needs no repaint
// of its own.
void Rectangle::SetLightingStyle(LightingStyle style)
{
    SetShapeProperty(this, ShapeRepaint::After, &D::lightingStylePD, _lightingStyle, style);
}
// Repaints work on square corners, so the area is the same for every radius and one repaint is
// enough.
void Rectangle::SetCornerRoundRadius(float radius)
{
    SetShapeProperty(this, ShapeRepaint::After, &D::cornerRoundRadiusPD, _cornerRoundRadius, radius);
}

} // namespace Drawing
