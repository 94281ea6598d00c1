/*
 * Draws a straight line with a cap at each end, and stores nothing of its shape but the two end
 * points. Moves, flips, turns, handle drags and the polar setters work out new end points and hand
 * them to SetEndPoints, which notifies and repaints around the store. GetOutlineQuad turns the
 * points, width and caps into a tilted rectangle that both the dirty test in Draw and the repaint
 * in Invalidate use, so a cap that reaches further has to be counted there. Draw and HitTest
 * resolve colour and width through the same helper, so a line that has nothing to draw cannot be
 * hit either.
 */
#include "DrawingLib/Elements/Line.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "DrawingLib/Angles.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/DrawingHelpers.h"
#include "DrawingLib/Elements/ShapeHelpers.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/VectorPDTraits.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Elements\\Line");

// The constructor takes its starting values from these descriptors and the setters notify with
// them, so a default is written in one place. Coordinates and polar values pass std::nullopt: they
// have no default to compare with or to read.
struct LineDescriptors {
    using L = Line;
    using CoordPD = StaticValuePropertyDescriptor<CoordPDTraits>;
    using VectorPD = StaticValuePropertyDescriptor<VectorPDTraits>;
    using CapStylePD = StaticValuePropertyDescriptor<CapStylePDTraits>;

    static inline CoordPD widthPD{u"Width",
                                  u"The width of the line, in pixels. This value is scaled by zooming in the "
                                  u"application and by the Windows DPI setting.",
                                  u"COMMON", true, true, 1.0f, Members<&L::GetWidth, &L::SetWidth>{}};
    static inline StaticValuePropertyDescriptor<ColorPDTraits> colorPD{
        u"Color", nullptr, u"COMMON", true, true, Element::GetPredefinedColorId(u"Foreground"),
        Members<&L::GetColor, &L::SetColor>{}};
    static inline StaticValuePropertyDescriptor<LineStylePDTraits> lineStylePD{
        u"LineStyle", nullptr, u"COMMON", true, true, LineStyle::Flat, Members<&L::GetLineStyle, &L::SetLineStyle>{}};
    static inline VectorPD p0PD{u"P0", nullptr, u"COMMON", false, false, std::nullopt, Members<&L::GetP0, &L::SetP0>{}};
    static inline VectorPD p1PD{u"P1", nullptr, u"COMMON", false, false, std::nullopt, Members<&L::GetP1, &L::SetP1>{}};
    static inline CoordPD x0PD{u"X0", u"The X coordinate of the start of the line.", u"COMMON", true, true,
                               std::nullopt, Members<&L::GetX0, &L::SetX0>{}};
    static inline CoordPD y0PD{u"Y0", u"The Y coordinate of the start of the line.", u"COMMON", true, true,
                               std::nullopt, Members<&L::GetY0, &L::SetY0>{}};
    static inline CoordPD x1PD{u"X1",
                               u"The X coordinate of the end of the line. You can either use X1/Y1, or "
                               u"PolarLength/PolarAngle.",
                               u"COMMON", true, true, std::nullopt, Members<&L::GetX1, &L::SetX1>{}};
    static inline CoordPD y1PD{u"Y1",
                               u"The Y coordinate of the end of the line. You can either use X1/Y1, or "
                               u"PolarLength/PolarAngle.",
                               u"COMMON", true, true, std::nullopt, Members<&L::GetY1, &L::SetY1>{}};
    // Length and angle have no field of their own. Their getters compute them from the end points,
    // and their setters move P1 while P0 stays.
    static inline CoordPD polarLengthPD{u"PolarLength",
                                        u"The length of the line. You can either use X1/Y1, or "
                                        u"PolarLength/PolarAngle.",
                                        u"COMMON", true, false, std::nullopt,
                                        Members<&L::GetPolarLength, &L::SetPolarLength>{}};
    static inline CoordPD polarAnglePD{u"PolarAngle",
                                       u"The angle of the line in degrees, measure clockwise from the right. You can "
                                       u"either use X1/Y1, or PolarLength/PolarAngle.",
                                       u"COMMON", true, false, std::nullopt,
                                       Members<&L::GetPolarAngle, &L::SetPolarAngle>{}};
    static inline CapStylePD p0CapStylePD{u"P0CapStyle", nullptr, u"COMMON", true, true, CapStyle::Flat,
                                          Members<&L::GetP0CapStyle, &L::SetP0CapStyle>{}};
    static inline CoordPD p0CapSizePD{u"P0CapSize", nullptr, u"COMMON", true, true, 10.0f,
                                      Members<&L::GetP0CapSize, &L::SetP0CapSize>{}};
    static inline CapStylePD p1CapStylePD{u"P1CapStyle", nullptr, u"COMMON", true, true, CapStyle::Flat,
                                          Members<&L::GetP1CapStyle, &L::SetP1CapStyle>{}};
    static inline CoordPD p1CapSizePD{u"P1CapSize", nullptr, u"COMMON", true, true, 10.0f,
                                      Members<&L::GetP1CapSize, &L::SetP1CapSize>{}};

