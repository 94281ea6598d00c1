/*
 * Zooms a trend chart that shares a parent with the button. Execute looks for the nearest sibling
 * accepted by IsZoomableChart and passes it the play window and the selected operation as a
 * number.
 */
#include "DrawingD2D/WindowsUserActions/ZoomTrendingClickAction.h"

#include "DrawingD2D/WindowsElements/GroupChart.h"
#include "DrawingD2D/WindowsElements/LogChart.h"
#include "DrawingD2D/WindowsElements/RunChart.h"
#include "DrawingD2D/WindowsUserActions/ActionTargets.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing::Windows {

struct ZoomTrendingClickActionDescriptors {
    static inline StaticValuePropertyDescriptor<TrendZoomActionPDTraits> trendZoomActionPD{
        u"TrendZoomAction",
        u"Select the desired operation",
        nullptr,
        true,
        true,
        TrendZoomReset,
        Members<&ZoomTrendingClickAction::GetTrendZoomAction, &ZoomTrendingClickAction::SetTrendZoomAction>{}};
    static inline PropertyDescriptor* const table[] = {&trendZoomActionPD};
};

using D = ZoomTrendingClickActionDescriptors;

const Type ZoomTrendingClickAction::StaticType(
    u"ZoomTrendingClickAction", u"Zoom Trending", &UserAction::StaticType,
    [] { return static_cast<Object*>(new ZoomTrendingClickAction()); }, D::table, std::size(D::table));

namespace {

// A further chart class has to be added here to be found, and Execute must also have a branch that
// fits it.
bool IsZoomableChart(const Element* element)
{
    return IsExactly(element, RunChart::StaticType) || IsExactly(element, GroupChart::StaticType) ||
           IsExactly(element, LogChart::StaticType);
}

} // namespace

void ZoomTrendingClickAction::Execute(IDrawingApplication*, IPlayWindow* playWindow, IProject*)
{
    Element* chart = FindNearestSibling(&IsZoomableChart);
    // A missing chart is reported as an exception, so a button placed in the wrong container does
    // not fail silently.
    if (chart == nullptr)
        throw Exception(StringBuffer(u"Couldn't find a Trending element among the siblings of the clickaction "
                                     u"('siblings' = children of the same Panel, TabPage etc.)"));
    // The enumerators run from 0 to 6, so the cast keeps their values: TrendZoomMiddleIn arrives
    // as 3.
    const auto operation = static_cast<uint32_t>(_trendZoomAction);
    // RunChart is tried first and has its own Zoom call; the other charts are reached through
    // TrendChart.
    if (auto* runChart = dynamic_cast<RunChart*>(chart))
        runChart->Zoom(playWindow, operation);
    else if (auto* trendChart = dynamic_cast<TrendChart*>(chart))
        trendChart->Zoom(playWindow, operation);
}

} // namespace Drawing::Windows
