/*
 * Draws, hit-tests and edits an ellipse or a part of one, and describes its properties to generic
 * code. The stored centre, radii and arc angles pass through BuildArc, which yields one path for
 * the outline and one for the fill; Draw and HitTest use the same two paths, so what is seen is
 * what can be hit. Flips, rotation, dragging and edge moves only compute new values and hand them
 * to the setters. These pass the field, its descriptor and a repaint mode to SetShapeProperty, and
 * the area to repaint comes from GetOuterBox.
 */
#include "DrawingLib/Elements/Ellipse.h"

#include <cmath>

#include "DrawingLib/Angles.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/DrawingHelpers.h"
#include "DrawingLib/Elements/ShapeHelpers.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/IZoomable.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/VectorPDTraits.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Elements\\Ellipse");

// One set of descriptors serves all ellipses. Each binds a property name to a getter and setter
// pair, so a write through a descriptor takes the same path as a direct call. The constructor
// reads its defaults from here, which keeps each default in one place.
struct EllipseDescriptors {
    using E = Ellipse;
    using CoordPD = StaticValuePropertyDescriptor<CoordPDTraits>;
    using ColorPD = StaticValuePropertyDescriptor<ColorPDTraits>;
    using VectorPD = StaticValuePropertyDescriptor<VectorPDTraits>;

    static inline CoordPD borderWidthPD{u"BorderWidth",
                                        u"The width of the border, in pixels. This value is scaled by zooming in the "
                                        u"application and by the Windows DPI setting.",
                                        u"COMMON", true, true, 1.0f, Members<&E::GetBorderWidth, &E::SetBorderWidth>{}};
    static inline StaticValuePropertyDescriptor<LineStylePDTraits> borderStylePD{
        u"BorderStyle", nullptr, u"COMMON", true, true, LineStyle::Flat,
        Members<&E::GetBorderStyle, &E::SetBorderStyle>{}};
    static inline StaticValuePropertyDescriptor<LinePositionPDTraits> linePositionPD{
        u"LinePosition", nullptr, u"COMMON", true, true, LinePosition::Inside,
        Members<&E::GetLinePosition, &E::SetLinePosition>{}};
    static inline ColorPD borderColorPD{u"BorderColor", nullptr, u"COMMON", true, true,
                                        Element::GetPredefinedColorId(u"Foreground"),
                                        Members<&E::GetBorderColor, &E::SetBorderColor>{}};
    static inline ColorPD fillColorPD{u"FillColor", nullptr, u"COMMON", true, true,
                                      Element::GetPredefinedColorId(u"Background"),
                                      Members<&E::GetFillColor, &E::SetFillColor>{}};
    static inline StaticValuePropertyDescriptor<FillPatternPDTraits> fillPatternPD{
        u"FillPattern", nullptr, u"COMMON", true, true, FillPattern::Solid,
        Members<&E::GetFillPattern, &E::SetFillPattern>{}};
    static inline ColorPD fillPatternColorPD{u"FillPatternColor", nullptr, u"COMMON", true, true,
                                             Element::GetPredefinedColorId(u"Foreground"),
                                             Members<&E::GetFillPatternColor, &E::SetFillPatternColor>{}};
    static inline StaticValuePropertyDescriptor<LightingStylePDTraits> lightingStylePD{
        u"LightingStyle", nullptr, u"COMMON", true, true, LightingStyle::None,
        Members<&E::GetLightingStyle, &E::SetLightingStyle>{}};
    // Center and Radius are a second view of the fields behind the four single coordinates below.
    // They have neither a category nor a default value.
    static inline VectorPD centerPD{u"Center", nullptr, nullptr, false, false, std::nullopt,
                                    Members<&E::GetCenterVector, &E::SetCenterVector>{}};
    static inline VectorPD radiusPD{u"Radius", nullptr, nullptr, false, false, std::nullopt,
                                    Members<&E::GetRadius, &E::SetRadius>{}};
    static inline CoordPD centerXPD{u"CenterX", nullptr, u"LAYOUT", true, true, std::nullopt,
                                    Members<&E::GetCenterX, &E::SetCenterX>{}};
    static inline CoordPD centerYPD{u"CenterY", nullptr, u"LAYOUT", true, true, std::nullopt,
                                    Members<&E::GetCenterY, &E::SetCenterY>{}};
    static inline CoordPD radiusXPD{u"RadiusX", nullptr, u"LAYOUT", true, true, std::nullopt,
                                    Members<&E::GetRadiusX, &E::SetRadiusX>{}};
    static inline CoordPD radiusYPD{u"RadiusY", nullptr, u"LAYOUT", true, true, std::nullopt,
                                    Members<&E::GetRadiusY, &E::SetRadiusY>{}};
    static inline CoordPD arcBeginPD{u"ArcBegin",
                                     u"For an arc or sector, the angle where the arc begins, measured clockwise in "
                                     u"degrees from the rightmost point.",
                                     u"LAYOUT", true, true, 0.0f, Members<&E::GetArcBegin, &E::SetArcBegin>{}};
    // ArcEnd has no field of its own: it is read as begin plus length and written as a new length.
    // Its default of 360 has to agree with the defaults of the other two, 0 + 360.
    static inline CoordPD arcEndPD{u"ArcEnd",
                                   u"For an arc or sector, the angle where the arc ends, measured clockwise in degrees "
                                   u"from the rightmost point. You can use either ArcLength or ArcEnd.",
                                   u"LAYOUT", true, true, 360.0f, Members<&E::GetArcEnd, &E::SetArcEnd>{}};
    static inline CoordPD arcLengthPD{u"ArcLength",
                                      u"For an arc or sector, the length of the arc, measured clockwise in degrees "
                                      u"starting from ArcBegin. You can use either ArcLength or ArcEnd.",
                                      u"LAYOUT", true, true, 360.0f, Members<&E::GetArcLength, &E::SetArcLength>{}};
    static inline StaticValuePropertyDescriptor<ArcCloseStylePDTraits> arcCloseStylePD{
        u"ArcCloseStyle",
        u"For an arc, specifies whether to close it with a line between the ends of the arc, or with two lines going "
        u"to the center.",
        u"LAYOUT", true, true, ArcCloseStyle::Pie, Members<&E::GetArcCloseStyle, &E::SetArcCloseStyle>{}};
    static inline StaticValuePropertyDescriptor<BoolPDTraits> outlineClosedPD{
        u"OutlineClosed", u"For an arc, specifies whether to close the outline (also see the ArcCloseStyle property).",
        u"LAYOUT", true, true, false, Members<&E::GetOutlineClosed, &E::SetOutlineClosed>{}};

