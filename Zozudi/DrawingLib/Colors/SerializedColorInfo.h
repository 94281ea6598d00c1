#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "DrawingLib/StringBuffer.h"

namespace Drawing {

// One colour in transferable form: its name and its ARGB per theme, in the order the themes were added.
// Text form: Name;Day=#AARRGGBB;Night=#AARRGGBB ...
struct SerializedColorInfo {
    StringBuffer name;
    std::vector<std::pair<uint32_t, uint32_t>> values; // theme id, ARGB

    void SetValue(uint32_t theme, uint32_t argb);

    // False for a theme id outside the theme table.
    bool ToText(StringBuffer& out) const;

    // Text after a value that does not begin with ";" is ignored. A segment without "=", a value without
    // "#" or an unknown theme name makes the whole text malformed: false, and `out` is unspecified.
    static bool Parse(std::u16string_view text, SerializedColorInfo& out);
};

} // namespace Drawing
