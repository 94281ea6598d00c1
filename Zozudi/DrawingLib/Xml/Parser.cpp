#include "DrawingLib/Xml/Parser.h"

#include <cstring>
#include <utility>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Xml/XmlReadError.h"

DRAWING_ASSERT_SOURCE(u"Zozudi/DrawingLib/Streams");

namespace Drawing {

namespace {

// The text block of the largest file read on this thread, kept for the next read: memory fresh from the
// system costs a page fault for every page first written, which is most of the time a large drawing takes
// to decode. Blocks beyond the limit go back to the system.
struct SpareText {
    static constexpr size_t MaxUnits = size_t(32) << 20;
    std::unique_ptr<char16_t[]> units;
    size_t capacity = 0;
};
thread_local SpareText spareText;

} // namespace

Parser::Parser(std::string_view bytes, StringBuffer sourceName) : _sourceName(std::move(sourceName))
{
    Decode(bytes);
    _position = _text.get();
}

Parser::~Parser()
{
    if (_textCapacity > spareText.capacity && _textCapacity <= SpareText::MaxUnits) {
        spareText.units = std::move(_text);
        spareText.capacity = _textCapacity;
    }
}

namespace {

// The line a unit after text would be on: CR LF, a lone CR and a lone LF each end one.
uint32_t LineAfter(const char16_t* text, const char16_t* end)
{
    uint32_t line = 1;
    char16_t previous = 0;
    for (; text != end; ++text) {
        if (*text == u'\r' || (*text == u'\n' && previous != u'\r'))
            ++line;
        previous = *text;
    }
    return line;
}

} // namespace

// Strict UTF-8: a bad sequence fails the file with its line. Overlong forms and encoded surrogates are
// taken as they decode, because the writer stores characters beyond U+FFFF as two three-byte surrogates;
// four-byte sequences, written by other tools, become the same surrogate pair. A sequence cut short by
// the end of the file is dropped.
void Parser::Decode(std::string_view bytes)
{
    // The lines are counted only for a failure.
    const size_t units = bytes.size() + 1;
    if (spareText.capacity >= units) {
        _text = std::move(spareText.units);
        _textCapacity = std::exchange(spareText.capacity, 0);
    } else {
        _text.reset(new char16_t[units]);
        _textCapacity = units;
    }
    char16_t* out = _text.get();
    const auto fail = [&] { throw XmlReadError{LineAfter(_text.get(), out)}; };

    size_t i = 0;
    while (i < bytes.size()) {
        // Files are mostly ASCII: eight bytes at a time while no high bit is set.
        while (bytes.size() - i >= 8) {
            uint64_t word = 0;
            std::memcpy(&word, bytes.data() + i, sizeof word);
            if ((word & 0x8080808080808080u) != 0)
                break;
            for (size_t k = 0; k < 8; ++k)
                out[k] = static_cast<unsigned char>(bytes[i + k]);
            out += 8;
            i += 8;
        }
        if (i == bytes.size())
            break;
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            *out++ = lead;
            ++i;
            continue;
        }
        uint32_t value = 0;
        size_t length = 0;
        if (lead >= 0xC0 && lead <= 0xDF) {
            value = lead & 0x1Fu;
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            value = lead & 0x0Fu;
            length = 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            value = lead & 0x07u;
            length = 4;
        } else {
            fail();
        }
        if (bytes.size() - i < length)
            break;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                fail();
            value = (value << 6) | (next & 0x3Fu);
        }
        if (length == 4) {
            if (value < 0x10000 || value > 0x10FFFF)
                fail();
            value -= 0x10000;
            *out++ = static_cast<char16_t>(0xD800 + (value >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + (value & 0x3FF));
        } else {
            *out++ = static_cast<char16_t>(value);
        }
        i += length;
    }
    *out = 0;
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
    const uint32_t count = static_cast<uint32_t>(units.size());
    return units.find_first_of(u"\r\n") == std::u16string_view::npos ? AdvanceInLine(count) : Advance(count);
}

void Parser::Fail() const
{
    throw XmlReadError{_line};
}

} // namespace Drawing
