#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "DrawingLib/StringBuffer.h"
#include "DrawingLib/Xml/CharRange.h"

// The reader's sixteen-byte scans, unless the build asks for the byte-at-a-time forms that processors without
// SSE2 take (KOVA_SCALAR_SCANS), so that those are built and tested too.
#if defined(__SSE2__) && !defined(KOVA_SCALAR_SCANS)
#define KOVA_WIDE_SCANS 1
#include <emmintrin.h>
#endif

namespace Drawing {

// Holds a whole file as checked UTF-8, followed by one zero byte that marks the end of the text, and walks
// it while counting lines; columns count UTF-16 units, as the text is read. Only what a caller is handed
// is converted to UTF-16: those ranges stay valid as long as the parser lives, unless the reader built on it
// gives their room back (ReleaseUnitsFrom).
class Parser {
public:
    // Zero bytes after the end mark: a load of this many bytes may start at any point of the text up to the
    // end mark. Every wide load of the reader asserts its width against it.
    static constexpr size_t TextPadding = 16;

    // Throws XmlReadError with the line of the first invalid UTF-8 sequence.
    Parser(std::string_view bytes, StringBuffer sourceName);
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;
    ~Parser();

    const StringBuffer& GetSourceName() const noexcept { return _sourceName; }
    uint32_t GetLine() const noexcept { return _line; }
    // Units since the last line break, counted from 1.
    uint32_t GetColumn() const noexcept;

    // Moves over count units and returns the units passed over. CR LF, a lone CR and a lone LF each end
    // one line.
    CharRange Advance(uint32_t count);

    // Moves past the given units when the text holds them next; otherwise moves nothing and returns an
    // empty range.
    CharRange Match(std::u16string_view units);
    CharRange Match(CharRange range) { return Match(range.View()); }

    // The character at a point of checked text, as one unit or a surrogate pair; returns its bytes.
    static uint32_t Decode(const char* at, char16_t (&units)[2], uint32_t& unitCount) noexcept;

protected:
    [[noreturn]] void Fail() const;

    // Moves over bytes the caller has seen to hold no line break and no end mark.
    void AdvanceInLine(uint32_t count) noexcept { _position += count; }
    // Moves over the line break here: CR LF, a lone CR or a lone LF.
    void AdvanceLineBreak() noexcept
    {
        _position += _position[0] == '\r' && _position[1] == '\n' ? 2 : 1;
        ++_line;
        _lineStart = _position;
    }
    // Moves to a later point of the text, counting the line breaks passed over.
    void AdvanceTo(const char* end) noexcept;
    // Moves past the ASCII byte (neither a line break nor the end mark) when the text holds it next.
    bool MatchByte(char byte) noexcept
    {
        if (*_position != byte)
            return false;
        ++_position;
        return true;
    }

    // Whether the text at this point holds the units; on success `end` is the byte after them. Never reads
    // past the end mark.
    static bool StartsWith(const char* at, std::u16string_view units, const char*& end) noexcept;

    // A copy of units, or of checked text as UTF-16, that lives as long as the parser or until its room is
    // given back.
    CharRange KeepUnits(const char16_t* units, size_t count);
    // The range lies in the checked text, whose padding holds a load of sixteen bytes from any point of it.
    // Inline: every plain value read is kept through it.
    CharRange KeepAscii(const char* begin, const char* end)
    {
        if (begin == end)
            return {};
        const auto count = static_cast<size_t>(end - begin);
#ifdef KOVA_WIDE_SCANS
        // Sixteen bytes widened at a time: the text's padding holds the loads past the range, and the room
        // asked for, rounded up, holds the stores; the units past the range are overwritten by the next copy.
        static_assert(sizeof(__m128i) <= TextPadding);
        char16_t* const out = ReserveUnits((count + 15) & ~size_t(15));
        const __m128i zero = _mm_setzero_si128();
        for (size_t i = 0; i < count; i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(bytes, zero));
        }
#else
        char16_t* const out = ReserveUnits(count);
        for (size_t i = 0; i < count; ++i)
            out[i] = static_cast<unsigned char>(begin[i]);
#endif
        _nextUnit = out + count;
        return {out, _nextUnit};
    }
    CharRange KeepText(const char* begin, const char* end);
    // Units kept after the mark are given back by ReleaseUnitsFrom, for the next ones to reuse: a reader done
    // with the values of a tag keeps a few hundred bytes warm instead of a copy of every value of the file.
    const char16_t* MarkUnits() const noexcept { return _nextUnit; }
    void ReleaseUnitsFrom(const char16_t* mark) noexcept
    {
        // Only within the block in use: a block begun since the mark is simply used on from where it stands.
        if (mark != nullptr && mark >= _unitBlockBegin && mark <= _nextUnit)
            _nextUnit = const_cast<char16_t*>(mark);
    }

    // Bytes from here to the end mark; the padding after it holds a load of TextPadding bytes, no more.
    size_t GetRemainingBytes() const noexcept { return static_cast<size_t>(_end - _position); }

    StringBuffer _sourceName;
    const char* _position = nullptr;
    const char* _end = nullptr; // the end mark
    const char* _lineStart = nullptr; // just after the last line break
    // The last column counted and where: a long line with many load messages is counted once, not once each.
    mutable const char* _columnAt = nullptr;
    mutable uint32_t _column = 1;
    uint32_t _line = 1;

private:
    // Returns the end mark.
    const char* Load(std::string_view bytes);
    // Room for count units at _nextUnit. Inline: every value read asks, and nearly always the block has it.
    char16_t* ReserveUnits(size_t count)
    {
        if (static_cast<size_t>(_unitLimit - _nextUnit) >= count)
            return _nextUnit;
        return AddUnitBlock(count);
    }
    char16_t* AddUnitBlock(size_t count);

    std::unique_ptr<char[]> _text; // the checked bytes, the end mark and TextPadding zero bytes
    size_t _textCapacity = 0;
    // Kept units, in blocks that never move.
    struct UnitBlock {
        std::unique_ptr<char16_t[]> units;
        size_t capacity = 0;
    };
    std::vector<UnitBlock> _unitBlocks;
    char16_t* _unitBlockBegin = nullptr;
    char16_t* _nextUnit = nullptr;
    char16_t* _unitLimit = nullptr;
};

} // namespace Drawing