    static inline PropertyDescriptor* const table[] = {
        &widthPD, &colorPD,       &lineStylePD,  &p0PD,         &p1PD,        &x0PD,         &y0PD,        &x1PD,
        &y1PD,    &polarLengthPD, &polarAnglePD, &p0CapStylePD, &p0CapSizePD, &p1CapStylePD, &p1CapSizePD};
};

using D = LineDescriptors;

const Type Line::StaticType(u"Line", u"Line", &Element::StaticType, [] { return static_cast<Object*>(new Line()); },
                            D::table, std::size(D::table));

// The end points have no descriptor default, so a new line starts as a visible diagonal from (0,
// 0) to (100, 100), with a polar length of about 141.4 and an angle of 45 degrees.
Line::Line()
    : _width(D::widthPD.GetDefaultValue()),
      _x0(0),
      _y0(0),
      _x1(100),
      _y1(100),
      _p0CapSize(D::p0CapSizePD.GetDefaultValue()),
      _p1CapSize(D::p1CapSizePD.GetDefaultValue()),
      _p0CapStyle(D::p0CapStylePD.GetDefaultValue()),
      _p1CapStyle(D::p1CapStylePD.GetDefaultValue()),
      _color(D::colorPD.GetDefaultValue()),
      _lineStyle(D::lineStylePD.GetDefaultValue())
{
}

// Sends the "changing" notifications, stores the points, then sends the "changed" ones. SetX1(150)
// on a new line announces X1, PolarLength and PolarAngle, but not the three coordinates that stay.
// The polar values are announced on every change, even for a plain move that leaves them equal; P0
// and P1 themselves are not announced.
void Line::SetEndPoints(float x0, float y0, float x1, float y1)
{
    // NaN never compares equal, so storing it always counts as a change.
    const bool changed[4] = {!(x0 == _x0), !(y0 == _y0), !(x1 == _x1), !(y1 == _y1)};
    // Setting the same points again neither notifies nor repaints.
    if (!changed[0] && !changed[1] && !changed[2] && !changed[3])
        return;
    PropertyDescriptor* const coordinates[4] = {&D::x0PD, &D::y0PD, &D::x1PD, &D::y1PD};
    // Invalidate works from the stored points, so this call has to come before the store to cover
    // the area the line is leaving. The call at the end covers the new one.
    Invalidate();
    for (int i = 0; i < 4; ++i) {
        if (changed[i])
            NotifyPropertyChanging(false, coordinates[i]);
    }
    NotifyPropertyChanging(false, &D::polarLengthPD);
    NotifyPropertyChanging(false, &D::polarAnglePD);
    _x0 = x0;
    _y0 = y0;
    _x1 = x1;
    _y1 = y1;
    // The "changed" notifications run in the reverse order of the "changing" ones, so the pairs
    // nest: the property announced first is finished last. By now the four fields are stored, and
    // a listener reads a consistent line.
    OnPropertyChanged(EventArgs{&D::polarAnglePD, -1, -1});
    OnPropertyChanged(EventArgs{&D::polarLengthPD, -1, -1});
    for (int i = 3; i >= 0; --i) {
        if (changed[i])
            OnPropertyChanged(EventArgs{coordinates[i], -1, -1});
    }
    Invalidate();
}

// The result is never negative, whatever length was set; two equal end points give 0.
float Line::GetPolarLength() const
{
    const float dx = _x1 - _x0, dy = _y1 - _y0;
    return std::sqrt(dx * dx + dy * dy);
}

