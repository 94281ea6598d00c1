/*
 * Takes one configured channel off the trend charts found in the project. Execute asks
 * FindDrawingCharts for a run chart and a log chart and removes the channel from whichever of the
 * two exist. The channel number reaches the action as a property: the descriptor ties its name to
 * the getter and setter, and the setter goes back through the same descriptor.
 */
#include "DrawingD2D/WindowsUserActions/RemoveChannelFromTrendingClickAction.h"

#include "DrawingD2D/WindowsElements/LogChart.h"
#include "DrawingD2D/WindowsElements/RunChart.h"
#include "DrawingD2D/WindowsUserActions/ActionTargets.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/PropertyDescriptors/ChannelNumberPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing::Windows {

struct RemoveChannelFromTrendingClickActionDescriptors {
    // No default: the number is always written.
    static inline StaticValuePropertyDescriptor<ChannelNumberPDTraits> channelNumberPD{
        u"ChannelNumber",
        nullptr,
        nullptr,
        true,
        true,
        std::nullopt,
        Members<&RemoveChannelFromTrendingClickAction::GetChannelNumber,
                &RemoveChannelFromTrendingClickAction::SetChannelNumber>{}};
    // A property missing from this table is not part of what StaticType registers for the class.
    static inline PropertyDescriptor* const table[] = {&channelNumberPD};
};

using D = RemoveChannelFromTrendingClickActionDescriptors;

const Type RemoveChannelFromTrendingClickAction::StaticType(
    u"RemoveChannelFromTrendingClickAction", u"Remove Channel from Trending CA", &UserAction::StaticType,
    [] { return static_cast<Object*>(new RemoveChannelFromTrendingClickAction()); }, D::table, std::size(D::table));

void RemoveChannelFromTrendingClickAction::SetChannelNumber(uint32_t channelNumber)
{
    D::channelNumberPD.SetIfChanged(this, _channelNumber, channelNumber);
}

void RemoveChannelFromTrendingClickAction::Execute(IDrawingApplication*, IPlayWindow*, IProject* project)
{
    const DrawingCharts charts = FindDrawingCharts(project);
    // One chart is enough. With only a log chart, the run chart step below is skipped and no
    // exception is raised.
    if (charts.runChart == nullptr && charts.logChart == nullptr)
        throw Exception(StringBuffer(u"Couldn't find a Trending element in the mimic!"));
    if (charts.runChart != nullptr)
        charts.runChart->RemoveChannel(_channelNumber);
    if (charts.logChart != nullptr)
        charts.logChart->RemoveChannel(_channelNumber);
}

} // namespace Drawing::Windows
