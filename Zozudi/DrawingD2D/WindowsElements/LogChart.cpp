/*
 * Draws trends from runs held in three lists: channel runs and symbol runs that are exposed as
 * properties, and runs added during play. Curves are fed from shared histories, one per channel or
 * symbol name. Symbol values come in along two paths, the collector's write event and a repeat
 * from BeforeTick, and both end in AppendSymbolValue. Asking for a symbol history while playing
 * attaches the chart to the collector; stopping play or destroying the chart detaches it. The
 * collector, the symbol uses and the event subscription are set up and dropped together.
 */
#include "DrawingD2D/WindowsElements/LogChart.h"

#include <cmath>
#include <cstdlib>
#include <deque>
#include <string>

#include "DrawingD2D/WindowsBindings/ISymbolBinding.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/PropertyDescriptors/TypedValuePropertyDescriptor.h"

#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingD2D/WindowsElements/ChartChannelBindings.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/IProject.h"
#include "DrawingLib/IProjectOrFrame.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"

namespace Drawing::Windows {

DRAWING_ASSERT_SOURCE(u"WindowsElements\\LogChart");

namespace {

constexpr int64_t TicksPerSecond = 10000000;

// The cast is unchecked: these callbacks belong to descriptors in this class's own table, so the
// object has to be a LogChart.
LogChart* AsChart(Object* object) { return static_cast<LogChart*>(object); }
const LogChart* AsChart(const Object* object) { return static_cast<const LogChart*>(object); }

void InsertRunPD(Object* object, uint32_t index, Object* run)
{
    // An object that is no run becomes null here, and InsertInto refuses null.
    AsChart(object)->InsertRun(index, dynamic_cast<TrendChartRunBase*>(run));
}
bool RemoveRunPD(Object* object, uint32_t index)
{
    AsChart(object)->RemoveRun(index);
    return true;
}
uint32_t CountRuns(const Object* object) { return AsChart(object)->GetRunCount(); }
Object* RunAt(const Object* object, uint32_t index) { return AsChart(object)->GetFileRun(index); }
void RunTypes(const Object*, std::vector<const Type*>& types) { types.push_back(&TrendChartChannelRun::StaticType); }
bool AcceptsRun(const Object*, const Object* item)
{
    const auto* run = dynamic_cast<const TrendChartChannelRun*>(item);
    // A run belongs to one chart at a time, so one that already has a parent is turned down;
    // InsertInto applies the same rule.
    return run != nullptr && run->GetParent() == nullptr;
}

void InsertSymbolRunPD(Object* object, uint32_t index, Object* run)
{
    AsChart(object)->InsertSymbolRun(index, dynamic_cast<TrendChartRunBase*>(run));
}
bool RemoveSymbolRunPD(Object* object, uint32_t index)
{
    AsChart(object)->RemoveSymbolRun(index);
    return true;
}
uint32_t CountSymbolRuns(const Object* object) { return AsChart(object)->GetSymbolRunCount(); }
Object* SymbolRunAt(const Object* object, uint32_t index) { return AsChart(object)->GetSymbolRun(index); }
void SymbolRunTypes(const Object*, std::vector<const Type*>& types)
{
    types.push_back(&TrendChartSymbolRun::StaticType);
}
bool AcceptsSymbolRun(const Object*, const Object* item)
{
    const auto* run = dynamic_cast<const TrendChartSymbolRun*>(item);
    return run != nullptr && run->GetParent() == nullptr;
}

} // namespace

struct LogChartDescriptors {
    using E = LogChart;
    static inline ObjectCollectionPropertyDescriptor runsPD{
        u"Runs", nullptr, u"COMMON", true, true, &InsertRunPD, &RemoveRunPD, &CountRuns, &RunAt, &RunTypes,
        &AcceptsRun};
    static inline ObjectCollectionPropertyDescriptor symbolRunsPD{
        u"SymbolRuns", nullptr, u"COMMON", true, true, &InsertSymbolRunPD, &RemoveSymbolRunPD, &CountSymbolRuns,
        &SymbolRunAt, &SymbolRunTypes, &AcceptsSymbolRun};
    // Saved, not for the grid.
    static inline StaticValuePropertyDescriptor<StringPDTraits> playModeRunsNamePD{
        u"PlayModeRunsName", u"The name of system variable, that must be unique", nullptr, false, true,
        StringBuffer(u"LogChart_UniqueName"), Members<&E::GetPlayModeRunsName, &E::SetPlayModeRunsName>{}};
    static inline PropertyDescriptor* const table[] = {&runsPD, &symbolRunsPD, &playModeRunsNamePD};
};

using D = LogChartDescriptors;

const Type LogChart::StaticType(TypeName, nullptr, &TrendChart::StaticType,
                                [] { return static_cast<Object*>(new LogChart()); }, D::table, std::size(D::table));

LogChart::LogChart()
{
    const IEditorKEPClientApplication* application = GetEditorKEPClientApplication();
    const int64_t now = application != nullptr ? application->GetCurrentTime() : 0;
    // The name ends in the low 32 bits of the current time, printed as a signed number, so it can
    // be negative. Without an application it ends in 0.
    _playModeRunsName.Format(u"%s_%d", TypeName, static_cast<int32_t>(static_cast<uint32_t>(now)));
}

// One use of a symbol name at the collector, which counts uses by the name a binding's descriptor gives.
class LogChart::SymbolUse final : public ISymbolBinding {
public:
    explicit SymbolUse(StringBuffer name) : _descriptor(std::move(name)) {}
    const TypedValuePropertyDescriptor<StringPDTraits>* GetNamePropertyDescriptor() const override
    {
        return &_descriptor;
    }

private:
    // The uses are registered without an owning object, so this descriptor gives its own stored
    // name whatever object it is asked about, and setting a value does nothing.
    class NameDescriptor final : public TypedValuePropertyDescriptor<StringPDTraits> {
    public:
        explicit NameDescriptor(StringBuffer name)
            : TypedValuePropertyDescriptor(StringBuffer(u"SymbolName"), nullptr, nullptr, false, false,
                                           std::nullopt),
              _name(std::move(name))
        {
        }
        StringBuffer GetValue(const Object*) const override { return _name; }
        void SetValue(Object*, const StringBuffer&) const override {}

