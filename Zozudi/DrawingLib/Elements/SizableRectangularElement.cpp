/*
 * Keeps an element's width and height and routes each change, from a property or a dragged handle,
 * through SetSize. The descriptors give the property system its access and the constructor its
 * defaults.
 */
#include "DrawingLib/Elements/SizableRectangularElement.h"

#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

struct SizableRectangularElementDescriptors {
    using E = SizableRectangularElement;
    using CoordPD = StaticValuePropertyDescriptor<CoordPDTraits>;

    static inline CoordPD widthPD{u"Width", u"Width of this element.",   u"LAYOUT", true, true,
                                  100.0f,   Members<&E::GetWidth, &E::SetWidth>{}};
    static inline CoordPD heightPD{u"Height", u"Height of this element.",    u"LAYOUT", true, true,
                                   100.0f,    Members<&E::GetHeight, &E::SetHeight>{}};
    static inline PropertyDescriptor* const table[] = {&widthPD, &heightPD};
};

using D = SizableRectangularElementDescriptors;

const Type SizableRectangularElement::StaticType(u"SizableRectangularElement", nullptr, &RectangularElement::StaticType,
                                                 nullptr, D::table, std::size(D::table));

// The fields are filled directly, so construction sends no notifications.
SizableRectangularElement::SizableRectangularElement()
    : _width(D::widthPD.GetDefaultValue()),
      _height(D::heightPD.GetDefaultValue())
{
}

bool SizableRectangularElement::IsGrabHandleEnabled(uint32_t handle) const
{
    return handle == 3 || handle == 4 || handle == 5;
}

// Since the origin is fixed at (0, 0), the pointer's position is the new size: handle 3 takes only
// x as the width, 5 only y as the height, and 4 both.
void SizableRectangularElement::MoveGrabHandle(uint32_t handle, float x, float y, float, float)
{
    if (handle == 3)
        SetSize(true, x, _height);
    else if (handle == 5)
        SetSize(true, _width, y);
    else
        SetSize(true, x, y);
}

void SizableRectangularElement::SetSize(bool notify, float width, float height)
{
    // Both sizes go in one call, so dragging the corner is one change of bounds.
    ChangeBoundsPair(notify, _width, _height, width, height, &D::widthPD, &D::heightPD);
}

} // namespace Drawing
