#pragma once

#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Rect.h"
#include "DrawingLib/RefCountedPtr.h"

namespace TestSupport {

// A new element of type T with the given bounds, appended to the container.
template <typename T>
Drawing::RefCountedPtr<T> AddElement(Drawing::IContainer* container, Drawing::Rect bounds)
{
    auto element = Drawing::MakeRefCounted<T>();
    element->SetLocation(false, bounds.x, bounds.y);
    element->SetSize(false, bounds.width, bounds.height);
    container->AppendChild(element.Get());
    return element;
}

} // namespace TestSupport
