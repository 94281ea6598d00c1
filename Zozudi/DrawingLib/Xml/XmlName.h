#pragma once

#include <string_view>

namespace Drawing {

// The name characters of XML 1.0 (fifth edition), within the Basic Multilingual Plane.
bool IsXmlNameStartChar(char16_t unit) noexcept;
bool IsXmlNameChar(char16_t unit) noexcept;

// A whole name the writer may use: not empty, a name start character first, name characters after, and
// not beginning with the reserved letters "xml" in any case. Readers use it to refuse attribute names that
// could not be written back.
bool IsValidXmlName(std::u16string_view name) noexcept;

} // namespace Drawing
