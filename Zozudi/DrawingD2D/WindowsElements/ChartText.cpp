/*
 * Builds fonts and draws or measures chart text, turning a missing layout or application into no
 * drawing, a null layout or a zero size.
 */
#include "DrawingD2D/WindowsElements/ChartText.h"

#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/IRenderer.h"

namespace Drawing::Windows::ChartPainting {

namespace {

constexpr HorzAlignment TextAlignment = HorzAlignment::Center;

} // namespace

void DrawText(IRenderer* renderer, ITextLayout* layout, float x, float y, uint32_t color)
{
    if (layout != nullptr)
        renderer->DrawTextLayout(layout, x, y, color, Matrix3x2::Identity(), nullptr, TextAlignment);
}

RefCountedPtr<ITextLayout> CreateUncachedLayout(const StringBuffer& text, const Font& font)
{
    // Looked up on each call, so a layout can be made as soon as an application exists.
    IDrawingApplication* application = GetDrawingApplication();
    if (application == nullptr)
        return nullptr;
    return application->CreateTextLayout(text.GetText(), -1, font, 0, true);
}

Font MakeFont(const char16_t* name, float size, bool bold)
{
    Font font;
    font._name = StringBuffer(name);
    font._size = size;
    font._bold = bold;
    return font;
}

SizeF MeasureText(TextLayoutCache& cache, const StringBuffer& text, const Font& font)
{
    // The local reference keeps the layout alive while its size is read.
    RefCountedPtr<ITextLayout> layout = cache.GetOrCreateTextLayout(text, font);
    return layout ? layout->GetSize() : SizeF{0, 0};
}

} // namespace Drawing::Windows::ChartPainting
