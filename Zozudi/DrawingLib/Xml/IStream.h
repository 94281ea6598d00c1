#pragma once

#include "DrawingLib/IRefCounted.h"

namespace Drawing {

// A stream is shared through an intrusive reference count: Release destroys it when the count reaches 0.
class IStream : public IRefCounted {
protected:
    virtual ~IStream() = default;
};

} // namespace Drawing
