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

private:
    friend UTF8Encoder* CreateUTF8Encoder(WriteBuffer& buffer);
    explicit UTF8Encoder(WriteBuffer& buffer) : _buffer(buffer) {}
    ~UTF8Encoder() override = default;

    WriteBuffer& _buffer; // not counted: whoever made both keeps the buffer alive longer
};

// A new encoder writing into buffer; the caller owns its one reference.
UTF8Encoder* CreateUTF8Encoder(WriteBuffer& buffer);

} // namespace Drawing
