#include "DrawingLib/Elements/ListViewSubItem.h"

#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/DrawingHelpers.h"
#include "DrawingLib/Elements/ListView.h"
#include "DrawingLib/Elements/ListViewItem.h"
#include "DrawingLib/Elements/ShownTextCut.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/IRenderer.h"

namespace Drawing {

namespace {

constexpr float textPadding = 4.0f;

} // namespace

ListViewSubItem::ListViewSubItem(ListViewItem* owner)
    : backgroundColor(Element::GetPredefinedColorId(u"Transparent")), owner(owner)
{
}

void ListViewSubItem::SetText(const StringBuffer& whole, bool centered, float maxWidth)
{
    ListView* list = owner->GetOwner();
    // A cell shows the first line of its text, in no more than a column's width: a text from a peer or a
    // server may be of any length.
    const std::optional<StringBuffer> cut =
        ShownTextCut::Cut(whole.View(), {.fontSize = list->GetFont()._size, .width = maxWidth, .wraps = maxWidth > 0});
    const StringBuffer& text = cut ? *cut : whole;
    if (textLayout && textLayout->GetText() == text)
        return;
    centerVertically = centered;
    IDrawingApplication* application = GetDrawingApplication();
    textMaxWidth = maxWidth;
    // Rows rebuilt for a scroll mostly show texts that rows before them had laid out already.
    textLayout = list->FindReusableTextLayout(text, maxWidth);
    if (!textLayout) {
        textLayout = application != nullptr
                         ? application->CreateTextLayout(text.GetText(), static_cast<int32_t>(text.GetLength()),
                                                         list->GetFont(), maxWidth, false)
                         : nullptr;
        list->OfferReusableTextLayout(textLayout, maxWidth);
    }
    list->Invalidate();
}

void ListViewSubItem::SetColor(ColorId color)
{
    if (color == textColor)
        return;
    textColor = color;
    owner->GetOwner()->Invalidate();
}

void ListViewSubItem::StartBlinking()
{
    if (flashMode == Blinking)
        return;
    flashMode = Blinking;
    owner->GetOwner()->Invalidate();
}

void ListViewSubItem::Draw(IRenderer* renderer, const DrawContext& context, ColorId defaultTextColor,
                           HorzAlignment alignment, const Rect& cell) const
{
    const ListView* list = owner->GetOwner();
    const bool inverted = flashMode == Inverted || (flashMode == Blinking && context.flashPhase);
    const ColorId normalBackground = backgroundColor != 0 ? backgroundColor : list->GetFillColor();
    const ColorId flashBackground = flashColor != 0 ? flashColor : list->GetFlashColor();
    const uint32_t fill = Element::ResolveColor(context, inverted ? flashBackground : normalBackground, true);
    renderer->FillRectangle(fill, LightingStyle::None, 0, FillPattern::Solid, 0, &cell, 0);

    if (!textLayout)
        return;
    // A colour of the cell's own that is fully transparent hides its text.
    if (textColor != 0 && Element::IsTransparent(Element::ResolveColor(context, textColor, false)))
        return;
    ColorId textId = inverted ? normalBackground : (textColor != 0 ? textColor : defaultTextColor);
    uint32_t argb = Element::ResolveColor(context, textId, true);
    // Text that would vanish into its fill is shown in the foreground colour.
    if (Element::IsTransparent(argb) || argb == fill) {
        textId = Element::GetPredefinedColorId(u"Foreground");
        argb = Element::ResolveColor(context, textId, true);
    }
    const Rect at = AlignTextLayout(cell, alignment, centerVertically ? VertAlignment::Center : VertAlignment::Top,
                                    textPadding, 0, textLayout.Get());
    renderer->DrawTextLayout(textLayout.Get(), at.x, at.y, argb, Matrix3x2::Identity(), nullptr, alignment);
}

} // namespace Drawing
