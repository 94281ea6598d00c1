#pragma once

#include <cstdint>
#include <string_view>

#include "DrawingLib/ColorNames.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {

// A colour id, written as the colour's registered name. Any text reads: a name not seen before is
// registered with the next free id.
struct ColorPDTraits {
    using ValueType = uint16_t;
    static const char16_t* GetDataTypeName() { return u"Color"; }
    static void ToString(uint16_t value, StringBuffer& text) { text.Format(u"%s", GetColorName(value)); }
    static bool FromString(std::u16string_view text, uint16_t& value)
    {
        value = GetColorIdByName(text);
        return true;
    }
    static bool Equals(uint16_t a, uint16_t b) { return a == b; }
};

} // namespace Drawing
