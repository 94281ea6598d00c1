/*
 * Lays out and draws the value axes and the vertical grid lines of a chart. For an axis,
 * LayOutValueAxis settles range and step, has AxisLabelValues list the values and maps them to
 * heights, which DrawValueAxis paints. For the grid, ChooseLabelledGridStep finds a step whose
 * labels have room, NewestGridLine aligns the end time to a step, and DrawGridLine and
 * DrawGridLabel paint one line each. Nothing is kept between calls except the text layouts in the
 * caller's cache.
 */
#include "DrawingD2D/WindowsElements/ChartAxes.h"

#include <algorithm>
#include <cmath>

#include "DrawingD2D/WindowsElements/ChartText.h"
#include "DrawingD2D/WindowsElements/NiceScale.h"
#include "DrawingLib/FloatToInteger.h"
#include "DrawingLib/IRenderer.h"

namespace Drawing::Windows::ChartPainting {

std::vector<float> AxisLabelValues(float lo, float hi, float step)
{
    std::vector<float> values;
    // Written as a negated comparison so that a NaN step is turned away too.
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(lo) || !std::isfinite(hi))
        return values;
    // Half a step of slack keeps the label at hi despite rounding: 0 to 1 by 0.25 gives a limit of
    // 1.125 and the five values 0 to 1.
    const float limit = hi + step * 0.5f;
    for (int32_t k = 0; k < MaxAxisLabels; ++k) {
        // Multiplying from lo avoids the error that repeated addition would build up.
        const float v = lo + static_cast<float>(k) * step;
        if (!(v < limit))
            break;
        values.push_back(v);
    }
    return values;
}

ValueAxisMarks LayOutValueAxis(const ValueAxis& axis)
{
    float lo = axis.bottom;
    float hi = axis.top;
    float step = axis.ownStep;
    // The run's own step belongs to the range its automatic scale rounded; any other range takes the nice scale.
    if (!axis.useOwnScale || !(lo < hi) || !std::isfinite(hi - lo) || !(step > 0) || !std::isfinite(step)) {
        const NiceScaleResult nice = NiceScale(lo, hi);
        step = nice.step;
        lo = nice.lo;
        hi = nice.hi;
    }
    ValueAxisMarks marks;
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return marks;
    const Rect& c = axis.chart;
    const auto clampY = [&](float y) {
        if (y < c.y)
            y = c.y;
        if (y > axis.bottomEdge)
            y = axis.bottomEdge;
        return y;
    };
    // Without a usable step only the ends of the range are labelled, or the single value if they
    // are equal.
    std::vector<float> values = step > 0 ? AxisLabelValues(lo, hi, step) : std::vector<float>{lo};
    if (!(step > 0) && hi != lo)
        values.push_back(hi);
    if (lo < hi) {
        // Leaves headroom of 10 in bodyHeight's units above hi: for 0 to 100 and a height of 200,
        // valueTop is 105, so hi lies 1/21 of the way down and lo on the bottom edge.
        const float valueTop = axis.bodyHeight > 0 ? hi + (hi - lo) * 10 / axis.bodyHeight : hi;
        const auto yOf = [&](float v) {
            return clampY(c.y + (axis.bottomEdge - c.y) * (valueTop - v) / (valueTop - lo));
        };
        for (float v : values)
            marks.labels.push_back({v, yOf(v)});
        marks.lineBottom = yOf(lo);
        marks.lineTop = yOf(hi);
    } else {
        // One value: where a run without a range draws its curve, at the bottom, under a line as long as any.
        const float margin = axis.bodyHeight > 0 ? 10 / axis.bodyHeight : 0;
        marks.labels.push_back({lo, clampY(axis.bottomEdge)});
        marks.lineBottom = clampY(axis.bottomEdge);
        // Gives the same headroom as a real range: a height of 200 makes margin 0.05, and 0.05 /
        // 1.05 is again 1/21.
        marks.lineTop = clampY(c.y + (axis.bottomEdge - c.y) * margin / (1 + margin));
    }
    marks.whole = step >= 1.0f;
    // With no step to judge by, decimals are left out only if every label is a whole number.
    if (!(step > 0))
        marks.whole = std::all_of(values.begin(), values.end(), [](float v) { return std::floor(v) == v; });
    marks.hasLine = true;
    return marks;
}

void DrawValueAxis(IRenderer* renderer, TextLayoutCache& cache, const Font& axisFont, const ValueAxis& axis)
{
    const ValueAxisMarks marks = LayOutValueAxis(axis);
    const Rect& c = axis.chart;
    // Even indices stand on the left, odd ones on the right, each pair one column further in: axes
    // 0 and 1 use column 0, axes 2 and 3 column 1.
    const int32_t column = axis.axisIndex / 2;
    const bool left = axis.axisIndex % 2 == 0;
    const float x = left ? c.x + static_cast<float>(column + 1) * axis.columnWidth
                         : c.x + c.width - static_cast<float>(column + 1) * axis.columnWidth;
    for (const ValueAxisMarks::Label& label : marks.labels) {
        StringBuffer text;
        if (left)
            text.Format(marks.whole ? u"%7.0f -" : u"%7.3f -", label.value);
        else
            text.Format(marks.whole ? u"- %-7.0f" : u"- %-7.3f", label.value);
        RefCountedPtr<ITextLayout> layout = cache.GetOrCreateTextLayout(text, axisFont);
        if (!layout)
            continue;
        // Left labels end at the axis line and right labels start at it, so their dashes touch it.
        const float tx = left ? x - layout->GetWidth() : x;
        DrawText(renderer, layout.Get(), tx, label.y - layout->GetHeight() * 0.5f, axis.color);
    }
    if (marks.hasLine)
        renderer->DrawLine(axis.color, x, marks.lineBottom, x, marks.lineTop, 1.0f);
}

