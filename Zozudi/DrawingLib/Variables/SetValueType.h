/*
 * Defines the operation codes of the variable setters and the rows that pair each code with its
 * text. The traits at the end join an enum, the shared data type name and one table, so that a
 * setter's descriptor offers just the rows of its own value type.
 */
#pragma once

#include <cstdint>

#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"

namespace Drawing {

// What a variable setter does. The Float and Bool setters share the enum but offer their own rows (a Bool
// toggles with 5, not 1); all three tables carry the data type name "SetValueType".
enum _ENUM_SET_VARIABLE : int32_t {
    SetVariableValue = 0,
    SetVariableIncrementByValue = 1,
    SetVariableDecrementByValue = 2,
    SetVariableIncrementByPercent = 3,
    SetVariableDecrementByPercent = 4,
    SetVariableToggle = 5,
};

// These codes overlap those of the other enum: 1 clears a text here but increments a number there.
// A stored code therefore has a meaning only together with the setter that holds it.
enum _ENUM_SET_STRING : int32_t {
    SetString = 0,
    SetStringClear = 1,
    SetStringAppend = 2,
    SetStringInsertAtBeginning = 3
};

inline constexpr char16_t SetValueTypeName[] = u"SetValueType";

// The closing row repeats the code 0 of the first one, so only its null name marks it as the end.
inline constexpr EnumNameValuePair SetFloatValueTypeIDNVPS[] = {{u"Set Value", 0},
                                                                {u"Increment by value", 1},
                                                                {u"Decrement by value", 2},
                                                                {u"Increment by %", 3},
                                                                {u"Decrement by %", 4},
                                                                {u"Toggle Digital", 5},
                                                                {nullptr, 0}};
inline constexpr EnumNameValuePair SetBoolValueTypeIDNVPS[] = {{u"Set Value", 0}, {u"Toggle", 5}, {nullptr, 0}};
inline constexpr EnumNameValuePair SetStringValueTypeIDNVPS[] = {
    {u"Set String", 0}, {u"Clear", 1}, {u"Append", 2}, {u"Insert at beginning", 3}, {nullptr, 0}};

using SetFloatValueTypePDTraits = EnumPDTraits<_ENUM_SET_VARIABLE, SetValueTypeName, SetFloatValueTypeIDNVPS>;
using SetBoolValueTypePDTraits = EnumPDTraits<_ENUM_SET_VARIABLE, SetValueTypeName, SetBoolValueTypeIDNVPS>;
using SetStringValueTypePDTraits = EnumPDTraits<_ENUM_SET_STRING, SetValueTypeName, SetStringValueTypeIDNVPS>;

} // namespace Drawing
