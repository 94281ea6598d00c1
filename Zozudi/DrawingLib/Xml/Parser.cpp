#include "DrawingLib/Xml/Parser.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Xml/XmlReadError.h"

#if defined(__SANITIZE_ADDRESS__)
#define KOVA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KOVA_ASAN 1
#endif
#endif
#ifdef KOVA_ASAN
#include <sanitizer/asan_interface.h>
#endif

DRAWING_ASSERT_SOURCE(u"Xml\\Parser");

namespace Drawing {

namespace {

// The blocks of the largest file read on this thread and of the units kept from it, for the next read:
// memory fresh from the system costs a page fault for every page first written, which is much of the time
// a large drawing takes to read. Beyond the limits, blocks go back to the system.
constexpr size_t kUnitBlockSize = size_t(64) << 10;
struct SpareBlocks {
    static constexpr size_t MaxTextBytes = size_t(64) << 20;
    static constexpr size_t MaxUnitBlocks = 256;
    std::unique_ptr<char[]> text;
    size_t textCapacity = 0;
    std::vector<std::unique_ptr<char16_t[]>> unitBlocks; // each of kUnitBlockSize units
};
thread_local SpareBlocks spareBlocks;

// The line a byte after text would be on: CR LF, a lone CR and a lone LF each end one.
uint32_t LineAfter(const char* text, const char* end)
{
    uint32_t line = 1;
    char previous = 0;
    for (; text != end; ++text) {
        if (*text == '\r' || (*text == '\n' && previous != '\r'))
            ++line;
        previous = *text;
    }
    return line;
}

// A text block kept from a larger file is longer than this text needs: under AddressSanitizer the rest is
// marked unreadable, so that a read past the padding is caught whichever block the text is in.
void MarkTextEnd(char* block, size_t capacity, const char* used)
{
#ifdef KOVA_ASAN
    ASAN_UNPOISON_MEMORY_REGION(block, capacity);
    ASAN_POISON_MEMORY_REGION(used, capacity - static_cast<size_t>(used - block));
#else
    (void)block;
    (void)capacity;
    (void)used;
#endif
}

} // namespace

Parser::Parser(std::string_view bytes, StringBuffer sourceName) : _sourceName(std::move(sourceName))
{
    _end = Load(bytes);
    _position = _text.get();
    _lineStart = _position;
}

Parser::~Parser()
{
    MarkTextEnd(_text.get(), _textCapacity, _text.get() + _textCapacity);
    if (_textCapacity > spareBlocks.textCapacity && _textCapacity <= SpareBlocks::MaxTextBytes) {
        spareBlocks.text = std::move(_text);
        spareBlocks.textCapacity = _textCapacity;
    }
    for (UnitBlock& block : _unitBlocks) {
        if (block.capacity == kUnitBlockSize && spareBlocks.unitBlocks.size() < SpareBlocks::MaxUnitBlocks)
            spareBlocks.unitBlocks.push_back(std::move(block.units));
    }
}

// Strict UTF-8: a bad sequence fails the file with its line. Encoded surrogates are taken as they decode,
// because the writer stores characters beyond U+FFFF as two three-byte surrogates; four-byte sequences,
// written by other tools, become the same surrogate pair. An overlong form is refused: decoded, "<" or "\""
// would act as markup that no byte-level check of the file sees. A sequence cut short by the end of the file
// is dropped.
const char* Parser::Load(std::string_view bytes)
{
    const size_t capacity = bytes.size() + 1 + TextPadding;
    if (spareBlocks.textCapacity >= capacity) {
        _text = std::move(spareBlocks.text);
        _textCapacity = std::exchange(spareBlocks.textCapacity, 0);
    } else {
        _text.reset(new char[capacity]);
        _textCapacity = capacity;
    }
    char* out = _text.get();
    const auto fail = [&] { throw XmlReadError{LineAfter(_text.get(), out)}; };

    size_t i = 0;
    while (i < bytes.size()) {
        // Files are mostly ASCII: many bytes at a time while no high bit is set.
#ifdef KOVA_WIDE_SCANS
        while (bytes.size() - i >= 32) {
            const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
            const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i + 16));
            if (_mm_movemask_epi8(_mm_or_si128(first, second)) != 0)
                break;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), first);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), second);
            out += 32;
            i += 32;
        }
#endif
        while (bytes.size() - i >= 8) {
            uint64_t word = 0;
            std::memcpy(&word, bytes.data() + i, sizeof word);
            if ((word & 0x8080808080808080u) != 0)
                break;
            std::memcpy(out, &word, sizeof word);
            out += 8;
            i += 8;
        }
        if (i == bytes.size())
            break;
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            *out++ = static_cast<char>(lead);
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
        constexpr uint32_t smallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < smallestOfLength[length] || value > 0x10FFFF)
            fail();
        std::memcpy(out, bytes.data() + i, length);
        out += length;
        i += length;
    }
    std::memset(out, 0, 1 + TextPadding);
    MarkTextEnd(_text.get(), _textCapacity, out + 1 + TextPadding);
    return out;
}

