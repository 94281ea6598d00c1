#pragma once

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "DrawingD2D/WindowsBindings/TickSubscription.h"
#include "DrawingLib/Elements/ScrollBar.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/IScheduler.h"
#include "DrawingLib/Elements/TextLayoutCache.h"
#include "DrawingLib/FillPattern.h"
#include "DrawingLib/Font.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/PathGeometry.h"
#include "DrawingLib/PointF.h"
#include "DrawingLib/Rect.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {
class IDataProvider;
struct DrawContext;
class Element;
class RectangularElement;
class IPlayWindow;
class IRenderer;
}

// What the trend charts and the run chart share, each rule in one place: the time window and the scroll range,
// the plot arithmetic, a run's curve and value scaling, the pointer, wheel and zoom, what a tick repaints, and the
// painters of frame, curves, grid, value axes, legend, readout and wheel hint. The charts keep their units,
// clocks and what their kind does differently. GUI thread only.
namespace Drawing::Windows::ChartPainting {

// The value-axis label columns: count n and width w; (n + 1) / 2 of them on the left, n / 2 on the right.
inline float PlotLeft(float x, int32_t n, float w) { return x + static_cast<float>((n + 1) / 2) * w; }
inline float PlotRightColumns(int32_t n, float w) { return static_cast<float>(n / 2) * w; }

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

// The screen points of a curve, oldest first, in one block: new points go on at the end and old ones leave
// at the front without moving the others until most of the block is unused, so that a repaint walks, shifts
// and appends them as a plain array.
class CurvePoints {
public:
    size_t size() const noexcept { return _storage.size() - _head; }
    bool empty() const noexcept { return _storage.size() == _head; }
    const PointF* begin() const noexcept { return _storage.data() + _head; }
    const PointF* end() const noexcept { return _storage.data() + _storage.size(); }
    PointF* begin() noexcept { return _storage.data() + _head; }
    PointF* end() noexcept { return _storage.data() + _storage.size(); }
    const PointF& operator[](size_t i) const { return _storage[_head + i]; }
    PointF& operator[](size_t i) { return _storage[_head + i]; }
    const PointF& front() const { return _storage[_head]; }
    const PointF& back() const { return _storage.back(); }

