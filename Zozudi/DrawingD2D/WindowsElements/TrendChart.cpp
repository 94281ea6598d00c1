/*
 * Draws values of channels and symbols as curves over a moving time window, with value axes, time
 * grid, legend, cursor readout and one scroll bar per play window. In play, a run takes its
 * samples from a history shared by channel. An animation tick copies new collector samples into
 * those histories, derives the window from the current scroll bar and decides how much to repaint.
 * Drawing then has the runs turn samples into points before the curves are prepared, decimated and
 * painted. A run must join the chart before it acquires a history, and changes of zoom or scroll
 * bar size must mark the runs for rebuild.
 */
#include "DrawingD2D/WindowsElements/TrendChart.h"

#include <algorithm>
#include <cmath>

#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/ShapeHelpers.h"
#include "DrawingLib/FloatToInteger.h"
#include "DrawingLib/IDataProvider.h"
#include "DrawingLib/IProjectOrFrame.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/IScheduler.h"
#include "DrawingLib/PathGeometry.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing::Windows {

DRAWING_ASSERT_SOURCE(u"WindowsElements\\TrendChart");

namespace {

// A tick is 100 ns, so 10000 make a millisecond. Windows and samples count in ticks, scroll bars
// and history spans in milliseconds, and the start and end instants in seconds; mixing them up
// compiles without complaint, as they are plain integers.
constexpr int64_t TicksPerMs = 10000;
constexpr int64_t TicksPerSecond = 10000000;
constexpr float LabelMargin = 10;

// A date or time of a file-trending chart's start or end: a change unsets the instant set for that end when it
// may move it (a date always, a time once a date is set).
void SetBoundPart(uint32_t& part, uint32_t value, bool forgetsInstant, int64_t& instant)
{
    // Storing the same value again leaves the instant alone, so an instant set through
    // SetStartEndInstants survives a repeated write of an unchanged date.
    if (value == part)
        return;
    part = value;
    if (forgetsInstant)
        instant = 0;
}

} // namespace

// Ties each property name to a getter and setter of the chart and holds its default. The names are
// what files are matched against, so renaming one needs an alias like the one in
// GetPropertyDescriptor.
struct TrendChartDescriptors {
    using E = TrendChart;
    using ColorPD = StaticValuePropertyDescriptor<ColorPDTraits>;
    using BoolPD = StaticValuePropertyDescriptor<BoolPDTraits>;
    using UIntPD = StaticValuePropertyDescriptor<UInt32PDTraits>;
    using FloatPD = StaticValuePropertyDescriptor<FloatPDTraits>;
    static constexpr const char16_t* Common = u"COMMON";
    static constexpr const char16_t* Color = u"COLOR";

    static inline BoolPD useStartEndPD{
        u"UseStartEnd",
        u"If true data to display from Start Date Time to End Date Time if false Last DurationShown seconds are "
        u"displayed untill last data collected. This only can be used with File Trend Display",
        Common, true, true, false, Members<&E::GetUseStartEnd, &E::SetUseStartEnd>{}};
    static inline BoolPD showMemoryTrendingPD{
        u"ShowMemoryTrending",
        u"Specifies what data to display true: from the Group Memory Trending or false: from the Group Log file(s).",
        Common, true, true, true, Members<&E::GetShowMemoryTrending, &E::SetShowMemoryTrending>{}};
    static inline UIntPD startTimePD{u"StartTime",
                                     u"Start Time to be displayed Only used for FileTrending. The user can change this "
                                     u"by zooming with the mouse wheel.",
                                     Common, true, true, 0u, Members<&E::GetStartTime, &E::SetStartTime>{}};
    static inline UIntPD startDatePD{u"StartDate",
                                     u"Start Date to be displayed Only used for FileTrending. The user can change this "
                                     u"by zooming with the mouse wheel.",
                                     Common, true, true, 0u, Members<&E::GetStartDate, &E::SetStartDate>{}};
    static inline UIntPD endTimePD{u"EndTime",
                                   u"End Time to be displayed Only used for FileTrending. The user can change this by "
                                   u"zooming with the mouse wheel.",
                                   Common, true, true, 0u, Members<&E::GetEndTime, &E::SetEndTime>{}};
    static inline UIntPD endDatePD{u"EndDate",
                                   u"End Date to be displayed Only used for FileTrending. The user can change this by "
                                   u"zooming with the mouse wheel.",
                                   Common, true, true, 0u, Members<&E::GetEndDate, &E::SetEndDate>{}};
    static inline ColorPD borderColorPD{u"BorderColor", nullptr, Common, true, true,
                                        Element::GetPredefinedColorId(u"ColorTrendBorderLine"),
                                        Members<&E::GetBorderColor, &E::SetBorderColor>{}};
    static inline ColorPD verticalLineColorPD{
        u"VerticalLineColor",
        u"If the Vertical Line color needs to be changed Edit the 'ColorVerticalTrendLines', the color is also used "
        u"to display the time on bottom of the vertical Line, this is common for all trend charts",
        Color, true, true, Element::GetPredefinedColorId(u"ColorVerticalTrendLines"),
        Members<&E::GetVerticalLineColor, &E::SetVerticalLineColor>{}};
    static inline ColorPD trendBackGroundColorPD{
        u"TrendBackGroundColor",
        u"If the Background color needs to be changed Edit the 'ColorTrendBackGround' this is common for all trend "
        u"charts",
        Color, true, true, Element::GetPredefinedColorId(u"ColorTrendBackGround"),
        Members<&E::GetTrendBackGroundColor, &E::SetTrendBackGroundColor>{}};
    static inline BoolPD showLegendPD{u"ShowLegend", nullptr, Common, true, true, true,
                                      Members<&E::GetShowLegend, &E::SetShowLegend>{}};
    static inline StaticValuePropertyDescriptor<CoordPDTraits> legendFontSizePD{
        u"LegendFontSize", nullptr, Common, true, true, 12.0f, Members<&E::GetLegendFontSize, &E::SetLegendFontSize>{}};
    static inline BoolPD showDatePD{u"ShowDate",
                                    u"If true the date will be displayed at bottom side of Vertical Lines, if false "
                                    u"this space is used to display trend info",
                                    Common, true, true, false, Members<&E::GetShowDate, &E::SetShowDate>{}};
    static inline BoolPD showTimePD{u"ShowTime",
                                    u"If true the time will be displayed at bottom side of Vertical Lines, if false "
                                    u"this space is used to display trend info",
                                    Common, true, true, true, Members<&E::GetShowTime, &E::SetShowTime>{}};
    static inline StaticValuePropertyDescriptor<CoordPDTraits> scrollBarSizePD{
        u"ScrollBarSize", u"Height of the horizontal scroll bar. Set to zero to hide it.", Common, true, true, 16.0f,
        Members<&E::GetScrollBarSize, &E::SetScrollBarSize>{}};
    static inline BoolPD smoothScrollingPD{
        u"SmoothScrolling",
        u"Set True for faster updates (half pixel motion instead of at least a whole pixel) at the expense of "
        u"higher CPU usage.",
        Common, true, true, false, Members<&E::GetSmoothScrolling, &E::SetSmoothScrolling>{}};
    static inline FloatPD topOverrideValuePD{
        u"TopOverrideValue",
        u"This value overrides each run value that's displayed at the top margin of the element. BottomValue and "
        u"TopValue establish the range and scaling of the displayed curve. Use NaN or 4 dashes to disable it.",
        Common, true, true, NAN, Members<&E::GetTopOverrideValue, &E::SetTopOverrideValue>{}};
    static inline FloatPD bottomOverrideValuePD{
        u"BottomOverrideValue",
        u"This value overrides each run value that's are displayed at the bottom margin of the element. BottomValue "
        u"and TopValue establish the range and scaling of the displayed curve. Use NaN or 4 dashes to disable it.",
        Common, true, true, NAN, Members<&E::GetBottomOverrideValue, &E::SetBottomOverrideValue>{}};
    static inline ColorPD scrollBarFillColorPD{u"ScrollBarFillColor", nullptr, Color, true, true,
                                               Element::GetPredefinedColorId(u"InactivePanelFace"),
                                               Members<&E::GetScrollBarFillColor, &E::SetScrollBarFillColor>{}};
    static inline ColorPD scrollButtonFillColorPD{u"ScrollButtonFillColor", nullptr, Color, true, true,
                                                  Element::GetPredefinedColorId(u"ButtonFill"),
                                                  Members<&E::GetScrollButtonFillColor,
                                                          &E::SetScrollButtonFillColor>{}};
    static inline ColorPD scrollArrowFillColorPD{u"ScrollArrowFillColor", nullptr, Color, true, true,
                                                 Element::GetPredefinedColorId(u"Foreground"),
                                                 Members<&E::GetScrollArrowFillColor, &E::SetScrollArrowFillColor>{}};

