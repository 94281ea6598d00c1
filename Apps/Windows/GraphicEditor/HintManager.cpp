/*
 * Keeps the list of hints for one canvas, paints them and stores which ones the user has closed.
 * Showing, hiding or closing a hint changes the list, after which Layout gives each remaining hint
 * a start and a target offset and restarts a common clock. Draw turns the clock into current
 * offsets, and ContinueAnimation asks for another paint until they reach their targets. Hit
 * testing and the reported rectangles use the offsets of the last Draw, so they agree with what is
 * on screen. The stored ids are read afresh on each show and close rather than cached here.
 */
#include "HintManager.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>

#include <QtEndian>

#include "ApplicationKey.h"
#include "CanvasBox.h"
#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingD2D/SysColors.h"
#include "DrawingLib/Font.h"
#include "DrawingLib/RefCountedImpl.h"

namespace Drawing::Windows {

namespace {

// Renaming this value would make hints that users have already closed appear again, since their
// ids would no longer be found.
constexpr char16_t HiddenHintsValueName[] = u"Hints hidden by user";

// Limits what is laid out above the bottom margin, not the list: further hints stay in it and move
// up when a newer one goes.
constexpr size_t MaxShownHints = 3;
constexpr uint64_t SlideMilliseconds = 300;
constexpr float BoxWidth = 300;
constexpr float MinBoxHeight = 28;
constexpr float TextPadding = 4;
constexpr float BoxGap = 5;
// Text starts 4 DIPs into the box and so ends at 272 at most, short of the close box, whose right
// edge is at 294.
constexpr float TextMaxWidth = 268;
constexpr float CornerRadius = 6;
// The close box: its right edge from the box's left, its top from the box's top.
constexpr float CloseBoxRight = 294;
constexpr float CloseBoxTop = 6;

Font HintFont()
{
    return Font{StringBuffer(u"Segoe UI"), 16};
}

// Without an application the clock stands at 0, so Draw computes 0 percent and boxes stay at their
// start offsets.
uint64_t Now()
{
    const IDrawingApplication* application = GetDrawingApplication();
    return application ? application->GetAnimationTime() : 0;
}

// The Y values are offsets of the box's top from the canvas's bottom edge, negative upwards, so a
// resized canvas needs no new layout. With a canvas 600 high, -38 puts the top at 562.
struct Hint {
    uint32_t _id = 0;
    StringBuffer _text;
    float _currentY = 0;
    float _startY = 0;
    float _targetY = 0;
    float _textHeight = 0;
    RefCountedPtr<ITextLayout> _layout;

    // A text 20 high gives 24, raised to the minimum of 28; one 40 high gives 44.
    float BoxHeight() const { return std::max(_textHeight + TextPadding, MinBoxHeight); }
};

class HintManager : public RefCountedImpl<IHintManager> {
public:
    void ShowHint(IRenderer& renderer, uint32_t id, const StringBuffer& text, bool showEvenIfHidden) override;
    void HideHint(IRenderer& renderer, uint32_t id) override;
    void Draw(IRenderer& renderer) override;
    void ContinueAnimation(IRenderer& renderer) override;
    uint32_t HitTest(IRenderer& renderer, float x, float y) override;
    bool OnMouseDown(IRenderer&, uint32_t, float, float) override { return true; }
    bool OnMouseUp(IRenderer& renderer, uint32_t hit, float x, float y) override;
    bool SetCursor(IRenderer& renderer, float x, float y, uint32_t hit) override;
    bool OnMouseMove(IRenderer&, uint32_t, float, float) override { return true; }
    std::vector<RectF> GetShownBoxRects(IRenderer& renderer) override;

private:
    using HintList = std::list<std::unique_ptr<Hint>>;

    HintList::iterator Find(uint32_t id);
    void Layout();
    // The first up to three hints, the ones that can be on screen.
    size_t ShownCount() const { return std::min(MaxShownHints, _hintsToShow.size()); }
    RectF BoxRect(const Hint& hint, float canvasHeight) const;
    RectF CloseBoxRect(const Hint& hint, float canvasHeight) const;
    void DrawHint(IRenderer& renderer, const Hint& hint, float canvasHeight) const;
    // Repaints the column the boxes take wherever they slide between their start and their target.
    void InvalidateHints(IRenderer& renderer) const;

