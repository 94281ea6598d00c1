/*
 * Fills a trend chart with one run per channel of an alarm group while it plays. Starting play or
 * changing the group number asks the host at once; an empty answer leaves the request pending in
 * _groupRunsWanted, and BeforeTick repeats it until channels arrive or play stops. A non-empty
 * answer ends the asking, so the runs are not fetched again until the group changes or play starts
 * anew.
 */
#include "DrawingD2D/WindowsElements/GroupChart.h"

#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingD2D/WindowsElements/ChartChannelBindings.h"

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"
#include "DrawingLib/Xml/AttributeReadingOrder.h"

namespace Drawing::Windows {

struct GroupChartDescriptors {
    using E = GroupChart;
    using UIntPD = StaticValuePropertyDescriptor<UInt32PDTraits>;
    static inline UIntPD durationShownPD{
        u"DurationShown",
        u"The number of seconds to show by default on the horizontal axis Only Used for MemoryTrending!. The user "
        u"can change this by zooming with the mouse wheel.",
        u"COMMON", true, true, 1000u, Members<&E::GetDurationShown, &E::SetDurationShown>{}};
    static inline UIntPD groupNumberPD{u"GroupNumber", u"Group Number to show in the List 1 - 255", u"COMMON", true,
                                       true, 0u, Members<&E::GetGroupNumber, &E::SetGroupNumber>{}};
    static inline PropertyDescriptor* const table[] = {&durationShownPD, &groupNumberPD};
};

using D = GroupChartDescriptors;

constexpr int64_t AskAgainTicks = 10000000; // a second

const Type GroupChart::StaticType(TypeName, nullptr, &TrendChart::StaticType,
                                  [] { return static_cast<Object*>(new GroupChart()); }, D::table,
                                  std::size(D::table));

void GroupChart::PrepareAttributesForReading(std::vector<XmlAttribute>& attributes)
{
    TrendChart::PrepareAttributesForReading(attributes);
    // Moved after the base class has done its own ordering, so these two come ahead of whatever it
    // put first.
    MoveAttributesToFront(attributes, {u"UseStartEnd", u"ShowMemoryTrending"});
}

void GroupChart::SetGroupNumber(uint32_t value)
{
    if (!D::groupNumberPD.SetIfChanged(this, _groupNumber, value))
        return;
    // When stopped, the number is only stored and OnPlayStarted asks for it. While playing, a
    // change to 0 removes the runs and asks for nothing.
    if (IsPlaying()) {
        RemovePlayModeRuns();
        AskForGroupRuns();
    }
}

void GroupChart::OnPlayStarted()
{
    TrendChart::OnPlayStarted();
    AskForGroupRuns();
}

void GroupChart::OnPlayStopped()
{
    _groupRunsWanted = false;
    TrendChart::OnPlayStopped();
}

void GroupChart::BeforeTick()
{
    if (_groupRunsWanted && Now() >= _nextGroupAsk)
        AddGroupRuns();
}

void GroupChart::AskForGroupRuns()
{
    // Group 0 names no group here: the host would answer the group chosen in the group overview.
    _groupRunsWanted = _groupNumber != 0;
    if (_groupRunsWanted)
        AddGroupRuns();
}

void GroupChart::AddGroupRuns()
{
    IEditorKEPClientApplication* host = GetEditorKEPClientApplication();
    // Without a host the request stays pending and _nextGroupAsk is left as it was, so the
    // one-second pause applies only after an empty answer.
    if (host == nullptr)
        return;
    uint32_t total = 0;
    std::vector<uint32_t> channels;
    TextRecordTable texts;
    UpdateRecordTable updates;
    StringBuffer description;
    host->GetGroupChannels(_groupNumber, 0, MaxRuns, total, channels, texts, updates, description);
    if (channels.empty()) {
        _nextGroupAsk = Now() + AskAgainTicks;
        return;
    }
    _groupRunsWanted = false;
    TrendLineColors colors;
    // The limit is checked here as well as in the query: if the host answered 15 channels, the
    // first 12 would get runs.
    for (size_t i = 0; i < channels.size() && i < MaxRuns; ++i) {
        RefCountedPtr<TrendChartChannelRun> run(new TrendChartChannelRun(), adoptRef);
        BindTypedChannel(*run, channels[i], true, true);
        run->SetLineColor(GetPredefinedColorId(colors.NextName()));
        AddPlayModeRun(run.Get());
    }
}

} // namespace Drawing::Windows
