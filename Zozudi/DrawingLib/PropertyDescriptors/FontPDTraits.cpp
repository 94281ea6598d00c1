#include "DrawingLib/PropertyDescriptors/FontPDTraits.h"

#include "DrawingLib/Assert.h"
#include "DrawingLib/NumberText.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Zozudi/DrawingLib/Drawing");

void FontPDTraits::ToString(const Font& value, StringBuffer& text)
{
    DRAWING_ASSERT(value._name.Find(u';') == -1, u"value._name.Find (L';') == -1");
    DRAWING_ASSERT(value._size > 0, u"value._size > 0");
    text.Format(u"%s;%.1f;%c;%c;%c", value._name, value._size, value._bold ? u'B' : u'N',
                value._italic ? u'I' : u'N', value._underline ? u'U' : u'N');
}

bool FontPDTraits::FromString(std::u16string_view text, Font& value)
{
    // The text ends at its first 0 unit, as a copied and terminated text would.
    text = text.substr(0, text.find(u'\0'));
    const auto at = [&](size_t i) -> char16_t { return i < text.size() ? text[i] : u'\0'; };

    char16_t separator = u';';
    size_t nameEnd = text.find(separator);
    if (nameEnd == std::u16string_view::npos) {
        separator = u'-';
        nameEnd = text.find(separator);
        if (nameEnd == std::u16string_view::npos)
            return false;
    }
    value._name.Assign(text.data(), static_cast<uint32_t>(nameEnd));

    float size = 0;
    const size_t sizeStart = nameEnd + 1;
    size_t i = sizeStart + ScanFloat(text.substr(sizeStart), size);
    // A size that is not positive would break the writer's rule, so it is refused here where it enters.
    if (at(i) != separator || !(size > 0))
        return false;
    value._size = size;

    value._bold = at(++i) == u'B';
    if (at(++i) != separator)
        return false;
    value._italic = at(++i) == u'I';
    if (at(++i) != separator)
        return false;
    value._underline = at(++i) == u'U';
    return true;
}

} // namespace Drawing
