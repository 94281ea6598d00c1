#pragma once

#include <string_view>

#include "DrawingLib/NumberText.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {

// A 32-bit float where NaN marks a missing value, written and read as "----". A NaN equals nothing, not
// even NaN, so a NaN default never counts as unchanged.
struct FloatPDTraits {
    using ValueType = float;
    static const char16_t* GetDataTypeName() { return u"Float"; }
    static char* ToPlainText(float value, char* out) { return FloatToText(WithoutSignOfZero(value), out); }
    static void ToString(float value, StringBuffer& text) { FloatToText(WithoutSignOfZero(value), text); }
    static bool FromString(std::u16string_view text, float& value) { return ParseFloat(text, value); }
    static bool Equals(float a, float b) { return a == b; }
};

} // namespace Drawing
