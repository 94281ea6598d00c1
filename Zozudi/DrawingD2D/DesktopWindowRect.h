#pragma once

#include <QRect>

#include "DrawingLib/WindowCoordinates.h"

namespace Drawing {

// Stands in for the desktop window's rectangle: the primary screen's geometry with Windows edges; an
// empty rectangle without a screen.
PixelRect GetDesktopWindowRect();

// Windows edges of a Qt rectangle: right = left + width and bottom = top + height, where QRect::right() is
// one less.
PixelRect ToWindowsEdges(const QRect& rect);

} // namespace Drawing