// Keeps P0 and the direction and moves P1: (0, 0) to (30, 40) with length 100 ends at (60, 80). A
// negative length puts P1 on the opposite side of P0. When both ends coincide, atan2(0, 0) gives 0
// and the line grows to the right.
void Line::SetPolarLength(float length)
{
    const float a = std::atan2(_y1 - _y0, _x1 - _x0);
    SetEndPoints(_x0, _y0, _x0 + std::cos(a) * length, _y0 + std::sin(a) * length);
}

// As y grows downwards, a positive angle is clockwise on the screen: a line from (0, 0) to (0, 50)
// points down and gives 90.
float Line::GetPolarAngle() const
{
    return std::atan2(_y1 - _y0, _x1 - _x0) * DegreesPerRadian;
}

// Turns P1 around P0 at the present length: (0, 0) to (30, 40) set to 90 degrees ends at (0, 50),
// up to rounding. A line of zero length has no direction to keep, so setting an angle leaves its
// points as they are.
void Line::SetPolarAngle(float degrees)
{
    const float a = degrees * RadiansPerDegree;
    const float length = GetPolarLength();
    SetEndPoints(_x0, _y0, _x0 + std::cos(a) * length, _y0 + std::sin(a) * length);
}

// A horizontal line from (0, 0) to (100, 0) of width 4 with flat caps has h = 2 and gives (-2,
// -2), (102, -2), (102, 2), (-2, 2). The larger cap decides h for the whole quad: an arrow of size
// 10 at one end makes it 10 + 2 = 12 along the full length and at both ends.
void Line::GetOutlineQuad(PointF corners[4]) const
{
    const float a = std::atan2(_y1 - _y0, _x1 - _x0);
    // Half the width; round caps and filled arrow heads reach half their size sideways, an arrow's arms their
    // size, as a polyline's. A flat end's size draws nothing, and is 10 by default: counted, a line of a small
    // cell reached over some twenty of its neighbours. A width of device pixels grows in the drawing as it is
    // zoomed out: it keeps every size.
    float h = std::fabs(_width) / 2;
    for (const auto& [cap, size] : {std::pair{_p0CapStyle, _p0CapSize}, std::pair{_p1CapStyle, _p1CapSize}}) {
        if (_width < 0 || cap == CapStyle::Round || cap == CapStyle::FilledArrow)
            h = std::max(h, std::fabs(size) / 2);
        else if (cap == CapStyle::Arrow)
            h = std::max(h, std::fabs(size) + std::fabs(_width) / 2);
    }
    // (c, s) is a step of h along the line and (s, -c) one across it; each corner adds or
    // subtracts one of both. The corners run around the quad in order, which Draw relies on when
    // it grows them.
    const float s = std::sin(a) * h, c = std::cos(a) * h;
    // Lengthened by h at both ends (c, s along the line): round caps and arrow heads reach past the ends.
    corners[0] = {_x0 - c + s, _y0 - s - c};
    corners[1] = {_x1 + c + s, _y1 + s - c};
    corners[2] = {_x1 + c - s, _y1 + s + c};
    corners[3] = {_x0 - c - s, _y0 - s + c};
}

void Line::Draw(IRenderer* renderer, const DrawContext& context)
{
    // The dirty test comes first, so a line outside the area being painted costs no colour lookup
    // and no drawing call.
    PointF quad[4];
    GetOutlineQuad(quad);
    // Extra reach moves each corner outwards both along and across the line, with the signs of
    // GetOutlineQuad. On a horizontal line a reach of 3 moves the first corner by (-3, -3). The
    // order of the grow table has to match the corner order there.
    if (const float reach = GetFixedWidthReach(renderer, _width); reach > 0) {
        const float a = std::atan2(_y1 - _y0, _x1 - _x0);
        const float s = std::sin(a) * reach, c = std::cos(a) * reach;
        const PointF grow[4] = {{-c + s, -s - c}, {c + s, s - c}, {c - s, s + c}, {-c - s, -s + c}};
        for (int i = 0; i < 4; ++i)
            quad[i] = {quad[i].x + grow[i].x, quad[i].y + grow[i].y};
    }
    if (!renderer->IsRectDirty(quad, 4))
        return;
    const std::optional<LineColorForDraw> line = GetLineColorForDraw(context, _color, _lineStyle, _width);
    if (!line)
        return;
    renderer->DrawLineWithEnds(line->color, line->style, line->width, _x0, _y0, _p0CapStyle, _p0CapSize, _x1, _y1,
                               _p1CapStyle, _p1CapSize);
}

