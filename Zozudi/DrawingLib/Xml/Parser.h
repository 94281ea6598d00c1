#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "DrawingLib/StringBuffer.h"
#include "DrawingLib/Xml/CharRange.h"

namespace Drawing {

// Holds a whole file decoded from UTF-8 to UTF-16, followed by one U+0000 that marks the end of the text,
// and walks it while counting lines and columns. Ranges it hands out stay valid as long as it lives.
class Parser {
public:
    // Throws XmlReadError with the line of the first invalid UTF-8 sequence.
    Parser(std::string_view bytes, StringBuffer sourceName);
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;
    ~Parser();

    const StringBuffer& GetSourceName() const noexcept { return _sourceName; }
    uint32_t GetLine() const noexcept { return _line; }
    uint32_t GetColumn() const noexcept { return _column; }

    // Moves over count units and returns the range passed over. CR LF, a lone CR and a lone LF each end
    // one line; the column counts units since the last line break.
    CharRange Advance(uint32_t count);
    // Advance over units the caller has seen to hold no line break and no end mark (a name, most values).
    CharRange AdvanceInLine(uint32_t count) noexcept
    {
        const char16_t* begin = _position;
        _position += count;
        _column += count;
        return {begin, _position};
    }

    // Moves over the line break here: CR LF, a lone CR or a lone LF.
    void AdvanceLineBreak() noexcept
    {
        _position += _position[0] == u'\r' && _position[1] == u'\n' ? 2 : 1;
        ++_line;
        _column = 1;
    }
    // Moves past the unit (neither a line break nor the end mark) when the text holds it next.
    bool MatchUnit(char16_t unit) noexcept
    {
        if (*_position != unit)
            return false;
        AdvanceInLine(1);
        return true;
    }

    // Moves past the given units when the text holds them next; otherwise moves nothing and returns an
    // empty range.
    CharRange Match(std::u16string_view units);
    CharRange Match(CharRange range) { return Match(range.View()); }

protected:
    [[noreturn]] void Fail() const;
    // Whether the text at this point holds the units; never reads past the end mark.
    static bool StartsWith(const char16_t* at, std::u16string_view units) noexcept;
    bool StartsWith(std::u16string_view units) const noexcept { return StartsWith(_position, units); }

    StringBuffer _sourceName;
    std::unique_ptr<char16_t[]> _text; // never more units than the file has bytes, not cleared first
    size_t _textCapacity = 0;
    const char16_t* _position = nullptr;
    uint32_t _line = 1;
    uint32_t _column = 1;

private:
    void Decode(std::string_view bytes);
};

} // namespace Drawing
