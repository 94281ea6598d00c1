#include "DrawingLib/Xml/Parser.h"

#include "DrawingLib/Assert.h"
#include "DrawingLib/Xml/XmlReadError.h"

DRAWING_ASSERT_SOURCE(u"Zozudi/DrawingLib/Streams");

namespace Drawing {

Parser::Parser(std::string_view bytes, StringBuffer sourceName) : _sourceName(std::move(sourceName))
{
    Decode(bytes);
    _position = _text.data();
}

// Strict UTF-8: a bad sequence fails the file with its line. Overlong forms and encoded surrogates are
// taken as they decode, because the writer stores characters beyond U+FFFF as two three-byte surrogates;
// four-byte sequences, written by other tools, become the same surrogate pair. A sequence cut short by
// the end of the file is dropped.
void Parser::Decode(std::string_view bytes)
{
    _text.reserve(bytes.size() + 1);
    uint32_t line = 1;
    char16_t previous = 0;
    auto append = [&](char16_t unit) {
        if (unit == u'\r' || (unit == u'\n' && previous != u'\r'))
            ++line;
        previous = unit;
        _text.push_back(unit);
    };

    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        uint32_t value = 0;
        size_t length = 0;
        if (lead < 0x80) {
            value = lead;
            length = 1;
        } else if (lead >= 0xC0 && lead <= 0xDF) {
            value = lead & 0x1Fu;
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            value = lead & 0x0Fu;
            length = 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            value = lead & 0x07u;
            length = 4;
        } else {
            throw XmlReadError{line};
        }
        if (bytes.size() - i < length)
            break;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                throw XmlReadError{line};
            value = (value << 6) | (next & 0x3Fu);
        }
        if (length == 4) {
            if (value < 0x10000 || value > 0x10FFFF)
                throw XmlReadError{line};
            value -= 0x10000;
            append(static_cast<char16_t>(0xD800 + (value >> 10)));
            append(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
        } else {
            append(static_cast<char16_t>(value));
        }
        i += length;
    }
    _text.push_back(0);
}

CharRange Parser::Advance(uint32_t count)
{
    const char16_t* begin = _position;
    for (uint32_t i = 0; i < count; ++i) {
        const char16_t unit = *_position;
        DRAWING_ASSERT(unit != 0, u"*_position != 0");
        if (unit == 0)
            break; // the report was ignored: stay on the end mark
        ++_position;
        if (unit == u'\r' && *_position == u'\n') {
            DRAWING_ASSERT(i + 1 < count, u"!(_position[-1] == '\\r' && _position[0] == '\\n')");
            ++_position;
            ++i;
        }
        if (unit == u'\r' || unit == u'\n') {
            ++_line;
            _column = 1;
        } else {
            ++_column;
        }
    }
    return {begin, _position};
}

bool Parser::StartsWith(const char16_t* at, std::u16string_view units) noexcept
{
    for (size_t i = 0; i < units.size(); ++i) {
        if (at[i] != units[i] || at[i] == 0)
            return false;
    }
    return true;
}

CharRange Parser::Match(std::u16string_view units)
{
    if (units.empty() || !StartsWith(units))
        return {};
    return Advance(static_cast<uint32_t>(units.size()));
}

void Parser::Fail() const
{
    throw XmlReadError{_line};
}

} // namespace Drawing
