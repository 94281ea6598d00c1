#pragma once

#include <cstddef>
#include <cstdint>

#include "DrawingLib/Xml/IWriteStream.h"

namespace Drawing {

// Takes raw bytes.
class IByteWriteStream : public IWriteStream {
public:
    virtual void Write(const uint8_t* bytes, size_t count) = 0;
};

} // namespace Drawing
