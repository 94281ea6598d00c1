/*
 * Holds one curve of the strip chart: its properties, the rules its setters apply and the mapping
 * of stored samples to points. The descriptors carry names, defaults and accessors; the
 * constructor reads its defaults from them and the setters store through them, then have the
 * parent chart repaint or rebuild. While the chart plays, AcquireHistory fetches a value history
 * chosen by channel number and stored duration, and AppendSamples turns its samples into points
 * inside the rectangle that GetPlot derives from the chart. Setters work with no parent set, but
 * GetPlot needs one.
 */
#include "DrawingD2D/WindowsElements/RunChartRun.h"

#include <algorithm>
#include <cmath>

#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingD2D/VectorState.h"
#include "DrawingD2D/WindowsElements/ChartPainting.h"
#include "DrawingD2D/WindowsElements/NiceScale.h"
#include "DrawingD2D/WindowsElements/RunChart.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ChannelNumberPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/TranslatableStringPDTraits.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing::Windows {

DRAWING_ASSERT_SOURCE(u"WindowsElements\\RunChartRun");

// Properties given as a field pointer, such as RunShown, name the field itself, while those given
// as Members name a getter and setter of the run, so that range checks, history changes and
// repaints apply to them. A property whose change needs such a step belongs in the second group.
struct RunChartRunDescriptors {
    using R = RunChartRun;
    using ColorPD = StaticValuePropertyDescriptor<ColorPDTraits>;
    using BoolPD = StaticValuePropertyDescriptor<BoolPDTraits>;
    using FloatPD = StaticValuePropertyDescriptor<FloatPDTraits>;
    using TextPD = StaticValuePropertyDescriptor<TranslatableStringPDTraits>;

