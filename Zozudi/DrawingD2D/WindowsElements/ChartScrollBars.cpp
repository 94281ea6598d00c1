/*
 * Keeps one scroll bar per play window and carries repaint decisions and pointer input between a
 * chart and those bars. The map owns the bars until Remove or Detach hands one back to the caller,
 * while current is a plain pointer into the map. The two invalidate functions store a snapshot of
 * a bar as they request a repaint, and ScrollBarMovedEnough later measures the live bar against
 * that snapshot. The pointer functions pass events on according to the bar's pressed part.
 */
#include "DrawingD2D/WindowsElements/ChartScrollBars.h"

#include <cmath>
#include <cstdlib>

#include "DrawingLib/Elements/RectangularElement.h"
#include "DrawingLib/Elements/ShapeHelpers.h"
#include "DrawingLib/FloatToInteger.h"
#include "DrawingLib/IProjectOrFrame.h"

namespace Drawing::Windows::ChartPainting {

ScrollBar& ScrollBars::Add(IPlayWindow* window, Element* owner, const Rect& strip)
{
    auto bar = std::make_unique<ScrollBar>(owner, 0, 0);
    bar->bounds = strip;
    // Taken before the move below empties bar; the object itself stays at the same address, so
    // current and the returned reference remain valid while the map holds it.
    current = bar.get();
    ScrollBar& added = *bar;
    // A bar already stored for this window is destroyed by the assignment.
    _bars[window] = std::move(bar);
    return added;
}

std::unique_ptr<ScrollBar> ScrollBars::Remove(IPlayWindow* window)
{
    const auto it = _bars.find(window);
    if (it == _bars.end())
        return nullptr;
    // Ownership leaves the map before the erase, which would otherwise destroy the bar being
    // returned.
    std::unique_ptr<ScrollBar> bar = std::move(it->second);
    _bars.erase(it);
    // Another window's bar stays the one the chart scrolls by.
    if (current == bar.get())
        current = nullptr;
    return bar;
}

std::unique_ptr<ScrollBar> ScrollBars::Detach(IPlayWindow* window, EventHandler<ScrollBar::ScrolledEvent> onScrolled,
                                              void* context)
{
    std::unique_ptr<ScrollBar> bar = Remove(window);
    if (bar != nullptr)
        UnsubscribeEvent<ScrollBar::ScrolledEvent>(bar.get(), onScrolled, context);
    return bar;
}

ScrollBar* ScrollBars::Find(IPlayWindow* window) const
{
    const auto it = _bars.find(window);
    return it != _bars.end() ? it->second.get() : nullptr;
}

void ScrollBars::Layout(const Rect& strip)
{
    for (auto& [window, bar] : _bars)
        bar->bounds = strip;
}

void ScrollBars::Recolor(ColorId track, ColorId button, ColorId arrow)
{
    for (auto& [window, bar] : _bars)
        ColorScrollBar(*bar, track, button, arrow);
}

SavedScroll SaveScroll(const ScrollBar& bar)
{
    return {bar.GetMinimum(), bar.GetMaximum(), bar.GetPosition(), bar.GetLineSize(), bar.GetVisibleSize()};
}

void InvalidateChart(RectangularElement& chart, const ScrollBars& bars, SavedScroll& saved)
{
    PointF corners[4];
    GetRectCorners(chart.GetBounds(), corners);
    chart.InvalidatePolygon(corners, 4, 0);
    // Without a current bar the earlier snapshot is kept.
    if (bars.current != nullptr)
        saved = SaveScroll(*bars.current);
}

void InvalidateScrollBar(RectangularElement& chart, const ScrollBar& bar, SavedScroll& saved)
{
    PointF corners[4];
    GetRectCorners(bar.bounds, corners);
    chart.InvalidatePolygon(corners, 4, 0);
    saved = SaveScroll(bar);
}

bool ScrollBarMovedEnough(const ScrollBar& bar, const SavedScroll& saved, float width)
{
    // A changed span counts whatever the distance, so a zoom gets its repaint.
    if (bar.GetVisibleSize() != saved.span)
        return true;
    const int64_t pixels = std::max<int64_t>(FloatToInteger<int64_t>(std::trunc(width)), 1);
    // Integer division: a range of 10000 over a width of 300.7 gives 10000 / 300 = 33 units per
    // pixel and a threshold of 66.
    const double threshold = 2.0 * static_cast<double>((bar.GetMaximum() - bar.GetMinimum()) / pixels);
    // Both ends are measured relative to the range, so a thumb that moves along with its range
    // counts as still. With a fixed range, a drag of 33 units adds 33 at each end and reaches that
    // threshold of 66.
    const double endMoved = std::abs(static_cast<double>((bar.GetPosition() + bar.GetVisibleSize() - bar.GetMaximum()) -
                                                         (saved.position + saved.span - saved.maximum)));
    const double startMoved = std::abs(static_cast<double>((bar.GetMinimum() - bar.GetPosition()) -
                                                           (saved.minimum - saved.position)));
    return endMoved + startMoved >= threshold;
}

void SetScrollIfChanged(ScrollBar& bar, int64_t minimum, int64_t maximum, int64_t position, int64_t span, bool notify)
{
    const int64_t lineSize = span / 20;
    if (bar.GetMinimum() == minimum && bar.GetMaximum() == maximum && bar.GetPosition() == position &&
        bar.GetLineSize() == lineSize && bar.GetVisibleSize() == span)
        return;
    bar.SetRange(minimum, maximum, position, lineSize, span, notify);
}

void MoveOnScrollBar(ScrollBar* bar, bool playing, float x, float y)
{
    if (playing && bar != nullptr && bar->GetPressedPart() != ScrollBar::PartNone)
        bar->OnMouseMove(x, y);
}

bool ReleaseOnScrollBar(ScrollBar* bar, bool playing)
{
    if (!playing || bar == nullptr || bar->GetPressedPart() == ScrollBar::PartNone)
        return false;
    bar->OnMouseButtonUp();
    return true;
}

bool PressOnScrollBar(ScrollBar& bar, float x, float y)
{
    bar.OnMouseButtonDown(x, y);
    // Read after the press, because OnMouseButtonDown decides which part, if one, is held.
    return bar.GetPressedPart() != ScrollBar::PartNone;
}

} // namespace Drawing::Windows::ChartPainting
