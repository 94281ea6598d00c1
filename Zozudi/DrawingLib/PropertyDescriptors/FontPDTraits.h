#pragma once

#include <string_view>

#include "DrawingLib/Font.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {

// Written "%s;%.1f;%c;%c;%c": name, size, then 'B', 'I', 'U' or 'N' for each style, as in
// "Segoe UI;18.0;B;N;N". Older files join the parts with '-' instead of ';'.
struct FontPDTraits {
    using ValueType = Font;
    static const char16_t* GetDataTypeName() { return u"Font"; }
    static char* ToPlainText(const Font& value, char* out);
    static void ToString(const Font& value, StringBuffer& text);
    // Changes the font only in the fields reached before a refusal.
    static bool FromString(std::u16string_view text, Font& value);
    static bool Equals(const Font& a, const Font& b) { return a == b; }
};

} // namespace Drawing