int64_t ChooseGridStep(int64_t span, int64_t unitsPerMs, int64_t maxLines)
{
    static constexpr int64_t Second = 1000;
    static constexpr int64_t Minute = 60 * Second;
    static constexpr int64_t Hour = 60 * Minute;
    static constexpr int64_t StepsMs[] = {Second,      2 * Second,  5 * Second,  10 * Second,  30 * Second,
                                          Minute,      2 * Minute,  5 * Minute,  10 * Minute,  30 * Minute,
                                          Hour,        2 * Hour,    5 * Hour,    10 * Hour,    20 * Hour,
                                          50 * Hour,   100 * Hour,  200 * Hour,  500 * Hour,   1000 * Hour};
    // Takes the shortest step with fewer than maxLines whole steps in the span. For 600000 ms and
    // maxLines 8, one minute gives 10 and is refused; two minutes give 5. unitsPerMs must not be
    // zero, and the result is in the units of span.
    for (int64_t stepMs : StepsMs) {
        const int64_t step = stepMs * unitsPerMs;
        if (span / step < maxLines)
            return step;
    }
    // Zero means no step fits, so a caller must check before dividing by it.
    return 0;
}

int64_t TruncateToGridStep(int64_t seconds, int64_t stepMs, const LocalTime& local)
{
    int64_t drop = 0;
    if (stepMs < 60000) {
        // At least 1, so that a step below one second does not cause a division by zero.
        const int64_t s = std::max<int64_t>(stepMs / 1000, 1);
        drop = local.second % s;
    } else if (stepMs < 3600000) {
        const int64_t m = stepMs / 60000;
        // For a step of five minutes at 14:07:45, 2 minutes and 45 seconds are dropped, which
        // leaves 14:05:00.
        drop = (local.minute % m) * 60 + local.second;
    } else {
        const int64_t h = stepMs / 3600000;
        // From 24 hours up the remainder is the hour itself, so such steps go back to local
        // midnight.
        drop = (local.hour % h) * 3600 + local.minute * 60 + local.second;
    }
    return seconds - drop;
}

int64_t ChooseLabelledGridStep(TextLayoutCache& cache, const Font& font, int64_t span, int64_t unitsPerMs, float width,
                               RefCountedPtr<ITextLayout>& probe)
{
    // The layout also goes back to the caller through probe, which is null if none could be made.
    probe = cache.GetOrCreateTextLayout(StringBuffer(u"00:00:00"), font);
    if (!probe || !(probe->GetWidth() > 0))
        return 0;
    // Labels may take two thirds of the width: 630 wide with labels of 50 gives 8.
    const int64_t maxLines = FloatToInteger<int64_t>(std::floor(width * 0.6666667f / probe->GetWidth()));
    return ChooseGridStep(span, unitsPerMs, maxLines);
}

// Expects stepMs in milliseconds, whereas ChooseGridStep returns units of the span. If the local
// time is unavailable, ticks is left unchanged.
bool NewestGridLine(const IDrawingApplication& application, int64_t endTicks, int64_t stepMs, int64_t& ticks)
{
    constexpr int64_t TicksPerSecond = 10000000;
    const int64_t endSeconds = endTicks / TicksPerSecond;
    LocalTime local{};
    if (!application.GetLocalTime(endSeconds, local))
        return false;
    ticks = TruncateToGridStep(endSeconds, stepMs, local) * TicksPerSecond;
    return true;
}

GridLineColors MakeGridLineColors(uint32_t resolved, uint32_t raw, bool faded)
{
    if (faded)
        return {resolved, resolved};
    // Replaces the alpha of the raw colour: 0xFF336699 becomes 0x80336699 and 0x40336699.
    return {(raw & 0x00FFFFFFu) | 0x80000000u, (raw & 0x00FFFFFFu) | 0x40000000u};
}

void DrawGridLine(IRenderer* renderer, const GridLineColors& colors, float x, float top, float bottom)
{
    // Three strokes of 0.5 lie side by side, covering x - 0.75 to x + 0.75.
    renderer->DrawLine(colors.side, x - 0.5f, top, x - 0.5f, bottom, 0.5f);
    renderer->DrawLine(colors.centre, x, top, x, bottom, 0.5f);
    renderer->DrawLine(colors.side, x + 0.5f, top, x + 0.5f, bottom, 0.5f);
}

RefCountedPtr<ITextLayout> DrawGridLabel(IRenderer* renderer, TextLayoutCache& cache, const Font& font,
                                         const StringBuffer& text, float x, float y, uint32_t color)
{
    // Returned even when null, so the caller must check it before measuring.
    RefCountedPtr<ITextLayout> layout = cache.GetOrCreateTextLayout(text, font);
    if (layout)
        renderer->DrawTextLayout(layout.Get(), x - layout->GetWidth() * 0.5f, y, color, Matrix3x2::Identity(),
                                 nullptr, HorzAlignment::Center);
    return layout;
}

float ValueAxisColumnWidth(TextLayoutCache& layouts, const Font& axisFont)
{
    StringBuffer probe;
    // Uses the left labels' three-decimal format. Its seven characters are a minimum, so 1234.567
    // needs more room than measured here.
    probe.Format(u"%7.3f -", 0.0);
    return MeasureText(layouts, probe, axisFont).width + 2.0f;
}

} // namespace Drawing::Windows::ChartPainting
