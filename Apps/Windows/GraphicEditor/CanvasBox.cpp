/*
 * Turns simple box geometry into renderer calls for the boxes painted on a canvas, and reaches the
 * window behind the renderer for its size and cursor. Areas come in as edges and are passed on as
 * origin and size. The functions keep no state of their own; text layouts come from the
 * application object and window access goes through the renderer's handle.
 */
#include "CanvasBox.h"

#include <QCursor>
#include <QWidget>

#include "DrawingLib/IDrawingApplication.h"

namespace Drawing::Windows {

Font BoxFont(BoxText text)
{
    return Font{StringBuffer(u"Segoe UI"), 10, text == BoxText::Title};
}

void FillArea(IRenderer& renderer, uint32_t color, const RectF& area, float radius)
{
    const Rect rect{area.left, area.top, area.right - area.left, area.bottom - area.top};
    renderer.FillRectangle(color, LightingStyle::None, 0, FillPattern::Solid, color, &rect, radius);
}

// The renderer draws an outline inside its rectangle: the rectangle reaches half the width past the line.
void StrokeCentred(IRenderer& renderer, uint32_t color, float width, const RectF& line, float radius)
{
    // With width 1, a line from 0.5 to 15.5 gives a rectangle that starts at 0 and is 16 wide; a
    // corner radius of 2 grows to 2.5, while 0 stays 0 so that square corners stay square.
    const float half = width / 2;
    const Rect rect{line.left - half, line.top - half, line.right - line.left + width, line.bottom - line.top + width};
    renderer.DrawRectangle(color, LineStyle::Flat, width, &rect, radius > 0 ? radius + half : 0);
}

void DrawCloseBox(IRenderer& renderer, uint32_t color, float right, float top)
{
    const float left = right - CloseBoxSize;
    const float bottom = top + CloseBoxSize;
    StrokeCentred(renderer, color, 1, {left + 0.5f, top + 0.5f, right - 0.5f, bottom - 0.5f}, 2);
    constexpr float inset = 3;
    renderer.DrawLine(color, left + inset, top + inset, right - inset, bottom - inset, 2);
    renderer.DrawLine(color, left + inset, bottom - inset, right - inset, top + inset, 2);
}

RefCountedPtr<ITextLayout> CreateHostTextLayout(const StringBuffer& text, const Font& font, float maxWidth)
{
    IDrawingApplication* application = GetDrawingApplication();
    if (!application)
        return nullptr;
    return application->CreateTextLayout(text.GetText(), static_cast<int32_t>(text.GetLength()), font, maxWidth, true);
}

SizeF GetCanvasSize(IRenderer& renderer)
{
    // The handle is cast without a check, so it must be null or point to a QWidget.
    const QWidget* window = reinterpret_cast<QWidget*>(renderer.GetWindowHandle());
    return window ? renderer.PixelSizeToDips(window->width(), window->height()) : SizeF{};
}

void SetWindowCursor(IRenderer& renderer, Qt::CursorShape shape)
{
    if (QWidget* window = reinterpret_cast<QWidget*>(renderer.GetWindowHandle()))
        window->setCursor(QCursor(shape));
}

} // namespace Drawing::Windows
