#pragma once

#include <string_view>

#include "DrawingLib/Colors/SerializedColorInfo.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {

// The entries of a colour table's "Colors" list: the colour's text form, Name;Day=#AARRGGBB;...
struct SerializedColorInfoPDTraits {
    using ValueType = SerializedColorInfo;
    static const char16_t* GetDataTypeName() { return u"SerializedColorInfo"; }
    static void ToString(const SerializedColorInfo& value, StringBuffer& text)
    {
        if (!value.ToText(text))
            text.Clear();
    }
    static bool FromString(std::u16string_view text, SerializedColorInfo& value)
    {
        return SerializedColorInfo::Parse(text, value);
    }
    static bool Equals(const SerializedColorInfo& a, const SerializedColorInfo& b)
    {
        return a.name == b.name && a.values == b.values;
    }
};

// The "Themes" list of a colour table: shown, never stored, without accessors.
struct ThemeInfoPDTraits {
    using ValueType = StringBuffer;
    static const char16_t* GetDataTypeName() { return u"ThemeInfo"; }
    static void ToString(const StringBuffer& value, StringBuffer& text) { text = value; }
    static bool FromString(std::u16string_view text, StringBuffer& value)
    {
        value = StringBuffer(text);
        return true;
    }
    static bool Equals(const StringBuffer& a, const StringBuffer& b) { return a == b; }
};

} // namespace Drawing
