#pragma once

#include <string_view>

#include "DrawingLib/PropertyDescriptors/TypedValuePropertyDescriptor.h"

namespace Drawing {

// A value descriptor made at run time for one object (a property that a frame exports): it owns a copy of
// its name and has no default. Subclasses hold or reach the value.
template <typename T>
class DynamicValuePropertyDescriptor : public TypedValuePropertyDescriptor<T> {
public:
    DynamicValuePropertyDescriptor(std::u16string_view name, const char16_t* helpText, const char16_t* category,
                                   bool browsable, bool serializable)
        : TypedValuePropertyDescriptor<T>(StringBuffer(name), helpText, category, browsable, serializable,
                                          std::nullopt)
    {
    }
};

} // namespace Drawing
