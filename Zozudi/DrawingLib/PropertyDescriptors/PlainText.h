#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Drawing {

// Plain text: ASCII that a file holds as it is, which writers put straight into a file's bytes.

// Room for the plain text of any value (GetPlainValueText): two numbers of a vector, a font, an enum or
// colour name.
inline constexpr size_t PlainTextRoom = 96;

// The text's units as bytes at out, up to its first 0 unit (a file's text cannot hold one), when each is
// ASCII that a file writes unescaped (not '"', '\'', '<' or '&') and they fit in room; returns the end
// reached, or null for any other text.
inline char* PutPlainText(std::u16string_view text, char* out, size_t room) noexcept
{
    for (const char16_t unit : text) {
        if (unit == 0)
            break;
        if (unit >= 0x80 || unit == u'"' || unit == u'\'' || unit == u'<' || unit == u'&' || room-- == 0)
            return nullptr;
        *out++ = static_cast<char>(unit);
    }
    return out;
}

// How a writer meets a value: left out at its default, its plain text already written, or its text to be
// asked for with GetValueText.
enum class PlainValue : uint8_t { AtDefault, Written, NotPlain };

} // namespace Drawing
