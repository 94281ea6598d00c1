#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace Drawing {

// The name characters of XML 1.0 (fifth edition), within the Basic Multilingual Plane. Inline for the
// ASCII names that files hold, which the readers and writers test unit by unit.
bool IsXmlNameStartCharBeyondAscii(char16_t unit) noexcept;
bool IsXmlNameCharBeyondAscii(char16_t unit) noexcept;

// What each ASCII unit may be in a name, looked up rather than compared range by range.
inline constexpr uint8_t kAsciiNameStart = 1;
inline constexpr uint8_t kAsciiNameChar = 2;
inline constexpr std::array<uint8_t, 0x80> kAsciiNameClasses = [] {
    std::array<uint8_t, 0x80> classes{};
    for (char16_t unit = 0; unit < 0x80; ++unit) {
        const bool start = (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') || unit == u'_' ||
                           unit == u':';
        const bool inside = start || (unit >= u'0' && unit <= u'9') || unit == u'-' || unit == u'.';
        classes[unit] = static_cast<uint8_t>((start ? kAsciiNameStart : 0) | (inside ? kAsciiNameChar : 0));
    }
    return classes;
}();

inline bool IsXmlNameStartChar(char16_t unit) noexcept
{
    if (unit >= 0x80)
        return IsXmlNameStartCharBeyondAscii(unit);
    return (kAsciiNameClasses[unit] & kAsciiNameStart) != 0;
}

inline bool IsXmlNameChar(char16_t unit) noexcept
{
    if (unit >= 0x80)
        return IsXmlNameCharBeyondAscii(unit);
    return (kAsciiNameClasses[unit] & kAsciiNameChar) != 0;
}

// A whole name the writer may use: not empty, a name start character first, name characters after, and
// not beginning with the reserved letters "xml" in any case. Readers use it to refuse attribute names that
// could not be written back.
bool IsValidXmlName(std::u16string_view name) noexcept;

} // namespace Drawing