    // Of the two flags after the third argument, the first puts the property in the grid and the
    // second has it saved: TAGName is false and true, Value false and false.
    static inline BoolPD runShownPD{
        u"RunShown",
        u"Setting this property to False will hide the line in the chart and the legend. This can be used to "
        u"dynamically hide and unhide certain lines.The data will still be processed in the background, even if "
        u"the line is not shown.",
        nullptr, true, true, true, {&R::_runShown}};
    static inline TextPD titlePD{u"Title", u"The title of the run. This will be used in a legend area.", nullptr,
                                 true, true, StringBuffer(u"(title)"), Members<&R::GetTitle, &R::SetTitle>{}};
    // Written by the tag-name binding; not for the grid.
    static inline TextPD tagNamePD{u"TAGName", u"", nullptr, false, true, StringBuffer(),
                                   Members<&R::GetTAGName, &R::SetTAGName>{}};
    static inline ColorPD lineColorPD{u"LineColor", nullptr, nullptr, true, true,
                                      Element::GetPredefinedColorId(u"Foreground"),
                                      Members<&R::GetLineColor, &R::SetLineColor>{}};
    // The default of 3 is also handed to AcceptLineWidth each time SetLineWidth checks a new
    // width.
    static inline StaticValuePropertyDescriptor<CoordPDTraits> lineWidthPD{
        u"LineWidth", nullptr, nullptr, true, true, 3.0f, Members<&R::GetLineWidth, &R::SetLineWidth>{}};
    static inline ColorPD fillColorPD{u"FillColor", nullptr, nullptr, true, true,
                                      Element::GetPredefinedColorId(u"Transparent"),
                                      Members<&R::GetFillColor, &R::SetFillColor>{}};
    static inline StaticValuePropertyDescriptor<FillPatternPDTraits> fillPatternPD{
        u"FillPattern", nullptr, nullptr, true, true, FillPattern::Solid, {&R::_fillPattern}};
    static inline ColorPD fillPatternColorPD{u"FillPatternColor", nullptr, nullptr, true, true,
                                             Element::GetPredefinedColorId(u"Foreground"), {&R::_fillPatternColor}};
    // The two range defaults, -100 here and 100 for the top, go to the accept functions in the
    // setters as well as to the constructor.
    static inline FloatPD bottomValuePD{
        u"BottomValue",
        u"This is the value that's displayed at the bottom margin of the element. BottomValue and TopValue "
        u"establish the range and scaling of the displayed curve.",
        nullptr, true, true, -100.0f, Members<&R::GetBottomValue, &R::SetBottomValue>{}};
    static inline FloatPD topValuePD{
        u"TopValue",
        u"This is the value that's displayed at the top margin of the element. BottomValue and TopValue establish "
        u"the range and scaling of the displayed curve.",
        nullptr, true, true, 100.0f, Members<&R::GetTopValue, &R::SetTopValue>{}};
    // A sink for the editor's channel binding: not for the grid, not saved.
    static inline StaticValuePropertyDescriptor<TimestampedFloatPDTraits> valuePD{
        u"Value", u"The current value, which you normally bind to a data source such as a channel value.", nullptr,
        false, false, std::nullopt, Members<&R::GetValue, &R::SetValue>{}};
    static inline StaticValuePropertyDescriptor<ChannelNumberPDTraits> channelNumberPD{
        u"ChannelNumber", nullptr, nullptr, true, true, 0u, Members<&R::GetChannelNumber, &R::SetChannelNumber>{}};
    // Only the editor preview samples at this step: a playing run gets one sample per collector delivery.
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> samplingIntervalPD{
        u"SamplingInterval", u"The interval between successive samples, in milliseconds.", nullptr, false, true,
        250u, Members<&R::GetSamplingInterval, &R::SetSamplingInterval>{}};
    static inline BoolPD predictNextValuePD{
        u"PredictNextValue",
        u"When True, the present-time value (drawn rightmost) is predicted from the most recent samples. When "
        u"False, the present-time value is considered equal to the last sample.",
        nullptr, true, true, false, {&R::_predictNextValue}};
    static inline BoolPD anglePlotPD{
        u"AnglePlot",
        u"This can be used when plotting an angle that fluctuates around 360\u00B0 / 0\u00B0 and wraps around from a "
        u"'big' to a 'small' value, or visa versa. Normally this will cause lines across the whole chart from top "
        u"to bottom. This feature makes use of two other properties and use the user defaults (Black Text) and the "
        u"binding (Green Text) of \u2018TopValue\u2019 and \u2018BottomValue\u2019. For example, the user default of "
        u"\u2018BottomValue\u2019 is set to 0 and the current binding value is -10 and the user default \u2018Top "
        u"Value\u2019 is 360 and the current binding is 10. This feature will do the following: The to be plotted "
        u"value will be checked if it can be plotted inside the range of the chart (between -10 and 10). If it "
        u"can\u2019t be plotted it will be added or subtracted with 360. For example, 355 is the to be plotted "
        u"value. This cannot be plotted in the -10 and 10 range, so 355 will be subtracted with 360, and this value "
        u"can be plotted in this range. ",
        nullptr, true, true, false, {&R::_anglePlot}};
    static inline BoolPD showYAxisIntervalPD{u"ShowYAxisInterval",
                                             u"When this is true, the interval on Y Axis is shown.", nullptr, true,
                                             true, false,
                                             Members<&R::GetShowYAxisInterval, &R::SetShowYAxisInterval>{}};
    static inline BoolPD autoScalePD{
        u"AutoScale",
        u"When this is true and BindToRange is false, The top/bottom value will be changed to cover all points.",
        nullptr, true, true, false, Members<&R::GetAutoScale, &R::SetAutoScale>{}};

    // StaticType is given this table, so a descriptor left out of it is not part of the type's
    // property list. A new property needs an entry here and, if it has a field, a default in the
    // constructor.
    static inline PropertyDescriptor* const table[] = {
        &runShownPD,    &titlePD,         &tagNamePD,          &lineColorPD,          &lineWidthPD,
        &fillColorPD,   &fillPatternPD,   &fillPatternColorPD, &valuePD,             &bottomValuePD,        &topValuePD,
        &channelNumberPD, &samplingIntervalPD, &predictNextValuePD, &anglePlotPD,      &showYAxisIntervalPD,
        &autoScalePD};
};

using D = RunChartRunDescriptors;

