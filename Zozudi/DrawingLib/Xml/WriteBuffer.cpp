#include "DrawingLib/Xml/WriteBuffer.h"

#include <algorithm>
#include <cstring>

#include "DrawingLib/Assert.h"

DRAWING_ASSERT_SOURCE(u"Zozudi/DrawingLib/Streams");

namespace Drawing {

WriteBuffer* CreateWriteBuffer()
{
    return new WriteBuffer();
}

void WriteBuffer::Write(const uint8_t* bytes, size_t count)
{
    uint8_t* out = Reserve(count);
    if (count != 0)
        std::memcpy(out, bytes, count);
    Commit(out + count);
}

void WriteBuffer::Grow(size_t required)
{
    // At least 16 KB more each time, and doubling, so a large drawing costs few copies.
    const size_t capacity = std::max(required + 16384, _capacity * 2);
    std::unique_ptr<uint8_t[]> grown(new uint8_t[capacity]);
    if (_size != 0)
        std::memcpy(grown.get(), _bytes.get(), _size);
    _bytes = std::move(grown);
    _capacity = capacity;
}

} // namespace Drawing