    // This list is what the type object receives, so a new descriptor must be entered here as
    // well. The count is taken with std::size and follows by itself.
    static inline PropertyDescriptor* const table[] = {
        &borderWidthPD, &borderStylePD, &linePositionPD, &borderColorPD, &fillColorPD,     &fillPatternPD,
        &fillPatternColorPD, &lightingStylePD, &centerPD, &radiusPD,  &centerXPD,       &centerYPD,
        &radiusXPD,     &radiusYPD,     &arcBeginPD,     &arcEndPD,      &arcLengthPD,     &arcCloseStylePD,
        &outlineClosedPD};
};

using D = EllipseDescriptors;

// The lambda lets an ellipse be created from its type alone. It returns a bare pointer from new,
// so the caller takes over the object.
const Type Ellipse::StaticType(u"Ellipse", u"Ellipse", &Element::StaticType,
                               [] { return static_cast<Object*>(new Ellipse()); }, D::table, std::size(D::table));

// Centre and radii have no default in their descriptors and start at 0. The fields are set
// directly, not through the setters, so construction sends no notifications and asks for no
// repaint.
Ellipse::Ellipse()
    : _centerX(0),
      _centerY(0),
      _radiusX(0),
      _radiusY(0),
      _arcBegin(D::arcBeginPD.GetDefaultValue()),
      _arcLength(D::arcLengthPD.GetDefaultValue()),
      _outlineClosed(D::outlineClosedPD.GetDefaultValue()),
      _arcCloseStyle(D::arcCloseStylePD.GetDefaultValue()),
      _borderStyle(D::borderStylePD.GetDefaultValue()),
      _fillPattern(D::fillPatternPD.GetDefaultValue()),
      _lightingStyle(D::lightingStylePD.GetDefaultValue()),
      _linePosition(D::linePositionPD.GetDefaultValue()),
      _borderWidth(D::borderWidthPD.GetDefaultValue()),
      _borderColor(D::borderColorPD.GetDefaultValue()),
      _fillColor(D::fillColorPD.GetDefaultValue()),
      _fillPatternColor(D::fillPatternColorPD.GetDefaultValue())
{
}

