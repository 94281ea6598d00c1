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
    if (unit < 0x80) {
        _buffer.Append(static_cast<uint8_t>(unit));
        return;
    }
    uint8_t bytes[3];
    size_t count = 0;
    if (unit < 0x80) {
        bytes[count++] = static_cast<uint8_t>(unit);
    } else if (unit < 0x800) {
        bytes[count++] = static_cast<uint8_t>(0xC0 | (unit >> 6));
        bytes[count++] = static_cast<uint8_t>(0x80 | (unit & 0x3F));
    } else {
        bytes[count++] = static_cast<uint8_t>(0xE0 | (unit >> 12));
        bytes[count++] = static_cast<uint8_t>(0x80 | ((unit >> 6) & 0x3F));
        bytes[count++] = static_cast<uint8_t>(0x80 | (unit & 0x3F));
    }
    _buffer.Write(bytes, count);
}

void UTF8Encoder::Write(const char16_t* units, size_t count)
{
    const char16_t* const end = units + count;
    while (units != end) {
        const char16_t* ascii = units;
        while (ascii != end && *ascii < 0x80)
            ++ascii;
        _buffer.AppendAscii(units, ascii);
        if (ascii == end)
            return;
        Write(*ascii);
        units = ascii + 1;
    }
}

} // namespace Drawing
