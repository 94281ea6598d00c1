#pragma once

#include "DrawingLib/Elements/RootElement.h"

namespace Drawing {

// The root of a drawing that a frame shows; the frame creates it and reads the file into it.
class FrameRootElement : public RootElement {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }
};

} // namespace Drawing