const Type RunChartRun::StaticType(TypeName, u"Trending Run", &BindableObject::StaticType,
                                   [] { return static_cast<Object*>(new RunChartRun()); }, D::table,
                                   std::size(D::table));

// Fields are filled straight from the descriptors, not through the setters. The default range
// therefore does not count as the first top and bottom values, which SetTopValue and
// SetBottomValue record and AppendSamples later compares with.
RunChartRun::RunChartRun()
    : _runShown(D::runShownPD.GetDefaultValue()),
      _title(D::titlePD.GetDefaultValue()),
      _tagName(D::tagNamePD.GetDefaultValue()),
      _lineColor(D::lineColorPD.GetDefaultValue()),
      _lineWidth(D::lineWidthPD.GetDefaultValue()),
      _fillColor(D::fillColorPD.GetDefaultValue()),
      _fillPattern(D::fillPatternPD.GetDefaultValue()),
      _fillPatternColor(D::fillPatternColorPD.GetDefaultValue()),
      _bottomValue(D::bottomValuePD.GetDefaultValue()),
      _topValue(D::topValuePD.GetDefaultValue()),
      _channelNumber(D::channelNumberPD.GetDefaultValue()),
      _samplingInterval(D::samplingIntervalPD.GetDefaultValue()),
      _predictNextValue(D::predictNextValuePD.GetDefaultValue()),
      _anglePlot(D::anglePlotPD.GetDefaultValue()),
      _showYAxisInterval(D::showYAxisIntervalPD.GetDefaultValue()),
      _autoScale(D::autoScalePD.GetDefaultValue())
{
}

RunChartRun::~RunChartRun()
{
    // A run must be detached from its chart, with the parent pointer cleared, before its last
    // reference goes.
    DRAWING_ASSERT(_parent == nullptr, u"_parent == nullptr");
}

void RunChartRun::GetDisplayName(StringBuffer& out) const
{
    out = _title;
}

// SetTopValue and SetBottomValue each check the new bound against the other bound held at that
// moment, so the order in which a file's two bounds are applied matters. The attributes are put in
// order here, before reading, with the run's current top value as the reference.
void RunChartRun::PrepareAttributesForReading(std::vector<XmlAttribute>& attributes)
{
    BindableObject::PrepareAttributesForReading(attributes);
    ChartPainting::OrderRangeForReading(attributes, _topValue);
}

// A channel value binding is not kept as a binding: its channel number is copied into the run and
// the insertion is cancelled, since a run draws from a channel's history and not from single bound
// values. Bindings of other types go on as the base class decided.
void RunChartRun::OnInsertingBinding(uint32_t index, Binding* binding, bool& cancel)
{
    BindableObject::OnInsertingBinding(index, binding, cancel);
    // A refusal by the base class must leave the channel number untouched, so this test comes
    // before the copy.
    if (cancel)
        return;
    if (const auto* channelValue = dynamic_cast<const TimestampedChannelValueBinding*>(binding)) {
        SetChannelNumber(channelValue->GetChannelNumber());
        cancel = true;
    }
}

// Writes the number alone, without its time. With %g it has six significant digits, so 1234567
// reads 1.23457e+06; the text is for display and does not preserve the exact value.
void TimestampedFloatPDTraits::ToString(const TimestampedFloat& value, StringBuffer& text)
{
    text.Format(u"%g", static_cast<double>(value.value));
}

struct TimestampedChannelValueBindingDescriptors {
    using B = RunChartRun::TimestampedChannelValueBinding;
    static inline StaticValuePropertyDescriptor<ChannelNumberPDTraits> channelNumberPD{
        u"ChannelNumber", nullptr, nullptr, true, true, 0u, {&B::_channelNumber}};
    static inline PropertyDescriptor* const table[] = {&channelNumberPD};
};

const Type RunChartRun::TimestampedChannelValueBinding::StaticType(
    TypeName, u"Channel Value", &Binding::StaticType,
    [] { return static_cast<Object*>(new TimestampedChannelValueBinding()); },
    TimestampedChannelValueBindingDescriptors::table, std::size(TimestampedChannelValueBindingDescriptors::table));

