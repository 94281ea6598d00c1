#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "DrawingLib/Elements/ScrollBar.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/Rect.h"

namespace Drawing {
class Element;
class RectangularElement;
class IPlayWindow;
} // namespace Drawing

// A chart's scroll bars, one per play window that shows it: the strip they lie in, their colours, the scroll
// state a tick compares with, and the pointer's way to them. GUI thread only.
namespace Drawing::Windows::ChartPainting {

// A chart's scroll colours on one of its bars.
inline void ColorScrollBar(ScrollBar& bar, ColorId track, ColorId button, ColorId arrow)
{
    bar.trackColor = track;
    bar.buttonColor = button;
    bar.arrowColor = arrow;
}

// A chart's scroll bars, one per play window that shows the chart, and the one the chart scrolls by (the
// bar of the window being drawn or handled; null when its window went).
class ScrollBars {
public:
    using Map = std::unordered_map<IPlayWindow*, std::unique_ptr<ScrollBar>>;

    // A bar for the window, placed on strip and made the current one.
    ScrollBar& Add(IPlayWindow* window, Element* owner, const Rect& strip);
    // The window's bar, taken from the chart; false for a window the chart was not in.
    std::unique_ptr<ScrollBar> Remove(IPlayWindow* window);
    // Null for a window the chart is not in.
    ScrollBar* Find(IPlayWindow* window) const;
    void Layout(const Rect& strip);
    // The chart's scroll colours on every bar, so that a bar already on screen shows a changed one.
    void Recolor(ColorId track, ColorId button, ColorId arrow);
    const Map& All() const noexcept { return _bars; }
    // Add, then reset(bar) before onScrolled is subscribed to the bar, so that the reset raises nothing at the
    // chart.
    template <typename Reset>
    void Attach(IPlayWindow* window, Element* owner, const Rect& strip, Reset reset,
                EventHandler<ScrollBar::ScrolledEvent> onScrolled, void* context)
    {
        ScrollBar& bar = Add(window, owner, strip);
        reset(bar);
        SubscribeEvent<ScrollBar::ScrolledEvent>(&bar, onScrolled, context);
    }
    // Remove, with onScrolled unsubscribed from the bar taken.
    std::unique_ptr<ScrollBar> Detach(IPlayWindow* window, EventHandler<ScrollBar::ScrolledEvent> onScrolled,
                                      void* context);
    ScrollBar* current = nullptr;

private:
    Map _bars;
};

// The handlers a chart subscribes: a scroll of one of its bars builds its points again for the new window, and
// each animation tick of the application reaches its OnAnimationTick.
template <typename Chart>
void RebuildOnScroll(void* context, ScrollBar*, const ScrollBar::Positions&)
{
    auto* chart = static_cast<Chart*>(context);
    chart->MarkRunsForRebuild();
    chart->Invalidate();
}

// The scroll state the charts compare a moved thumb with.
struct SavedScroll {
    int64_t minimum = 0;
    int64_t maximum = 0;
    int64_t position = 0;
    int64_t lineSize = 0;
    int64_t span = 0;
};
SavedScroll SaveScroll(const ScrollBar& bar);
// True when the span changed or an end of the thumb moved by two pixels' worth; a chart narrower than one
// unit counts as one unit wide.
bool ScrollBarMovedEnough(const ScrollBar& bar, const SavedScroll& saved, float width);
// Writes the five values (the line a twentieth of the span), and only when one differs; with notify the bar
// raises its scrolled event and repaints.
void SetScrollIfChanged(ScrollBar& bar, int64_t minimum, int64_t maximum, int64_t position, int64_t span, bool notify);
// The same without notice or repaint.
inline void SetScrollQuietly(ScrollBar& bar, int64_t minimum, int64_t maximum, int64_t position, int64_t span)
{
    SetScrollIfChanged(bar, minimum, maximum, position, span, false);
}
// The rule of a chart's ScrollBarSize: no number or one not above zero hides the bar, and none is taller than
// MaxScrollBarSize, so that the plot and strip sums below it stay finite.
inline constexpr float MaxScrollBarSize = 10000.0f;
inline float AcceptScrollBarSize(float value) { return value > 0 ? std::min(value, MaxScrollBarSize) : 0.0f; }
// Where a chart's scroll bars lie: a strip of that height along the bottom of its bounds.
inline Rect ScrollBarStrip(const Rect& chart, float height)
{
    return {chart.x, chart.y + chart.height - height, chart.width, height};
}

// Repaints the whole chart, or its current bar's strip, and saves the scroll state the next tick compares with.
void InvalidateChart(RectangularElement& chart, const ScrollBars& bars, SavedScroll& saved);
void InvalidateScrollBar(RectangularElement& chart, const ScrollBar& bar, SavedScroll& saved);

// A move and a release reach a chart's bar only while one of its parts is pressed, and only while playing; a
// release answers whether it reached the bar (the chart then repaints).
void MoveOnScrollBar(ScrollBar* bar, bool playing, float x, float y);
bool ReleaseOnScrollBar(ScrollBar* bar, bool playing);
// A press in the bar's strip reaches the bar once; true when it holds a part of it (the chart then captures the
// pointer and repaints).
bool PressOnScrollBar(ScrollBar& bar, float x, float y);

} // namespace Drawing::Windows::ChartPainting