    // The class type is built from this table, so a descriptor declared above but not entered here
    // is not among the type's properties.
    static inline PropertyDescriptor* const table[] = {
        &useStartEndPD,      &showMemoryTrendingPD,   &startTimePD,           &startDatePD,
        &endTimePD,          &endDatePD,              &borderColorPD,         &verticalLineColorPD,
        &trendBackGroundColorPD, &showLegendPD,       &legendFontSizePD,      &showDatePD,
        &showTimePD,         &scrollBarSizePD,        &smoothScrollingPD,     &topOverrideValuePD,
        &bottomOverrideValuePD, &scrollBarFillColorPD, &scrollButtonFillColorPD, &scrollArrowFillColorPD};
};

using D = TrendChartDescriptors;

// Abstract: only its subclasses are read from files.
const Type TrendChart::StaticType(TypeName, nullptr, &MovableSizableRectangularElement::StaticType, nullptr,
                                  D::table, std::size(D::table));

// Most defaults are read from the descriptors so that a new chart and its property table agree.
// The dates, times and override values are written out instead (0 and NaN): a changed default in
// one of those descriptors has to be repeated here.
TrendChart::TrendChart()
    : _legendFont(ChartPainting::MakeFont(u"Arial", D::legendFontSizePD.GetDefaultValue(), true)),
      _borderColor(D::borderColorPD.GetDefaultValue()),
      _trendBackGroundColor(D::trendBackGroundColorPD.GetDefaultValue()),
      _verticalLineColor(D::verticalLineColorPD.GetDefaultValue()),
      _showMemoryTrending(D::showMemoryTrendingPD.GetDefaultValue()),
      _useStartEnd(D::useStartEndPD.GetDefaultValue()),
      _startDate(0),
      _startTime(0),
      _endDate(0),
      _endTime(0),
      _topOverrideValue(NAN),
      _bottomOverrideValue(NAN),
      _timeLabelFont(ChartPainting::MakeFont(u"Arial", 12.0f, false)),
      _showLegend(D::showLegendPD.GetDefaultValue()),
      _showTime(D::showTimePD.GetDefaultValue()),
      _showDate(D::showDatePD.GetDefaultValue()),
      _scrollBarSize(D::scrollBarSizePD.GetDefaultValue()),
      _smoothScrolling(D::smoothScrollingPD.GetDefaultValue()),
      _valueAxisFont(ChartPainting::MakeFont(u"Courier New", 12.0f, true)),
      _scrollBarFillColor(D::scrollBarFillColorPD.GetDefaultValue()),
      _scrollButtonFillColor(D::scrollButtonFillColorPD.GetDefaultValue()),
      _scrollArrowFillColor(D::scrollArrowFillColorPD.GetDefaultValue()),
      _clock(&ChartPainting::SystemClockTicks),
      _sourceClock(&MonotonicNowWithHostOffset),
      _tick(&ChartPainting::ForwardAnimationTick<TrendChart>, this, kDrawingAssertSource)
{
    SetSize(false, 100, 100);
    ChartPainting::StartChartTimers(_labelTimer, &OnLabelTimer, this, _tick);
    // Measured once from the value-axis font and then used as the width of each axis column, so a
    // change of that font would need a new measurement.
    _valueAxisWidth = ChartPainting::ValueAxisColumnWidth(_textLayouts, _valueAxisFont);
}

TrendChart::~TrendChart()
{
    // A run can outlive the chart through another reference, and its parent pointer does not keep
    // the chart alive; letting go here prevents it from pointing to a destroyed chart. The axis
    // count is not passed because it dies with the chart.
    for (TrendChartRunBase* run : CopyRuns()) {
        DRAWING_ASSERT(run->_parent != nullptr, u"_parent != nullptr");
        ChartPainting::LeaveChart(*run, run->_parent, GetDataProvider(), nullptr);
    }
}

// ---- Runs ----

uint32_t TrendChart::GetRunsSize() const
{
    return static_cast<uint32_t>(_runs.size() + _playModeRuns.size() + _symbolRuns.size());
}

// The three lists act as one: own runs, then play-mode runs, then symbol runs. With sizes 2, 1 and
// 3, index 4 becomes 2 after the first list and 1 after the second, which gives the second symbol
// run. Index 6 is past the end and gives null.
TrendChartRunBase* TrendChart::GetRun(uint32_t index) const
{
    if (index < _runs.size())
        return _runs[index].Get();
    index -= static_cast<uint32_t>(_runs.size());
    if (index < _playModeRuns.size())
        return _playModeRuns[index].Get();
    index -= static_cast<uint32_t>(_playModeRuns.size());
    return index < _symbolRuns.size() ? _symbolRuns[index].Get() : nullptr;
}

