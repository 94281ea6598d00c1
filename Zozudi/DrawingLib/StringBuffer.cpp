/*
 * Implements a 32-byte UTF-16 string that holds short text inside the object and longer text in a
 * heap block it owns. Edits pick their path by form and capacity: they work in place where the
 * text fits, else they fill a new block, switch to it and free any old one. A 0 unit follows the
 * text in both forms, and lengths and capacities leave it out. Direct writers call
 * ClearAndReserve, write through GetBuffer and finish with ReleaseBuffer, as FormatList does.
 */
#include "DrawingLib/StringBuffer.h"

#include <algorithm>
#include <cstring>
#include <cwctype>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Utf.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"StringBuffer");

namespace {

uint32_t MeasureText(const char16_t* text)
{
    uint32_t length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}

// The target may overlap the source, as when a tail is shifted, hence memmove. Skipping a count of
// 0 lets an empty text come with a null pointer, which memmove must not be given.
void MoveUnits(char16_t* target, const char16_t* source, uint32_t count)
{
    if (count != 0)
        std::memmove(target, source, count * sizeof(char16_t));
}

} // namespace

FormatArg::FormatArg(const StringBuffer& text) : _kind(Kind::WideText), _wide(text.GetText()) {}

StringBuffer::StringBuffer(const char16_t* text, uint32_t length)
{
    // Assign reads the form flag, which is still indeterminate here; without this it could take
    // stray bytes for a heap block.
    SetEmptyInline();
    Assign(text, length);
}

StringBuffer::StringBuffer(const char16_t* text)
{
    SetEmptyInline();
    if (text != nullptr)
        Assign(text, MeasureText(text));
}

StringBuffer::StringBuffer(const StringBuffer& other)
{
    SetEmptyInline();
    CopyFrom(other);
}

StringBuffer::StringBuffer(StringBuffer&& other) noexcept
{
    // Neither form stores a pointer into the object itself, so the raw bytes can change place.
    // Resetting the source then leaves the block with one owner; otherwise both destructors would
    // delete it.
    std::memcpy(_bytes, other._bytes, sizeof(_bytes));
    other.SetEmptyInline();
}

StringBuffer::~StringBuffer()
{
    ReleaseHeap();
}

StringBuffer& StringBuffer::operator=(const StringBuffer& other)
{
    if (this != &other) {
        // Allocate before releasing, so that the string keeps its value when allocation fails.
        StringBuffer copy(other);
        ReleaseHeap();
        std::memcpy(_bytes, copy._bytes, sizeof(_bytes));
        copy.SetEmptyInline();
    }
    return *this;
}

StringBuffer& StringBuffer::operator=(StringBuffer&& other) noexcept
{
    if (this != &other) {
        ReleaseHeap();
        std::memcpy(_bytes, other._bytes, sizeof(_bytes));
        other.SetEmptyInline();
    }
    return *this;
}

StringBuffer& StringBuffer::operator=(const char16_t* text)
{
    Assign(text, MeasureText(text));
    return *this;
}

void swap(StringBuffer& a, StringBuffer& b) noexcept
{
    unsigned char temp[32];
    std::memcpy(temp, a._bytes, sizeof(temp));
    std::memcpy(a._bytes, b._bytes, sizeof(temp));
    std::memcpy(b._bytes, temp, sizeof(temp));
}

// Overwrites the form without freeing anything, so it may run only on a string that owns no block.
void StringBuffer::CopyFrom(const StringBuffer& other)
{
    const uint32_t length = other.GetLength();
    if (length <= InlineUnits) {
        MoveUnits(_units, other.GetText(), length);
        SetInlineLength(length);
        return;
    }
    // The copy's capacity follows the source's length, not its capacity.
    const uint32_t capacity = InitialCapacity(length);
    char16_t* text = Allocate(capacity);
    MoveUnits(text, other.GetText(), length);
    text[length] = 0;
    SetHeap(text, length, capacity);
}