    private:
        StringBuffer _name;
    };
    NameDescriptor _descriptor;
};

LogChart::~LogChart()
{
    // The subscription carries a plain pointer to this chart, and the collector was given the
    // addresses of the uses. Both must be withdrawn while the members still exist.
    StopCollectingSymbols();
    _csvExport.Wait();
}

void LogChart::SetPlayModeRunsName(const StringBuffer& value)
{
    D::playModeRunsNamePD.SetIfChanged(this, _playModeRunsName, value);
}

void LogChart::AddPlayModeRun(TrendChartRunBase* run)
{
    IProjectOrFrame* projectOrFrame = TryGetProjectOrFrame();
    DRAWING_ASSERT(projectOrFrame != nullptr && projectOrFrame->IsPlaying(), u"TryGetProjectOrFrame()->IsPlaying()");
    // Each call moves on to the next colour in the sequence, replacing the line colour the run
    // came with. This happens before the base class takes the run.
    run->SetLineColor(GetPredefinedColorId(_lineColors.NextName()));
    TrendChart::AddPlayModeRun(run);
}

RefCountedPtr<IChannelValueLogHistory> LogChart::GetChannelHistory(uint32_t channel)
{
    // This has to be looked up before the base call, which adds the entry for a new channel;
    // afterwards new and existing histories could not be told apart. Only a new one is switched to
    // log mode.
    const bool created = _histories.find(channel) == _histories.end();
    RefCountedPtr<IChannelValueLogHistory> history = TrendChart::GetChannelHistory(channel);
    if (created)
        _histories[channel]->SetLog(true);
    return history;
}

RefCountedPtr<IChannelValueLogHistory> LogChart::GetSymbolHistory(const StringBuffer& symbolName)
{
    const std::u16string key(symbolName.View());
    auto it = _symbolHistories.find(key);
    if (it == _symbolHistories.end()) {
        // The span is in milliseconds, so 600 seconds shown gives 600000. Widening before the
        // multiplication matters for long durations: 3000000 seconds gives 3000000000, which does
        // not fit in a signed 32-bit integer.
        RefCountedPtr<LogValueHistory> history(
            new LogValueHistory(static_cast<int64_t>(GetDurationShown()) * 1000), adoptRef);
        history->SetLog(true);
        it = _symbolHistories.emplace(key, std::move(history)).first;
    }
    // Outside play the history is created but nothing is registered. A later call for the same
    // name during play finds the history and starts the collection then.
    if (IsPlaying())
        CollectSymbol(key);
    // The caller gets a reference of its own, while the map keeps the history for further runs
    // with the same symbol.
    return RefCountedPtr<IChannelValueLogHistory>(it->second.Get(), addRef);
}

void LogChart::OnPlayStarted()
{
    // Unlike the group chart, runs from the file are there already.
    MovableSizableRectangularElement::OnPlayStarted();
    StartPlayingRuns();
    ResetScrollBars();
}

void LogChart::OnPlayStopped()
{
    // The collector is let go first, so that no symbol write can add to a history while the base
    // class stops its runs.
    StopCollectingSymbols();
    TrendChart::OnPlayStopped();
}

void LogChart::CollectSymbol(const std::u16string& name)
{
    // One use per name is enough, however many runs show the symbol, because they share its
    // history.
    if (_symbolUses.count(name) != 0)
        return;
    // The collector is fetched on first need, and the event is subscribed once along with it. If
    // there is no host or no symbol manager, nothing is recorded, so the next call tries again.
    if (_symbolCollector == nullptr) {
        IEditorKEPClientApplication* host = GetEditorKEPClientApplication();
        _symbolCollector = host != nullptr ? host->GetSymbolManager() : nullptr;
        if (_symbolCollector == nullptr)
            return;
        SubscribeEvent<ISymbolCollector::AfterWriteToSymbolEvent>(_symbolCollector, &AfterSymbolWritten, this);
    }
    auto use = std::make_unique<SymbolUse>(StringBuffer(name));
    // The collector receives the address of the use. Moving the unique_ptr into the map leaves the
    // object where it is, so that address stays good until the use is unregistered.
    _symbolCollector->RegisterBinding(nullptr, use.get());
    _symbolUses.emplace(name, std::move(use));
}

void LogChart::StopCollectingSymbols()
{
    // A null collector means that nothing is registered, which makes a second call harmless, such
    // as the destructor's after play has stopped.
    if (_symbolCollector == nullptr)
        return;
    // The uses are unregistered before the map is cleared, since clearing destroys them. The
    // histories are kept, so the values collected so far are not lost here.
    for (auto& [name, use] : _symbolUses)
        _symbolCollector->UnregisterBinding(nullptr, use.get());
    _symbolUses.clear();
    UnsubscribeEvent<ISymbolCollector::AfterWriteToSymbolEvent>(_symbolCollector, &AfterSymbolWritten, this);
    _symbolCollector = nullptr;
}

void LogChart::AfterSymbolWritten(void* context, ISymbolCollector*, ISymbol* const& symbol)
{
    auto* chart = static_cast<LogChart*>(context);
    // The handler is not tied to one name, so the lookup drops a symbol for which this chart has
    // no history. A redraw is requested only when a value was really added.
    const auto it = chart->_symbolHistories.find(std::u16string(symbol->GetName().View()));
    if (it != chart->_symbolHistories.end() && chart->AppendSymbolValue(*it->second, *symbol))
        chart->SetRefreshPending();
}

// A symbol notifies only changes: a steady value is taken again once a second so that its curve goes on.
void LogChart::BeforeTick()
{
    if (_symbolCollector == nullptr)
        return;
    const int64_t now = Now();
    for (auto& [name, use] : _symbolUses) {
        const auto it = _symbolHistories.find(name);
        if (it == _symbolHistories.end())
            continue;
        const std::deque<LogValueSample>& samples = it->second->GetSamples();
        // Times are in 100 ns ticks: a last sample 4000000 ticks old (0.4 s) is left alone, one
        // 10000000 ticks old is followed by a new one. An empty history is tried on every tick, so
        // a symbol that never changes still gets its first point.
        if (!samples.empty() && now - samples.back().time < TicksPerSecond)
            continue;
        const RefCountedPtr<ISymbol> symbol = _symbolCollector->GetSymbol(StringBuffer(name));
        if (symbol && AppendSymbolValue(*it->second, *symbol))
            SetRefreshPending();
    }
}

bool LogChart::AppendSymbolValue(LogValueHistory& history, const ISymbol& symbol)
{
    StringBuffer text;
    symbol.GetValueText(text);
    // Only numbers can be drawn; the no-value text and a text symbol's values are left out.
    std::string ascii;
    // A character outside ASCII becomes '?', which no number contains, so the parse below stops
    // early and the text is rejected.
    for (char16_t c : text.View())
        ascii.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    char* end = nullptr;
    const double value = std::strtod(ascii.c_str(), &end);
    // The whole text must be one finite number. "12.5" passes; "12.5 bar" fails because parsing
    // stops before the end; an empty text fails; "inf" and "nan" parse but are not finite.
    if (ascii.empty() || end != ascii.c_str() + ascii.size() || !std::isfinite(value))
        return false;
    // The sample is stamped with the chart's own current time, for written and repeated values
    // alike, which keeps the history in time order as long as that clock does not go back.
    history.Append(Now(), static_cast<float>(value));
    return true;
}

void LogChart::AddChannelFromClick(uint32_t channel, bool bindToRange, float top, bool autoScale,
                                   bool showYAxisInterval, float bottom)
{
    // Checked before the run is created, so a refused click leaves the chart as it was. Unlike
    // InsertInto, which shows a warning, this path throws to its caller.
    if (GetRunsSize() >= MaxRuns)
        throw Exception(StringBuffer::Formatted(u"The number of channels can not exceed %d !", MaxRuns));
    RefCountedPtr<TrendChartChannelRun> run(new TrendChartChannelRun(), adoptRef);
    run->SetRangeBound(bindToRange);
    BindClickedChannel(*run, channel, bindToRange, top, autoScale, showYAxisInterval, bottom);
    AddPlayModeRun(run.Get());
    SetRefreshPending();
}

void LogChart::AddChannelFromText(uint32_t channel, bool bindToRange, bool titleFromDescription)
{
    RefCountedPtr<TrendChartChannelRun> run(new TrendChartChannelRun(), adoptRef);
    // The run is bound before it is added, so the chart takes over a run that already has its
    // channel.
    BindTypedChannel(*run, channel, bindToRange, titleFromDescription);
    AddPlayModeRun(run.Get());
    SetRefreshPending();
}

void LogChart::RemovePlayModeRunAt(size_t index)
{
    // The plain pointer stays valid because the list still holds its reference; erasing the entry
    // may release the last one and therefore comes after the other two steps.
    TrendChartRunBase* run = _playModeRuns[index].Get();
    LetGoOfRun(run);
    run->ReleaseHistory();
    _playModeRuns.erase(_playModeRuns.begin() + static_cast<ptrdiff_t>(index));
}

void LogChart::RemoveChannel(uint32_t channel)
{
    for (size_t i = 0; i < _playModeRuns.size();) {
        const auto* run = dynamic_cast<const TrendChartChannelRun*>(_playModeRuns[i].Get());
        // The index stays put after a removal because the next run moves into its place. With
        // channels 7, 7, 9, removing 7 takes index 0 twice and leaves 9. Runs in the other two
        // lists are not touched.
        if (run != nullptr && run->GetChannelNumber() == channel)
            RemovePlayModeRunAt(i);
        else
            ++i;
    }
    Invalidate();
}

void LogChart::OnPlotPressed(float x, float y)
{
    for (size_t i = 0; i < _playModeRuns.size(); ++i) {
        // The boxes come from the last drawing of the legend, so a run that has not been drawn
        // since it was added cannot be hit yet.
        const auto it = _closeBoxes.find(_playModeRuns[i].Get());
        if (it == _closeBoxes.end())
            continue;
        const Rect& r = it->second;
        if (r.Contains(x, y)) {
            // The box goes before its run, since its key is the run's address. Returning right
            // away limits a press to one removal and avoids going on with an index the removal has
            // shifted.
            _closeBoxes.erase(it);
            RemovePlayModeRunAt(i);
            Invalidate();
            return;
        }
    }
}

void LogChart::InsertInto(std::vector<RefCountedPtr<TrendChartRunBase>>& list, PropertyDescriptor* descriptor,
                          uint32_t index, TrendChartRunBase* run)
{
    if (GetRunsSize() >= MaxRuns) {
        if (IEditorKEPClientApplication* application = GetEditorKEPClientApplication()) {
            IProjectOrFrame* projectOrFrame = TryGetProjectOrFrame();
            application->ShowWarning(projectOrFrame != nullptr ? projectOrFrame->AsProject() : nullptr,
                                     StringBuffer(u"Maximum Runs reached"),
                                     StringBuffer::Formatted(u"The number of runs cannot exceed %d !", MaxRuns));
        }
        return;
    }
    DRAWING_ASSERT(index <= list.size(), u"index <= _runs.size()");
    DRAWING_ASSERT(run != nullptr, u"run != nullptr");
    DRAWING_ASSERT(run == nullptr || run->GetParent() == nullptr, u"run->_parent == nullptr");
    // The conditions are tested again after the assertions, so a call that continues past them
    // leaves the list and the run unchanged.
    if (index > list.size() || run == nullptr || run->GetParent() != nullptr)
        return;
    const EventArgs args{descriptor, 0, static_cast<int32_t>(index)};
    // Observers are told before the list changes and again once it is complete. The list takes its
    // own reference before the chart takes over the run.
    OnPropertyChanging(args);
    list.insert(list.begin() + index, RefCountedPtr<TrendChartRunBase>(run, addRef));
    TakeRun(run);
    OnPropertyChanged(args);
    Invalidate();
}

void LogChart::RemoveFrom(std::vector<RefCountedPtr<TrendChartRunBase>>& list, PropertyDescriptor* descriptor,
                          uint32_t index)
{
    DRAWING_ASSERT(index < list.size(), u"index < _runs.size()");
    if (index >= list.size())
        return;
    const EventArgs args{descriptor, 1, static_cast<int32_t>(index)};
    OnPropertyChanging(args);
    // The chart lets go of the run while the list still keeps it alive; erasing may destroy it.
    LetGoOfRun(list[index].Get());
    list.erase(list.begin() + index);
    OnPropertyChanged(args);
    Invalidate();
}

void LogChart::InsertRun(uint32_t index, TrendChartRunBase* run) { InsertInto(_runs, &D::runsPD, index, run); }
void LogChart::RemoveRun(uint32_t index) { RemoveFrom(_runs, &D::runsPD, index); }
void LogChart::InsertSymbolRun(uint32_t index, TrendChartRunBase* run)
{
    InsertInto(_symbolRuns, &D::symbolRunsPD, index, run);
}
void LogChart::RemoveSymbolRun(uint32_t index) { RemoveFrom(_symbolRuns, &D::symbolRunsPD, index); }

void LogChart::DrawLegend(IRenderer* renderer, const DrawContext& context)
{
    const std::vector<TrendChartRunBase*> runs = CopyRuns();
    // Cleared even when there is nothing to draw, so that no box of a removed run goes on reacting
    // to presses.
    _closeBoxes.clear();
    if (runs.empty())
        return;
    std::vector<ChartPainting::LegendRow> rows;
    for (size_t i = 0; i < runs.size(); ++i) {
        // This relies on CopyRuns giving the property-listed channel runs first and the runs added
        // during play next. With two of the former and three of the latter, indexes 2 to 4 are
        // play-mode runs. Only their rows carry the run, under which a close box can be stored.
        const bool playMode = i >= _runs.size() && i < _runs.size() + _playModeRuns.size();
        rows.push_back({FormatChannelLegendText(runs[i], true), ResolveForDraw(context, runs[i]->GetLineColor()),
                        ResolveForDraw(context, runs[i]->GetFillColor()), runs[i]->GetLineWidth(),
                        playMode ? runs[i] : nullptr});
    }
    ChartPainting::LegendBox box{GetPlotLeft() + 10,
                                 GetY() + 10,
                                 2,
                                 0,
                                 true,
                                 ResolveForDraw(context, GetBorderColor()),
                                 ResolveForDraw(context, GetTrendBackGroundColor()),
                                 ResolveForDraw(context, GetFlashColor())};
    ChartPainting::DrawLegend(renderer, _textLayouts, _legendFont, box, rows, _closeBoxes);
}

void LogChart::ExportCsv(const StringBuffer& path, ChartCsvExport::OnWritten onWritten)
{
    // The column heading is the title with the channel number or symbol name in brackets, such as
    // "Pressure (108031)", which keeps runs with equal titles apart. A run of another class gets
    // an empty heading.
    const auto columnOf = [](const TrendChartRunBase& run) {
        StringBuffer column;
        if (const auto* channelRun = dynamic_cast<const TrendChartChannelRun*>(&run))
            column.Format(u"%s (%u)", channelRun->GetTitle(), channelRun->GetChannelNumber());
        else if (const auto* symbolRun = dynamic_cast<const TrendChartSymbolRun*>(&run))
            column.Format(u"%s (%s)", symbolRun->GetTitle(), symbolRun->GetSymbolName());
        return column;
    };
    // Log samples are on the wall clock itself.
    const std::function<int64_t()> clock = CopyClock();
    _csvExport.StartForRuns(path, std::move(onWritten), CopyRuns(), columnOf, {clock, clock, 10000});
}

} // namespace Drawing::Windows
