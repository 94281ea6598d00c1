#pragma once

#include <cstdint>
#include <vector>

#include "DrawingLib/Elements/TextLayoutCache.h"
#include "DrawingLib/Font.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/Rect.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {
class IRenderer;
} // namespace Drawing

// The grid and the value axes of a chart: the label columns, the axis of each run, and the time grid's step,
// lines and labels. GUI thread only.
namespace Drawing::Windows::ChartPainting {

// The value-axis label columns: count n and width w; (n + 1) / 2 of them on the left, n / 2 on the right.
inline float PlotLeft(float x, int32_t n, float w) { return x + static_cast<float>((n + 1) / 2) * w; }
inline float PlotRightColumns(int32_t n, float w) { return static_cast<float>(n / 2) * w; }

// Label values lo, lo + step, ... below hi + step / 2, counted by an integer so that a step lost in the
// float's precision cannot loop for ever; nothing for a zero, negative or non-finite step or bound.
static constexpr int32_t MaxAxisLabels = 200;
std::vector<float> AxisLabelValues(float lo, float hi, float step);

// One value axis: labels and line in colour, on the left for an even index, on the right for an odd one.
struct ValueAxis {
    Rect chart;          // X, Y, Width, Height
    float columnWidth;   // w
    float bottomEdge;    // the y of the lowest value
    float bodyHeight;    // Height - ScrollBarSize - 10: the body the top margin is counted in
    int32_t axisIndex;
    float top;           // TopValue
    float bottom;        // BottomValue
    float ownStep;       // the run's step, used with its range when useOwnScale
    bool useOwnScale;
    uint32_t color;
};
// Where an axis puts its labels and its line. A range of one value (or one finite bound) has one label, at
// the bottom where such a run draws; bounds that are no numbers give nothing.
struct ValueAxisMarks {
    struct Label {
        float value;
        float y;
    };
    std::vector<Label> labels;
    bool whole = false; // labels without decimals
    bool hasLine = false;
    float lineBottom = 0;
    float lineTop = 0;
};
ValueAxisMarks LayOutValueAxis(const ValueAxis& axis);
void DrawValueAxis(IRenderer* renderer, TextLayoutCache& cache, const Font& axisFont, const ValueAxis& axis);
// A run's axis in a chart: its range, and its own step while its automatic scale runs and has found one; the
// body the top margin is counted in ends 10 above the scroll bar strip.
template <typename Run>
ValueAxis RunValueAxis(const Rect& chart, float columnWidth, float bottomEdge, float scrollBarSize, int32_t axisIndex,
                       const Run& run, uint32_t color)
{
    ValueAxis axis;
    axis.chart = chart;
    axis.columnWidth = columnWidth;
    axis.bottomEdge = bottomEdge;
    axis.bodyHeight = chart.height - scrollBarSize - 10;
    axis.axisIndex = axisIndex;
    axis.top = run.GetTopValue();
    axis.bottom = run.GetBottomValue();
    axis.ownStep = run.GetAxisStep();
    axis.useOwnScale = run.IsAutoScaleActive() && run.GetAxisStep() != 0;
    axis.color = color;
    return axis;
}

// The grid interval: the first of 1 s ... 1000 h whose count in span stays below maxLines, in the span's unit
// (unitsPerMs per millisecond); 0 when none does.
int64_t ChooseGridStep(int64_t span, int64_t unitsPerMs, int64_t maxLines);
// The local calendar time of seconds truncated to the grid step, as seconds since 1970.
int64_t TruncateToGridStep(int64_t seconds, int64_t stepMs, const LocalTime& local);

// The grid interval for a plot that wide, its "00:00:00" labels in the font covering at most two thirds of it;
// probe becomes that label's layout. 0 when none fits or the application makes no layouts.
int64_t ChooseLabelledGridStep(TextLayoutCache& cache, const Font& font, int64_t span, int64_t unitsPerMs, float width,
                               RefCountedPtr<ITextLayout>& probe);
// The instant of the newest grid line at or before endTicks (100 ns ticks since 1970), in ticks; false when the
// application gives no local time for it.
bool NewestGridLine(const IDrawingApplication& application, int64_t endTicks, int64_t stepMs, int64_t& ticks);
// A grid line's colours: the centre half and the sides a quarter opaque, or the faded colour as it is.
struct GridLineColors {
    uint32_t centre;
    uint32_t side;
};
GridLineColors MakeGridLineColors(uint32_t resolved, uint32_t raw, bool faded);
// A grid line three half-pixel strokes wide at x, from top to bottom.
void DrawGridLine(IRenderer* renderer, const GridLineColors& colors, float x, float top, float bottom);
// A grid label centred on x with its top at y; its layout, null when the application makes none.
RefCountedPtr<ITextLayout> DrawGridLabel(IRenderer* renderer, TextLayoutCache& cache, const Font& font,
                                         const StringBuffer& text, float x, float y, uint32_t color);

// The width of a value-axis label column: "%7.3f -" in the axis font and 2 more.
float ValueAxisColumnWidth(TextLayoutCache& layouts, const Font& axisFont);

} // namespace Drawing::Windows::ChartPainting