// Marks the outline quad for repainting from the fields as they stand at the call. Setters that
// change the covered area therefore need one call before the store and one after it.
void Line::Invalidate()
{
    // Without a colour table there is nothing to repaint, and the colour could not be looked up
    // below.
    const ColorTable* table = GetRepaintColorTable(this);
    if (table == nullptr)
        return;
    // A design view outlines a transparent line.
    if (IsTransparent(table->GetArgb(_color)) && !GetFlash() && !IsShownInDesignView(*this))
        return;
    PointF quad[4];
    GetOutlineQuad(quad);
    // This object is not passed on: it takes effect by being alive during InvalidatePolygon, so it
    // must stay a named local declared before that call. A width of -3 gives 1.5, while zero or a
    // positive width gives 0.
    const RootElement::DevicePixelReach fixedWidth(_width < 0 ? -_width / 2 : 0);
    InvalidatePolygon(quad, 4, 0);
}

// Reports the outline or nothing, as a line has no interior to hit. The caps are not passed to the
// segment test, so the stroke width and the tolerance decide.
uint32_t Line::HitTest(const IZoomable* hitTransform, const DrawContext& context, float x, float y, float tolerance)
{
    if (!GetVisible())
        return HitNothing;
    const std::optional<LineColorForDraw> line = GetLineColorForDraw(context, _color, _lineStyle, _width);
    if (!line)
        return HitNothing;
    // The ends are copied because the transformation to root coordinates overwrites the array it
    // is given.
    PointF ends[2] = {{_x0, _y0}, {_x1, _y1}};
    TransformPointsToRoot(ends, 2);
    if (HitTestSegment(hitTransform, x, y, ends[0].x, ends[0].y, ends[1].x, ends[1].y, line->width, tolerance))
        return HitOutline;
    return HitNothing;
}

// P1 takes the same shift as P0, which keeps length and angle: (10, 10) to (30, 20) moved to (0,
// 0) ends at (20, 10). The arguments are worked out from the old P0 before SetEndPoints stores the
// new one.
void Line::SetLocation(float x, float y)
{
    SetEndPoints(x, y, _x1 + (x - _x0), _y1 + (y - _y0));
}

// Handle 0 is P0 and handle 1 is P1, as in MoveGrabHandle. Another index asserts and gives (0, 0).
PointF Line::GetGrabHandlePosition(uint32_t handle) const
{
    if (handle == 0)
        return {_x0, _y0};
    if (handle == 1)
        return {_x1, _y1};
    DRAWING_ASSERT(false, u"false");
    return {0, 0};
}

void Line::MoveGrabHandle(uint32_t handle, float x, float y, float, float)
{
    // A drag never drops one end onto the other.
    if (handle == 0 && !(x == _x1 && y == _y1))
        SetEndPoints(x, y, _x1, _y1);
    else if (handle == 1 && !(x == _x0 && y == _y0))
        SetEndPoints(_x0, _y0, x, y);
}

// Rounded down to whole coordinates: a line from (0, 0) to (25, 15) gives (12, 7), not (12.5,
// 7.5). GetHorizontalEdge and GetVerticalEdge return their middle unrounded.
PointF Line::GetCenter() const
{
    return {std::floor((_x0 + _x1) / 2), std::floor((_y0 + _y1) / 2)};
}

// Mirrors each x at the axis: with c = 50, 10 becomes 90. P0 stays P0, so each cap travels with
// its own end.
void Line::FlipHorizontal(float c)
{
    SetEndPoints(2 * c - _x0, _y0, 2 * c - _x1, _y1);
}

void Line::FlipVertical(float c)
{
    SetEndPoints(_x0, 2 * c - _y0, _x1, 2 * c - _y1);
}