std::vector<TrendChartRunBase*> TrendChart::CopyRuns() const
{
    // The pointers are not counted. The copy keeps a loop valid if a list changes under it, but a
    // run released during the loop would leave a dangling entry. The order is the one GetRun uses.
    std::vector<TrendChartRunBase*> runs;
    for (const auto* list : {&_runs, &_playModeRuns, &_symbolRuns})
        for (const RefCountedPtr<TrendChartRunBase>& run : *list)
            runs.push_back(run.Get());
    return runs;
}

// A run belongs to one chart at a time, hence the null parent on entry. Joining also receives the
// axis count, which the plot's left edge and width are computed from.
void TrendChart::TakeRun(TrendChartRunBase* run)
{
    DRAWING_ASSERT(run->_parent == nullptr, u"_parent == nullptr");
    ChartPainting::JoinChart(*run, run->_parent, this, GetDataProvider(), _valueAxisCount);
}

// The counterpart of TakeRun. The caller must still hold a reference to the run, since its parent
// and data provider are dealt with here.
void TrendChart::LetGoOfRun(TrendChartRunBase* run)
{
    DRAWING_ASSERT(run->_parent != nullptr, u"_parent != nullptr");
    ChartPainting::LeaveChart(*run, run->_parent, GetDataProvider(), &_valueAxisCount);
}

void TrendChart::AddPlayModeRun(TrendChartRunBase* run)
{
    IProjectOrFrame* projectOrFrame = TryGetProjectOrFrame();
    DRAWING_ASSERT(projectOrFrame != nullptr && projectOrFrame->IsPlaying(), u"TryGetProjectOrFrame()->IsPlaying()");
    // The list takes its own reference first, then the run joins, and only then asks for its
    // history, so that it already has a parent chart when it does.
    _playModeRuns.push_back(RefCountedPtr<TrendChartRunBase>(run, addRef));
    TakeRun(run);
    run->AcquireHistory();
    Invalidate();
}

void TrendChart::RemovePlayModeRuns()
{
    IProjectOrFrame* projectOrFrame = TryGetProjectOrFrame();
    DRAWING_ASSERT(projectOrFrame != nullptr && projectOrFrame->IsPlaying(), u"TryGetProjectOrFrame()->IsPlaying()");
    // Each run is let go before it is popped: the pop may drop the last reference, and the run
    // must not be touched after that.
    while (!_playModeRuns.empty()) {
        LetGoOfRun(_playModeRuns.back().Get());
        _playModeRuns.pop_back();
    }
    Invalidate();
}

void TrendChart::MarkRunsForRebuild()
{
    for (TrendChartRunBase* run : CopyRuns())
        run->MarkForRebuild();
}

RefCountedPtr<IChannelValueLogHistory> TrendChart::GetChannelHistory(uint32_t channel)
{
    // Runs that show the same channel share one history, so its samples are copied from the
    // collector once. The first request creates it with the duration in milliseconds, e.g. 600 s
    // as 600000; later requests find it in the map.
    auto it = _histories.find(channel);
    if (it == _histories.end())
        it = _histories
                 .emplace(channel, RefCountedPtr<LogValueHistory>(
                                       new LogValueHistory(static_cast<int64_t>(_durationShown) * 1000), adoptRef))
                 .first;
    // The runs' samples come from the collector, which keeps the channel collected while followed.
    if (IsPlaying() && !it->second->IsFollowing())
        if (IEditorKEPClientApplication* host = GetEditorKEPClientApplication())
            it->second->Follow(host->GetValueHistory(channel, static_cast<uint64_t>(_durationShown) * 1000));
    // The map keeps the reference adopted at creation, and the caller gets a counted one of its
    // own. The history is returned even when it follows nothing, for instance out of play or
    // without a host, and a later request during play tries to follow again.
    return RefCountedPtr<IChannelValueLogHistory>(it->second.Get(), addRef);
}

void TrendChart::CopyLiveSamples()
{
    // Both clocks are read once for the whole pass, so samples of different channels are converted
    // with the same pair of readings and stay aligned with each other. The first includes the
    // chart's clock offset, as the window does.
    const int64_t now = Now();
    const int64_t sourceNow = _sourceClock();
    for (auto& [channel, history] : _histories)
        history->CopyNewSamples(now, sourceNow);
}

bool TrendChart::LogValueHistory::CopyNewSamples(int64_t now, int64_t sourceNowNs)
{
    // A history that follows nothing keeps what it was given.
    if (!_source)
        return false;
    bool appended = false;
    const std::deque<ValueSample>& source = _source->GetSamples();
    // Finds the first sample strictly newer than the last one copied, so nothing is copied twice.
    // This relies on the source being sorted by time; a sample with exactly the last copied time
    // is skipped.
    auto from = std::upper_bound(source.begin(), source.end(), _lastSourceTime,
                                 [](int64_t t, const ValueSample& sample) { return t < sample.time; });
    for (; from != source.end(); ++from) {
        // The sample's age is taken on the source's nanosecond clock and subtracted from the
        // chart's now, with 100 ns to a tick. A sample 5000000 ns old lands 50000 ticks, or 5 ms,
        // before now.
        int64_t time = now - (sourceNowNs - from->time) / 100;
        // Samples stay in time order even if the two clocks drift apart.
        if (!_samples.empty())
            time = std::max(time, _samples.back().time);
        _samples.push_back({time, from->value});
        _lastSourceTime = from->time;
        appended = true;
    }
    // Runs even when nothing was appended, because old samples expire as time passes and not only
    // when new ones arrive.
    DropBeyondSpan(now);
    return appended;
}

void TrendChart::LogValueHistory::Append(int64_t now, float value)
{
    // A time earlier than the newest stored sample is raised to that sample's time, which keeps
    // the deque sorted when the clock steps back.
    const int64_t time = _samples.empty() ? now : std::max(now, _samples.back().time);
    _samples.push_back({time, value});
    DropBeyondSpan(now);
}

void TrendChart::LogValueHistory::DropBeyondSpan(int64_t now)
{
    // The front goes only when the second sample is also at or before the limit, so one older
    // sample stays to give the value at the left edge. With a span of 10 s and ages of 15, 12 and
    // 8 s, the 15 s sample goes and the 12 s one stays. A sole sample is never dropped, however
    // old.
    const int64_t oldest = now - _span * TicksPerMs;
    while (_samples.size() >= 2 && _samples[1].time <= oldest)
        _samples.pop_front();
}

void TrendChart::AttachDataProvider(IDataProvider* provider)
{
    MovableSizableRectangularElement::AttachDataProvider(provider);
    for (TrendChartRunBase* run : CopyRuns())
        run->AttachDataProvider(provider);
}

void TrendChart::DetachDataProvider(IDataProvider* provider)
{
    // The reverse of attaching: the runs leave the provider before the chart itself does.
    for (TrendChartRunBase* run : CopyRuns())
        run->DetachDataProvider(provider);
    MovableSizableRectangularElement::DetachDataProvider(provider);
}