// Does not free an earlier block: the caller saves or deletes that pointer first. The flag in byte
// 31 lies beyond the three fields, and the inline form keeps its bit 0 clear by storing an even
// number of at most 30 in the last unit.
void StringBuffer::SetHeap(char16_t* text, uint32_t length, uint32_t capacity) noexcept
{
    _heap.text = text;
    _heap.length = length;
    _heap.capacity = capacity;
    _bytes[31] = 1;
}

void StringBuffer::ReleaseHeap() noexcept
{
    if (IsHeap()) {
        delete[] _heap.text;
        SetEmptyInline();
    }
}

char16_t* StringBuffer::Allocate(uint32_t capacity)
{
    return new char16_t[static_cast<size_t>(capacity) + 1];
}

// Rounds up so that block sizes, end mark included, are multiples of 16 units, except at the cap:
// a count of 16 gives 31, and 32 gives 47.
uint32_t StringBuffer::InitialCapacity(uint32_t count) noexcept
{
    return std::min(count | 15u, MaxCapacity);
}

// Grows by half, or to the rounded requirement if that is larger, so repeated appends reallocate
// seldom: from 47 with 48 required, the choice is between 71 and 63, and 71 wins. Both tests keep
// the result within MaxCapacity.
uint32_t StringBuffer::GrowCapacity(uint32_t old, uint32_t required) noexcept
{
    if ((required | 15u) > MaxCapacity)
        return MaxCapacity;
    if (old > MaxCapacity - (old + 1) / 2)
        return MaxCapacity;
    return std::max(required | 15u, old + (old + 1) / 2);
}

bool StringBuffer::IsBlank() const noexcept
{
    const char16_t* text = GetText();
    const uint32_t length = GetLength();
    for (uint32_t i = 0; i < length; ++i) {
        // The C locale's wide classes "space" and "blank".
        const char16_t c = text[i];
        if (!(c == u' ' || (c >= u'\t' && c <= u'\r')))
            return false;
    }
    return true;
}