    // Newest first, which is also top to bottom on screen. An id occurs at most once, because
    // ShowHint takes an existing entry out before putting it in front.
    HintList _hintsToShow;
    uint64_t _animationEnd = 0;
    float _left = 10;
    float _bottomMargin = 10;
};

HintManager::HintList::iterator HintManager::Find(uint32_t id)
{
    return std::find_if(_hintsToShow.begin(), _hintsToShow.end(), [id](const auto& hint) { return hint->_id == id; });
}

// The first three boxes end the margin above the bottom; later ones aim below that and are not drawn.
void HintManager::Layout()
{
    const size_t shown = ShownCount();
    float total = 0;
    auto it = _hintsToShow.begin();
    for (size_t i = 0; i < shown; ++i, ++it)
        total += (*it)->BoxHeight();
    // Three boxes of 28 give -(10 + 10 + 84) = -104, then -71 and -38, so the third ends at -10. A
    // fourth would aim at -5, which Draw's test against the margin rejects.
    float y = -(_bottomMargin + BoxGap * static_cast<float>(shown > 0 ? shown - 1 : 0) + total);
    for (const auto& hint : _hintsToShow) {
        // Starting from the current offset lets a box caught in mid-slide go on from where it is
        // instead of jumping, as the clock restarts for all boxes.
        hint->_startY = hint->_currentY;
        hint->_targetY = y;
        y += hint->BoxHeight() + BoxGap;
    }
    _animationEnd = Now() + SlideMilliseconds;
}

void HintManager::ShowHint(IRenderer& renderer, uint32_t id, const StringBuffer& text, bool showEvenIfHidden)
{
    std::vector<uint32_t> hidden;
    ReadHiddenHints(hidden);
    if (const auto at = std::find(hidden.begin(), hidden.end(), id); at != hidden.end()) {
        if (!showEvenIfHidden)
            return;
        // Forgetting the stored id means that later calls without the flag show the hint too,
        // until the user closes it again.
        hidden.erase(at);
        WriteHiddenHints(hidden);
    }
    std::unique_ptr<Hint> hint;
    if (const auto shown = Find(id); shown != _hintsToShow.end()) {
        // Moves to the top with the text it has.
        hint = std::move(*shown);
        // The entry is empty after the move and must leave the list at once, since the other
        // methods dereference every entry. The hint keeps its offset and slides up from there,
        // while a new one starts at 0, the bottom edge.
        _hintsToShow.erase(shown);
    } else {
        hint = std::make_unique<Hint>();
        hint->_id = id;
        hint->_text = text;
        hint->_layout = CreateHostTextLayout(text, HintFont(), TextMaxWidth);
        // Without a layout the height is 0, and the box is drawn at its minimum height with no
        // text.
        hint->_textHeight = hint->_layout ? std::ceil(hint->_layout->GetHeight()) : 0;
    }
    _hintsToShow.push_front(std::move(hint));
    Layout();
    InvalidateHints(renderer);
}

void HintManager::HideHint(IRenderer& renderer, uint32_t id)
{
    const auto shown = Find(id);
    if (shown == _hintsToShow.end())
        return;
    // Must come before the erase: the area is computed from the list, so the removed box would no
    // longer count and its pixels would stay. The stored ids are left alone, so the hint can be
    // shown again.
    InvalidateHints(renderer);
    _hintsToShow.erase(shown);
    if (!_hintsToShow.empty()) {
        Layout();
        InvalidateHints(renderer);
    }
}

void HintManager::Draw(IRenderer& renderer)
{
    if (_hintsToShow.empty())
        return;
    const uint64_t now = Now();
    const uint64_t start = _animationEnd - SlideMilliseconds;
    // Testing the end and the start first keeps the unsigned subtraction from wrapping. 150 ms
    // into the slide gives 50, which puts a box going from 0 to -38 at -19.
    const uint64_t percent = now >= _animationEnd ? 100 : now <= start ? 0 : (now - start) * 100 / SlideMilliseconds;
    for (const auto& hint : _hintsToShow)
        hint->_currentY = hint->_startY + (hint->_targetY - hint->_startY) * static_cast<float>(percent) / 100;
    const float canvasHeight = GetCanvasSize(renderer).height;
    // Oldest first, so that newer boxes cover older ones where they overlap during a slide. A box
    // pushed out of the top three is still painted until its top sinks to the margin.
    for (auto it = _hintsToShow.rbegin(); it != _hintsToShow.rend(); ++it) {
        if ((*it)->_currentY < -_bottomMargin)
            DrawHint(renderer, **it, canvasHeight);
    }
}

void HintManager::DrawHint(IRenderer& renderer, const Hint& hint, float canvasHeight) const
{
    const uint32_t background = GetSysColorArgb(COLOR_INFOBK);
    const uint32_t text = GetSysColorArgb(COLOR_INFOTEXT);
    const float top = canvasHeight + hint._currentY;
    // Inset by half a DIP: with the left at 10 the outline runs from 10.5 to 309.5, so a line one
    // DIP wide centred on it fills exactly 10 to 310.
    const RectF line{_left + 0.5f, top + 0.5f, _left + BoxWidth - 0.5f, top + hint.BoxHeight() - 0.5f};
    // A repaint of part of the window elsewhere (a flash tick) leaves the box as it is; its smoothed outline
    // reaches a DIP out.
    const PointF corners[4] = {{_left - 1, top - 1},
                               {_left + BoxWidth + 1, top - 1},
                               {_left + BoxWidth + 1, top + hint.BoxHeight() + 1},
                               {_left - 1, top + hint.BoxHeight() + 1}};
    if (!renderer.IsRectDirty(corners, 4))
        return;
    FillArea(renderer, background, line, CornerRadius);
    StrokeCentred(renderer, text, 1, line, CornerRadius);
    if (hint._layout)
        renderer.DrawTextLayout(hint._layout.Get(), _left + TextPadding, top + 1, text, Matrix3x2::Identity(), nullptr,
                                HorzAlignment::Left);
    DrawCloseBox(renderer, text, _left + CloseBoxRight, top + CloseBoxTop);
}

void HintManager::ContinueAnimation(IRenderer& renderer)
{
    // Offsets change only in Draw, so this stays true until a paint has happened at or after the
    // end of the slide. The tolerance absorbs float rounding in the interpolation.
    const bool sliding = std::any_of(_hintsToShow.begin(), _hintsToShow.end(), [](const auto& hint) {
        return std::fabs(hint->_currentY - hint->_targetY) > 0.01f;
    });
    if (sliding)
        InvalidateHints(renderer);
}

void HintManager::InvalidateHints(IRenderer& renderer) const
{
    if (_hintsToShow.empty())
        return;
    float top = 0, bottom = 0;
    for (const auto& hint : _hintsToShow) {
        // Given a braced list, minmax returns values and not references, so the bindings outlive
        // the temporary list.
        const auto [low, high] = std::minmax({hint->_startY, hint->_targetY, hint->_currentY});
        top = std::min(top, low);
        bottom = std::max(bottom, high + hint->BoxHeight());
    }
    // A DIP more all round for the smoothed outline.
    const float canvasHeight = GetCanvasSize(renderer).height;
    const RectF column{_left - 1, canvasHeight + top - 1, _left + BoxWidth + 1, canvasHeight + bottom + 1};
    renderer.InvalidateRect(&column);
}

RectF HintManager::BoxRect(const Hint& hint, float canvasHeight) const
{
    const float top = canvasHeight + hint._currentY;
    return {_left, top, _left + BoxWidth, top + hint.BoxHeight()};
}

RectF HintManager::CloseBoxRect(const Hint& hint, float canvasHeight) const
{
    const float top = canvasHeight + hint._currentY + CloseBoxTop;
    // Must match the right and top edges that DrawHint passes to DrawCloseBox, or clicks would
    // miss the drawn box.
    return {_left + CloseBoxRight - CloseBoxSize, top, _left + CloseBoxRight, top + CloseBoxSize};
}

std::vector<RectF> HintManager::GetShownBoxRects(IRenderer& renderer)
{
    const float canvasHeight = GetCanvasSize(renderer).height;
    std::vector<RectF> boxes;
    auto it = _hintsToShow.begin();
    for (size_t i = 0; i < ShownCount(); ++i, ++it)
        boxes.push_back(BoxRect(**it, canvasHeight));
    return boxes;
}

uint32_t HintManager::HitTest(IRenderer& renderer, float x, float y)
{
    const float canvasHeight = GetCanvasSize(renderer).height;
    auto it = _hintsToShow.begin();
    // Newest first, the reverse of the paint order, so the box on top wins where two overlap in
    // mid-slide.
    for (size_t i = 0; i < ShownCount(); ++i, ++it) {
        if (BoxRect(**it, canvasHeight).Contains(x, y))
            return CloseBoxRect(**it, canvasHeight).Contains(x, y) ? HitCloseBox : HitHint;
    }
    return HitNothing;
}

bool HintManager::OnMouseUp(IRenderer& renderer, uint32_t, float x, float y)
{
    const float canvasHeight = GetCanvasSize(renderer).height;
    auto it = _hintsToShow.begin();
    for (size_t i = 0; i < ShownCount(); ++i, ++it) {
        // Decides by the release position alone; the hit passed in is not consulted.
        if (!CloseBoxRect(**it, canvasHeight).Contains(x, y))
            continue;
        InvalidateHints(renderer);
        // The id is copied and the area repainted while the hint is still in the list; both are
        // needed after or because of the erase below.
        const uint32_t id = (*it)->_id;
        const std::unique_ptr<Hint> closed = std::move(*it);
        _hintsToShow.erase(it);
        if (!_hintsToShow.empty()) {
            Layout();
            InvalidateHints(renderer);
        }
        std::vector<uint32_t> hidden;
        ReadHiddenHints(hidden);
        if (std::find(hidden.begin(), hidden.end(), id) == hidden.end()) {
            hidden.push_back(id);
            WriteHiddenHints(hidden);
        }
        // The erase has invalidated the iterator, so the loop must not advance it.
        break;
    }
    return true;
}

bool HintManager::SetCursor(IRenderer& renderer, float, float, uint32_t hit)
{
    SetWindowCursor(renderer, hit == HitCloseBox ? Qt::PointingHandCursor : Qt::ArrowCursor);
    return true;
}

} // namespace

bool ReadHiddenHints(std::vector<uint32_t>& ids)
{
    // Cleared before reading, so a failed read leaves an empty list, which callers here treat as
    // nothing hidden.
    ids.clear();
    QByteArray data;
    if (!Config::Windows::ReadApplicationValue(HiddenHintsValueName, data))
        return false;
    // A size that is not a whole number of ids loses its trailing bytes: a value edited by hand must not end
    // the program.
    const size_t count = static_cast<size_t>(data.size()) / sizeof(uint32_t);
    for (size_t i = 0; i < count; ++i)
        ids.push_back(qFromLittleEndian<uint32_t>(data.constData() + i * sizeof(uint32_t)));
    return true;
}

void WriteHiddenHints(const std::vector<uint32_t>& ids)
{
    // Replaces the whole stored list, so callers read it, change it and write it back. The fixed
    // little-endian order matches ReadHiddenHints.
    QByteArray data(static_cast<qsizetype>(ids.size() * sizeof(uint32_t)), '\0');
    for (size_t i = 0; i < ids.size(); ++i)
        qToLittleEndian<uint32_t>(ids[i], data.data() + i * sizeof(uint32_t));
    Config::Windows::WriteApplicationValue(HiddenHintsValueName, Platform::Registry::ValueType::Binary, data);
}

RefCountedPtr<IHintManager> CreateHintManager(IEditorKEPClientApplication&)
{
    return RefCountedPtr<IHintManager>(new HintManager(), adoptRef);
}

} // namespace Drawing::Windows
