#pragma once

#include <cstdint>

#include <Qt>

#include "DrawingLib/Font.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/ITextLayout.h"
#include "DrawingLib/RefCountedPtr.h"

namespace Drawing::Windows {

// What the boxes drawn into a project window's canvas share: the hints, the progress box and the
// frame-properties box are no windows of their own, they draw through the canvas's renderer and answer its
// hit tests. Coordinates are window DIPs.

// The box outlines' green, and the translucent white behind the progress and frame-properties boxes.
inline constexpr uint32_t BoxGreen = 0xFF008000;
inline constexpr uint32_t BoxBackground = 0xBFFFFFFF;

// "Segoe UI" 10 of the progress and frame-properties boxes, bold for titles; condensed in the system's
// design, but the fonts here have no condensed face.
enum class BoxText { Title, Line };
Font BoxFont(BoxText text);

// Fills the area, corners rounded by the radius.
void FillArea(IRenderer& renderer, uint32_t color, const RectF& area, float radius);
// Strokes a line of the width centred on the rectangle's edges, corners rounded on that line.
void StrokeCentred(IRenderer& renderer, uint32_t color, float width, const RectF& line, float radius);

// The 16 x 16 close box whose right edge and top are given: an outline 1 wide drawn 0.5 inside the edges
// with corners of radius 2, and a cross of two diagonals 3 inside the box, 2 wide.
inline constexpr float CloseBoxSize = 16;
void DrawCloseBox(IRenderer& renderer, uint32_t color, float right, float top);

// A text layout of the host's (laid out up to the width, lines broken), or null when the host makes none.
RefCountedPtr<ITextLayout> CreateHostTextLayout(const StringBuffer& text, const Font& font, float maxWidth);

// The canvas's size in DIPs: the client area of the window the renderer paints, which its target covers;
// nothing for a renderer without a window.
SizeF GetCanvasSize(IRenderer& renderer);

// Sets the cursor of the window the renderer paints; nothing for a renderer without a window.
void SetWindowCursor(IRenderer& renderer, Qt::CursorShape shape);

} // namespace Drawing::Windows
