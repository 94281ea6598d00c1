/*
 * Judges the name characters beyond ASCII and whole names. Units are tested singly and no range
 * takes in surrogates, so a name holding a surrogate pair is refused.
 */
#include "DrawingLib/Xml/XmlName.h"

namespace Drawing {

namespace {

bool InRange(char16_t unit, char16_t first, char16_t last)
{
    return unit >= first && unit <= last;
}

char16_t ToLowerAscii(char16_t unit)
{
    return InRange(unit, u'A', u'Z') ? static_cast<char16_t>(unit + (u'a' - u'A')) : unit;
}

} // namespace

bool IsXmlNameStartCharBeyondAscii(char16_t unit) noexcept
{
    // The gaps at 0x00D7, 0x00F7 and 0x037E keep out the multiplication sign, the division sign
    // and the Greek question mark.
    return InRange(unit, 0x00C0, 0x00D6) || InRange(unit, 0x00D8, 0x00F6) || InRange(unit, 0x00F8, 0x02FF) ||
           InRange(unit, 0x0370, 0x037D) || InRange(unit, 0x037F, 0x1FFF) || InRange(unit, 0x200C, 0x200D) ||
           InRange(unit, 0x2070, 0x218F) || InRange(unit, 0x2C00, 0x2FEF) || InRange(unit, 0x3001, 0xD7FF) ||
           InRange(unit, 0xF900, 0xFDCF) || InRange(unit, 0xFDF0, 0xFFFD);
}

bool IsXmlNameCharBeyondAscii(char16_t unit) noexcept
{
    return IsXmlNameStartCharBeyondAscii(unit) || unit == 0x00B7 || InRange(unit, 0x0300, 0x036F) ||
           InRange(unit, 0x203F, 0x2040);
}

bool IsValidXmlName(std::u16string_view name) noexcept
{
    if (name.empty() || !IsXmlNameStartChar(name[0]))
        return false;
    for (char16_t unit : name.substr(1)) {
        if (!IsXmlNameChar(unit))
            return false;
    }
    // The size test comes first so that name[2] is never read past a two-unit name: "XmlData" is
    // refused, "xm" and "myxml" pass.
    const bool reserved = name.size() >= 3 && ToLowerAscii(name[0]) == u'x' && ToLowerAscii(name[1]) == u'm' &&
                          ToLowerAscii(name[2]) == u'l';
    return !reserved;
}

} // namespace Drawing