PropertyDescriptor* TrendChart::GetPropertyDescriptor(std::u16string_view name) const
{
    // The former name of BorderColor, so older files still load.
    if (name == u"BorderLineColor")
        return &D::borderColorPD;
    return MovableSizableRectangularElement::GetPropertyDescriptor(name);
}

PropertyDescriptor* TrendChart::GetLineColorPD() { return &D::borderColorPD; }

// ---- Scroll bars and play ----

ScrollBar* TrendChart::GetScrollBar(IPlayWindow* window) const
{
    return _scrollBars.Find(window);
}

void TrendChart::ResetScrollBar(ScrollBar& bar)
{
    // The bar works in milliseconds and is put back to the whole duration, so a 60 s chart gets a
    // range of 60000 and any zoom is undone.
    const int64_t span = static_cast<int64_t>(_durationShown) * 1000;
    ChartPainting::ColorScrollBar(bar, _scrollBarFillColor, _scrollButtonFillColor, _scrollArrowFillColor);
    // The points kept by the runs were computed for the former window and cannot be reused after a
    // jump in position or zoom. They belong to the runs and not to a bar, so all runs are marked.
    MarkRunsForRebuild();
    ChartPainting::SetScrollIfChanged(bar, 0, span, 0, span, true);
}

void TrendChart::ResetScrollBars()
{
    for (const auto& [window, bar] : _scrollBars.All())
        ResetScrollBar(*bar);
}

Rect TrendChart::ScrollBarStrip() const
{
    return ChartPainting::ScrollBarStrip(GetBounds(), _scrollBarSize);
}

void TrendChart::LayoutScrollBars()
{
    _scrollBars.Layout(ScrollBarStrip());
}

void TrendChart::OnBoundsChanged()
{
    LayoutScrollBars();
}

void TrendChart::OnAddedToPlayWindow(IPlayWindow* window)
{
    // The base learns of the window first, and on removal last. A window may be added only once,
    // since its bar is looked up by the window.
    MovableSizableRectangularElement::OnAddedToPlayWindow(window);
    DRAWING_ASSERT(_scrollBars.Find(window) == nullptr, u"it == _scrollBars.end()");
    _scrollBars.Attach(window, this, ScrollBarStrip(), [this](ScrollBar& bar) { ResetScrollBar(bar); },
                       &ChartPainting::RebuildOnScroll<TrendChart>, this);
}

void TrendChart::OnRemovingFromPlayWindow(IPlayWindow* window)
{
    // Detaching names the same callback and context that were used to attach. The returned pointer
    // owns the bar, which therefore lives until the base has handled the removal.
    const std::unique_ptr<ScrollBar> bar =
        _scrollBars.Detach(window, &ChartPainting::RebuildOnScroll<TrendChart>, this);
    DRAWING_ASSERT(bar != nullptr, u"it != _scrollBars.end()");
    MovableSizableRectangularElement::OnRemovingFromPlayWindow(window);
}

void TrendChart::StartPlayingRuns()
{
    // Covers the runs of all three lists, whereas OnPlayStarted goes through the first list alone.
    for (TrendChartRunBase* run : CopyRuns())
        run->AcquireHistory();
}

void TrendChart::OnPlayStarted()
{
    MovableSizableRectangularElement::OnPlayStarted();
    DRAWING_ASSERT(GetRunsSize() == 0, u"GetRunsSize() == 0");
    for (const RefCountedPtr<TrendChartRunBase>& run : _runs)
        run->AcquireHistory();
    ResetScrollBars();
}

void TrendChart::OnPlayStopped()
{
    // The histories stop following the collector but stay in the map, so the next play finds them
    // by channel and makes them follow again.
    for (auto& [channel, history] : _histories)
        history->StopFollowing();
    for (TrendChartRunBase* run : CopyRuns())
        run->ReleaseHistory();
    // The removal asserts that the project is still playing, so this handler has to be called
    // before the project reports that play has ended. The histories are released first, while the
    // play-mode runs are still in the lists.
    RemovePlayModeRuns();
    MovableSizableRectangularElement::OnPlayStopped();
    ResetScrollBars();
}

void TrendChart::OnLabelTimer(void* context, bool cancelled)
{
    // The context is the chart pointer handed over when the timers were started in the
    // constructor.
    auto* chart = static_cast<TrendChart*>(context);
    ChartPainting::OnLayoutTimer(*chart, cancelled, chart->_labelTimer, chart->_textLayouts);
}

// ---- Time window ----

int64_t TrendChart::Now() const
{
    // The offset counts minutes: 600000000 ticks are 60 s, so an offset of 60 moves the chart's
    // clock one hour ahead.
    return _clock() + static_cast<int64_t>(_clockOffset) * 600000000;
}

std::optional<int64_t> TrendChart::ShownNow() const
{
    int64_t now = Now();
    // Without UseStartEnd a file-trending chart shows its last DurationShown seconds up to now.
    if (IsFileTrending() && _useStartEnd) {
        // Both instants must be set, with the end after the start. Otherwise there is nothing to
        // show, and the tick and the curve drawing both stop on the empty result.
        if (_endInstant == 0 || _startInstant == 0 || _endInstant <= _startInstant)
            return std::nullopt;
        // The instants are in seconds. An end in the past becomes the right-hand limit of the
        // chart, while an end still to come leaves the present as the limit, so the chart does not
        // run into the future.
        if (_endInstant * TicksPerSecond < now)
            now = _endInstant * TicksPerSecond;
    }
    return now;
}

std::function<int64_t()> TrendChart::CopyClock() const
{
    // The clock and the offset are captured by value, so the returned function does not depend on
    // the chart's lifetime. An offset changed later is not seen by a function already handed out.
    const int64_t offset = static_cast<int64_t>(_clockOffset) * 600000000;
    return [clock = _clock, offset] { return clock() + offset; };
}

std::optional<std::pair<int64_t, int64_t>> TrendChart::ComputeWindow(int64_t now, bool force) const
{
    // Without a current scroll bar no window can be derived. The tick and the curve drawing
    // replace the missing window with {0, 0}, for which the time grid draws nothing; the readout
    // is left out.
    if (_scrollBars.current == nullptr)
        return std::nullopt;
    ChartPainting::TimeWindow window = ChartPainting::ScrollWindow(*_scrollBars.current, now, TicksPerMs, !force);
    const int64_t oldest = now - static_cast<int64_t>(_durationShown) * TicksPerSecond;
    // A window scrolled back stays where it is while time moves on, so it would slide out of the
    // stored duration. It is then moved forward at unchanged length: with 60 s stored, a window
    // from 70 to 50 s ago becomes 60 to 40 s ago. File trending is exempt from this limit.
    if (!window.follows && !IsFileTrending() && window.start < oldest) {
        const int64_t length = window.end - window.start;
        window.start = oldest;
        window.end = window.start + length;
    }
    return std::make_pair(window.start, window.end);
}

