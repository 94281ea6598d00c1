#pragma once

#include <cstdint>
#include <vector>

#include "DrawingLib/Font.h"
#include "DrawingLib/PointF.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {
class IRenderer;
} // namespace Drawing

// The press-and-hold readout of a chart: the pointer that holds it, its box and its rows of values at the
// cursor's time. GUI thread only.
namespace Drawing::Windows::ChartPainting {

// The newest sample strictly earlier than time, or null.
template <typename Samples>
const typename Samples::value_type* NewestSampleBefore(const Samples& samples, int64_t time)
{
    size_t lo = 0;
    size_t hi = samples.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (samples[mid].time < time)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo == 0 ? nullptr : &samples[lo - 1];
}

// The press-and-hold readout at the cursor, flipped left of it past plotRight and above it past bottomLimit.
struct ReadoutRow {
    StringBuffer value;
    uint32_t swatch;
};
struct Readout {
    PointF cursor;
    float plotRight;
    float bottomLimit;
    float boxWidth;
    float fontSize; // LegendFontSize
    uint32_t background;
    uint32_t foreground;
    bool hasTime;
    StringBuffer time;
};
void DrawReadout(IRenderer* renderer, const Font& legendFont, const Readout& readout,
                 const std::vector<ReadoutRow>& rows);
// Where the cursor's x lies across a plot, 0 at its left edge and 1 at its right; 0 for a plot without width.
inline float CursorFraction(float cursorX, float left, float width)
{
    return width > 0 ? (cursorX - left) / width : 0.0f;
}
// The readout's box for the cursor: 100 wide for a chart that spans less than a day, else 140; no time yet.
Readout MakeReadout(PointF cursor, float plotRight, float bottomLimit, bool shortSpan, float fontSize,
                    uint32_t background, uint32_t foreground);
// The local time of the seconds as the readout shows it; false when the application gives none.
bool FormatReadoutTime(int64_t seconds, bool shortSpan, StringBuffer& text);
// The readout's rows: each run's newest sample before cursorTime ("%4.3f", 0 without one) in its colour; the
// first run's sample gives the time, at the seconds since 1970 that secondsOf answers, as "h:mm:ss" for a
// short span, else with the date.
template <typename Runs, typename ColorOf, typename SecondsOf>
std::vector<ReadoutRow> ReadoutRows(const Runs& runs, int64_t cursorTime, bool shortSpan, Readout& readout,
                                    ColorOf colorOf, SecondsOf secondsOf)
{
    std::vector<ReadoutRow> rows;
    for (size_t i = 0; i < runs.size(); ++i) {
        const auto* history = runs[i]->GetHistory();
        const auto* sample = history != nullptr ? NewestSampleBefore(history->GetSamples(), cursorTime) : nullptr;
        if (i == 0 && sample != nullptr)
            readout.hasTime = FormatReadoutTime(secondsOf(*sample), shortSpan, readout.time);
        StringBuffer value;
        value.Format(u"%4.3f", sample != nullptr ? static_cast<double>(sample->value) : 0.0);
        rows.push_back({std::move(value), colorOf(*runs[i])});
    }
    return rows;
}

// The pointer of a chart's press-and-hold readout: where it is, whether a press holds it, and whether the
// chart owes a repaint for it at the next tick.
struct ReadoutCursor {
    PointF at{0, 0};
    bool active = false;
    bool refreshPending = false;

    void Move(float x, float y)
    {
        at = {x, y};
        if (active)
            refreshPending = true;
    }
    void Press(float x, float y)
    {
        at = {x, y};
        active = true;
        refreshPending = true;
    }
    void Release()
    {
        if (active)
            refreshPending = true;
        active = false;
    }
};

} // namespace Drawing::Windows::ChartPainting
