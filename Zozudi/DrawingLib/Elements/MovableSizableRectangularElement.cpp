/*
 * Gives a sizable rectangle a position on top of the size it inherits. Property writes, handle
 * drags, flips, quarter turns and edge alignment all end in the three-argument SetLocation, which
 * stores the pair and steps the trail on alternate changes. Operations that touch the size as well
 * work out the new rectangle from a copy of the old bounds, then set the location and after it the
 * size.
 */
#include "DrawingLib/Elements/MovableSizableRectangularElement.h"

#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

struct MovableSizableRectangularElementDescriptors {
    using E = MovableSizableRectangularElement;
    using CoordPD = StaticValuePropertyDescriptor<CoordPDTraits>;

    static inline CoordPD xPD{
        u"X", u"X location of this element within its container.", u"LAYOUT", true, true, 0.0f,
        Members<&E::GetX, &E::SetX>{}};
    static inline CoordPD yPD{
        u"Y", u"Y location of this element within its container.", u"LAYOUT", true, true, 0.0f,
        Members<&E::GetY, &E::SetY>{}};
    static inline PropertyDescriptor* const table[] = {&xPD, &yPD};
};

using D = MovableSizableRectangularElementDescriptors;

const Type MovableSizableRectangularElement::StaticType(u"MovableSizableRectangularElement", nullptr,
                                                        &SizableRectangularElement::StaticType, nullptr, D::table,
                                                        std::size(D::table));

MovableSizableRectangularElement::MovableSizableRectangularElement()
    : _x(D::xPD.GetDefaultValue()),
      _y(D::yPD.GetDefaultValue())
{
}

void MovableSizableRectangularElement::AttachDataProvider(IDataProvider* provider)
{
    // From true, the first change flips the toggle to false and adds nothing; the second flips it
    // back and advances the trail. The reset comes before the base call so that a change made
    // while attaching already counts as the first of a pair.
    _trailToggle = true;
    SizableRectangularElement::AttachDataProvider(provider);
}

void MovableSizableRectangularElement::SetLocation(bool notify, float x, float y)
{
    // Leaving here skips the toggle too, so such a call does not shift the pairing of X and Y
    // updates.
    if (!ChangeBoundsPair(notify, _x, _y, x, y, &D::xPD, &D::yPD))
        return;
    _trailToggle = !_trailToggle;
    if (_trailToggle)
        AdvanceTrail();
}

void MovableSizableRectangularElement::MoveGrabHandle(uint32_t handle, float x, float y, float minWidth,
                                                      float minHeight)
{
    // A copy: MoveAnchor edits it in place, and the element changes only through the two setters
    // below.
    Rect b = GetBounds();
    const PointF anchor = GetAnchorPoint(b, handle);
    if (anchor.x == x && anchor.y == y)
        return;
    MoveAnchor(b, handle, x, y, minWidth, minHeight);
    SetLocation(true, b.x, b.y);
    SetSize(true, b.width, b.height);
}

void MovableSizableRectangularElement::FlipHorizontal(float axisX)
{
    const Rect b = GetBounds();
    // The old right edge, mirrored, becomes the new left edge. With the axis at 100, x 20 and
    // width 30, the result is 200 - 50 = 150.
    SetLocation(true, 2 * axisX - (b.x + b.width), b.y);
    SetSize(true, b.width, b.height);
}

void MovableSizableRectangularElement::FlipVertical(float axisY)
{
    const Rect b = GetBounds();
    SetLocation(true, b.x, 2 * axisY - (b.y + b.height));
    SetSize(true, b.width, b.height);
}

void MovableSizableRectangularElement::Rotate90(float cx, float cy)
{
    // The single-precision cosine and sine of pi/2.
    constexpr float c = -4.371139e-08f;
    constexpr float s = 1.0f;
    const Rect b = GetBounds();
    const float bottom = b.y + b.height;
    // With c practically 0 this is x = cx + cy - bottom and y = cy - cx + b.x. Around (0, 0), the
    // rectangle (10, 20, 30, 40) has its bottom at 60 and becomes (-60, 10, 40, 30).
    const float x = cx - c * cx + s * cy + c * b.x - s * bottom;
    const float y = cy - s * cx - c * cy + s * b.x + c * bottom;
    SetLocation(true, x, y);
    SetSize(true, b.height, b.width);
}

void MovableSizableRectangularElement::SetVerticalEdge(uint32_t which, float value)
{
    // 0 is the top, 1 the middle, anything else the bottom. For value 100 and height 40, y becomes
    // 100, 80 or 60.
    const float y = which == 0 ? value : which == 1 ? value - GetHeight() / 2 : value - GetHeight();
    SetLocation(true, _x, y);
}

void MovableSizableRectangularElement::SetHorizontalEdge(uint32_t which, float value)
{
    const float x = which == 0 ? value : which == 1 ? value - GetWidth() / 2 : value - GetWidth();
    SetLocation(true, x, _y);
}

float MovableSizableRectangularElement::GetVerticalEdge(uint32_t which) const
{
    return which == 0 ? _y : which == 1 ? _y + GetHeight() / 2 : _y + GetHeight();
}

float MovableSizableRectangularElement::GetHorizontalEdge(uint32_t which) const
{
    return which == 0 ? _x : which == 1 ? _x + GetWidth() / 2 : _x + GetWidth();
}

} // namespace Drawing
