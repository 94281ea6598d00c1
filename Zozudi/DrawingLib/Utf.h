#pragma once

#include <string>
#include <string_view>

namespace Drawing {

// Lenient conversions for the edges (console, native paths, Qt): malformed input becomes U+FFFD.
// The XML reader has its own strict decoder that reports the line of a bad sequence.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

} // namespace Drawing
