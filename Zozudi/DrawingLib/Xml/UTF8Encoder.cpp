#include "DrawingLib/Xml/UTF8Encoder.h"

namespace Drawing {

UTF8Encoder* CreateUTF8Encoder(WriteBuffer& buffer)
{
    return new UTF8Encoder(buffer);
}

void UTF8Encoder::Write(char16_t unit)
{
    Write(&unit, 1);
}

void UTF8Encoder::Write(const char16_t* units, size_t count)
{
    // Three bytes at most per unit, written in one pass.
    _buffer.Commit(Encode(units, count, _buffer.Reserve(count * 3)));
}

uint8_t* UTF8Encoder::Encode(const char16_t* units, size_t count, uint8_t* out) noexcept
{
    for (const char16_t* const end = units + count; units != end; ++units)
        out = EncodeUnit(*units, out);
    return out;
}

} // namespace Drawing
