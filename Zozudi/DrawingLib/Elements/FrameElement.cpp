/*
 * Makes the embedded-drawing frame a kind that can be created by name, and publishes its two
 * editable properties. The descriptors reach the values through the getters and setters, and the
 * type object hands the descriptor table and a factory to the type system. Loading and drawing
 * stay in the base class.
 */
#include "DrawingLib/Elements/FrameElement.h"

#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/PathPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

struct FrameElementDescriptors {
    using F = FrameElement;

    static inline StaticValuePropertyDescriptor<PathPDTraits> pathPD{
        u"Path",
        Frame::PathHelpText,
        u"COMMON",
        true,
        true,
        StringBuffer(),
        Members<&F::GetPath, &F::SetPath>{},
        &GetDrawingFileFilter};
    // The false before the accessors matches the initial value of _keepHorizontal in Frame; change
    // both together.
    static inline StaticValuePropertyDescriptor<BoolPDTraits> keepHorizontalPD{
        u"KeepHorizontal", u"When true, the button is kept horizontal even if its container is rotated.", u"MISC",
        true, true, false, Members<&F::GetKeepHorizontal, &F::SetKeepHorizontal>{}};

    static inline PropertyDescriptor* const table[] = {&pathPD, &keepHorizontalPD};
};

using D = FrameElementDescriptors;

const Type FrameElement::StaticType(u"Frame", u"Frame", &Frame::StaticType,
                                    [] { return static_cast<Object*>(new FrameElement()); }, D::table,
                                    std::size(D::table));

RefCountedPtr<FrameElement> FrameElement::Create()
{
    // adoptRef takes over the reference the new object starts with, so no second one is added.
    return RefCountedPtr<FrameElement>(new FrameElement(), adoptRef);
}

PropertyDescriptor* FrameElement::GetKeepHorizontalPD()
{
    return &D::keepHorizontalPD;
}

void FrameElement::SetPath(const StringBuffer& path)
{
    // Setting the same text again neither reloads the file nor raises events.
    if (path == GetPath())
        return;
    const EventArgs args{&D::pathPD, -1, -1};
    OnPropertyChanging(args);
    // A load that fails shows a message instead of throwing, so the changed event still follows
    // the changing one.
    LoadFromPath(path);
    OnPropertyChanged(args);
}

// The small drawing turns: both its old and its new place are repainted.
void FrameElement::SetKeepHorizontal(bool keepHorizontal)
{
    InvalidateAndSet(D::keepHorizontalPD, _keepHorizontal, keepHorizontal);
}

} // namespace Drawing
