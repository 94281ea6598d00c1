#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "DrawingLib/HorzAlignment.h"
#include "DrawingLib/StringBuffer.h"
#include "DrawingLib/VertAlignment.h"

namespace Drawing {

// The part of a text that a box can show, so that laying the text out costs what the box shows rather than
// the text's length. Kept are the lines that may fall within the box widened by its own size on every side
// (quarter turns included), and of an unwrapped line the units that may fall there, at the least advance and
// line height a font of the size gives, never fewer than a floor nor more than a ceiling. A text within that
// stays whole, so a box that shows all its text draws it as before. Beyond it the alignment decides which
// part stays, as the whole text would have shown it in the box: the first lines for the top and the
// baseline, the last for the bottom, the middle ones for the centre; of an unwrapped line the side it is
// aligned to (mirrored for right-to-left text), the middle for the centre. A box that scrolls keeps its
// first units up to the ceiling, as far as its scroll bar then reaches.
struct ShownTextCut {
    struct Box {
        float fontSize = 0;  // DIPs
        float width = 0;     // the area the text is aligned in, DIPs
        float height = 0;
        HorzAlignment horizontal = HorzAlignment::Left;
        VertAlignment vertical = VertAlignment::Top;
        bool wraps = false;  // at width
        bool scrolls = false;
    };

    // The least advance of a character and the least line height, in ems of the font.
    static constexpr double LeastAdvanceEms = 1.0 / 8;
    static constexpr double LeastLineHeightEms = 0.5;
    // Whatever the box, an unwrapped line keeps this many units and a text this many lines...
    static constexpr uint32_t FewestLineUnits = 1024;
    static constexpr uint32_t FewestLines = 64;
    // ...and never more than these, nor more units in all than MostUnits.
    static constexpr uint32_t MostLineUnits = 4096;
    static constexpr uint32_t MostLines = 1024;
    static constexpr uint32_t MostUnits = 1 << 16;

    // The text to lay out in the box; nothing when the whole text stays.
    static std::optional<StringBuffer> Cut(std::u16string_view text, const Box& box);
    // The same as a text: the whole one (no longer than the bound) or the cut.
    static StringBuffer Shown(const StringBuffer& text, const Box& box)
    {
        std::optional<StringBuffer> cut = Cut(text.View(), box);
        return cut ? std::move(*cut) : text;
    }
};

} // namespace Drawing