void TrendChart::OnAnimationTick()
{
    IProjectOrFrame* projectOrFrame = TryGetProjectOrFrame();
    if (projectOrFrame == nullptr || !projectOrFrame->IsPlaying())
        return;
    BeforeTick();
    // New samples are copied before the scroll range is updated and a repaint is chosen, so both
    // work with what has just arrived. It also happens before the early return below, so the
    // histories keep filling while no valid start and end are set.
    CopyLiveSamples();
    const std::optional<int64_t> shownNow = ShownNow();
    if (!shownNow)
        return;
    const int64_t now = *shownNow;
    const auto window = ComputeWindow(now, false).value_or(std::make_pair(int64_t{0}, int64_t{0}));
    const int64_t start = window.first;
    const int64_t end = window.second;
    // The range runs from the oldest stored moment to the shown now, and the bar receives it in
    // milliseconds although the window is in ticks.
    if (_scrollBars.current != nullptr)
        ChartPainting::UpdateScrollRange(*_scrollBars.current, CopyRuns(), {start, end},
                                         now - static_cast<int64_t>(_durationShown) * TicksPerSecond, now, TicksPerMs);
    // Set by a wheel zoom. The whole chart is repainted once whatever the window's end says,
    // because a zoom can change the picture without moving that end.
    if (_cursor.refreshPending) {
        Invalidate();
        _cursor.refreshPending = false;
        return;
    }
    switch (ChartPainting::RepaintAtTick({start, end}, _lastDrawnWindowEnd, GetPlotWidth(), _smoothScrolling,
                                         _scrollBars.current, _savedScroll, GetWidth())) {
    case ChartPainting::TickRepaint::Chart:
        Invalidate();
        break;
    case ChartPainting::TickRepaint::ScrollBar:
        // The strip alone can be invalidated only if the last clip of the chart was axis aligned,
        // which Draw records in this flag. Under a rotation, for example, the whole chart is
        // repainted.
        if (_clipAxisAligned)
            ChartPainting::InvalidateScrollBar(*this, *_scrollBars.current, _savedScroll);
        else
            Invalidate();
        break;
    case ChartPainting::TickRepaint::Nothing:
        break;
    }
}

// ---- Geometry ----

float TrendChart::GetPlotLeft() const
{
    return ChartPainting::PlotLeft(GetX(), _valueAxisCount, _valueAxisWidth);
}

float TrendChart::GetPlotWidth() const
{
    // Can be zero or negative: a chart 100 wide with two axis columns of 60 has a plot width of
    // -20. Callers that divide by it or convert it to an unsigned number have to test it first.
    return GetWidth() - static_cast<float>(_valueAxisCount) * _valueAxisWidth;
}

float TrendChart::GetPlotBottom() const
{
    // The scroll bar, a margin and one text row each for time and date are taken off the bottom. A
    // chart at y 0, 200 high, with a bar of 16 and the time shown in size 12 gives 200 - 16 - 10 -
    // 12 = 162; with the date as well it is 150.
    float bottom = GetY() + GetHeight() - _scrollBarSize - LabelMargin;
    if (_showTime)
        bottom -= _timeLabelFont._size;
    if (_showDate)
        bottom -= _timeLabelFont._size;
    return bottom;
}

bool TrendChart::IsInBounds(float x, float y) const
{
    return GetBounds().Contains(x, y);
}

bool TrendChart::IsInPlot(float x, float y) const
{
    // Wider than the area the curves are clipped to: the value-axis columns and the label rows
    // count as plot here, and only the scroll bar's strip is left out.
    return IsInBounds(x, y) && y < GetY() + GetHeight() - _scrollBarSize;
}

// ---- Input ----

void TrendChart::OnMouseButtonDown(IPlayWindow* window, bool playing, float x, float y,
                                   RefCountedPtr<Element>& capturingElementOut)
{
    if (!playing || !IsInBounds(x, y))
        return;
    // A play window the chart is not shown in has no scroll bar: its input is ignored.
    ScrollBar* bar = GetScrollBar(window);
    if (bar == nullptr)
        return;
    if (!IsInPlot(x, y)) {
        // The chart captures the mouse only if the bar accepts the press, so that dragging
        // continues once the pointer has left the strip.
        if (ChartPainting::PressOnScrollBar(*bar, x, y)) {
            capturingElementOut = RefCountedPtr<Element>(this, addRef);
            Invalidate();
        }
        return;
    }
    // The hook runs before the cursor takes the press, so it still sees the cursor's earlier
    // state. The capture lets the chart receive the release even outside its bounds.
    OnPlotPressed(x, y);
    capturingElementOut = RefCountedPtr<Element>(this, addRef);
    _cursor.Press(x, y);
}

void TrendChart::OnMouseMove(IPlayWindow* window, bool playing, float x, float y)
{
    _cursor.Move(x, y);
    ChartPainting::MoveOnScrollBar(GetScrollBar(window), playing, x, y);
}

void TrendChart::OnMouseButtonUp(IPlayWindow* window, bool playing, float, float)
{
    // Done whether or not the chart is playing, so a press does not outlast play that stops while
    // the button is down.
    _cursor.Release();
    if (ChartPainting::ReleaseOnScrollBar(GetScrollBar(window), playing))
        Invalidate();
}

bool TrendChart::OnMouseWheel(IPlayWindow* window, bool playing, float x, float y, int32_t delta)
{
    if (!playing || !IsInBounds(x, y))
        return false;
    ScrollBar* bar = GetScrollBar(window);
    // Inside the chart the wheel counts as handled even when it changes nothing, so the result
    // says who takes the event and not whether the zoom changed.
    if (!IsInPlot(x, y) || bar == nullptr)
        return true;
    // The widest zoom is the whole duration in milliseconds. SetDurationShown raises anything
    // under 2 s to 2, so the value is never below the 2000 passed beside it once a duration has
    // been set there.
    const int64_t maxSpan = static_cast<int64_t>(_durationShown) * 1000;
    if (!ChartPainting::WheelZoom(*bar, ChartPainting::WidthFraction(GetBounds(), x), delta, 2000, maxSpan))
        return true;
    // Reached only when the zoom really changed; otherwise the runs keep their points. The repaint
    // is left to the next tick, so several wheel events between two ticks cost one.
    MarkRunsForRebuild();
    _cursor.refreshPending = true;
    return true;
}

void TrendChart::Zoom(IPlayWindow* window, uint32_t operation)
{
    const auto reset = [this](ScrollBar& bar) { ResetScrollBar(bar); Invalidate(); };
    // A zoom command is replayed as a wheel turn at a given position, so it passes the same checks
    // and limits as the mouse. It therefore has no effect outside play, whereas the reset does not
    // ask.
    const auto turn = [&](ChartPainting::WheelTurn t) { OnMouseWheel(window, IsPlaying(), t.x, t.y, t.delta); };
    ChartPainting::ApplyZoomOperation(GetScrollBar(window), GetBounds(), _scrollBarSize, operation, reset, turn);
}

// ---- Setters ----

