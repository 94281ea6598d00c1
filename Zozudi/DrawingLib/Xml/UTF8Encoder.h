#pragma once

#include <cstdint>

#include "DrawingLib/RefCountedImpl.h"
#include "DrawingLib/Xml/ICharWriteStream.h"
#include "DrawingLib/Xml/WriteBuffer.h"

namespace Drawing {

// Writes UTF-16 units as UTF-8, one unit at a time: a surrogate is written as its own three-byte form,
// never paired into four bytes, which the reader decodes back unit for unit.
class UTF8Encoder final : public RefCountedImpl<ICharWriteStream> {
public:
    void Write(char16_t unit) override;
    // A run of units, as one call per unit would write them.
    void Write(const char16_t* units, size_t count);

    // Writers that lay out several pieces at once take room directly in the buffer (see WriteBuffer::Reserve)
    // and fill it with Encode and bytes of their own.
    uint8_t* Reserve(size_t count) { return _buffer.Reserve(count); }
    void Commit(const uint8_t* end) noexcept { _buffer.Commit(end); }

    // One unit's bytes at out, which has room for three; returns the end reached.
    static uint8_t* EncodeUnit(char16_t unit, uint8_t* out) noexcept
    {
        if (unit < 0x80) {
            *out++ = static_cast<uint8_t>(unit);
        } else if (unit < 0x800) {
            *out++ = static_cast<uint8_t>(0xC0 | (unit >> 6));
            *out++ = static_cast<uint8_t>(0x80 | (unit & 0x3F));
        } else {
            *out++ = static_cast<uint8_t>(0xE0 | (unit >> 12));
            *out++ = static_cast<uint8_t>(0x80 | ((unit >> 6) & 0x3F));
            *out++ = static_cast<uint8_t>(0x80 | (unit & 0x3F));
        }
        return out;
    }
    // A run's bytes at out, which has room for three bytes per unit; returns the end reached.
    static uint8_t* Encode(const char16_t* units, size_t count, uint8_t* out) noexcept;

private:
    friend UTF8Encoder* CreateUTF8Encoder(WriteBuffer& buffer);
    explicit UTF8Encoder(WriteBuffer& buffer) : _buffer(buffer) {}
    ~UTF8Encoder() override = default;

    WriteBuffer& _buffer; // not counted: whoever made both keeps the buffer alive longer
};

// A new encoder writing into buffer; the caller owns its one reference.
UTF8Encoder* CreateUTF8Encoder(WriteBuffer& buffer);

} // namespace Drawing
