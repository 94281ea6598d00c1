/*
 * Draws a title, a close box and a list of text lines into the lower-left corner of the canvas and
 * tells which part of that box a point falls on. Draw measures the texts, derives the box from
 * them and stores the rectangles it used. HitTest looks only at those stored rectangles, so its
 * answers belong to the last drawing. The mouse handlers just return true and keep no state.
 */
#include "FramePropertyWindowManager.h"

#include <algorithm>
#include <cmath>

#include "CanvasBox.h"
#include "DrawingLib/Font.h"
#include "DrawingLib/RefCountedImpl.h"

namespace Drawing::Windows {

namespace {

constexpr char16_t Title[] = u"Frame Properties (you can assign them\r\nwhen you use this drawing in a frame)\r\n"
                             u"(Hide this list from the View tab.)";
// Laid out without practical limits.
constexpr float NoLimit = 10000;
// Room around the text: the box is this much wider and higher than its content.
constexpr float Padding = 26;
constexpr float TitleToLines = 5;
constexpr float TextLeft = 5;
constexpr float TitleTop = 21;
constexpr float CloseBoxMargin = 6;

// A missing layout counts as having no size, so it takes no room of its own in the box.
SizeF SizeOf(const RefCountedPtr<ITextLayout>& layout)
{
    return layout ? SizeF{layout->GetWidth(), layout->GetHeight()} : SizeF{};
}

class FramePropertyWindowManager : public RefCountedImpl<IFramePropertyWindowManager> {
public:
    void Draw(IRenderer& renderer, std::vector<StringBuffer> lines) override;
    int32_t HitTest(IRenderer& renderer, float x, float y) override;
    RectF GetBoxRect() const override { return _boxRect; }
    bool OnMouseDown(IRenderer&, int32_t, float, float) override { return true; }
    bool OnMouseUp(IRenderer&, int32_t, float, float) override { return true; }
    bool SetCursor(IRenderer& renderer, float, float, int32_t hit) override
    {
        // Relies on the numeric order of the hit codes: HitBox (1002) is the only one above
        // HitTitle (1001) and gets the arrow, while the line indices, 1000 and 1001 get the hand.
        SetWindowCursor(renderer, hit > HitTitle ? Qt::ArrowCursor : Qt::PointingHandCursor);
        return true;
    }
    bool OnMouseMove(IRenderer&, int32_t, float, float) override { return true; }

private:
    // Derived from the box's top right corner; it must stay in step with the point that Draw
    // passes to DrawCloseBox.
    RectF CloseBoxRect() const
    {
        return {_boxRect.right - CloseBoxMargin - CloseBoxSize, _boxRect.top + CloseBoxMargin,
                _boxRect.right - CloseBoxMargin, _boxRect.top + CloseBoxMargin + CloseBoxSize};
    }

    RectF _boxRect;
    std::vector<RectF> _itemRects;
    RectF _titleRect;
};

void FramePropertyWindowManager::Draw(IRenderer& renderer, std::vector<StringBuffer> lines)
{
    if (lines.empty())
        return;
    const RefCountedPtr<ITextLayout> title = CreateHostTextLayout(StringBuffer(Title), BoxFont(BoxText::Title), NoLimit);
    const SizeF titleSize = SizeOf(title);
    std::vector<RefCountedPtr<ITextLayout>> layouts;
    float widest = titleSize.width;
    float lineHeight = 0;
    for (const StringBuffer& line : lines) {
        layouts.push_back(CreateHostTextLayout(line, BoxFont(BoxText::Line), NoLimit));
        const SizeF size = SizeOf(layouts.back());
        widest = std::max(widest, size.width);
        // All lines use one font, and the height of the last one serves as the step for every
        // line.
        lineHeight = size.height;
    }
    const float boxWidth = std::ceil(widest + Padding);
    // Example: three lines of 16 under a title of 48 give 48 + 48 + 5 + 26 = 127. On a canvas 600
    // high the top is 473, the first line starts at 473 + 21 + 48 + 5 = 547 and the last ends at
    // 595, so the padding of 26 is the 21 above the title plus 5 below the lines.
    const float boxHeight =
        std::ceil(static_cast<float>(lines.size()) * lineHeight + titleSize.height + TitleToLines + Padding);
    const float canvasHeight = GetCanvasSize(renderer).height;
    const float top = canvasHeight - boxHeight;
    _boxRect = {0, top, boxWidth, canvasHeight};
    _titleRect = {2, top + 16, titleSize.width + 10, top + titleSize.height + TitleTop};

    FillArea(renderer, BoxBackground, _boxRect, 0);
    // The half-unit inset keeps the whole stroke of width 1 inside the box.
    StrokeCentred(renderer, BoxGreen, 1, {0.5f, top + 0.5f, boxWidth - 0.5f, canvasHeight - 0.5f}, 0);
    DrawCloseBox(renderer, BoxGreen, boxWidth - CloseBoxMargin, top + CloseBoxMargin);
    if (title)
        renderer.DrawTextLayout(title.Get(), TextLeft, top + TitleTop, BoxGreen, Matrix3x2::Identity(), nullptr,
                                HorzAlignment::Left);
    float y = top + TitleTop + titleSize.height + TitleToLines;
    _itemRects.clear();
    for (const RefCountedPtr<ITextLayout>& layout : layouts) {
        const SizeF size = SizeOf(layout);
        if (layout)
            renderer.DrawTextLayout(layout.Get(), TextLeft, y, BoxGreen, Matrix3x2::Identity(), nullptr,
                                    HorzAlignment::Left);
        // Added even for a line without a layout, so that a rectangle's index is always the index
        // of its line.
        _itemRects.push_back({TextLeft, y, TextLeft + size.width, y + size.height});
        y += lineHeight;
    }
}

// The box encloses the other areas, so HitBox is left for a point in none of them. The close box
// is tested before the title and wins where the two meet.
int32_t FramePropertyWindowManager::HitTest(IRenderer&, float x, float y)
{
    if (!_boxRect.Contains(x, y))
        return HitOutside;
    if (CloseBoxRect().Contains(x, y))
        return HitCloseBox;
    if (_titleRect.Contains(x, y))
        return HitTitle;
    for (size_t i = 0; i < _itemRects.size(); ++i) {
        if (_itemRects[i].Contains(x, y))
            return static_cast<int32_t>(i);
    }
    return HitBox;
}

} // namespace

RefCountedPtr<IFramePropertyWindowManager> CreateFramePropertyWindowManager(IEditorKEPClientApplication&)
{
    return RefCountedPtr<IFramePropertyWindowManager>(new FramePropertyWindowManager(), adoptRef);
}

} // namespace Drawing::Windows
