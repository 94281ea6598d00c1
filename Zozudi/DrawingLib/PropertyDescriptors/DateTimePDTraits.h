#pragma once

#include <cstdint>
#include <string_view>

#include "DrawingLib/StringBuffer.h"

namespace Drawing {

// Seconds since 1970-01-01 00:00:00 UTC. Date values have no text form: the text is always empty, and
// any text sets 0.
struct DateTimePDTraits {
    using ValueType = int64_t;
    static const char16_t* GetDataTypeName() { return u"DateTime"; }
    static void ToString(int64_t, StringBuffer& text) { text.Clear(); }
    static bool FromString(std::u16string_view, int64_t& value)
    {
        value = 0;
        return true;
    }
    static bool Equals(int64_t a, int64_t b) { return a == b; }
};

} // namespace Drawing
