#pragma once

#include <charconv>
#include <cstdint>
#include <string_view>

#include "DrawingLib/NumberText.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {

// "%d"; read as the C library's signed decimal conversion over the whole text.
struct Int32PDTraits {
    using ValueType = int32_t;
    static const char16_t* GetDataTypeName() { return u"Int32"; }
    static char* ToPlainText(int32_t value, char* out) { return std::to_chars(out, out + 16, value).ptr; }
    static void ToString(int32_t value, StringBuffer& text) { text.Format(u"%d", value); }
    static bool FromString(std::u16string_view text, int32_t& value) { return ParseNumber(text, value); }
    static bool Equals(int32_t a, int32_t b) { return a == b; }
};

} // namespace Drawing
