#pragma once

#include <cstddef>
#include <vector>

#include "DrawingLib/Font.h"
#include "DrawingLib/ITextLayout.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {

// The text layouts an element draws on every paint (chart labels), reused by text and font. Bounded: the
// least recently used layout goes when a new one would pass the limit, so labels that change with time
// (a moving time axis) do not pile up while a drawing plays for months.
class TextLayoutCache {
public:
    static constexpr size_t MaxEntries = 256;

    // A layout of the whole text in the font, without width limit; null when the application makes none.
    RefCountedPtr<ITextLayout> GetOrCreateTextLayout(const StringBuffer& text, const Font& font);

    size_t GetCount() const noexcept { return _layouts.size(); }
    void Clear() { _layouts.clear(); }

private:
    // Least recently used first.
    std::vector<RefCountedPtr<ITextLayout>> _layouts;
};

} // namespace Drawing
