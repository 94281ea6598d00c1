#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "DrawingLib/FormatArg.h"

namespace Drawing {

// The system's own string of UTF-16 code units. Sixteen units wide: up to 15 units live inline,
// longer texts move to a heap block. Bit 0 of the last byte tells the two forms apart.
class StringBuffer {
public:
    static constexpr uint32_t InlineUnits = 15;
    static constexpr uint32_t MaxCapacity = 0x3FFFFFFE;

    StringBuffer() noexcept { SetEmptyInline(); }
    StringBuffer(const char16_t* text, uint32_t length);
    StringBuffer(const char16_t* text);
    StringBuffer(std::u16string_view text) : StringBuffer(text.data(), static_cast<uint32_t>(text.size())) {}
    StringBuffer(const StringBuffer& other);
    StringBuffer(StringBuffer&& other) noexcept;
    ~StringBuffer();

    // Starts empty, then formats (the printf-style constructor).
    template <typename... Args>
    static StringBuffer Formatted(const char16_t* format, const Args&... args)
    {
        StringBuffer result;
        result.Format(format, args...);
        return result;
    }

    StringBuffer& operator=(const StringBuffer& other);
    StringBuffer& operator=(StringBuffer&& other) noexcept;
    StringBuffer& operator=(const char16_t* text);

    friend void swap(StringBuffer& a, StringBuffer& b) noexcept;

    uint32_t GetLength() const noexcept { return IsHeap() ? _heap.length : InlineUnits - _units[15] / 2; }
    bool IsEmpty() const noexcept { return IsHeap() ? _heap.length == 0 : _units[15] == InlineUnits * 2; }
    bool IsBlank() const noexcept;
    const char16_t* GetText() const noexcept { return IsHeap() ? _heap.text : _units; }
    char16_t* GetBuffer() noexcept { return IsHeap() ? _heap.text : _units; }
    std::pair<const char16_t*, const char16_t*> GetRange() const noexcept
    {
        const char16_t* text = GetText();
        return {text, text + GetLength()};
    }
    std::u16string_view View() const noexcept { return {GetText(), GetLength()}; }
    char16_t operator[](uint32_t index) const noexcept { return GetText()[index]; }

    // Index of the first occurrence, or -1; searching for 0 finds the terminator.
    int32_t Find(char16_t unit) const noexcept;
    void CopyTo(char16_t* buffer, uint32_t size) const;

    // Form queries, for code that relies on the storage rules.
    bool IsInline() const noexcept { return !IsHeap(); }
    uint32_t GetCapacity() const noexcept { return IsHeap() ? _heap.capacity : InlineUnits; }

    bool operator==(const StringBuffer& other) const noexcept;
    bool operator==(const char16_t* other) const noexcept { return EqualsText(other); }
    friend bool operator<(const StringBuffer& a, const StringBuffer& b) noexcept;

    void Assign(const char16_t* text, uint32_t count);
    void Append(const char16_t* text, uint32_t count);
    void Append(const StringBuffer& other) { Append(other.GetText(), other.GetLength()); }
    void Append(const char16_t* text);
    void Insert(uint32_t position, const char16_t* text, uint32_t count);
    void Erase(uint32_t position, uint32_t count);
    void SetAt(uint32_t index, char16_t unit);
    void Clear() { ClearAndReserve(0); }

    // Direct writing: reserve, write into GetBuffer(), then release with the length (negative: measure).
    void ClearAndReserve(uint32_t count);
    void ReleaseBuffer(int32_t length = -1);

    // printf-style formatting with the wide conventions: %s takes a UTF-16 string, %c a UTF-16 unit,
    // numbers are always written in the C locale. A format that cannot be applied to its arguments
    // leaves the string unchanged and returns false.
    template <typename... Args>
    bool Format(const char16_t* format, const Args&... args)
    {
        const FormatArg list[] = {FormatArg(args)..., FormatArg()};
        return FormatList(format, list, sizeof...(Args));
    }
    template <typename... Args>
    bool AppendFormat(const char16_t* format, const Args&... args)
    {
        const FormatArg list[] = {FormatArg(args)..., FormatArg()};
        return AppendFormatList(format, list, sizeof...(Args));
    }
    bool FormatList(const char16_t* format, const FormatArg* args, size_t count);
    bool AppendFormatList(const char16_t* format, const FormatArg* args, size_t count);

    // Conversions at the edges (files, Qt, the console).
    static StringBuffer FromUtf8(std::string_view text);
    std::string ToUtf8() const;

private:
    struct HeapForm {
        char16_t* text;
        uint32_t length;
        uint32_t capacity;
    };

    bool IsHeap() const noexcept { return (_bytes[31] & 1) != 0; }
    void SetEmptyInline() noexcept
    {
        _units[0] = 0;
        _units[15] = InlineUnits * 2;
    }
    void SetInlineLength(uint32_t length) noexcept
    {
        _units[length] = 0;
        _units[15] = static_cast<char16_t>((InlineUnits - length) * 2);
    }
    // The length of the text where it stands, in either form; the end mark is the caller's.
    void SetLengthInPlace(uint32_t length) noexcept
    {
        if (IsHeap())
            _heap.length = length;
        else
            _units[15] = static_cast<char16_t>((InlineUnits - length) * 2);
    }
    void SetHeap(char16_t* text, uint32_t length, uint32_t capacity) noexcept;
    void ReleaseHeap() noexcept;
    void CopyFrom(const StringBuffer& other);
    bool EqualsText(const char16_t* other) const noexcept;
    static uint32_t GrowCapacity(uint32_t old, uint32_t required) noexcept;
    static uint32_t InitialCapacity(uint32_t count) noexcept;
    static char16_t* Allocate(uint32_t capacity);

    union {
        char16_t _units[16];
        unsigned char _bytes[32];
        HeapForm _heap;
    };
};

static_assert(sizeof(StringBuffer) == 32, "StringBuffer is sixteen UTF-16 units wide");

// Transparent: a map whose comparison is transparent too is searched with a view, without a key made first.
struct StringBufferHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view s) const noexcept { return std::hash<std::u16string_view>()(s); }
    size_t operator()(const StringBuffer& s) const noexcept { return (*this)(s.View()); }
};

// Whether the zero-ended text is the view's, compared unit by unit without measuring it first: for names asked
// about again and again, which mostly differ from the view in their first unit. Null is the empty text.
inline bool IsZeroEndedText(const char16_t* text, std::u16string_view view) noexcept
{
    if (text == nullptr)
        return view.empty();
    for (const char16_t unit : view) {
        if (*text == 0 || *text != unit)
            return false;
        ++text;
    }
    return *text == 0;
}

} // namespace Drawing
