/*
 * Converts one colour between its name with per-theme values and a single line of text. Writing
 * looks up theme names by id and parsing looks up ids by name, so both depend on the theme table.
 */
#include "DrawingLib/Colors/SerializedColorInfo.h"

#include "DrawingLib/Colors/Themes.h"
#include "DrawingLib/NumberText.h"

namespace Drawing {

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
    // Built in a local copy, so out stays untouched when a theme id is unknown.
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
    // Without a ";" the position is npos: the whole text becomes the name, the loop is skipped and
    // the values stay empty.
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
        // The value reads as the C library reads base 16; parsing goes on only at a ";" right after it.
        uint32_t argb = 0;
        const size_t start = equals + 2;
        const size_t read = ScanUInt32(text.substr(start), argb, 16);
        // A theme named twice keeps its first position but takes the later value.
        out.SetValue(theme->id, argb);
        i = start + read;
    }
    return true;
}

} // namespace Drawing
