#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "DrawingD2D/PartCrew.h"
#include "DrawingD2D/VectorState.h"
#include "DrawingD2D/WindowsElements/ChartCurves.h"
#include "DrawingD2D/WindowsElements/ChartTimeWindow.h"
#include "DrawingD2D/WindowsElements/NiceScale.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"
#include "DrawingLib/Xml/AttributeReadingOrder.h"

namespace Drawing {
class IDataProvider;
} // namespace Drawing

// The runs of a chart: value scaling and its rules, the samples a window takes into a curve, and a run joining
// and leaving its chart. GUI thread only (many samples are mapped on the part crew while it waits).
namespace Drawing::Windows::ChartPainting {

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

// The points of count samples from it on, x by xOf and y by yOf, held between chartTop and plotBottom when
// clamp, written from out on. Everything the loop reads is a local (the maps are copies): the compiler then
// keeps it in registers instead of reloading it after every store of a point.
template <typename Iterator, typename YOf>
void MapSamples(Iterator it, size_t count, const TimeToXMap xOf, const YOf yOf, bool clamp, float chartTop,
                float plotBottom, PointF* out)
{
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
}

// A window of fewer new samples a part (a zoom rebuilds every point, a repaint while it moves adds a few) is
// mapped on the calling thread alone: waking a helper costs about as much as mapping some thousands.
inline constexpr size_t MinimumPartSamples = 16384;

// Appends a curve's points for the samples newer than lastTime through the window's end (and the one before
// them when the curve has none yet), x by xOf and y by yOf, held between chartTop and plotBottom when clamp;
// lastTime becomes the newest sample's. Both kinds of run read their own history type through it. Many samples
// are mapped in parts side by side on the process's part crew, each part its own stretch of points; the
// history is only read, while the calling thread waits for the parts.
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
    PointF* out = points.Extend(count);
    PartCrew& crew = PartCrew::Shared();
    const size_t parts = std::min<size_t>(crew.Size(), count / MinimumPartSamples);
    if (parts < 2) {
        MapSamples(it, count, xOf, yOf, clamp, chartTop, plotBottom, out);
    } else {
        crew.Run(static_cast<int>(parts), [&](int part) {
            const size_t from = count * static_cast<size_t>(part) / parts;
            const size_t to = count * static_cast<size_t>(part + 1) / parts;
            MapSamples(it + static_cast<ptrdiff_t>(from), to - from, xOf, yOf, clamp, chartTop, plotBottom, out + from);
        });
    }
    lastTime = (it + static_cast<ptrdiff_t>(count - 1))->time;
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

// The order a height below the plot's top is turned back into a value in: the run chart's runs multiply by the
// range first, the log and trend charts' divide by the plot's height first; the pictures each kind drew hold
// the bits of its own.
enum class HeightOrder { RangeFirst, HeightFirst };

// The points of a run of either chart kind for a window, and its AutoScale: both kinds' runs hold the same
// members for them (_parent, _curve, _topValue, _bottomValue, _axisStep, GetPlot, AppendSamples) and make
// this their friend.
struct RunPoints {
    template <typename Run>
    static void Update(Run& run, int64_t start, int64_t end, HeightOrder order)
    {
        // The samples are mapped and the columns scanned right after Qt drew the chart's frame or an axis.
        ClearUpperVectorState();
        if (run._parent == nullptr)
            return;
        const RunPlot g = run.GetPlot();
        run._curve.Update(start, end, run._parent->GetLastDrawnWindowEnd(), g, [&] { run.AppendSamples(start, end, g); });
        if (run.IsAutoScaleActive())
            AutoScale(run, g, order);
    }

    // The range nice-scaled to the values the curve covers. A curve of one value (a steady channel, a single
    // sample) gives an empty range, and a range that is not finite has no round step either: the run keeps the
    // range it has.
    template <typename Run>
    static void AutoScale(Run& run, const RunPlot& g, HeightOrder order)
    {
        const float top = run._topValue;
        const float range = top - run._bottomValue;
        const auto valueAt = [&](float height, float plotHeight) {
            return order == HeightOrder::RangeFirst ? top - height * range / plotHeight
                                                    : top - height / plotHeight * range;
        };
        float low = 0;
        float high = 0;
        if (!CoveredValues(run._curve.points, g, valueAt, low, high) || high == low)
            return;
        const NiceScaleResult nice = NiceScale(low, high);
        if (nice.step == 0)
            return;
        run._axisStep = nice.step;
        if (nice.hi != run._topValue)
            run.SetTopValue(nice.hi);
        if (nice.lo != run._bottomValue)
            run.SetBottomValue(nice.lo);
    }
};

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

// A file's range is read whole, whatever order its two ends come in and wherever it lies against the run's present
// range: the rule above holds for each end only against the other end of the file.
inline void OrderRangeForReading(std::vector<XmlAttribute>& attributes, float currentTop)
{
    OrderBoundsForReading<FloatPDTraits>(attributes, u"BottomValue", u"TopValue", currentTop,
                                         [](float bottom, float top) { return !(bottom > top); });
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

} // namespace Drawing::Windows::ChartPainting
