#pragma once

#include "DrawingLib/ITextLayout.h"
#include "DrawingLib/RefCountedImpl.h"

namespace TestSupport {

// A text layout with fixed metrics, for logic tests that need no real font.
class FixedTextLayout : public Drawing::RefCountedImpl<Drawing::ITextLayout> {
public:
    FixedTextLayout(float width, float height, float baseline) : _width(width), _height(height), _baseline(baseline) {}

    const Drawing::StringBuffer& GetText() override { return _text; }
    Drawing::Font GetFont() override { return {}; }
    float GetMaxWidth() override { return 0; }
    float GetFirstLineHeight() override { return _height; }
    Drawing::SizeF GetSize() override { return {_width, _height}; }
    float GetWidth() override { return _width; }
    float GetHeight() override { return _height; }
    float GetFirstLineBaseline() override { return _baseline; }
    uint32_t HitTestPoint(float, float, bool* isTrailingHit, bool* isInside) override
    {
        if (isTrailingHit)
            *isTrailingHit = false;
        if (isInside)
            *isInside = false;
        return 0;
    }

private:
    Drawing::StringBuffer _text;
    float _width;
    float _height;
    float _baseline;
};

} // namespace TestSupport