void RunChartRun::TimestampedChannelValueBinding::GetDisplayName(StringBuffer& out) const
{
    out.Format(u"Ch %u Value", _channelNumber);
}

const char16_t* RunChartRun::TimestampedChannelValueBinding::GetDescription() const
{
    return u"Binds the property to the value of a ZA Ridoza channel. Whenever the channel value changes, the "
           u"property reflects the new value.";
}

// Stores through the descriptor and not by assigning the field, so a change made in code takes the
// same path as one made through the property.
void RunChartRun::TimestampedChannelValueBinding::SetChannelNumber(uint32_t channel)
{
    TimestampedChannelValueBindingDescriptors::channelNumberPD.SetValue(this, channel);
}

// Enough for changes that affect only how the curve is painted, such as colour or title. A run
// outside a chart has nothing to repaint.
void RunChartRun::InvalidateParent() const
{
    if (_parent != nullptr)
        _parent->Invalidate();
}

// For changes that make the computed points wrong: they hold y coordinates mapped with the old
// range, so a repaint alone would draw the old curve. The runs are marked before the repaint is
// requested.
void RunChartRun::RebuildParent() const
{
    if (_parent != nullptr) {
        _parent->MarkRunsForRebuild();
        _parent->Invalidate();
    }
}

void RunChartRun::SetTitle(const StringBuffer& value)
{
    // SetIfChanged reports whether the value differed, so setting the same title again causes no
    // repaint. The other appearance setters below rely on this too.
    if (D::titlePD.SetIfChanged(this, _title, value))
        InvalidateParent();
}
void RunChartRun::SetTAGName(const StringBuffer& value)
{
    if (D::tagNamePD.SetIfChanged(this, _tagName, value))
        InvalidateParent();
}
void RunChartRun::SetLineColor(ColorId value)
{
    if (D::lineColorPD.SetIfChanged(this, _lineColor, value))
        InvalidateParent();
}
void RunChartRun::SetLineWidth(float value)
{
    // The width is adjusted before the comparison, so what is compared and stored is the accepted
    // width and not the one passed in.
    value = ChartPainting::AcceptLineWidth(value, D::lineWidthPD.GetDefaultValue());
    if (D::lineWidthPD.SetIfChanged(this, _lineWidth, value))
        InvalidateParent();
}
void RunChartRun::SetFillColor(ColorId value)
{
    if (D::fillColorPD.SetIfChanged(this, _fillColor, value))
        InvalidateParent();
}
void RunChartRun::SetShowYAxisInterval(bool value) { D::showYAxisIntervalPD.SetIfChanged(this, _showYAxisInterval, value); }
void RunChartRun::SetAutoScale(bool value) { D::autoScalePD.SetIfChanged(this, _autoScale, value); }

void RunChartRun::SetTopValue(float value)
{
    // The first value ever set is remembered before the check below, so it counts even if that
    // check refuses it. AppendSamples treats it as the user's own bound and later values as the
    // bound range when deciding whether angles wrap.
    if (!_firstTopSeen) {
        _firstTopSeen = true;
        _firstTopValue = value;
    }
    if (!ChartPainting::AcceptTopValue(value, D::topValuePD.GetDefaultValue(), _topValue, _bottomValue))
        return;
    // The result is not tested: an accepted value leads to a rebuild even when it equals the
    // current one.
    D::topValuePD.SetIfChanged(this, _topValue, value);
    RebuildParent();
}

// Mirrors SetTopValue, with the first bottom value kept for the wrap test and the new value
// checked against the current top.
void RunChartRun::SetBottomValue(float value)
{
    if (!_firstBottomSeen) {
        _firstBottomSeen = true;
        _firstBottomValue = value;
    }
    if (!ChartPainting::AcceptBottomValue(value, D::bottomValuePD.GetDefaultValue(), _bottomValue, _topValue))
        return;
    D::bottomValuePD.SetIfChanged(this, _bottomValue, value);
    RebuildParent();
}