// The two older names lead to the same descriptors as ArcBegin and ArcLength, so a value stored
// under either name ends up in the same field. Other names are left to Element.
PropertyDescriptor* Ellipse::GetPropertyDescriptor(std::u16string_view name) const
{
    if (name == u"AngleStart")
        return &D::arcBeginPD;
    if (name == u"AngleLength")
        return &D::arcLengthPD;
    return Element::GetPropertyDescriptor(name);
}

// Builds the path for given radii, which callers have already adjusted for the border and which
// may be negative. With closeToCenter the path runs on to the centre, and close then joins it to
// the start, giving a sector; close alone gives a chord. Both callers ask for the centre line only
// together with close.
PathGeometry Ellipse::BuildArc(float rx, float ry, bool filled, bool closeToCenter, bool close) const
{
    PathGeometry geometry;
    // An arc given by its end points cannot make a full turn, since both ends would coincide.
    // Lengths beyond 360 in either direction count as the full ellipse, which is closed whatever
    // the two flags say.
    if (_arcLength <= -360 || _arcLength >= 360) {
        // The full ellipse, as two half turns.
        geometry.BeginFigure({_centerX + rx, _centerY}, filled);
        geometry.AddArc({_centerX - rx, _centerY}, std::fabs(rx), std::fabs(ry), 0, true, false);
        geometry.AddArc({_centerX + rx, _centerY}, std::fabs(rx), std::fabs(ry), 0, true, false);
        geometry.EndFigure(true);
        return geometry;
    }
    // With centre (0, 0), radii 10 and 5, begin 0 and length 90, the arc runs from (10, 0) to (0,
    // 5).
    const float b = _arcBegin * RadiansPerDegree;
    const float e = b + _arcLength * RadiansPerDegree;
    // The angle is applied before the radii stretch the circle, so on unequal radii it is not the
    // angle seen from the centre: 45 degrees with radii 10 and 5 gives about (7.07, 3.54).
    const PointF start{_centerX + std::cos(b) * rx, _centerY + std::sin(b) * ry};
    const PointF end{_centerX + std::cos(e) * rx, _centerY + std::sin(e) * ry};
    // A negative radius mirrors the arc, which turns its direction.
    const int flips = (_arcLength >= 0 ? 1 : 0) + (ry < 0 ? 1 : 0) + (rx < 0 ? 1 : 0);
    // An odd count means clockwise. A positive length with positive radii counts 1; one negative
    // radius makes it 2 and reverses the arc, and two negative radii make it 3, which restores the
    // direction.
    const bool clockwise = flips == 1 || flips == 3;
    // Two arcs of the same direction choice differ in size, so the longer one must be asked for
    // beyond half a turn: a length of 270 needs it, 90 does not. At exactly 180 both are equal and
    // the direction alone decides.
    const bool largeArc = _arcLength < -180 || _arcLength > 180;
    geometry.BeginFigure(start, filled);
    // Only the size of the radii is passed here; their signs are already in the end points and the
    // direction.
    geometry.AddArc(end, std::fabs(rx), std::fabs(ry), 0, clockwise, largeArc);
    if (closeToCenter)
        geometry.AddLine({_centerX, _centerY});
    geometry.EndFigure(close);
    return geometry;
}

// Yields the centre line of the stroke, so the radii move by half the width. With radius 50 and
// width 4, Inside gives 48 and the stroke covers 46 to 50; Outside gives 52 and covers 50 to 54;
// Centered stays at 50.
PathGeometry Ellipse::BuildOutlineGeometry(float w) const
{
    float rx = _radiusX, ry = _radiusY;
    if (_linePosition == LinePosition::Inside) {
        rx -= w / 2;
        ry -= w / 2;
    } else if (_linePosition == LinePosition::Outside) {
        rx += w / 2;
        ry += w / 2;
    }
    // An open outline must not get the line to the centre, so the pie style counts only when the
    // outline is closed.
    const bool pie = _outlineClosed && _arcCloseStyle == ArcCloseStyle::Pie;
    return BuildArc(rx, ry, false, pie, _outlineClosed);
}

