#pragma once

#include <cstdint>

#include "DrawingLib/Font.h"
#include "DrawingLib/IRefCounted.h"
#include "DrawingLib/StringBuffer.h"
#include "DrawingLib/WindowCoordinates.h"

namespace Drawing {

// An immutable, reference-counted piece of text laid out in a font and a maximum width, made through the
// application object and drawn through the renderer. Sizes and positions are DIPs from the layout's
// top-left corner. The text is laid out on first need, so a layout that is never measured or shown costs
// no layout work.
class ITextLayout : public IRefCounted {
public:
    virtual const StringBuffer& GetText() = 0;
    virtual Font GetFont() = 0;
    // As given: 0 (no limit) stays 0.
    virtual float GetMaxWidth() = 0;
    virtual float GetFirstLineHeight() = 0;
    // {GetWidth(), GetHeight()}.
    virtual SizeF GetSize() = 0;
    // The widest line, trailing white space included; also when only the first line is shown.
    virtual float GetWidth() = 0;
    // All lines, also when only the first line is shown.
    virtual float GetHeight() = 0;
    // From the top of the first line to its baseline.
    virtual float GetFirstLineBaseline() = 0;
    // The UTF-16 index of the character cluster at the point (the nearest one of the nearest line when the
    // point lies outside), whether the point is in the cluster's trailing half, and whether it lies inside
    // the text at all. isInside may be null.
    virtual uint32_t HitTestPoint(float x, float y, bool* isTrailingHit, bool* isInside) = 0;

protected:
    ~ITextLayout() = default;
};

} // namespace Drawing
