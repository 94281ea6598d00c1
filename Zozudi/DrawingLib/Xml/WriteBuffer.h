#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "DrawingLib/RefCountedImpl.h"
#include "DrawingLib/Xml/IByteWriteStream.h"

namespace Drawing {

// Collects a whole document in memory, so that it reaches the disk in one write.
class WriteBuffer final : public RefCountedImpl<IByteWriteStream> {
public:
    void Write(const uint8_t* bytes, size_t count) override;
    // Room for count more bytes: the caller writes up to count bytes from the pointer returned, then hands
    // the end it reached to Commit. The encoder writes a whole run of units this way.
    // Inline: the encoder reserves for every name and value it writes.
    uint8_t* Reserve(size_t count)
    {
        if (_size + count > _capacity)
            Grow(_size + count);
        return _bytes.get() + _size;
    }
    void Commit(const uint8_t* end) noexcept { _size = static_cast<size_t>(end - _bytes.get()); }

    const uint8_t* GetData() const noexcept { return _bytes.get(); }
    size_t GetSize() const noexcept { return _size; }

private:
    friend WriteBuffer* CreateWriteBuffer();
    WriteBuffer() = default;
    ~WriteBuffer() override = default;
    void Grow(size_t required);

    struct Free {
        void operator()(uint8_t* bytes) const noexcept { std::free(bytes); }
    };
    // From malloc, so that growing can reallocate: the system moves a large buffer by remapping its pages
    // rather than copying them. Not cleared when grown: only the first _size bytes are ever read.
    std::unique_ptr<uint8_t, Free> _bytes;
    size_t _size = 0;
    size_t _capacity = 0;
};

// A new empty buffer; the caller owns its one reference.
WriteBuffer* CreateWriteBuffer();

} // namespace Drawing
