#include "DrawingLib/Colors/SerializedColorInfo.h"

#include "DrawingLib/Colors/Themes.h"

namespace Drawing {

namespace {

int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Reads a base-16 number the way the system's C library does for a 32-bit unsigned long: blanks, a sign,
// an optional 0x, digits saturating at 0xFFFFFFFF. Returns the position after the digits (the start when
// there are none).
size_t ReadHex(std::u16string_view text, size_t start, uint32_t& value)
{
    size_t i = start;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i + 2 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X') &&
        HexDigit(text[i + 2]) >= 0)
        i += 2;
    const size_t digitsStart = i;
    uint64_t result = 0;
    bool overflow = false;
    while (i < text.size() && HexDigit(text[i]) >= 0) {
        result = result * 16 + static_cast<uint64_t>(HexDigit(text[i]));
        if (result > 0xFFFFFFFFull) {
            overflow = true;
            result = 0xFFFFFFFFull;
        }
        ++i;
    }
    if (i == digitsStart) {
        value = 0;
        return start;
    }
    uint32_t v = static_cast<uint32_t>(result);
    if (!overflow && negative)
        v = static_cast<uint32_t>(0u - v);
    value = v;
    return i;
}

} // namespace

void SerializedColorInfo::SetValue(uint32_t theme, uint32_t argb)
{
    for (auto& [id, value] : values) {
        if (id == theme) {
            value = argb;
            return;
        }
    }
    values.emplace_back(theme, argb);
}

bool SerializedColorInfo::ToText(StringBuffer& out) const
{
    StringBuffer text = name;
    for (const auto& [theme, argb] : values) {
        const ThemeInfo* info = Themes::FindById(theme);
        if (info == nullptr)
            return false;
        text.AppendFormat(u";%s=#%08X", info->name, argb);
    }
    out = std::move(text);
    return true;
}

bool SerializedColorInfo::Parse(std::u16string_view text, SerializedColorInfo& out)
{
    size_t i = text.find(u';');
    const std::u16string_view name = text.substr(0, i);
    out.name = StringBuffer(name);
    out.values.clear();
    while (i < text.size() && text[i] == u';') {
        const size_t equals = text.find(u'=', i + 1);
        if (equals == std::u16string_view::npos)
            return false;
        const ThemeInfo* theme = Themes::FindByName(text.substr(i + 1, equals - i - 1));
        if (theme == nullptr || equals + 1 >= text.size() || text[equals + 1] != u'#')
            return false;
        uint32_t argb = 0;
        const size_t end = ReadHex(text, equals + 2, argb);
        out.SetValue(theme->id, argb);
        i = end;
    }
    return true;
}

} // namespace Drawing
