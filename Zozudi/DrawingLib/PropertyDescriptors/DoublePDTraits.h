#pragma once

#include <string_view>

#include "DrawingLib/NumberText.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {

// A 64-bit float; NaN is written and read as "----" and equals nothing.
struct DoublePDTraits {
    using ValueType = double;
    static const char16_t* GetDataTypeName() { return u"Double"; }
    static char* ToPlainText(double value, char* out) { return DoubleToText(WithoutSignOfZero(value), out); }
    static void ToString(double value, StringBuffer& text) { DoubleToText(WithoutSignOfZero(value), text); }
    static bool FromString(std::u16string_view text, double& value) { return ParseDouble(text, value); }
    static bool Equals(double a, double b) { return a == b; }
};

} // namespace Drawing