// The fill stops at the inner edge of the border: with radius 50 and a shown border of 4 it gets
// 46 for Inside, 48 for Centered and 50 for Outside. It is closed even where the outline is open,
// as a sector or a chord according to the close style.
PathGeometry Ellipse::BuildFillGeometry() const
{
    // A border that is not drawn (no width, or one in device pixels, which borders do not take) insets nothing.
    const float shown = GetBorderInset(_borderWidth);
    float inset = 0;
    if (_linePosition == LinePosition::Inside)
        inset = shown;
    else if (_linePosition == LinePosition::Centered)
        inset = shown / 2;
    return BuildArc(_radiusX - inset, _radiusY - inset, true, _arcCloseStyle == ArcCloseStyle::Pie, true);
}

// Measures the full ellipse even when only an arc is drawn. The box may be larger than needed, but
// changing the arc angles or closing the outline never moves it.
Rect Ellipse::GetOuterBox() const
{
    const float bw = GetBorderInset(_borderWidth);
    // The reach on one axis is the size of the centre line radius plus half the border. The cases
    // below are that sum, split by the sign of the centre line radius.
    const auto extent = [&](float r) {
        switch (_linePosition) {
        case LinePosition::Inside:
            // When the border is thicker than the radius allows, the centre line passes over to
            // the other side. For r = 1 and bw = 4 it lies at -1 and the stroke reaches 3, which
            // is |1 - 4|.
            return r > bw / 2 ? std::fabs(r) : std::fabs(r - bw);
        case LinePosition::Centered:
            return r > 0 ? std::fabs(r + bw / 2) : std::fabs(r - bw / 2);
        case LinePosition::Outside:
            // A negative radius moves towards 0 here: r = -10 and bw = 4 put the centre line at
            // -8, and the stroke reaches 10, which is |r|.
            return r > -bw / 2 ? std::fabs(r + bw) : std::fabs(r);
        }
        throw NotImplementedException();
    };
    const float ex = extent(_radiusX), ey = extent(_radiusY);
    return {_centerX - ex, _centerY - ey, 2 * ex, 2 * ey};
}

// Paints from back to front: fill, glow, border, bevel, then the guide of a selected arc. The fill
// and border helpers return an empty value when there is nothing to paint, and that part is
// skipped.
void Ellipse::Draw(IRenderer* renderer, const DrawContext& context)
{
    const Rect box = GetOuterBox();
    const float reach = GetUnseenOutlineReach(_borderWidth);
    PointF corners[4];
    // The box grows by the reach on each side, so its size grows by twice that: x 10 and width 100
    // with a reach of 1 become 9 and 102.
    GetRectCorners({box.x - reach, box.y - reach, box.width + 2 * reach, box.height + 2 * reach}, corners);
    if (!renderer->IsRectDirty(corners, 4))
        return;
    if (const std::optional<FillColorForDraw> fill = GetFillColorForDraw(context, _fillColor, _fillPattern,
                                                                          _fillPatternColor)) {
        const PathGeometry geometry = BuildFillGeometry();
        // The glow sits inside this branch, so an ellipse without a visible fill shows no lighting
        // either.
        renderer->FillGeometry(geometry, BrushDescription::Patterned(fill->color, _fillPattern, fill->patternColor));
        // Of the lighting styles only the radial glow applies to an ellipse.
        if (_lightingStyle == LightingStyle::Radial)
            renderer->FillGeometry(geometry, BrushDescription::Glow(GetLightingIntensity(context), _centerX, _centerY,
                                                                    _radiusX, _radiusY));
    }
    if (const std::optional<LineColorForDraw> line = GetLineColorForDraw(context, _borderColor, _borderStyle,
                                                                          _borderWidth)) {
        // The width comes from the helper and not from the field, and the same value goes to the
        // path and to the stroke. Otherwise the border would be offset by one width and drawn with
        // another.
        const PathGeometry geometry = BuildOutlineGeometry(line->width);
        // Sunken and Raised are painted in two layers, a plain stroke in the border colour and the
        // bevel over the same path, so the first stroke has to be flat.
        const LineStyle strokeStyle = line->style == LineStyle::Dashed ? LineStyle::Dashed : LineStyle::Flat;
        renderer->StrokeGeometry(geometry, BrushDescription::Solid(line->color), line->width, strokeStyle);
        if (line->style == LineStyle::Sunken || line->style == LineStyle::Raised)
            renderer->StrokeGeometry(geometry,
                                     BrushDescription::Bevel(_centerX, _centerY, _radiusX, _radiusY, line->style),
                                     line->width, LineStyle::Flat);
    }
    // The guide appears only when at least a quarter of the ellipse is missing, in either
    // direction. It uses the plain radii without the border shift, so it passes through the grab
    // handles.
    if (context.selected && _arcLength >= -270 && _arcLength <= 270) {
        // The whole ellipse as a guide, one pixel wide at every zoom.
        PathGeometry guide;
        guide.BeginFigure({_centerX + _radiusX, _centerY}, false);
        guide.AddArc({_centerX - _radiusX, _centerY}, std::fabs(_radiusX), std::fabs(_radiusY), 0, true, false);
        guide.AddArc({_centerX + _radiusX, _centerY}, std::fabs(_radiusX), std::fabs(_radiusY), 0, true, false);
        guide.EndFigure(true);
        const uint32_t grid = ResolveColor(context, GetPredefinedColorId(u"Grid"), false);
        renderer->StrokeGeometry(guide, BrushDescription::Solid(grid), -1, LineStyle::Flat);
    }
}

