#pragma once

#include <cstdint>

#include "DrawingLib/Elements/TextLayoutCache.h"
#include "DrawingLib/Font.h"
#include "DrawingLib/ITextLayout.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/StringBuffer.h"
#include "DrawingLib/WindowCoordinates.h"

namespace Drawing {
class IRenderer;
} // namespace Drawing

// The text of the charts: their fonts, and labels drawn centred or measured through a layout cache or made
// afresh. GUI thread only.
namespace Drawing::Windows::ChartPainting {

// A chart's font: family, size and weight, no other style.
Font MakeFont(const char16_t* name, float size, bool bold);

// The text in one font through the cache, measured; a zero size when the application makes no layouts.
SizeF MeasureText(TextLayoutCache& cache, const StringBuffer& text, const Font& font);

// A label at x, y, centred in its box; nothing without a layout.
void DrawText(IRenderer* renderer, ITextLayout* layout, float x, float y, uint32_t color);
// A layout made afresh for text whose layouts are not worth keeping; null when the application makes none.
RefCountedPtr<ITextLayout> CreateUncachedLayout(const StringBuffer& text, const Font& font);

} // namespace Drawing::Windows::ChartPainting
