#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "DrawingLib/RefCountedImpl.h"
#include "DrawingLib/Xml/IByteWriteStream.h"

namespace Drawing {

// Collects a whole document in memory, so that it reaches the disk in one write.
class WriteBuffer final : public RefCountedImpl<IByteWriteStream> {
public:
    void Write(const uint8_t* bytes, size_t count) override;
    // One byte, without a call: the encoder writes most of a document this way.
    void Append(uint8_t byte) { _bytes.push_back(byte); }
    // ASCII units, one byte each.
    void AppendAscii(const char16_t* begin, const char16_t* end) { _bytes.insert(_bytes.end(), begin, end); }

    const uint8_t* GetData() const noexcept { return _bytes.data(); }
    size_t GetSize() const noexcept { return _bytes.size(); }

private:
    friend WriteBuffer* CreateWriteBuffer();
    WriteBuffer() = default;
    ~WriteBuffer() override = default;

    std::vector<uint8_t> _bytes;
};

// A new empty buffer; the caller owns its one reference.
WriteBuffer* CreateWriteBuffer();

} // namespace Drawing