void TrendChart::SetDurationShown(uint32_t seconds)
{
    // Values of 0 and 1 become 2. The clamp comes before the comparison, so setting 1 on a chart
    // that already shows 2 s raises no change.
    seconds = std::max<uint32_t>(seconds, 2);
    if (seconds != _durationShown) {
        // The descriptor belongs to the group chart; notify through whichever the class lists.
        PropertyDescriptor* pd = GetPropertyDescriptor(u"DurationShown");
        EventArgs args{pd};
        if (pd != nullptr)
            OnPropertyChanging(args);
        _durationShown = seconds;
        // The same descriptor serves both notifications, one before the assignment and one after.
        // A class that does not list the property still takes the new duration, just without
        // events.
        if (pd != nullptr)
            OnPropertyChanged(args);
        // The bars' range is the duration in milliseconds, so they must be reset to the new one.
        // This also gives up the current zoom and scroll position.
        if (IsPlaying())
            ResetScrollBars();
    }
    Invalidate();
}

void TrendChart::SetShowMemoryTrending(bool value) { SetAndInvalidate(D::showMemoryTrendingPD, _showMemoryTrending, value); }
void TrendChart::SetUseStartEnd(bool value) { SetAndInvalidate(D::useStartEndPD, _useStartEnd, value); }

void TrendChart::SetStartDate(uint32_t value)
{
    // Ignored outside file trending. A new date clears the start instant, and with UseStartEnd on,
    // ShownNow then has nothing to show until an instant is set again.
    if (IsFileTrending())
        SetBoundPart(_startDate, value, true, _startInstant);
}
void TrendChart::SetStartTime(uint32_t value)
{
    // A time alone does not fix a moment, so while the date is 0 a new time is stored and the
    // instant is kept.
    if (IsFileTrending())
        SetBoundPart(_startTime, value, _startDate != 0, _startInstant);
}
void TrendChart::SetEndDate(uint32_t value)
{
    if (IsFileTrending())
        SetBoundPart(_endDate, value, true, _endInstant);
}
void TrendChart::SetEndTime(uint32_t value)
{
    if (IsFileTrending())
        SetBoundPart(_endTime, value, _endDate != 0, _endInstant);
}

void TrendChart::SetStartEndInstants(int64_t start, int64_t end)
{
    // Both are in seconds and are stored unchecked; ShownNow turns down zero or reversed ones. The
    // date and time fields are not adjusted, and no repaint is requested here.
    _startInstant = start;
    _endInstant = end;
}

void TrendChart::SetBorderColor(ColorId value) { SetAndInvalidate(D::borderColorPD, _borderColor, value); }
void TrendChart::SetVerticalLineColor(ColorId value)
{
    SetAndInvalidate(D::verticalLineColorPD, _verticalLineColor, value);
}
void TrendChart::SetTrendBackGroundColor(ColorId value)
{
    SetAndInvalidate(D::trendBackGroundColorPD, _trendBackGroundColor, value);
}
void TrendChart::SetShowLegend(bool value) { SetAndInvalidate(D::showLegendPD, _showLegend, value); }
void TrendChart::SetLegendFontSize(float value)
{
    value = ChartPainting::AcceptLegendFontSize(value, D::legendFontSizePD.GetDefaultValue());
    SetAndInvalidate(D::legendFontSizePD, _legendFont._size, value);
}
void TrendChart::SetShowDate(bool value) { SetAndInvalidate(D::showDatePD, _showDate, value); }
void TrendChart::SetShowTime(bool value) { SetAndInvalidate(D::showTimePD, _showTime, value); }
void TrendChart::SetSmoothScrolling(bool value) { SetAndInvalidate(D::smoothScrollingPD, _smoothScrolling, value); }

void TrendChart::SetScrollBarSize(float value)
{
    value = ChartPainting::AcceptScrollBarSize(value);
    // An unchanged size ends here. A new one moves the strip and the plot's bottom edge, so the
    // bars are laid out again and the points, whose heights depend on that edge, are rebuilt.
    if (!D::scrollBarSizePD.SetIfChanged(this, _scrollBarSize, value))
        return;
    LayoutScrollBars();
    MarkRunsForRebuild();
    Invalidate();
}

void TrendChart::SetTopOverrideValue(float value)
{
    // The override is written into the range of each run present at this moment, replacing the
    // run's own value; it is not applied at drawing time. NaN is handed on to the runs in the same
    // way.
    if (D::topOverrideValuePD.SetIfChanged(this, _topOverrideValue, value))
        for (TrendChartRunBase* run : CopyRuns())
            run->SetTopValue(value);
    Invalidate();
}

void TrendChart::SetBottomOverrideValue(float value)
{
    if (D::bottomOverrideValuePD.SetIfChanged(this, _bottomOverrideValue, value))
        for (TrendChartRunBase* run : CopyRuns())
            run->SetBottomValue(value);
    Invalidate();
}

void TrendChart::SetScrollBarFillColor(ColorId value)
{
    SetAndInvalidate(D::scrollBarFillColorPD, _scrollBarFillColor, value);
    // The bars carry their own colours, so those already attached have to be told about the new
    // one.
    RecolorScrollBars();
}
void TrendChart::SetScrollButtonFillColor(ColorId value)
{
    SetAndInvalidate(D::scrollButtonFillColorPD, _scrollButtonFillColor, value);
    RecolorScrollBars();
}
void TrendChart::SetScrollArrowFillColor(ColorId value)
{
    SetAndInvalidate(D::scrollArrowFillColorPD, _scrollArrowFillColor, value);
    RecolorScrollBars();
}

void TrendChart::RecolorScrollBars()
{
    _scrollBars.Recolor(_scrollBarFillColor, _scrollButtonFillColor, _scrollArrowFillColor);
}

// ---- Drawing ----

uint32_t TrendChart::ResolveForDraw(const DrawContext& context, ColorId color) const
{
    return ResolveColor(context, color, true);
}

void TrendChart::Invalidate()
{
    // Goes through the shared helper with the bars and the saved scroll state, which the tick
    // compares against when it chooses between the chart, the bar or nothing.
    ChartPainting::InvalidateChart(*this, _scrollBars, _savedScroll);
}