// Works from the current fields, so a change that alters the box needs a call before it for the
// old area and one after it for the new.
void Ellipse::Invalidate()
{
    const ColorTable* table = GetRepaintColorTable(this);
    if (table == nullptr)
        return;
    // A shape that shows nothing asks for no repaint. A colour change that hides the ellipse must
    // therefore repaint before the new value is stored.
    if (!ShapeShowsAnything(*this, *table, _borderColor, _borderWidth, _fillColor, _fillPattern, _fillPatternColor))
        return;
    PointF corners[4];
    GetRectCorners(GetOuterBox(), corners);
    InvalidatePolygon(corners, 4, 0);
}

// The point is in the space reached by the element's transform to the root followed by the drawing
// transform of hitTransform, which must not be null. The fill is tested first and without
// tolerance, so a point within both fill and outline counts as inside. Parts that would not be
// painted in this context cannot be hit.
uint32_t Ellipse::HitTest(const IZoomable* hitTransform, const DrawContext& context, float x, float y,
                          float tolerance)
{
    const Matrix3x2 transform = GetElementToRootTransform(this) * hitTransform->GetDrawingTransform();
    if (GetFillColorForDraw(context, _fillColor, _fillPattern, _fillPatternColor) &&
        GeometryFillContains(BuildFillGeometry(), transform, x, y))
        return HitInside;
    if (const std::optional<LineColorForDraw> line = GetLineColorForDraw(context, _borderColor, _borderStyle,
                                                                          _borderWidth)) {
        if (GeometryStrokeContains(BuildOutlineGeometry(line->width), transform, line->width, tolerance, x, y))
            return HitOutline;
    }
    return HitNothing;
}

// The location of an ellipse is its centre, not a corner of its box.
void Ellipse::SetLocation(float x, float y)
{
    SetCenterVector({x, y});
}

// Handles are numbered clockwise from the rightmost point: handle 2 is at 90 degrees, the lowest
// point for a positive radius. They follow the plain radii, whatever the border or the arc.
PointF Ellipse::GetGrabHandlePosition(uint32_t handle) const
{
    DRAWING_ASSERT(handle < 360 / GrabHandleStepDegrees, u"grabHandleIndex < 360 / GrabHandleStepDegrees");
    const float a = static_cast<float>(handle * GrabHandleStepDegrees) * RadiansPerDegree;
    return {_centerX + std::cos(a) * _radiusX, _centerY + std::sin(a) * _radiusY};
}

// Handles 0, 2, 4 and 6 pass, as they lie on an axis and so set exactly one radius. The diagonal
// ones have a position but cannot be dragged.
bool Ellipse::IsGrabHandleEnabled(uint32_t handle) const
{
    DRAWING_ASSERT(handle < 360 / GrabHandleStepDegrees, u"grabHandleIndex < 360 / GrabHandleStepDegrees");
    return (handle * GrabHandleStepDegrees) % 90 == 0;
}

