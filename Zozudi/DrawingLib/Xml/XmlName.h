#pragma once

#include <string_view>

namespace Drawing {

// The name characters of XML 1.0 (fifth edition), within the Basic Multilingual Plane. Inline for the
// ASCII names that files hold, which the readers and writers test unit by unit.
bool IsXmlNameStartCharBeyondAscii(char16_t unit) noexcept;
bool IsXmlNameCharBeyondAscii(char16_t unit) noexcept;

inline bool IsXmlNameStartChar(char16_t unit) noexcept
{
    if (unit >= 0x80)
        return IsXmlNameStartCharBeyondAscii(unit);
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') || unit == u'_' || unit == u':';
}

inline bool IsXmlNameChar(char16_t unit) noexcept
{
    if (unit >= 0x80)
        return IsXmlNameCharBeyondAscii(unit);
    return IsXmlNameStartChar(unit) || (unit >= u'0' && unit <= u'9') || unit == u'-' || unit == u'.';
}

// A whole name the writer may use: not empty, a name start character first, name characters after, and
// not beginning with the reserved letters "xml" in any case. Readers use it to refuse attribute names that
// could not be written back.
bool IsValidXmlName(std::u16string_view name) noexcept;

} // namespace Drawing
