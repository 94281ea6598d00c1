#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "DrawingLib/StringBuffer.h"

namespace Drawing::Windows::RecordBytes {

// Fields of the alarm server's records: little-endian numbers and NUL-terminated UTF-16 texts in fixed
// arrays, read and written byte by byte so that the layout does not depend on the host.

template <typename T>
using UnsignedOfSize = std::conditional_t<
    sizeof(T) == 8, uint64_t,
    std::conditional_t<sizeof(T) == 4, uint32_t, std::conditional_t<sizeof(T) == 2, uint16_t, uint8_t>>>;

template <typename T, size_t N>
T ReadLittleEndian(const std::array<uint8_t, N>& bytes, size_t offset)
{
    using Unsigned = UnsignedOfSize<T>;
    Unsigned raw = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        raw |= static_cast<Unsigned>(static_cast<Unsigned>(bytes[offset + i]) << (8 * i));
    return std::bit_cast<T>(raw);
}

template <typename T, size_t N>
void WriteLittleEndian(std::array<uint8_t, N>& bytes, size_t offset, T value)
{
    const auto raw = std::bit_cast<UnsignedOfSize<T>>(value);
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[offset + i] = static_cast<uint8_t>(raw >> (8 * i));
}

// The text of a fixed array of UTF-16 units, up to its NUL or the end of the array.
template <size_t N>
StringBuffer ReadText(const std::array<uint8_t, N>& bytes, size_t offset, size_t units)
{
    std::u16string text;
    for (size_t i = 0; i < units; ++i) {
        const char16_t unit = ReadLittleEndian<char16_t>(bytes, offset + 2 * i);
        if (unit == u'\0')
            break;
        text.push_back(unit);
    }
    return StringBuffer(text.data(), static_cast<uint32_t>(text.size()));
}

// Whether the array holds its NUL: a text from outside that fills its array to the end is not a text.
template <size_t N>
bool IsTerminated(const std::array<uint8_t, N>& bytes, size_t offset, size_t units)
{
    for (size_t i = 0; i < units; ++i)
        if (ReadLittleEndian<char16_t>(bytes, offset + 2 * i) == u'\0')
            return true;
    return false;
}

// Writes the text cut to units - 1 and clears the rest of the array, so the NUL always fits.
template <size_t N>
void WriteText(std::array<uint8_t, N>& bytes, size_t offset, size_t units, std::u16string_view text)
{
    const size_t length = text.size() < units ? text.size() : units - 1;
    for (size_t i = 0; i < units; ++i)
        WriteLittleEndian<char16_t>(bytes, offset + 2 * i, i < length ? text[i] : u'\0');
}

} // namespace Drawing::Windows::RecordBytes
