#pragma once

#include <algorithm>
#include <string_view>

#include "DrawingLib/StringBuffer.h"

namespace Drawing {

// "True" or "False".
void BoolToText(bool value, StringBuffer& text);

// Read as "True" or "False" over the whole text, ignoring the case of ASCII letters; nothing else.
struct BoolPDTraits {
    using ValueType = bool;
    static const char16_t* GetDataTypeName() { return u"Bool"; }
    static char* ToPlainText(bool value, char* out)
    {
        const std::string_view text = value ? "True" : "False";
        return std::copy(text.begin(), text.end(), out);
    }
    static void ToString(bool value, StringBuffer& text) { BoolToText(value, text); }
    static bool FromString(std::u16string_view text, bool& value);
    static bool Equals(bool a, bool b) { return a == b; }
};

} // namespace Drawing