// The centre stays in place and the dragged handle sets the radius of its axis. With the centre at
// x = 100, dragging the left handle to 60 gives radius 40; dragging it past the centre to 120
// gives -20, which BuildArc draws mirrored. The two minimum sizes are not used.
void Ellipse::MoveGrabHandle(uint32_t handle, float x, float y, float, float)
{
    const uint32_t degrees = handle * GrabHandleStepDegrees;
    if (handle >= 360 / GrabHandleStepDegrees || degrees % 90 != 0) {
        DRAWING_ASSERT(false, u"(degrees % 90) == 0");
        return;
    }
    float rx = _radiusX, ry = _radiusY;
    switch (degrees) {
    case 0:
        rx = x - _centerX;
        break;
    case 90:
        ry = y - _centerY;
        break;
    case 180:
        rx = _centerX - x;
        break;
    // Only 270 is left here, because the check above lets through nothing but multiples of 90
    // below 360.
    default:
        ry = _centerY - y;
        break;
    }
    SetRadiusX(rx);
    SetRadiusY(ry);
}

// Mirroring turns an angle a into 180 - a, which is the same direction as -a - 180, and reverses
// the arc. An arc from 0 over 90 degrees becomes one from -180 over -90, ending at -270, which is
// again the lowest point.
void Ellipse::FlipHorizontal(float c)
{
    SetCenterX(2 * c - _centerX);
    SetArcBegin(-_arcBegin - 180);
    SetArcLength(-_arcLength);
}

// Mirroring top to bottom negates the angle: an arc from 30 to 120 becomes one from -30 to -120.
void Ellipse::FlipVertical(float c)
{
    SetCenterY(2 * c - _centerY);
    SetArcBegin(-_arcBegin);
    SetArcLength(-_arcLength);
}

// Turns a quarter clockwise about the given point. Centre (30, 20) about (10, 10) goes to (0, 30).
// ArcBegin is not wrapped, so four turns add 360 to it and leave the same picture.
void Ellipse::Rotate90(float cx, float cy)
{
    // Both new coordinates are computed before any setter runs, since each one needs the old value
    // of the other. The x radius is kept aside for the same reason.
    const float x = cx - (_centerY - cy);
    const float y = cy + (_centerX - cx);
    const float rx = _radiusX;
    SetCenterX(x);
    SetCenterY(y);
    SetRadiusX(_radiusY);
    SetRadiusY(rx);
    SetArcBegin(_arcBegin + 90);
}

// Moves the ellipse without resizing it: 0 places the left edge, 1 the centre and other values the
// right edge. With radius 20, placing edge 0 at 5 puts the centre at 25. The border is not
// counted.
void Ellipse::SetHorizontalEdge(uint32_t which, float v)
{
    SetCenterX(which == 0 ? v + _radiusX : which == 1 ? v : v - _radiusX);
}

void Ellipse::SetVerticalEdge(uint32_t which, float v)
{
    SetCenterY(which == 0 ? v + _radiusY : which == 1 ? v : v - _radiusY);
}

// Uses the same numbering as SetHorizontalEdge, so a value read here and set again leaves the
// centre where it was, apart from rounding.
float Ellipse::GetHorizontalEdge(uint32_t which) const
{
    return which == 0 ? _centerX - _radiusX : which == 1 ? _centerX : _centerX + _radiusX;
}

float Ellipse::GetVerticalEdge(uint32_t which) const
{
    return which == 0 ? _centerY - _radiusY : which == 1 ? _centerY : _centerY + _radiusY;
}

// Generic code asks for line properties; an ellipse answers with those of its border.
PropertyDescriptor* Ellipse::GetLineColorPD() { return &D::borderColorPD; }
PropertyDescriptor* Ellipse::GetFillColorPD() { return &D::fillColorPD; }
PropertyDescriptor* Ellipse::GetFillPatternColorPD() { return &D::fillPatternColorPD; }
PropertyDescriptor* Ellipse::GetLineWidthPD() { return &D::borderWidthPD; }
PropertyDescriptor* Ellipse::GetLineStylePD() { return &D::borderStylePD; }
PropertyDescriptor* Ellipse::GetFillPatternPD() { return &D::fillPatternPD; }
PropertyDescriptor* Ellipse::GetLightingStylePD() { return &D::lightingStylePD; }

