#pragma once

#include <cstdint>

#include "DrawingLib/IRefCounted.h"
#include "DrawingLib/WindowCoordinates.h"

namespace Drawing {

// A reference-counted picture of one or more frames (the frames of an animated or multi-page file), made
// through the application object and drawn through the renderer. All frames are decoded when it is made.
class IImage : public IRefCounted {
public:
    // The size of the first frame, in pixels; 0 × 0 for an image without frames.
    virtual SizeF GetSize() = 0;
    virtual uint32_t GetWidth() = 0;
    virtual uint32_t GetHeight() = 0;
    virtual uint32_t GetFrameCount() = 0;

protected:
    ~IImage() = default;
};

} // namespace Drawing
