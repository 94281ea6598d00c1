/*
 * Adds a configured channel to the charts found by a search of the whole project, not just those
 * beside the owner. The descriptor table exposes the channel, its range and the display flags as
 * properties, and Execute passes their current values to the run chart and then to the log chart.
 * Nothing is read from the owner, so a button, check box or text box serves equally well as the
 * trigger.
 */
#include "DrawingD2D/WindowsUserActions/AddChannelToTrendingClickAction.h"

#include "DrawingD2D/WindowsElements/LogChart.h"
#include "DrawingD2D/WindowsElements/RunChart.h"
#include "DrawingD2D/WindowsUserActions/AddChannelToTrending.h"
#include "DrawingD2D/WindowsUserActions/ActionTargets.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ChannelNumberPDTraits.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing::Windows {

using A = AddChannelToTrendingClickAction;

// The flags are bound directly to private fields, which is why the class names this struct a
// friend; the channel and range rows go through the public getters and setters.
struct AddChannelToTrendingClickActionDescriptors {
    // The default of true repeats the initialiser of _bindToRange in the header, so change both
    // together.
    static inline StaticValuePropertyDescriptor<BoolPDTraits> bindToRangePD{
        u"BindToRange",
        BindToRangeHelpText,
        nullptr,
        true,
        true,
        true,
        {&A::_bindToRange}};
    // No default: the number is always written.
    static inline StaticValuePropertyDescriptor<ChannelNumberPDTraits> channelNumberPD{
        u"ChannelNumber", nullptr, nullptr, true, true, std::nullopt,
        Members<&A::GetChannelNumber, &A::SetChannelNumber>{}};
    // Like the channel number, both range limits have no default, although their fields start at
    // 0.
    static inline StaticValuePropertyDescriptor<FloatPDTraits> rangeLowPD{
        u"RangeLow", nullptr, nullptr, true, true, std::nullopt, Members<&A::GetRangeLow, &A::SetRangeLow>{}};
    static inline StaticValuePropertyDescriptor<FloatPDTraits> rangeHighPD{
        u"RangeHigh", nullptr, nullptr, true, true, std::nullopt, Members<&A::GetRangeHigh, &A::SetRangeHigh>{}};
    // Execute passes both flags on as they are; the condition on BindToRange in this help text is
    // not checked in this class.
    static inline StaticValuePropertyDescriptor<BoolPDTraits> autoScalePD{
        u"AutoScalePD",
        u"When True and BindToRange is False, the channel range is scaled automatically",
        nullptr,
        true,
        true,
        false,
        {&A::_autoScale}};
    // Off by default, in step with the initialiser of _showYAxis.
    static inline StaticValuePropertyDescriptor<BoolPDTraits> showYAxisPD{
        u"ShowYAxisPD", u"When True, the Y axis will be shown", nullptr, true, true, false, {&A::_showYAxis}};
    // A new property needs its row here as well as its descriptor above, since the Type is given
    // this table and its size.
    static inline PropertyDescriptor* const table[] = {&bindToRangePD, &channelNumberPD, &rangeLowPD,
                                                       &rangeHighPD,   &autoScalePD,     &showYAxisPD};
};

using D = AddChannelToTrendingClickActionDescriptors;

const Type AddChannelToTrendingClickAction::StaticType(
    u"AddChannelToTrendinClickAction", u"Add Channel to Trending CA", &UserAction::StaticType,
    [] { return static_cast<Object*>(new AddChannelToTrendingClickAction()); }, D::table, std::size(D::table));

void AddChannelToTrendingClickAction::SetChannelNumber(uint32_t channelNumber)
{
    D::channelNumberPD.SetIfChanged(this, _channelNumber, channelNumber);
}

void AddChannelToTrendingClickAction::SetRangeLow(float value)
{
    // The value is not compared with the high limit, so the two can be set in either order and the
    // low one may be above the high one in between.
    D::rangeLowPD.SetIfChanged(this, _rangeLow, value);
}

void AddChannelToTrendingClickAction::SetRangeHigh(float value)
{
    // Goes through its own descriptor, as SetRangeLow does; pairing the field with another row
    // would report the change under the wrong property.
    D::rangeHighPD.SetIfChanged(this, _rangeHigh, value);
}

void AddChannelToTrendingClickAction::Execute(IDrawingApplication*, IPlayWindow*, IProject* project)
{
    // Either pointer may be null, and the search stops at the first log chart, so run charts
    // visited after it are not considered.
    const DrawingCharts charts = FindDrawingCharts(project);
    // Refused only when both are missing; a mimic with one kind of chart is served without
    // complaint.
    if (charts.runChart == nullptr && charts.logChart == nullptr)
        throw Exception(StringBuffer(u"Couldn't find a Trending element in the mimic!"));
    // The high limit comes before the two flags and the low limit comes last. Since bool and float
    // convert to each other implicitly, the compiler may well accept arguments in the wrong order,
    // so keep to this one in both calls.
    if (charts.runChart != nullptr)
        charts.runChart->AddChannelFromClick(_channelNumber, _bindToRange, _rangeHigh, _autoScale, _showYAxis,
                                             _rangeLow);
    // A full log chart refuses with its own text; the run chart keeps the channel.
    if (charts.logChart != nullptr)
        charts.logChart->AddChannelFromClick(_channelNumber, _bindToRange, _rangeHigh, _autoScale, _showYAxis,
                                             _rangeLow);
}

} // namespace Drawing::Windows