uint32_t Parser::Decode(const char* at, char16_t (&units)[2], uint32_t& unitCount) noexcept
{
    const auto lead = static_cast<unsigned char>(at[0]);
    unitCount = 1;
    if (lead < 0x80) {
        units[0] = lead;
        return 1;
    }
    const auto next = [at](int k) { return static_cast<uint32_t>(static_cast<unsigned char>(at[k]) & 0x3Fu); };
    if (lead < 0xE0) {
        units[0] = static_cast<char16_t>(((lead & 0x1Fu) << 6) | next(1));
        return 2;
    }
    if (lead < 0xF0) {
        units[0] = static_cast<char16_t>(((lead & 0x0Fu) << 12) | (next(1) << 6) | next(2));
        return 3;
    }
    const uint32_t value = (((lead & 0x07u) << 18) | (next(1) << 12) | (next(2) << 6) | next(3)) - 0x10000;
    units[0] = static_cast<char16_t>(0xD800 + (value >> 10));
    units[1] = static_cast<char16_t>(0xDC00 + (value & 0x3FF));
    unitCount = 2;
    return 4;
}

uint32_t Parser::GetColumn() const noexcept
{
    // Every byte but a continuation byte starts a unit; a four-byte sequence makes two.
    const bool onFromLast = _columnAt != nullptr && _columnAt >= _lineStart && _columnAt <= _position;
    uint32_t column = onFromLast ? _column : 1;
    for (const char* at = onFromLast ? _columnAt : _lineStart; at != _position; ++at) {
        const auto byte = static_cast<unsigned char>(*at);
        column += (byte & 0xC0) != 0x80 ? 1 : 0;
        column += byte >= 0xF0 ? 1 : 0;
    }
    _columnAt = _position;
    _column = column;
    return column;
}

void Parser::AdvanceTo(const char* end) noexcept
{
    while (_position != end) {
        const char byte = *_position++;
        if (byte == '\r' && _position != end && *_position == '\n')
            ++_position;
        if (byte == '\r' || byte == '\n') {
            ++_line;
            _lineStart = _position;
        }
    }
}

CharRange Parser::Advance(uint32_t count)
{
    const char* begin = _position;
    for (uint32_t i = 0; i < count; ++i) {
        const char byte = *_position;
        DRAWING_ASSERT(byte != 0, u"*_position != 0");
        if (byte == 0)
            break; // the report was ignored: stay on the end mark
        const char* next = _position + 2;
        if (byte == '\r' && _position[1] == '\n') {
            DRAWING_ASSERT(i + 1 < count, u"!(_position[-1] == '\\r' && _position[0] == '\\n')");
            ++i;
        } else {
            char16_t units[2];
            uint32_t unitCount = 1;
            next = _position + Decode(_position, units, unitCount);
            i += unitCount - 1;
        }
        AdvanceTo(next);
    }
    return KeepText(begin, _position);
}

bool Parser::StartsWith(const char* at, std::u16string_view units, const char*& end) noexcept
{
    // Names are mostly ASCII: compared byte for unit as far as they are. The text's closing 0 byte matches no
    // unit here, so the comparison stops at it.
    size_t i = 0;
    while (i < units.size() && units[i] != 0 && units[i] < 0x80 && static_cast<unsigned char>(at[i]) == units[i])
        ++i;
    at += i;
    while (i < units.size()) {
        if (*at == 0)
            return false;
        char16_t decoded[2];
        uint32_t unitCount = 1;
        const uint32_t length = Decode(at, decoded, unitCount);
        for (uint32_t k = 0; k < unitCount; ++k) {
            if (i + k >= units.size() || units[i + k] != decoded[k])
                return false;
        }
        i += unitCount;
        at += length;
    }
    end = at;
    return true;
}

CharRange Parser::Match(std::u16string_view units)
{
    const char* end = nullptr;
    if (units.empty() || !StartsWith(_position, units, end))
        return {};
    AdvanceTo(end);
    return KeepUnits(units.data(), units.size());
}

char16_t* Parser::AddUnitBlock(size_t count)
{
    UnitBlock block;
    if (count <= kUnitBlockSize && !spareBlocks.unitBlocks.empty()) {
        block.units = std::move(spareBlocks.unitBlocks.back());
        spareBlocks.unitBlocks.pop_back();
        block.capacity = kUnitBlockSize;
    } else {
        block.capacity = std::max(count, kUnitBlockSize);
        block.units.reset(new char16_t[block.capacity]);
    }
    _unitBlockBegin = block.units.get();
    _nextUnit = _unitBlockBegin;
    _unitLimit = _nextUnit + block.capacity;
    _unitBlocks.push_back(std::move(block));
    return _nextUnit;
}

CharRange Parser::KeepUnits(const char16_t* units, size_t count)
{
    if (count == 0)
        return {};
    char16_t* begin = ReserveUnits(count);
    std::copy(units, units + count, begin);
    _nextUnit = begin + count;
    return {begin, _nextUnit};
}

CharRange Parser::KeepText(const char* begin, const char* end)
{
    if (begin == end)
        return {};
    // Never more units than bytes.
    char16_t* out = ReserveUnits(static_cast<size_t>(end - begin));
    const char16_t* first = out;
    for (const char* at = begin; at != end;) {
        char16_t units[2];
        uint32_t unitCount = 1;
        at += Decode(at, units, unitCount);
        *out++ = units[0];
        if (unitCount == 2)
            *out++ = units[1];
    }
    _nextUnit = out;
    return {first, out};
}

void Parser::Fail() const
{
    throw XmlReadError{_line};
}

} // namespace Drawing