void RunChartRun::SetChannelNumber(uint32_t value)
{
    // Setting the same channel again must not disturb the history the run already holds.
    if (value == _channelNumber)
        return;
    // The store is passed as a callback so that ChangeHistorySource controls when the number
    // changes relative to the handling of the history. A run without a parent counts as not
    // playing.
    ChartPainting::ChangeHistorySource(*this, _parent != nullptr && _parent->IsPlaying(),
                                       [&] { D::channelNumberPD.SetIfChanged(this, _channelNumber, value); });
}

void RunChartRun::SetSamplingInterval(uint32_t value)
{
    // Intervals under 100 ms are raised to 100. This comes before the comparison, so asking for 50
    // when the interval is already 100 changes nothing.
    value = std::max<uint32_t>(value, 100);
    if (value == _samplingInterval)
        return;
    ChartPainting::ChangeHistorySource(*this, _parent != nullptr && _parent->IsPlaying(),
                                       [&] { D::samplingIntervalPD.SetIfChanged(this, _samplingInterval, value); });
    RebuildParent();
}

// May be called only while the parent chart plays, and uses the channel number and stored duration
// as they are at that moment. Without an application the history stays as it was.
void RunChartRun::AcquireHistory()
{
    DRAWING_ASSERT(_parent != nullptr && _parent->IsPlaying(), u"_parent->IsPlaying()");
    IEditorKEPClientApplication* application = GetEditorKEPClientApplication();
    if (_parent == nullptr || application == nullptr)
        return;
    // The duration is widened to 64 bits before the multiplication: 5,000,000 times 1000 is
    // 5,000,000,000, which would overflow 32 bits.
    _history = application->GetValueHistory(_channelNumber, static_cast<uint64_t>(_parent->GetDurationStored()) * 1000);
}

// Reads the parent without a null test, so the run must belong to a chart. The plot begins 10
// below the chart's top edge: with Y at 20, a left edge of 60 and a right edge of 400, the width
// is 340, the plot top 30 and the chart top 20.
ChartPainting::RunPlot RunChartRun::GetPlot() const
{
    const float left = _parent->GetStartSignalArea();
    return {left, _parent->GetPlotRight() - left, _parent->GetY() + 10, _parent->GetPlotBottom(), _parent->GetY()};
}

void RunChartRun::UpdatePoints(int64_t start, int64_t end)
{
    ChartPainting::RunPoints::Update(*this, start, end, ChartPainting::HeightOrder::RangeFirst);
}

// Maps the history's samples to points through one value-to-y and one time-to-x mapping, both
// built for this window and plot. Without a history it returns at once and leaves the curve as it
// is.
void RunChartRun::AppendSamples(int64_t start, int64_t end, const ChartPainting::RunPlot& g)
{
    if (!_history)
        return;
    const ChartPainting::ValueToYMap yOf(_topValue, _bottomValue, g.top, g.bottom);
    const float plotTop = g.top;
    const float plotBottom = g.bottom;
    // Angles wrap only once the current range reaches beyond the first one on at least one side.
    // With first bounds 0 and 360 and current bounds -10 and 10, the top test fails but -10 is
    // below 0, so wrapping is on.
    const bool wraps = _anglePlot && (_topValue > _firstTopValue || _bottomValue < _firstBottomValue);
    const auto wrappedY = [yOf, plotTop, plotBottom, wraps](float value) {
        float y = yOf(value);
        if (wraps) {
            // Y grows downwards, so a y above the plot top means the value is too large. In the
            // range -10 to 10, 355 becomes -5 and fits; in 350 to 370, 5 lies below the bottom and
            // becomes 365. One turn is tried at most, and the result is not tested again, so 180
            // in the range -10 to 10 becomes -180 and stays outside.
            if (y < plotTop)
                y = yOf(value - 360);
            else if (y > plotBottom)
                y = yOf(value + 360);
        }
        return y;
    };
    // The window's start takes effect only through this mapping; the call below receives the end
    // separately, along with the whole sample history.
    const ChartPainting::TimeToXMap xOf(start, end, g.left, g.width);
    ChartPainting::AppendWindowSamples(_history->GetSamples(), end, xOf, wrappedY, !IsAutoScaleActive(), g.chartTop,
                                       plotBottom, _curve.points, _curve.lastSampleTime);
}


} // namespace Drawing::Windows