// With y growing downwards, positive degrees turn clockwise on the screen: around (0, 0), the
// point (10, 0) goes to (0, 10) at 90 degrees.
void Line::Rotate(float cx, float cy, float degrees)
{
    const float a = degrees * RadiansPerDegree;
    const float cosA = std::cos(a), sinA = std::sin(a);
    const auto turn = [&](float x, float y) {
        return PointF{cosA * (x - cx) - sinA * (y - cy) + cx, sinA * (x - cx) + cosA * (y - cy) + cy};
    };
    // Both ends are turned before either is stored, so the second does not depend on the first
    // store.
    const PointF p0 = turn(_x0, _y0);
    const PointF p1 = turn(_x1, _y1);
    // Stored one end at a time: when both move, listeners get two rounds of notifications, and
    // between them the line runs from the new P0 to the old P1.
    SetEndPoints(p0.x, p0.y, _x1, _y1);
    SetEndPoints(_x0, _y0, p1.x, p1.y);
}

// Aligns by moving the whole line sideways, so its shape stays. With x from 10 to 30, setting edge
// 2 to 50 gives a shift of 20 and a line from 30 to 50.
void Line::SetHorizontalEdge(uint32_t which, float value)
{
    const float dx = value - GetHorizontalEdge(which);
    SetEndPoints(_x0 + dx, _y0, _x1 + dx, _y1);
}

void Line::SetVerticalEdge(uint32_t which, float value)
{
    const float dy = value - GetVerticalEdge(which);
    SetEndPoints(_x0, _y0 + dy, _x1, _y1 + dy);
}

// 0 is the left edge, 1 the middle and another value the right edge, whichever end point lies
// there. The line's width and caps do not count.
float Line::GetHorizontalEdge(uint32_t which) const
{
    return which == 0 ? std::min(_x0, _x1) : which == 1 ? (_x0 + _x1) / 2 : std::max(_x0, _x1);
}

float Line::GetVerticalEdge(uint32_t which) const
{
    return which == 0 ? std::min(_y0, _y1) : which == 1 ? (_y0 + _y1) / 2 : std::max(_y0, _y1);
}

// These let code that knows just Element reach the line's properties; start stands for P0 and end
// for P1.
PropertyDescriptor* Line::GetLineColorPD() { return &D::colorPD; }
PropertyDescriptor* Line::GetLineWidthPD() { return &D::widthPD; }
PropertyDescriptor* Line::GetStartCapStylePD() { return &D::p0CapStylePD; }
PropertyDescriptor* Line::GetEndCapStylePD() { return &D::p1CapStylePD; }
PropertyDescriptor* Line::GetStartCapSizePD() { return &D::p0CapSizePD; }
PropertyDescriptor* Line::GetEndCapSizePD() { return &D::p1CapSizePD; }
PropertyDescriptor* Line::GetLineStylePD() { return &D::lineStylePD; }

// Width goes into the outline quad, so a thinner line needs its old, wider area repainted too.
void Line::SetWidth(float width) { SetShapeProperty(this, ShapeRepaint::BeforeAndAfter, &D::widthPD, _width, width); }
// Invalidate skips a transparent line. From red to transparent the repaint before the store does
// the work, and from transparent to red the one after it.
void Line::SetColor(ColorId color) { SetShapeProperty(this, ShapeRepaint::BeforeAndAfter, &D::colorPD, _color, color); }
// The style takes no part in GetOutlineQuad or in Invalidate's colour test, so the area is the
// same before and after and one repaint is enough.
void Line::SetLineStyle(LineStyle style)
{
    SetShapeProperty(this, ShapeRepaint::After, &D::lineStylePD, _lineStyle, style);
}
// From an arrow to a flat end the quad shrinks, so the area of the old cap has to be repainted
// before the new style is stored.
void Line::SetP0CapStyle(CapStyle style)
{
    SetShapeProperty(this, ShapeRepaint::BeforeAndAfter, &D::p0CapStylePD, _p0CapStyle, style);
}
void Line::SetP0CapSize(float size)
{
    SetShapeProperty(this, ShapeRepaint::BeforeAndAfter, &D::p0CapSizePD, _p0CapSize, size);
}
void Line::SetP1CapStyle(CapStyle style)
{
    SetShapeProperty(this, ShapeRepaint::BeforeAndAfter, &D::p1CapStylePD, _p1CapStyle, style);
}
void Line::SetP1CapSize(float size)
{
    SetShapeProperty(this, ShapeRepaint::BeforeAndAfter, &D::p1CapSizePD, _p1CapSize, size);
}

} // namespace Drawing
