/*
 * Turns Qt rectangles into ones with exclusive right and bottom edges: left 100 with width 50
 * gives right 150, where QRect::right() gives 149.
 */
#include "DrawingD2D/DesktopWindowRect.h"

#include <QGuiApplication>
#include <QScreen>

namespace Drawing {

PixelRect GetDesktopWindowRect()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? ToWindowsEdges(screen->geometry()) : PixelRect{};
}

PixelRect ToWindowsEdges(const QRect& rect)
{
    return PixelRect{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

} // namespace Drawing