int32_t StringBuffer::Find(char16_t unit) const noexcept
{
    const char16_t* text = GetText();
    const uint32_t length = GetLength();
    // The inclusive bound takes in the end mark: Find(0) gives 3 for "abc", and a smaller index
    // where the text itself holds a 0.
    for (uint32_t i = 0; i <= length; ++i) {
        if (text[i] == unit)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// The size counts the end mark, so a longer text is cut: "Hello" into 4 units leaves "Hel" and a
// 0.
void StringBuffer::CopyTo(char16_t* buffer, uint32_t size) const
{
    DRAWING_ASSERT(size >= 1, u"size >= 1");
    if (size < 1)
        return;
    const uint32_t count = std::min(size - 1, GetLength());
    MoveUnits(buffer, GetText(), count);
    buffer[count] = 0;
}

bool StringBuffer::EqualsText(const char16_t* other) const noexcept
{
    // The other text ends at its first 0, so it is never read beyond it, even where this string holds a 0 unit.
    const char16_t* text = GetText();
    const uint32_t length = GetLength();
    for (uint32_t i = 0; i < length; ++i) {
        if (other[i] == 0 || text[i] != other[i])
            return false;
    }
    return other[length] == 0;
}

bool StringBuffer::operator==(const StringBuffer& other) const noexcept
{
    const uint32_t length = GetLength();
    return length == other.GetLength() && std::equal(GetText(), GetText() + length, other.GetText());
}

bool operator<(const StringBuffer& a, const StringBuffer& b) noexcept
{
    // By the lengths, not the terminators: a string may hold 0 units (read from a file), and the shorter one's
    // end must not be read past.
    return std::lexicographical_compare(a.GetText(), a.GetText() + a.GetLength(), b.GetText(),
                                        b.GetText() + b.GetLength());
}

void StringBuffer::Assign(const char16_t* text, uint32_t count)
{
    if (!IsHeap()) {
        if (count <= InlineUnits) {
            MoveUnits(_units, text, count);
            SetInlineLength(count);
            return;
        }
        const uint32_t capacity = InitialCapacity(count);
        char16_t* block = Allocate(capacity);
        MoveUnits(block, text, count);
        block[count] = 0;
        SetHeap(block, count, capacity);
        return;
    }
    // A block that is large enough is kept even for a short text; the string does not return to
    // the inline form here.
    if (_heap.capacity >= count) {
        MoveUnits(_heap.text, text, count);
        _heap.text[count] = 0;
        _heap.length = count;
        return;
    }
    // The source may lie inside the old block: copy first, release last.
    const uint32_t capacity = GrowCapacity(_heap.capacity, count);
    char16_t* block = Allocate(capacity);
    MoveUnits(block, text, count);
    block[count] = 0;
    char16_t* old = _heap.text;
    SetHeap(block, count, capacity);
    delete[] old;
}

void StringBuffer::Append(const char16_t* text)
{
    Append(text, MeasureText(text));
}

void StringBuffer::Append(const char16_t* text, uint32_t count)
{
    const uint32_t length = GetLength();
    // Subtracting keeps the test from wrapping where length + count would pass 32 bits. Insert at
    // the end then does the growing, limit check included.
    if (count > GetCapacity() - length) {
        Insert(length, text, count);
        return;
    }
    // Where there is room nothing moves: the units go after the text. A source inside this text ends at or
    // before its end, where they go.
    char16_t* buffer = GetBuffer();
    const uint32_t newLength = length + count;
    MoveUnits(buffer + length, text, count);
    buffer[newLength] = 0;
    SetLengthInPlace(newLength);
}

void StringBuffer::Insert(uint32_t position, const char16_t* text, uint32_t count)
{
    const uint32_t length = GetLength();
    DRAWING_ASSERT(position <= length, u"position <= GetLength()");
    if (position > length)
        return;
    DRAWING_ASSERT(count <= MaxCapacity - length, u"count <= MaxCapacity - GetLength()");
    if (count > MaxCapacity - length)
        return;
    const uint32_t newLength = length + count;
    const uint32_t capacity = GetCapacity();

    if (newLength <= capacity) {
        char16_t* buffer = GetBuffer();
        // Where the source lies inside our own text, the part at or after the position moves with the tail.
        const char16_t* bufferEnd = buffer + length + 1;
        const bool overlaps = text >= buffer && text < bufferEnd;
        // The tail moves first, end mark included, to open the gap. For a source in our own text,
        // take "abcdef" with 4 units from index 1 inserted at 3: "def" goes to 7, "bc" is copied
        // from 1, and "de" from 7, where the shift left it, giving "abcbcdedef".
        MoveUnits(buffer + position + count, buffer + position, length - position + 1);
        if (!overlaps) {
            MoveUnits(buffer + position, text, count);
        } else {
            const uint32_t sourceStart = static_cast<uint32_t>(text - buffer);
            uint32_t done = 0;
            if (sourceStart < position) {
                const uint32_t before = std::min(count, position - sourceStart);
                MoveUnits(buffer + position, buffer + sourceStart, before);
                done = before;
            }
            if (done < count) {
                const uint32_t from = sourceStart + done; // at or after position: shifted by count
                MoveUnits(buffer + position + done, buffer + from + count, count - done);
            }
        }
        SetLengthInPlace(newLength);
        return;
    }

    const uint32_t newCapacity = IsHeap() ? GrowCapacity(capacity, newLength) : InitialCapacity(newLength);
    char16_t* block = Allocate(newCapacity);
    // All three pieces are copied before SetHeap: in the inline form its fields share storage with
    // the old units, and the source may lie in the old text too. For an inline string oldBlock is
    // null, which delete[] ignores.
    const char16_t* old = GetText();
    MoveUnits(block, old, position);
    MoveUnits(block + position, text, count);
    MoveUnits(block + position + count, old + position, length - position);
    block[newLength] = 0;
    char16_t* oldBlock = IsHeap() ? _heap.text : nullptr;
    SetHeap(block, newLength, newCapacity);
    delete[] oldBlock;
}

void StringBuffer::Erase(uint32_t position, uint32_t count)
{
    const uint32_t length = GetLength();
    DRAWING_ASSERT(position <= length && count <= length - position, u"position + count <= GetLength()");
    if (position > length || count > length - position)
        return;
    char16_t* buffer = GetBuffer();
    // The extra unit carries the end mark down with the tail: erasing 2 units at 1 from "abcdef"
    // moves "def" and its 0 to index 1, giving "adef".
    MoveUnits(buffer + position, buffer + position + count, length - position - count + 1);
    SetLengthInPlace(length - count);
}

void StringBuffer::SetAt(uint32_t index, char16_t unit)
{
    const uint32_t length = GetLength();
    DRAWING_ASSERT(index < length, u"index < GetLength()");
    if (index >= length)
        return;
    GetBuffer()[index] = unit;
    if (unit == 0)
        SetLengthInPlace(index);
}

// Drops the text but keeps a large enough block. One that is too small is deleted only after the
// new one exists, so a failed allocation leaves the string as it was.
void StringBuffer::ClearAndReserve(uint32_t count)
{
    if (!IsHeap()) {
        if (count <= InlineUnits) {
            SetEmptyInline();
            return;
        }
        const uint32_t capacity = InitialCapacity(count);
        char16_t* block = Allocate(capacity);
        block[0] = 0;
        SetHeap(block, 0, capacity);
        return;
    }
    if (_heap.capacity >= count) {
        _heap.text[0] = 0;
        _heap.length = 0;
        return;
    }
    const uint32_t capacity = GrowCapacity(_heap.capacity, count);
    char16_t* block = Allocate(capacity);
    block[0] = 0;
    delete[] _heap.text;
    SetHeap(block, 0, capacity);
}

void StringBuffer::ReleaseBuffer(int32_t length)
{
    if (IsHeap()) {
        // An end mark in the last slot stops MeasureText inside the block even if the writer left
        // none.
        _heap.text[_heap.capacity] = 0;
        uint32_t newLength = length >= 0 ? static_cast<uint32_t>(length) : MeasureText(_heap.text);
        DRAWING_ASSERT(newLength <= _heap.capacity, u"length <= capacity");
        newLength = std::min(newLength, _heap.capacity);
        _heap.text[newLength] = 0;
        _heap.length = newLength;
        return;
    }
    // In the inline form this slot is the end mark of a full text as well as the length store,
    // which SetInlineLength writes again: 15 units give 0, and 3 units give 24.
    _units[15] = 0;
    uint32_t newLength = length >= 0 ? static_cast<uint32_t>(length) : MeasureText(_units);
    DRAWING_ASSERT(newLength <= InlineUnits, u"length <= capacity");
    newLength = std::min(newLength, InlineUnits);
    SetInlineLength(newLength);
}

bool StringBuffer::FormatList(const char16_t* format, const FormatArg* args, size_t count)
{
    // Formatting goes to a separate string first: an argument may refer to this string's own text,
    // and a failure must leave that text unchanged.
    std::u16string formatted;
    if (!FormatToString(format, args, count, formatted))
        return false;
    const uint32_t length = static_cast<uint32_t>(std::min<size_t>(formatted.size(), MaxCapacity));
    ClearAndReserve(length);
    MoveUnits(GetBuffer(), formatted.data(), length);
    ReleaseBuffer(static_cast<int32_t>(length));
    return true;
}

bool StringBuffer::AppendFormatList(const char16_t* format, const FormatArg* args, size_t count)
{
    StringBuffer temporary;
    if (!temporary.FormatList(format, args, count))
        return false;
    Append(temporary);
    return true;
}

StringBuffer StringBuffer::FromUtf8(std::string_view text)
{
    const std::u16string units = Utf8ToUtf16(text);
    // Passing the size keeps 0 units inside the text, which measuring would cut off.
    return StringBuffer(units.data(), static_cast<uint32_t>(units.size()));
}

std::string StringBuffer::ToUtf8() const
{
    return Utf16ToUtf8(View());
}

} // namespace Drawing