void TrendChart::Draw(IRenderer* renderer, const DrawContext& context)
{
    const Rect bounds = GetBounds();
    // When only the scroll bar was invalidated, the body is skipped and the curves are not
    // computed again. The bar is drawn in either case.
    if (ChartPainting::IsBodyDirty(renderer, bounds, _scrollBarSize)) {
        const std::vector<TrendChartRunBase*> runs = CopyRuns();
        ChartPainting::DrawBody(renderer, context, bounds, _scrollBarSize,
                                ResolveColor(context, GetPredefinedColorId(u"Grid"), false),
                                ResolveForDraw(context, _trendBackGroundColor), ResolveForDraw(context, _borderColor));
        IProjectOrFrame* projectOrFrame = TryGetProjectOrFrame();
        if (projectOrFrame != nullptr && projectOrFrame->IsPlaying()) {
            // Besides clipping to the chart, this call fills the flag that OnAnimationTick reads
            // later to decide whether the bar may be invalidated on its own.
            renderer->PushClipRect(&bounds, &_clipAxisAligned);
            DrawCurves(renderer, context, runs);
            renderer->PopClip(_clipAxisAligned);
            if (_cursor.active)
                DrawReadout(renderer, context);
        }
        // After the clip is popped and over the curves. Unlike curves and readout it does not need
        // play, so the legend also appears on a chart at rest.
        if (_showLegend)
            DrawLegend(renderer, context);
    }
    ChartPainting::DrawScrollBar(renderer, context, _scrollBars.current, bounds, _scrollBarSize,
                                 ResolveForDraw(context, GetPredefinedColorId(u"Background")),
                                 ResolveForDraw(context, GetPredefinedColorId(u"Foreground")));
}

void TrendChart::DrawCurves(IRenderer* renderer, const DrawContext& context,
                            const std::vector<TrendChartRunBase*>& runs)
{
    const std::optional<int64_t> shownNow = ShownNow();
    // Leaves the background without curves, value axes and time grid, since all of them depend on
    // the window.
    if (!shownNow)
        return;
    const int64_t now = *shownNow;
    const auto window = ComputeWindow(now, false).value_or(std::make_pair(int64_t{0}, int64_t{0}));
    const int64_t start = window.first;
    const int64_t end = window.second;
    int32_t axisIndex = 0;
    // A chart narrower than its value-axis columns has no plot to draw curves in.
    const bool hasPlot = GetPlotWidth() > 0;
    // Whole pixels only, as the limit above which a curve is decimated: a plot 500.7 wide counts
    // 500, so 501 points are decimated and 500 are not. With a negative width the number is
    // meaningless, and hasPlot keeps it from being used.
    const int64_t plotPixels = FloatToInteger<int64_t>(std::trunc(GetPlotWidth()));
    const Rect plot{GetPlotLeft(), GetY(), GetPlotWidth(), GetPlotBottom() - GetY()};
    // Every run's points first, then every curve decimated side by side, then each drawn in turn.
    for (TrendChartRunBase* run : runs)
        run->UpdatePoints(start, end);
    // One entry per run in the same order. An entry that is not prepared, because of too few
    // points or nothing to paint, keeps its initial state and still goes through decimation and
    // drawing.
    std::vector<ChartPainting::CurveDrawing> curves(runs.size());
    for (size_t i = 0; i < runs.size(); ++i)
        if (hasPlot && runs[i]->GetPoints().size() > 1)
            PrepareCurve(context, *runs[i], runs[i]->GetPoints().size() > static_cast<uint64_t>(plotPixels),
                         curves[i]);
    ChartPainting::DecimateCurves(curves);
    for (size_t i = 0; i < runs.size(); ++i) {
        if (hasPlot && runs[i]->GetPoints().size() > 1) {
            // A curve and its fill stay inside the plot, off the value-axis labels and the time band.
            bool clipAxisAligned = false;
            renderer->PushClipRect(&plot, &clipAxisAligned);
            ChartPainting::DrawCurve(renderer, curves[i]);
            renderer->PopClip(clipAxisAligned);
        }
        // Outside the plot's clip, because the axis columns lie to its left. A run without enough
        // points for a curve still gets its axis.
        DrawValueAxis(renderer, context, *runs[i], axisIndex);
    }
    // The tick compares its new window end with this one to see whether the chart has moved far
    // enough for a repaint.
    _lastDrawnWindowEnd = end;
    DrawTimeGrid(renderer, context, start, end);
}

namespace {

// The start of a curve: the newest point, or where the two newest cross the right edge.
bool CurveStart(const ChartPainting::CurvePoints& points, float right, PointF& start)
{
    const PointF& p = points.back();
    // The points must not be empty. A newest point at or left of the edge is used as it is.
    if (p.x <= right) {
        start = p;
        return true;
    }
    if (points.size() < 2)
        return false;
    const PointF& q = points[points.size() - 2];
    // Interpolates between the two newest points at the right edge and needs q.x to be less than
    // p.x. With the edge at 100, p = (110, 20) and q = (90, 40), y is 20 + 20 * 10 / 20 = 30.
    start = {right, p.y + (q.y - p.y) * (p.x - right) / (p.x - q.x)};
    return true;
}

} // namespace

void TrendChart::PrepareCurve(const DrawContext& context, const TrendChartRunBase& run, bool decimated,
                              ChartPainting::CurveDrawing& curve) const
{
    const ChartPainting::CurvePaint paint = ChartPainting::MakeCurvePaint(
        ResolveForDraw(context, run.GetLineColor()), ResolveForDraw(context, run.GetFillColor()),
        ResolveForDraw(context, run.GetFillPatternColor()), run.GetFillPattern(), run.GetLineWidth());
    // A run with neither a visible line nor a fill leaves its entry untouched and costs no
    // decimation.
    if (!paint.drawLine && !paint.drawFill)
        return;
    const ChartPainting::CurvePoints& points = run.GetPoints();
    DRAWING_ASSERT(!points.empty(), u"!values.empty()");
    PointF start;
    if (points.empty() || !CurveStart(points, GetX() + GetWidth(), start))
        return;
    DRAWING_ASSERT(points.front().x >= GetX(), u"(it - 1)->x >= GetX()");
    curve.paint = paint;
    curve.start = start;
    // A pointer to the run's own points and not a copy, so the points must not be updated between
    // here and the drawing of the curve. walkEnd is the index of the newest point.
    curve.points = &points;
    curve.walkEnd = points.size() - 1;
    curve.decimated = decimated;
    curve.frame = {GetPlotWidth(), GetX(), GetY() + GetHeight(), GetY() + GetHeight() - _scrollBarSize,
                   GetX() + GetWidth(), true};
}

void TrendChart::DrawValueAxis(IRenderer* renderer, const DrawContext& context, const TrendChartRunBase& run,
                               int32_t& axisIndex)
{
    // A run without an axis does not advance the index, so the columns of the remaining axes stay
    // next to each other without gaps.
    if (!run.GetShowYAxisInterval())
        return;
    DRAWING_ASSERT(run.GetTopValue() >= run.GetBottomValue(), u"maxPoint >= minPoint");
    ChartPainting::DrawValueAxis(renderer, _textLayouts, _valueAxisFont,
                                 ChartPainting::RunValueAxis(GetBounds(), _valueAxisWidth, GetPlotBottom(),
                                                             _scrollBarSize, axisIndex, run,
                                                             ResolveForDraw(context, run.GetLineColor())));
    ++axisIndex;
}

