#pragma once

#include "DrawingLib/IRefCounted.h"

namespace Drawing {

// An immutable, reference-counted text layout made through the application object and drawn through the
// renderer. Only what the renderer needs so far.
class ITextLayout : public IRefCounted {
public:
    // The widest line, trailing white space included.
    virtual float GetWidth() = 0;
    virtual float GetHeight() = 0;

protected:
    ~ITextLayout() = default;
};

} // namespace Drawing
