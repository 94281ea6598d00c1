/*
 * Reads a channel number from the text of the owner and adds it to the charts beside it. Execute
 * works in a fixed order: check the text, restore the prompt, find the charts, then serve the run
 * chart before the log chart. Errors are thrown as exceptions with a text for the user, and what
 * was done before the throw stays done. The two bind flags are handed to the charts unchanged.
 */
#include "DrawingD2D/WindowsUserActions/AddChannelToTrending.h"

#include "DrawingD2D/WindowsElements/LogChart.h"
#include "DrawingD2D/WindowsElements/RunChart.h"
#include "DrawingD2D/WindowsUserActions/ActionTargets.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/NumberText.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"

namespace Drawing::Windows {

struct AddChannelToTrendingDescriptors {
    // The last true before the member pointer is the default. It repeats the initialiser of
    // _bindToRange in the header, and the two have to change together, or a new action would
    // differ from its declared default.
    static inline StaticValuePropertyDescriptor<BoolPDTraits> bindToRangePD{
        u"BindToRange",
        BindToRangeHelpText,
        nullptr,
        true,
        true,
        true,
        {&AddChannelToTrending::_bindToRange}};
    static inline StaticValuePropertyDescriptor<BoolPDTraits> bindToDescrPD{
        u"BindToDescr",
        u"When True, the channel description is read from the ZA Ridoza. This should be left True as there's "
        u"currently no way to enter the description in KEPClient.",
        nullptr,
        true,
        true,
        true,
        {&AddChannelToTrending::_bindToDescr}};
    // Lists the rows that belong to this action; a descriptor left out of the table is not passed
    // to the Type.
    static inline PropertyDescriptor* const table[] = {&bindToRangePD, &bindToDescrPD};
};

using D = AddChannelToTrendingDescriptors;

const Type AddChannelToTrending::StaticType(
    u"AddChannelToTrending", u"Add Channel to Trending TEA", &UserAction::StaticType,
    [] { return static_cast<Object*>(new AddChannelToTrending()); }, D::table, std::size(D::table));

void AddChannelToTrending::Execute(IDrawingApplication*, IPlayWindow*, IProject*)
{
    Element* owner = GetOwner();
    const StringBuffer text = GetOwnerText(owner);
    // A null owner also ends here, because GetOwnerText returns an empty text for it. That is why
    // owner can be used below without another test.
    if (text.IsEmpty())
        throw Exception(StringBuffer(u"Please enter a channel number."));
    uint32_t channel = 0;
    // The scan has to cover the whole text: for 12a it would stop after 2 of 3 characters, and the
    // entry is refused. The throw comes before the prompt is restored, so the wrong entry stays in
    // the box to be corrected.
    if (ScanUInt32(text.View(), channel) != text.GetLength())
        throw Exception(StringBuffer::Formatted(u"%s is not a valid channel number.", text));
    // The prompt is back before the search, also when no chart is found.
    if (PropertyDescriptor* textPD = owner->GetTextPD())
        textPD->AsValuePD()->SetValueFromText(owner, u"(Enter Ch#)");
    const SiblingCharts charts = FindSiblingCharts(owner);
    // One chart is enough to go on; the exception is for finding neither kind.
    if (charts.runChart == nullptr && charts.logChart == nullptr)
        throw Exception(StringBuffer(u"Couldn't find a Trending element among the siblings of the TextBox ('siblings' "
                                     u"= children of the same Panel, TabPage etc.)"));
    if (charts.runChart != nullptr)
        charts.runChart->AddChannelFromText(channel, _bindToRange, _bindToDescr);
    if (charts.logChart != nullptr) {
        // Tested before the add, so a chart with MaxRuns - 1 runs still takes one more. The run
        // chart has been served by now and keeps the channel even when this throws.
        if (charts.logChart->GetRunsSize() >= LogChart::MaxRuns)
            throw Exception(StringBuffer::Formatted(u"The number of channels can not exceed %d !", LogChart::MaxRuns));
        charts.logChart->AddChannelFromText(channel, _bindToRange, _bindToDescr);
    }
}

} // namespace Drawing::Windows
