#pragma once

#include <cstdint>

#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"

namespace Drawing {

// The value type code of a mimic variable. System variables carry the code 3, which has no row: no
// operation turns it into text.
enum VariableValueType : int32_t { VariableValueTypeBool = 0, VariableValueTypeFloat = 1, VariableValueTypeString = 2 };

inline constexpr int32_t SystemVariableValueType = 3;

inline constexpr char16_t VariableValueTypeName[] = u"VariableValueType";
inline constexpr EnumNameValuePair VariableValueTypeNVPs[] = {
    {u"Bool", 0}, {u"Float", 1}, {u"String", 2}, {nullptr, 0}};

using VariableValueTypePDTraits = EnumPDTraits<VariableValueType, VariableValueTypeName, VariableValueTypeNVPs>;

} // namespace Drawing
