#pragma once

#include <cstdint>

#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/RefCountedPtr.h"

// A grabbed handle: the element and the index of its handle.
struct GrabHandleRef {
    Drawing::RefCountedPtr<Drawing::Element> element;
    uint32_t handle;
};
