#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "DrawingD2D/WindowsElements/ChartScrollBars.h"
#include "DrawingLib/Elements/ScrollBar.h"
#include "DrawingLib/Rect.h"

// The time window a chart shows: instants to x, the window the scroll bar's thumb gives and the scroll range
// behind it, what a tick repaints as the window moves, and zooming and panning by the wheel. GUI thread only.
namespace Drawing::Windows::ChartPainting {

// x of an instant in [start, end] over [left, left + width]; the differences as doubles, so long windows keep
// their precision. An empty window maps everything to the left edge. A window's constants are converted once,
// for its many instants.
class TimeToXMap {
public:
    TimeToXMap(int64_t start, int64_t end, float left, float width)
        : _start(start),
          _span(static_cast<double>(end - start)),
          _width(static_cast<double>(width)),
          _left(left),
          _empty(end == start)
    {
    }
    float operator()(int64_t t) const
    {
        if (_empty)
            return _left;
        return _left + static_cast<float>(_width * (static_cast<double>(t - _start) / _span));
    }

private:
    int64_t _start;
    double _span;
    double _width;
    float _left;
    bool _empty;
};

inline float TimeToX(int64_t t, int64_t start, int64_t end, float left, float width)
{
    return TimeToXMap(start, end, left, width)(t);
}

// The time window a chart shows, in its clock's units, which count unitsPerBarUnit per unit of its scroll bar:
// the span up to now while the thumb touches the right end and the window may follow, else the thumb's.
struct TimeWindow {
    int64_t start;
    int64_t end;
    bool follows = false; // the span up to now
};
TimeWindow ScrollWindow(const ScrollBar& bar, int64_t now, int64_t unitsPerBarUnit, bool mayFollow);

// How far back a chart's scroll range reaches: the oldest first sample of the runs' histories, but no older
// than earliest once one passes it, and never later than start.
template <typename Runs>
int64_t ScrollRangeStart(const Runs& runs, int64_t start, int64_t earliest)
{
    int64_t oldest = start;
    for (const auto* run : runs) {
        const auto* history = run->GetHistory();
        if (history == nullptr || history->GetSamples().empty())
            continue;
        const int64_t first = history->GetSamples().front().time;
        if (first < oldest) {
            oldest = first;
            if (first < earliest) {
                oldest = earliest;
                break;
            }
        }
    }
    return std::min(oldest, start);
}

// The scroll range after a tick, quietly: from the runs' oldest sample (ScrollRangeStart) to now, the thumb
// over [start, end]; instants in the chart's clock, unitsPerBarUnit of them per unit of the bar.
template <typename Runs>
void UpdateScrollRange(ScrollBar& bar, const Runs& runs, TimeWindow window, int64_t earliest, int64_t now,
                       int64_t unitsPerBarUnit)
{
    const int64_t oldest = ScrollRangeStart(runs, window.start, earliest);
    SetScrollQuietly(bar, oldest / unitsPerBarUnit, now / unitsPerBarUnit, window.start / unitsPerBarUnit,
                     (window.end - window.start) / unitsPerBarUnit);
}

// What a tick repaints of a chart: all of it once its window moved by a pixel's worth (half a pixel's with smooth
// scrolling) since the last paint over plotPixels (at least one), else its bar when the thumb moved enough.
enum class TickRepaint { Nothing, Chart, ScrollBar };
TickRepaint RepaintAtTick(TimeWindow window, int64_t lastDrawnWindowEnd, float plotPixels, bool smoothScrolling,
                          const ScrollBar* bar, const SavedScroll& saved, float chartWidth);

// Where the zoom user action's operations 1 "Zoom Left In" to 6 "Zoom Right Out" turn the wheel over a chart:
// its left edge, middle or right edge, half way down the plot, in for odd operations and out for even ones.
struct WheelTurn {
    float x;
    float y;
    int32_t delta;
};
WheelTurn ZoomOperationTurn(const Rect& chart, float scrollBarSize, uint32_t operation);

// The zoom user action's operations: 0 "Zoom Reset", then 1 "Zoom Left In" to 6 "Zoom Right Out".
inline constexpr uint32_t ZoomResetOperation = 0;
inline constexpr uint32_t LastZoomOperation = 6;
// A zoom operation on a chart through the bar of the window it came from: the reset puts the bar back
// (reset(bar)), the others turn the wheel where ZoomOperationTurn says (turn(wheelTurn)); another operation,
// or a window without a bar of the chart, does nothing.
template <typename Reset, typename Turn>
void ApplyZoomOperation(ScrollBar* bar, const Rect& chart, float scrollBarSize, uint32_t operation, Reset reset,
                        Turn turn)
{
    if (operation > LastZoomOperation || bar == nullptr)
        return;
    if (operation == ZoomResetOperation)
        reset(*bar);
    else
        turn(ZoomOperationTurn(chart, scrollBarSize, operation));
}

// Where x lies across the chart, 0 at its left edge and 1 at its right; 0 for a chart without width.
inline float WidthFraction(const Rect& chart, float x) { return chart.width > 0 ? (x - chart.x) / chart.width : 0.0f; }

// One wheel step over a chart: 4/5 of the span in, 5/4 out, within [minSpan, maxSpan], keeping the time
// under the pointer (fraction of the width), or following now when the window follows and the pointer is
// in its newest fifth; the window never starts before maximum - maxSpan. False when the span stays.
bool WheelZoom(ScrollBar& bar, float fraction, int32_t delta, int64_t minSpan, int64_t maxSpan);

// The system clock in 100 ns ticks since 1970-01-01 UTC.
int64_t SystemClockTicks();

} // namespace Drawing::Windows::ChartPainting
