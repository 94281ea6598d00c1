#pragma once

#include <string_view>

#include "DrawingLib/NumberText.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {

// A coordinate or length in device-independent pixels. Unlike Float it has no NaN text: a NaN is written
// as the C library prints it and "----" is refused.
struct CoordPDTraits {
    using ValueType = float;
    static const char16_t* GetDataTypeName() { return u"Coord"; }
    static char* ToPlainText(float value, char* out) { return FormatFloat(WithoutSignOfZero(value), out); }
    static void ToString(float value, StringBuffer& text) { FormatFloat(WithoutSignOfZero(value), text); }
    static bool FromString(std::u16string_view text, float& value) { return ParseNumber(text, value); }
    static bool Equals(float a, float b) { return a == b; }
};

} // namespace Drawing
