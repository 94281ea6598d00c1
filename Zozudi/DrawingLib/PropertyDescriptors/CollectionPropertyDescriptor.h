#pragma once

#include <cstdint>

#include "DrawingLib/PropertyDescriptors/PropertyDescriptor.h"

namespace Drawing {

// An ordered list of child objects or of values.
class CollectionPropertyDescriptor : public PropertyDescriptor {
public:
    using PropertyDescriptor::PropertyDescriptor;

    virtual uint32_t GetCount(const Object* object) const = 0;
};

} // namespace Drawing