void TrendChart::DrawTimeGrid(IRenderer* renderer, const DrawContext& context, int64_t start, int64_t end)
{
    const ScrollBar* bar = GetScrollBar(context.playWindow);
    IDrawingApplication* application = GetDrawingApplication();
    // The last test also catches the {0, 0} window used when there is no current scroll bar.
    if (bar == nullptr || application == nullptr || end <= start)
        return;
    RefCountedPtr<ITextLayout> probe;
    // The step depends on the visible milliseconds and the plot width, so that the labels have
    // room. 0 means no usable step. The probe layout is used below for the height of the first
    // label row.
    const int64_t stepMs = ChartPainting::ChooseLabelledGridStep(_textLayouts, _timeLabelFont, bar->GetVisibleSize(),
                                                                 1, GetPlotWidth(), probe);
    if (stepMs == 0)
        return;
    int64_t first = 0;
    if (!ChartPainting::NewestGridLine(*application, end, stepMs, first))
        return;
    const uint32_t c = ResolveForDraw(context, _verticalLineColor);
    const ChartPainting::GridLineColors colors =
        ChartPainting::MakeGridLineColors(c, ResolveColor(context, _verticalLineColor, false), context.faded);
    // The date's row under the time's; each label row is as high as the label above it.
    float lineHeight = probe->GetHeight();
    const auto label = [&](float x, float& y, const StringBuffer& text) {
        y -= lineHeight;
        if (RefCountedPtr<ITextLayout> layout =
                ChartPainting::DrawGridLabel(renderer, _textLayouts, _timeLabelFont, text, x, y, c))
            lineHeight = layout->GetHeight();
    };
    // Walks from the newest line back to the window's start. The step is in milliseconds and the
    // time in ticks, so a step of 1000 moves 10000000 ticks.
    for (int64_t t = first; t >= start; t -= stepMs * TicksPerMs) {
        // Rounds down to whole milliseconds counted from the start: with start 12345 and t 54321
        // the distance of 41976 ticks becomes 40000, giving 52345. The label still uses the
        // unrounded time.
        const int64_t wholeMs = start + (t - start) / TicksPerMs * TicksPerMs;
        const float x = ChartPainting::TimeToX(wholeMs, start, end, GetPlotLeft(), GetPlotWidth());
        // Starts at the scroll bar's top edge and is raised by each label, so the line ends above
        // the topmost label, or at the bar if there are none. A failed local-time lookup costs the
        // label and not the line.
        float y = GetY() + GetHeight() - _scrollBarSize;
        if (_showTime || _showDate) {
            LocalTime lt{};
            if (application->GetLocalTime(t / TicksPerSecond, lt)) {
                if (_showDate)
                    label(x, y, StringBuffer::Formatted(u"%02d:%02d:%04d", lt.day, lt.month, lt.year));
                if (_showTime)
                    label(x, y, StringBuffer::Formatted(u"%d:%02d:%02d", lt.hour, lt.minute, lt.second));
            }
        }
        ChartPainting::DrawGridLine(renderer, colors, x, GetY(), y);
    }
}

StringBuffer TrendChart::FormatChannelLegendText(const TrendChartRunBase* run, bool symbolTitle) const
{
    // Stays empty for a run that is neither a channel nor a symbol run. For a channel the number
    // is padded to five digits, so 42 shows as 00042, and symbolTitle has no effect.
    StringBuffer text;
    if (const auto* channelRun = dynamic_cast<const TrendChartChannelRun*>(run))
        text.Format(u" %-10s %05d - %s", channelRun->GetTAGName(), channelRun->GetChannelNumber(),
                    channelRun->GetTitle());
    else if (const auto* symbolRun = dynamic_cast<const TrendChartSymbolRun*>(run))
        text.Format(u"%s", symbolTitle ? symbolRun->GetTitle() : symbolRun->GetSymbolName());
    return text;
}

void TrendChart::DrawLegend(IRenderer* renderer, const DrawContext& context)
{
    const std::vector<TrendChartRunBase*> runs = CopyRuns();
    if (runs.empty())
        return;
    std::vector<ChartPainting::LegendRow> rows;
    for (const TrendChartRunBase* run : runs)
        rows.push_back({FormatChannelLegendText(run, false), ResolveForDraw(context, run->GetLineColor()),
                        ResolveForDraw(context, run->GetFillColor()), run->GetLineWidth(), nullptr});
    ChartPainting::LegendBox box{GetPlotLeft() + 10,
                                 GetY() + 10,
                                 0,
                                 1,
                                 false,
                                 ResolveForDraw(context, _borderColor),
                                 ResolveForDraw(context, _trendBackGroundColor),
                                 0};
    // The drawing helper requires a map of rectangles; this one is local, so nothing it may
    // receive outlives the call.
    std::unordered_map<const void*, Rect> none;
    ChartPainting::DrawLegend(renderer, _textLayouts, _legendFont, box, rows, none);
}

void TrendChart::DrawReadout(IRenderer* renderer, const DrawContext& context)
{
    const ScrollBar* bar = GetScrollBar(context.playWindow);
    if (bar == nullptr)
        return;
    // Over the scroll bar the pointer is operating the bar, and a readout would only cover it.
    if (bar->bounds.Contains(_cursor.at.x, _cursor.at.y))
        return;
    const auto window = ComputeWindow(Now(), IsFileTrending());
    if (!window)
        return;
    const auto [start, end] = *window;
    const float plotWidth = GetPlotWidth();
    const float fraction = ChartPainting::CursorFraction(_cursor.at.x, GetPlotLeft(), plotWidth);
    // The cursor's share of the window in whole milliseconds: a quarter of the way into a 60 s
    // window gives 60000 * 0.25 = 15000 ms, so the readout is for 15 s after the start.
    const int64_t ms = static_cast<int64_t>(static_cast<float>((end - start) / TicksPerMs) * fraction);
    const int64_t t = start + ms * TicksPerMs;
    // 86400 s is one day, so a duration of exactly a day no longer counts as short.
    const bool shortSpan = _durationShown < 86400;
    ChartPainting::Readout readout = ChartPainting::MakeReadout(
        _cursor.at, GetPlotLeft() + plotWidth, GetY() + GetHeight(), shortSpan, _legendFont._size,
        ResolveForDraw(context, GetPredefinedColorId(u"Background")),
        ResolveForDraw(context, GetPredefinedColorId(u"Foreground")));
    // The last lambda rounds a sample's time to the nearest second by adding half a second before
    // the division: 12.6 s gives 13 and 12.4 s gives 12.
    const std::vector<ChartPainting::ReadoutRow> rows = ChartPainting::ReadoutRows(
        CopyRuns(), t, shortSpan, readout,
        [&](const TrendChartRunBase& run) { return ResolveForDraw(context, run.GetLineColor()); },
        [](const LogValueSample& sample) { return (sample.time + 500 * TicksPerMs) / TicksPerSecond; });
    ChartPainting::DrawReadout(renderer, _legendFont, readout, rows);
}

} // namespace Drawing::Windows
