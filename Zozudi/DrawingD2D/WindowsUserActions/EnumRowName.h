#pragma once

#include <cstdint>

#include "DrawingLib/PropertyDescriptors/EnumNameValuePair.h"

namespace Drawing::Windows {

// The name of the first row holding the value, or null: a binding may set an enum property to a value that
// no row has, and a text shown to the user must not fail on it.
inline const char16_t* FindEnumRowName(const EnumNameValuePair* table, int32_t value)
{
    for (const EnumNameValuePair* row = table; row->name != nullptr; ++row)
        if (row->value == value)
            return row->name;
    return nullptr;
}

} // namespace Drawing::Windows