// The width changes the outer box in some line positions, so both the old and the new area are
// repainted.
void Ellipse::SetBorderWidth(float v)
{
    SetShapeProperty(this, ShapeRepaint::BeforeAndAfter, &D::borderWidthPD, _borderWidth, v);
}
// The style does not enter the outer box, so one repaint after the change covers old and new
// alike.
void Ellipse::SetBorderStyle(LineStyle v)
{
    SetShapeProperty(this, ShapeRepaint::After, &D::borderStylePD, _borderStyle, v);
}
void Ellipse::SetLinePosition(LinePosition v)
{
    SetShapeProperty(this, ShapeRepaint::BeforeAndAfter, &D::linePositionPD, _linePosition, v);
}
// Repainting on both sides matters when the colour hides or reveals the shape, as Invalidate does
// nothing while it is invisible.
void Ellipse::SetBorderColor(ColorId v)
{
    SetShapeProperty(this, ShapeRepaint::BeforeAndAfter, &D::borderColorPD, _borderColor, v);
}
void Ellipse::SetFillColor(ColorId v)
{
    SetShapeProperty(this, ShapeRepaint::BeforeAndAfter, &D::fillColorPD, _fillColor, v);
}
void Ellipse::SetFillPattern(FillPattern v)
{
    SetShapeProperty(this, ShapeRepaint::BeforeAndAfter, &D::fillPatternPD, _fillPattern, v);
}
void Ellipse::SetFillPatternColor(ColorId v)
{
    SetShapeProperty(this, ShapeRepaint::BeforeAndAfter, &D::fillPatternColorPD, _fillPatternColor, v);
}
// Lighting only changes pixels within the fill, so the area is the same before and after.
void Ellipse::SetLightingStyle(LightingStyle v)
{
    SetShapeProperty(this, ShapeRepaint::After, &D::lightingStylePD, _lightingStyle, v);
}
// Both coordinates in one change, so that a move repaints the old and the new area once each.
void Ellipse::SetCenterVector(const PointF& c)
{
    // A NaN counts as a change.
    const bool xChanged = !(c.x == _centerX), yChanged = !(c.y == _centerY);
    if (!xChanged && !yChanged)
        return;
    // The old area is repainted once, with the first changing notification.
    if (xChanged)
        NotifyPropertyChanging(true, &D::centerXPD);
    // Asks for the repaint only if x has not already done so.
    if (yChanged)
        NotifyPropertyChanging(!xChanged, &D::centerYPD);
    // Both fields are stored before the first changed notification, so a listener sees the final
    // centre and never a mix of old and new.
    _centerX = c.x;
    _centerY = c.y;
    if (yChanged)
        OnPropertyChanged(EventArgs{&D::centerYPD, -1, -1});
    if (xChanged)
        OnPropertyChanged(EventArgs{&D::centerXPD, -1, -1});
    // The fields now hold the new centre, so this covers the area moved to.
    Invalidate();
}
// Unlike the centre, the radii change one after the other, as two separate property changes.
void Ellipse::SetRadius(const PointF& r)
{
    SetRadiusX(r.x);
    SetRadiusY(r.y);
}
void Ellipse::SetCenterX(float v) { SetShapeProperty(this, ShapeRepaint::BeforeAndAfter, &D::centerXPD, _centerX, v); }
void Ellipse::SetCenterY(float v) { SetShapeProperty(this, ShapeRepaint::BeforeAndAfter, &D::centerYPD, _centerY, v); }
void Ellipse::SetRadiusX(float v) { SetShapeProperty(this, ShapeRepaint::BeforeAndAfter, &D::radiusXPD, _radiusX, v); }
void Ellipse::SetRadiusY(float v) { SetShapeProperty(this, ShapeRepaint::BeforeAndAfter, &D::radiusYPD, _radiusY, v); }
// The length is kept, so the whole arc turns: with length 90, moving the begin from 0 to 30 moves
// the end from 90 to 120.
void Ellipse::SetArcBegin(float v)
{
    SetShapeProperty(this, ShapeRepaint::BeforeAndAfter, &D::arcBeginPD, _arcBegin, v);
}
// The value is stored as given, without a limit. A negative length runs counterclockwise, and
// BuildArc treats 360 or more as the full ellipse.
void Ellipse::SetArcLength(float v)
{
    SetShapeProperty(this, ShapeRepaint::BeforeAndAfter, &D::arcLengthPD, _arcLength, v);
}
void Ellipse::SetArcCloseStyle(ArcCloseStyle v)
{
    SetShapeProperty(this, ShapeRepaint::BeforeAndAfter, &D::arcCloseStylePD, _arcCloseStyle, v);
}
// The added lines stay within the box of the full ellipse, so a repaint after the change is
// enough.
void Ellipse::SetOutlineClosed(bool v)
{
    SetShapeProperty(this, ShapeRepaint::After, &D::outlineClosedPD, _outlineClosed, v);
}

} // namespace Drawing
