#pragma once

#include <charconv>
#include <cstdint>
#include <string_view>

#include "DrawingLib/NumberText.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {

// "%u"; read as the C library's unsigned decimal conversion over the whole text.
struct UInt32PDTraits {
    using ValueType = uint32_t;
    static const char16_t* GetDataTypeName() { return u"UInt32"; }
    static char* ToPlainText(uint32_t value, char* out) { return std::to_chars(out, out + 16, value).ptr; }
    static void ToString(uint32_t value, StringBuffer& text) { text.Format(u"%u", value); }
    static bool FromString(std::u16string_view text, uint32_t& value) { return ParseNumber(text, value); }
    static bool Equals(uint32_t a, uint32_t b) { return a == b; }
};

} // namespace Drawing
