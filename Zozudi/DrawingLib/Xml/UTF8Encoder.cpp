#include "DrawingLib/Xml/UTF8Encoder.h"

#include "DrawingLib/Assert.h"

DRAWING_ASSERT_SOURCE(u"Zozudi/DrawingLib/Streams");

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
    uint8_t* out = _buffer.Reserve(count * 3);
    for (const char16_t* const end = units + count; units != end; ++units) {
        const char16_t unit = *units;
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
    }
    _buffer.Commit(out);
}

} // namespace Drawing
