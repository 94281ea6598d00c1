/*
 * Gives layout-dependent code predictable numbers: each getter returns a plain field, which a test
 * may also change after construction, and neither the text nor the font is measured again.
 */
#pragma once

#include "DrawingLib/ITextLayout.h"
#include "DrawingLib/RefCountedImpl.h"

namespace TestSupport {

// A text layout with fixed metrics, for logic tests that need no real font: by default 8 wide per
// character, 20 high, first baseline at 16.
class FixedTextLayout : public Drawing::RefCountedImpl<Drawing::ITextLayout> {
public:
    // The width comes from the member text, not the parameter of the same name, so text must stay
    // declared before width. Three characters give 8 * 3 = 24.
    FixedTextLayout(const char16_t* text, const Drawing::Font& font)
        : text(text), font(font), width(8.0f * static_cast<float>(this->text.GetLength()))
    {
    }
    // Leaves text and font default-constructed, for tests that care only about the metrics.
    FixedTextLayout(float width, float height, float baseline) : width(width), height(height), baseline(baseline) {}

    const Drawing::StringBuffer& GetText() override { return text; }
    Drawing::Font GetFont() override { return font; }
    float GetMaxWidth() override { return 0; }
    float GetFirstLineHeight() override { return height; }
    Drawing::SizeF GetSize() override { return {width, height}; }
    float GetWidth() override { return width; }
    float GetHeight() override { return height; }
    float GetFirstLineBaseline() override { return baseline; }
    // Any point answers position 0, neither trailing nor inside; both out pointers may be null.
    uint32_t HitTestPoint(float, float, bool* isTrailingHit, bool* isInside) override
    {
        if (isTrailingHit)
            *isTrailingHit = false;
        if (isInside)
            *isInside = false;
        return 0;
    }

    Drawing::StringBuffer text;
    Drawing::Font font;
    float width = 0;
    float height = 20;
    float baseline = 16;
};

} // namespace TestSupport