    void clear() noexcept
    {
        _storage.clear();
        _head = 0;
    }
    void push_back(PointF p) { _storage.push_back(p); }
    // Count more points at the end, for the caller to write.
    PointF* Extend(size_t count);
    // Drops the count oldest points (at most all of them).
    void DropFront(size_t count);

private:
    std::vector<PointF> _storage;
    size_t _head = 0; // the oldest point's index in _storage
};

// Divides floats by one divisor through its reciprocal in double, which keeps the divider free for the
// time axis: the same float as a / divisor, since the double product errs by at most 2^-52 of the quotient
// while an exact quotient of two floats lies at least 2^-49 of itself away from any value where the float's
// rounding turns.
class FloatDivisor {
public:
    explicit FloatDivisor(float divisor) : _inverse(1.0 / static_cast<double>(divisor)) {}
    float Divide(float dividend) const { return static_cast<float>(static_cast<double>(dividend) * _inverse); }

private:
    double _inverse;
};

// y of a value on a run's value axis, topValue at top and bottomValue at bottom, through the divisor made
// once; a run without a range puts every value at the bottom.
class ValueToYMap {
public:
    ValueToYMap(float topValue, float bottomValue, float top, float bottom)
        : _topValue(topValue), _range(topValue - bottomValue), _top(top), _bottom(bottom), _height(bottom - top),
          _byRange(_range)
    {
    }
    float operator()(float value) const
    {
        return _range != 0 ? _top + _byRange.Divide((_topValue - value) * _height) : _bottom;
    }

private:
    float _topValue;
    float _range;
    float _top;
    float _bottom;
    float _height;
    FloatDivisor _byRange;
};

// The y of a point in a gap of a curve: no number, which every comparison answers false.
inline constexpr float GapY = std::numeric_limits<float>::quiet_NaN();
inline bool IsDrawable(const PointF& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Calls draw(start, oldest, walkEnd, head) for each stretch of a curve between its gaps, newest first: start
// and the points of [oldest, walkEnd) walked down, all drawable; head is true for the stretch that begins at
// the curve's own start. A stretch of fewer than two points is left out, as a curve of one point is.
template <typename Draw>
void ForEachStretch(PointF start, const PointF* oldest, const PointF* walkEnd, Draw draw)
{
    const PointF* end = walkEnd;
    bool head = true;
    for (;;) {
        const PointF* from = end;
        while (from != oldest && IsDrawable(*(from - 1)))
            --from;
        if (IsDrawable(start) && from != end)
            draw(start, from, end, head);
        head = false;
        while (from != oldest && !IsDrawable(*(from - 1)))
            --from;
        if (from == oldest)
            return;
        --from;
        start = *from;
        end = from;
    }
}

// The lowest and highest y of the drawable points; false when there is none.
bool DrawableYRange(const CurvePoints& points, float& minY, float& maxY);

// Drops the points left of the edge but the last of them, which moves onto the edge along the segment to
// its successor. When no point reaches the edge only the newest point stays.
void TrimAtLeftEdge(CurvePoints& points, float left);

// The first sample newer than time (samples ordered by time).
template <typename Samples>
typename Samples::const_iterator FirstSampleAfter(const Samples& samples, int64_t time)
{
    size_t lo = 0;
    size_t hi = samples.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (samples[mid].time <= time)
            lo = mid + 1;
        else
            hi = mid;
    }
    return samples.begin() + static_cast<ptrdiff_t>(lo);
}

// How many samples from first on a window up to end takes: those before end and the first at or past it,
// or all of them when none reaches end (samples ordered by time).
template <typename Samples>
size_t CountSamplesThrough(const Samples& samples, typename Samples::const_iterator first, int64_t end)
{
    const size_t from = static_cast<size_t>(first - samples.begin());
    size_t lo = from;
    size_t hi = samples.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (samples[mid].time < end)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < samples.size() ? lo - from + 1 : lo - from;
}

// Appends a curve's points for the samples newer than lastTime through the window's end (and the one before
// them when the curve has none yet), x by xOf and y by yOf, held between chartTop and plotBottom when clamp;
// lastTime becomes the newest sample's. Both kinds of run read their own history type through it.
template <typename Samples, typename YOf>
void AppendWindowSamples(const Samples& samples, int64_t end, const TimeToXMap xOf, const YOf yOf, bool clamp,
                         float chartTop, float plotBottom, CurvePoints& points, int64_t& lastTime)
{
    if (samples.empty() || end <= lastTime)
        return;
    auto it = FirstSampleAfter(samples, lastTime);
    if (points.empty() && it != samples.begin())
        --it;
    const size_t count = CountSamplesThrough(samples, it, end);
    if (count == 0)
        return;
    // Everything the loop reads is a local (the maps are copies): the compiler then keeps it in registers
    // instead of reloading it after every store of a point.
    PointF* out = points.Extend(count);
    for (size_t k = 0; k < count; ++k, ++it) {
        const float x = xOf(it->time);
        float y = yOf(it->value);
        if (clamp) {
            if (y < chartTop)
                y = chartTop;
            if (y > plotBottom)
                y = plotBottom;
        }
        // A value that is no number (sensor failure, channel not available) or infinite leaves a gap.
        if (!std::isfinite(it->value) || !std::isfinite(y))
            y = GapY;
        out[k] = {x, y};
    }
    lastTime = (it - 1)->time;
}

// Where a run's points lie: the plot's left edge and width, the top and bottom its range maps to, and the
// chart's top edge that held points stop at.
struct RunPlot {
    float left;
    float width;
    float top;
    float bottom;
    float chartTop;
};

// A run's curve from paint to paint: the points of the window shown, the time of the newest sample among them,
// and whether they are to be built again.
struct RunCurve {
    CurvePoints points;
    int64_t lastSampleTime = 0;
    bool rebuild = false;

