#pragma once

#include <cstdint>

#include "DrawingLib/IRefCounted.h"

namespace Drawing {

// A reference-counted image (one or more frames) made through the application object or the renderer, and
// drawn through the renderer. Only what the renderer needs so far.
class IImage : public IRefCounted {
public:
    // The size of the first frame, in pixels.
    virtual uint32_t GetWidth() = 0;
    virtual uint32_t GetHeight() = 0;
    virtual uint32_t GetFrameCount() = 0;

protected:
    ~IImage() = default;
};

} // namespace Drawing
