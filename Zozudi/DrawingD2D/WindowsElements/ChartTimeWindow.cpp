/*
 * Converts a scroll bar's thumb into the time window a chart shows, decides what a tick must
 * repaint, and changes the thumb on a wheel zoom. ScrollWindow reads the bar, RepaintAtTick
 * compares its result with the last drawn end, and WheelZoom writes a new range back without
 * notifying.
 */
#include "DrawingD2D/WindowsElements/ChartTimeWindow.h"

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "DrawingLib/FloatToInteger.h"

namespace Drawing::Windows::ChartPainting {

TickRepaint RepaintAtTick(TimeWindow window, int64_t lastDrawnWindowEnd, float plotPixels, bool smoothScrolling,
                          const ScrollBar* bar, const SavedScroll& saved, float chartWidth)
{
    // A plot narrower than one unit counts as one unit wide.
    const int64_t pixels = std::max<int64_t>(FloatToInteger<int64_t>(std::trunc(plotPixels)), 1);
    // A window of 60000 units over 600 pixels gives 100 units per pixel, or 50 with smooth
    // scrolling.
    int64_t perPixel = (window.end - window.start) / pixels;
    if (smoothScrolling)
        perPixel /= 2;
    if (window.end - lastDrawnWindowEnd > perPixel)
        return TickRepaint::Chart;
    // Asked second, because a repaint of the chart covers its bar too.
    if (bar != nullptr && ScrollBarMovedEnough(*bar, saved, chartWidth))
        return TickRepaint::ScrollBar;
    return TickRepaint::Nothing;
}

TimeWindow ScrollWindow(const ScrollBar& bar, int64_t now, int64_t unitsPerBarUnit, bool mayFollow)
{
    const int64_t position = bar.GetPosition();
    const int64_t span = bar.GetVisibleSize();
    // The span is kept but counted back from now, so the window moves on even between updates of
    // the bar.
    if (mayFollow && position + span >= bar.GetMaximum())
        return {now - span * unitsPerBarUnit, now, true};
    return {position * unitsPerBarUnit, (position + span) * unitsPerBarUnit};
}

WheelTurn ZoomOperationTurn(const Rect& chart, float scrollBarSize, uint32_t operation)
{
    // Operations 1 and 2 take the left edge, 3 and 4 the middle, 5 and 6 the right edge less one
    // unit, which keeps the point inside the chart.
    const float x = operation <= 2   ? chart.x
                    : operation <= 4 ? chart.x + chart.width * 0.5f
                                     : chart.x + chart.width - 1.0f;
    return {x, chart.y + chart.height * 0.5f - scrollBarSize, operation % 2 == 1 ? 120 : -120};
}

bool WheelZoom(ScrollBar& bar, float fraction, int32_t delta, int64_t minSpan, int64_t maxSpan)
{
    const int64_t num = delta > 0 ? 4 : 5;
    const int64_t den = delta > 0 ? 5 : 4;
    const int64_t p = bar.GetPosition();
    const int64_t s = bar.GetVisibleSize();
    const int64_t m = bar.GetMaximum();
    const double offset = static_cast<double>(s) * static_cast<double>(std::isfinite(fraction) ? fraction : 0.0f);
    const int64_t anchor = p + static_cast<int64_t>(offset);
    // A span of 1000 becomes 800 inwards or 1250 outwards, before the limits apply.
    int64_t newSpan = s * num / den;
    newSpan = std::max(newSpan, minSpan);
    newSpan = std::min(newSpan, maxSpan);
    if (newSpan == s)
        return false;
    int64_t newPosition = 0;
    // Take p = 0, s = m = 1000 and a zoom in to 800. A pointer at 900 is in the newest fifth, so
    // the thumb keeps touching the end at 200. A pointer at 500 gives 500 - 500 * 4 / 5 = 100,
    // which leaves it halfway across the new span.
    if (p + s >= m && anchor >= p + s * 4 / 5)
        newPosition = m - newSpan;
    else
        newPosition = anchor - (anchor - p) * num / den;
    newPosition = std::max(newPosition, m - maxSpan);
    bar.SetRange(bar.GetMinimum(), m, newPosition, newSpan / 20, newSpan, false);
    return true;
}

int64_t SystemClockTicks()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
}

} // namespace Drawing::Windows::ChartPainting
