#include "DrawingLib/Xml/WriteBuffer.h"

#include <algorithm>

#include "DrawingLib/Assert.h"

DRAWING_ASSERT_SOURCE(u"Zozudi/DrawingLib/Streams");

namespace Drawing {

WriteBuffer* CreateWriteBuffer()
{
    return new WriteBuffer();
}

void WriteBuffer::Write(const uint8_t* bytes, size_t count)
{
    // At least 16 KB more each time, and doubling, so a large drawing costs few copies.
    const size_t required = _bytes.size() + count;
    if (required > _bytes.capacity())
        _bytes.reserve(std::max(required + 16384, _bytes.capacity() * 2));
    _bytes.insert(_bytes.end(), bytes, bytes + count);
}

} // namespace Drawing
