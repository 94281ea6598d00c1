#include "DrawingLib/PropertyDescriptors/FontPDTraits.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "DrawingLib/Assert.h"
#include "DrawingLib/NumberText.h"
#include "DrawingLib/PropertyDescriptors/PlainText.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"PropertyDescriptors\\FontPDTraits");

void FontPDTraits::ToString(const Font& value, StringBuffer& text)
{
    DRAWING_ASSERT(value._name.Find(u';') == -1, u"value._name.Find (L';') == -1");
    DRAWING_ASSERT(value._size > 0, u"value._size > 0");
    if (!std::isfinite(value._size)) {
        text.Format(u"%s;%.1f;%c;%c;%c", value._name, value._size, value._bold ? u'B' : u'N',
                    value._italic ? u'I' : u'N', value._underline ? u'U' : u'N');
        return;
    }
    // Every text element of a drawing writes its font: the parts are put together without the formatter.
    // to_chars with a precision writes what "%.1f" writes in the C locale.
    char size[64];
    const char* sizeEnd =
        std::to_chars(size, size + sizeof size, static_cast<double>(value._size), std::chars_format::fixed, 1).ptr;
    char16_t units[sizeof size + 7];
    char16_t* out = units;
    *out++ = u';';
    for (const char* c = size; c != sizeEnd; ++c)
        *out++ = static_cast<char16_t>(*c);
    *out++ = u';';
    *out++ = value._bold ? u'B' : u'N';
    *out++ = u';';
    *out++ = value._italic ? u'I' : u'N';
    *out++ = u';';
    *out++ = value._underline ? u'U' : u'N';
    // As "%s", the name ends at its first 0 unit.
    text.Assign(value._name.GetText(), static_cast<uint32_t>(value._name.Find(u'\0')));
    text.Append(units, static_cast<uint32_t>(out - units));
}

char* FontPDTraits::ToPlainText(const Font& value, char* out)
{
    // A font that ToString would report goes that way.
    if (!std::isfinite(value._size) || !(value._size > 0) || value._name.Find(u';') != -1)
        return nullptr;
    char size[64];
    const char* sizeEnd = nullptr;
    // A size in tenths, as nearly all are, is exactly its tenths over ten: "%.1f" writes those digits with a
    // point before the last, and the general formatter is left for the others.
    const double tenths = static_cast<double>(value._size) * 10;
    if (tenths < 1e6 && tenths == std::floor(tenths)) {
        const auto whole = static_cast<uint32_t>(tenths);
        char* end = std::to_chars(size, size + sizeof size, whole / 10).ptr;
        *end++ = '.';
        *end++ = static_cast<char>('0' + whole % 10);
        sizeEnd = end;
    } else {
        sizeEnd =
            std::to_chars(size, size + sizeof size, static_cast<double>(value._size), std::chars_format::fixed, 1).ptr;
    }
    const size_t sizeLength = static_cast<size_t>(sizeEnd - size);
    if (sizeLength + 7 > PlainTextRoom)
        return nullptr;
    out = PutPlainText(value._name.View(), out, PlainTextRoom - sizeLength - 7);
    if (out == nullptr)
        return nullptr;
    *out++ = ';';
    out = std::copy(static_cast<const char*>(size), sizeEnd, out);
    *out++ = ';';
    *out++ = value._bold ? 'B' : 'N';
    *out++ = ';';
    *out++ = value._italic ? 'I' : 'N';
    *out++ = ';';
    *out++ = value._underline ? 'U' : 'N';
    return out;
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