    // The points for the window [start, end]: built again from start when marked, else shifted left by the
    // window's move since lastDrawnEnd at the plot's width per window; then append() adds the samples since
    // (AppendWindowSamples) and what lies left of the plot goes.
    template <typename Append>
    void Update(int64_t start, int64_t end, int64_t lastDrawnEnd, const RunPlot& plot, Append append)
    {
        Follow(start, end, lastDrawnEnd, plot.width);
        append();
        TrimAtLeftEdge(points, plot.left);
    }
    void Follow(int64_t start, int64_t end, int64_t lastDrawnEnd, float width);
};

// The values a run's drawable points cover, their heights below the plot's top turned back into values by
// valueAt(height, plotHeight); false without a drawable point (a run of no numbers keeps its range) or without
// a plot of some height.
template <typename ValueAt>
bool CoveredValues(const CurvePoints& points, const RunPlot& plot, ValueAt valueAt, float& low, float& high)
{
    float minY = 0;
    float maxY = 0;
    if (!DrawableYRange(points, minY, maxY))
        return false;
    const float plotHeight = plot.bottom - plot.top;
    if (!(plotHeight > 0))
        return false;
    high = valueAt(minY - plot.top, plotHeight);
    low = valueAt(maxY - plot.top, plotHeight);
    return true;
}

// The rule of a chart's LegendFontSize: no number stands for the default, and the size stays within 0 and
// MaxLegendFontSize, so that the legend's and the readout's boxes stay finite.
inline constexpr float MaxLegendFontSize = 10000.0f;
inline float AcceptLegendFontSize(float value, float defaultValue)
{
    return std::isnan(value) ? defaultValue : std::clamp(value, 0.0f, MaxLegendFontSize);
}

// The rule of a run's LineWidth: no number stands for the default, and none is wider than MaxLineWidth either
// way (a negative width counts device pixels), so that no pen gets an infinite width.
inline constexpr float MaxLineWidth = 1000.0f;
inline float AcceptLineWidth(float value, float defaultValue)
{
    return std::isnan(value) ? defaultValue : std::clamp(value, -MaxLineWidth, MaxLineWidth);
}

// The range rule of a run's TopValue and BottomValue: no number stands for the default, and a value equal to
// the current one or one that would invert the range against the other end is refused (false).
inline bool AcceptTopValue(float& value, float defaultValue, float current, float bottom)
{
    if (std::isnan(value))
        value = defaultValue;
    return !(value == current || value < bottom);
}
inline bool AcceptBottomValue(float& value, float defaultValue, float current, float top)
{
    if (std::isnan(value))
        value = defaultValue;
    return !(value == current || value > top);
}

// A change of what a run's history is of: a playing run lets go of its history before and takes the new one
// after.
template <typename Run, typename Change>
void ChangeHistorySource(Run& run, bool playing, Change change)
{
    if (playing)
        run.ReleaseHistory();
    change();
    if (playing)
        run.AcquireHistory();
}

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

// How a run's curve is painted; nothing when neither line nor fill shows.
struct CurvePaint {
    bool drawLine = false;
    bool drawFill = false;
    uint32_t line = 0;
    uint32_t fill = 0;
    uint32_t patternColor = 0;
    FillPattern pattern = FillPattern::Solid;
    float lineWidth = 0;
};
CurvePaint MakeCurvePaint(uint32_t line, uint32_t fill, uint32_t patternColor, FillPattern pattern, float lineWidth);

// A curve from start through points[walkEnd - 1] down to points[0] (newest to oldest), broken at its gaps; the
// fill of each stretch closes at fillBottom under its oldest point and at fillRight for the stretch at start,
// under its newest point for the others. Fills are painted before lines.
void DrawPlainCurve(IRenderer* renderer, const CurvePaint& paint, PointF start, const CurvePoints& points,
                    size_t walkEnd, float fillBottom, float fillRight);

// One column of a decimated curve: walks down from it over the points right of boundary, down to oldest at
// most, and widens highest (least y) and lowest (greatest y) by them, the first met winning a tie. Returns
// the last point taken, or it when none was.
const PointF* ScanColumn(const PointF* it, const PointF* oldest, float boundary, PointF& highest, PointF& lowest);

// About how many columns a decimated curve of that many points has over a plot that wide: storage to
// reserve, no more.
inline size_t ExpectedColumns(float plotWidth, size_t points)
{
    const float columns = plotWidth + 2;
    if (!(columns > 0))
        return 0;
    return columns < static_cast<float>(points) ? static_cast<size_t>(columns) : points;
}

// A decimated curve as built column by column: the highest points (top), the lowest (bottom), the band
// between them (its return path in returnList, oldest last) and the fill under the highest.
struct DecimatedCurve {
    PathGeometry top;
    PathGeometry bottom;
    PathGeometry band;
    PathGeometry fill;
    std::vector<PointF> returnList;

