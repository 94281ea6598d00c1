#pragma once

#include <deque>

#include "DrawingD2D/WindowsBindings/IChannelValueHistory.h"
#include "DrawingD2D/WindowsElements/ChartPainting.h"
#include "DrawingLib/Bindings/BindableObject.h"
#include "DrawingLib/Bindings/Binding.h" // complete for the inline constructors
#include "DrawingLib/Bindings/TypedBinding.h"
#include "DrawingLib/Colors/ColorNames.h"
#include "DrawingLib/FillPattern.h"
#include "DrawingLib/PointF.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing::Windows {

class RunChart;

// A channel value with its time: nanoseconds of the steady clock.
struct TimestampedFloat {
    int64_t time = 0;
    float value = 0;
};

// Written as the value alone ("%g"); never read from text.
struct TimestampedFloatPDTraits {
    using ValueType = TimestampedFloat;
    static const char16_t* GetDataTypeName() { return u"TimestampedFloat"; }
    static void ToString(const TimestampedFloat& value, StringBuffer& text);
    static bool FromString(std::u16string_view, TimestampedFloat&) { return false; }
    static bool Equals(const TimestampedFloat& a, const TimestampedFloat& b)
    {
        return a.time == b.time && a.value == b.value;
    }
};

// One curve of the run chart ("TrendingRun"): a channel, the range its values are drawn in and the look of
// its line. While the chart plays it holds the channel's value history from the collector and keeps the
// points of the visible window (oldest first, x increasing, the chart's coordinates).
class RunChartRun : public BindableObject {
public:
    static constexpr char16_t TypeName[] = u"TrendingRun";
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    RunChartRun();
    // The chart must have let go.
    ~RunChartRun() override;

    void GetDisplayName(StringBuffer& out) const override;
    // A channel-value binding of Value gives the run its channel and is not kept.
    void OnInsertingBinding(uint32_t index, Binding* binding, bool& cancel) override;
    void PrepareAttributesForReading(std::vector<XmlAttribute>& attributes) override;

    class TimestampedChannelValueBinding;

    // The target of the editor's channel-value binding: reads {0, 0}, ignores writes.
    TimestampedFloat GetValue() const { return {}; }
    void SetValue(const TimestampedFloat&) {}

    // From the host for (ChannelNumber, the chart's DurationStored); the chart must play.
    void AcquireHistory();
    void ReleaseHistory() { _history = nullptr; }
    // Shifts, extends and clips the points for the window [start, end] (chart-clock nanoseconds).
    void UpdatePoints(int64_t start, int64_t end);

    bool GetRunShown() const noexcept { return _runShown; }
    const StringBuffer& GetTitle() const noexcept { return _title; }
    void SetTitle(const StringBuffer& value);
    const StringBuffer& GetTAGName() const noexcept { return _tagName; }
    void SetTAGName(const StringBuffer& value);
    ColorId GetLineColor() const noexcept { return _lineColor; }
    void SetLineColor(ColorId value);
    float GetLineWidth() const noexcept { return _lineWidth; }
    void SetLineWidth(float value);
    ColorId GetFillColor() const noexcept { return _fillColor; }
    void SetFillColor(ColorId value);
    FillPattern GetFillPattern() const noexcept { return _fillPattern; }
    ColorId GetFillPatternColor() const noexcept { return _fillPatternColor; }
    float GetBottomValue() const noexcept { return _bottomValue; }
    // NaN stands for the default; a value that would invert the range is refused.
    void SetBottomValue(float value);
    float GetTopValue() const noexcept { return _topValue; }
    void SetTopValue(float value);
    uint32_t GetChannelNumber() const noexcept { return _channelNumber; }
    void SetChannelNumber(uint32_t value);
    uint32_t GetSamplingInterval() const noexcept { return _samplingInterval; }
    // Never below 100 ms.
    void SetSamplingInterval(uint32_t value);
    bool GetPredictNextValue() const noexcept { return _predictNextValue; }
    bool GetAnglePlot() const noexcept { return _anglePlot; }
    bool GetShowYAxisInterval() const noexcept { return _showYAxisInterval; }
    void SetShowYAxisInterval(bool value);
    bool GetAutoScale() const noexcept { return _autoScale; }
    void SetAutoScale(bool value);

    bool IsBoundToRange() const noexcept { return _bindToRange; }
    void SetBoundToRange(bool value) { _bindToRange = value; }
    bool IsAutoScaleActive() const noexcept { return _autoScale && !_bindToRange; }
    float GetAxisStep() const noexcept { return _axisStep; }
    RunChart* GetParent() const noexcept { return _parent; }
    IChannelValueHistory* GetHistory() const noexcept { return _history.Get(); }
    const ChartPainting::CurvePoints& GetPoints() const noexcept { return _curve.points; }
    void MarkForRebuild() { _curve.rebuild = true; }

private:
    friend class RunChart;
    friend struct RunChartRunDescriptors;

    friend struct ChartPainting::RunPoints;

    ChartPainting::RunPlot GetPlot() const;
    void AppendSamples(int64_t start, int64_t end, const ChartPainting::RunPlot& g);
    void InvalidateParent() const;
    void RebuildParent() const;

    RunChart* _parent = nullptr; // not counted
    bool _runShown;
    StringBuffer _title;
    StringBuffer _tagName;
    ColorId _lineColor;
    float _lineWidth;
    ColorId _fillColor;
    FillPattern _fillPattern;
    ColorId _fillPatternColor;
    float _bottomValue;
    float _topValue;
    uint32_t _channelNumber;
    uint32_t _samplingInterval;
    bool _predictNextValue;
    bool _anglePlot;
    bool _showYAxisInterval;
    bool _autoScale;
    RefCountedPtr<IChannelValueHistory> _history;
    ChartPainting::RunCurve _curve;
    bool _bindToRange = false;
    float _axisStep = 0;
    // The first value each range setter of this run received: the user's range the angle plot wraps into.
    float _firstTopValue = 100;
    float _firstBottomValue = -100;
    bool _firstTopSeen = false;
    bool _firstBottomSeen = false;
};

// The editor's binding of a run's Value to a channel ("TimestampedChannelValueBinding"): inserting it sets
// the run's channel. Never registered with the collector; delivers no values.
class RunChartRun::TimestampedChannelValueBinding : public TypedBinding<TimestampedFloatPDTraits> {
public:
    static constexpr char16_t TypeName[] = u"TimestampedChannelValueBinding";
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    TimestampedChannelValueBinding() = default;
    TimestampedChannelValueBinding(const TimestampedChannelValueBinding&) = default;
    TimestampedChannelValueBinding* Clone() const override { return new TimestampedChannelValueBinding(*this); }
    void GetDisplayName(StringBuffer& out) const override;
    const char16_t* GetDescription() const override;

    uint32_t GetChannelNumber() const noexcept { return _channelNumber; }
    void SetChannelNumber(uint32_t channel);

private:
    friend struct TimestampedChannelValueBindingDescriptors;
    uint32_t _channelNumber = 0;
};

} // namespace Drawing::Windows
