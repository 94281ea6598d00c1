#include "DrawingLib/Xml/WriteBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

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
    auto* grown = static_cast<uint8_t*>(std::realloc(_bytes.get(), capacity));
    if (grown == nullptr)
        throw std::bad_alloc(); // the old bytes are still held and freed with the buffer
    (void)_bytes.release();
    _bytes.reset(grown);
    _capacity = capacity;
}

} // namespace Drawing