    // Room in the lines, the band and the return path for about that many columns, once their figures begin.
    void ReserveLines(size_t columns)
    {
        top.ReserveSegments(columns);
        bottom.ReserveSegments(columns);
        band.ReserveSegments(2 * columns);
        returnList.reserve(columns);
    }
};
// Where a chart paints a run's curve: the plot's left edge and width (for the columns of a decimated curve),
// the edge no column reaches past on the left, the bottoms a plain and a decimated curve's fill close at, and
// the right edge the newest stretch's fill closes at. With breakAtJumps a column two or more pixels from its
// neighbour starts new lines and a new band, and the lowest line takes the column's own points.
struct CurveFrame {
    float plotWidth;
    float columnLeft;
    float plainFillBottom;
    float decimatedFillBottom;
    float fillRight;
    bool breakAtJumps;
};
// The curve from start through points[walkEnd - 1] down to points[0], broken at its gaps: point by point, or
// decimated column by column.
void DrawCurve(IRenderer* renderer, const CurvePaint& paint, PointF start, const CurvePoints& points, size_t walkEnd,
               bool decimated, const CurveFrame& frame);

// Closes the figures and paints them: the fill (down to fillBottom under lastTopX and across to fillRight)
// first, then both lines and the band.
void PaintDecimatedCurve(IRenderer* renderer, const CurvePaint& paint, DecimatedCurve& curve, float lastTopX,
                         float fillBottom, float fillRight);

// A legend row; a row with a close box records its rectangle under key.
struct LegendRow {
    StringBuffer text;
    uint32_t lineColor;
    uint32_t fillColor;
    float lineWidth;
    const void* key; // null: no close box
};
struct LegendBox {
    float x;             // the frame's left edge
    float y;             // the frame's top edge
    float rowGap;        // added to the text height per row
    float rowInset;      // where the rows start: 1 from the inner panel, 0 from the frame
    bool closeBoxColumn; // a column of close boxes at the right end
    uint32_t border;
    uint32_t panel;      // alpha reduced to two thirds here
    uint32_t closeBox;
};
void DrawLegend(IRenderer* renderer, TextLayoutCache& cache, const Font& legendFont, const LegendBox& box,
                const std::vector<LegendRow>& rows, std::unordered_map<const void*, Rect>& closeBoxes);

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

// The body of a chart is the part above its scroll bar strip; a paint that leaves it clean paints the bar alone.
bool IsBodyDirty(IRenderer* renderer, const Rect& chart, float scrollBarSize);
// The frame under the curves: the design view's outline of the whole chart, then the body's fill (unless the
// context paints no fills) and its border.
void DrawBody(IRenderer* renderer, const DrawContext& context, const Rect& chart, float scrollBarSize,
              uint32_t outline, uint32_t fill, uint32_t border);
// The bar of the window being drawn when the chart shows one, with the wheel hint while its thumb is held.
void DrawScrollBar(IRenderer* renderer, const DrawContext& context, ScrollBar* bar, const Rect& chart,
                   float scrollBarSize, uint32_t background, uint32_t foreground);

// "You can use the mouse wheel ..." just above the scroll bar strip.
void DrawWheelHint(IRenderer* renderer, const Rect& chart, float scrollBarSize, uint32_t background,
                   uint32_t foreground);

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

// A run joins a chart: the chart becomes its parent (the run's own field, which the chart may write), the run is
// attached to the chart's data provider and its value axis counts. Leaving is the reverse; a chart that goes
// (axisCount null) counts nothing out.
template <typename Run, typename Chart>
void JoinChart(Run& run, Chart*& parent, Chart* chart, IDataProvider* provider, int32_t& axisCount)
{
    parent = chart;
    if (provider != nullptr)
        run.AttachDataProvider(provider);
    if (run.GetShowYAxisInterval())
        ++axisCount;
}
template <typename Run, typename Chart>
void LeaveChart(Run& run, Chart*& parent, IDataProvider* provider, int32_t* axisCount)
{
    if (provider != nullptr)
        run.DetachDataProvider(provider);
    parent = nullptr;
    if (axisCount != nullptr && run.GetShowYAxisInterval())
        --*axisCount;
}

// The handlers a chart subscribes: a scroll of one of its bars builds its points again for the new window, and
// each animation tick of the application reaches its OnAnimationTick.
template <typename Chart>
void RebuildOnScroll(void* context, ScrollBar*, const ScrollBar::Positions&)
{
    auto* chart = static_cast<Chart*>(context);
    chart->MarkRunsForRebuild();
    chart->Invalidate();
}
template <typename Chart>
void ForwardAnimationTick(void* context, void*, const NoEventArgument&)
{
    static_cast<Chart*>(context)->OnAnimationTick();
}

// A chart's timers, started with it when there is an application: the one that lets go of its text layouts
// every ten seconds (onLayoutTimer, calling OnLayoutTimer) and the animation tick.
void StartChartTimers(std::unique_ptr<ITimerHandle>& layoutTimer, IScheduler::TimerCallback onLayoutTimer,
                      void* context, TickSubscription<AnimationTickEvent>& tick);
// The time labels change while the drawing plays, so their layouts are not kept; a cancelled timer lets go.
void OnLayoutTimer(const Element& chart, bool cancelled, std::unique_ptr<ITimerHandle>& layoutTimer,
                   TextLayoutCache& layouts);
// The width of a value-axis label column: "%7.3f -" in the axis font and 2 more.
float ValueAxisColumnWidth(TextLayoutCache& layouts, const Font& axisFont);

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

// Repaints the whole chart, or its current bar's strip, and saves the scroll state the next tick compares with.
void InvalidateChart(RectangularElement& chart, const ScrollBars& bars, SavedScroll& saved);
void InvalidateScrollBar(RectangularElement& chart, const ScrollBar& bar, SavedScroll& saved);

// What a tick repaints of a chart: all of it once its window moved by a pixel's worth (half a pixel's with smooth
// scrolling) since the last paint over plotPixels (at least one), else its bar when the thumb moved enough.
enum class TickRepaint { Nothing, Chart, ScrollBar };
TickRepaint RepaintAtTick(TimeWindow window, int64_t lastDrawnWindowEnd, float plotPixels, bool smoothScrolling,
                          const ScrollBar* bar, const SavedScroll& saved, float chartWidth);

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

inline bool Contains(const Rect& r, float x, float y)
{
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

// A move and a release reach a chart's bar only while one of its parts is pressed, and only while playing; a
// release answers whether it reached the bar (the chart then repaints).
void MoveOnScrollBar(ScrollBar* bar, bool playing, float x, float y);
bool ReleaseOnScrollBar(ScrollBar* bar, bool playing);
// A press in the bar's strip reaches the bar once; true when it holds a part of it (the chart then captures the
// pointer and repaints).
bool PressOnScrollBar(ScrollBar& bar, float x, float y);

// Where the zoom user action's operations 1 "Zoom Left In" to 6 "Zoom Right Out" turn the wheel over a chart:
// its left edge, middle or right edge, half way down the plot, in for odd operations and out for even ones.
struct WheelTurn {
    float x;
    float y;
    int32_t delta;
};
WheelTurn ZoomOperationTurn(const Rect& chart, float scrollBarSize, uint32_t operation);

// Where x lies across the chart, 0 at its left edge and 1 at its right; 0 for a chart without width.
inline float WidthFraction(const Rect& chart, float x) { return chart.width > 0 ? (x - chart.x) / chart.width : 0.0f; }

// One wheel step over a chart: 4/5 of the span in, 5/4 out, within [minSpan, maxSpan], keeping the time
// under the pointer (fraction of the width), or following now when the window follows and the pointer is
// in its newest fifth; the window never starts before maximum - maxSpan. False when the span stays.
bool WheelZoom(ScrollBar& bar, float fraction, int32_t delta, int64_t minSpan, int64_t maxSpan);

// A chart's font: family, size and weight, no other style.
Font MakeFont(const char16_t* name, float size, bool bold);
// The system clock in 100 ns ticks since 1970-01-01 UTC.
int64_t SystemClockTicks();

// The text in one font through the cache, measured; a zero size when the application makes no layouts.
SizeF MeasureText(TextLayoutCache& cache, const StringBuffer& text, const Font& font);

} // namespace Drawing::Windows::ChartPainting
