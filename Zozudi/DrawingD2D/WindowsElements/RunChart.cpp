/*
 * Plots channel samples as curves over a moving time window, for runs stored with the chart and
 * for runs added during play. A run acquires its history at play start, or on joining later; the
 * animation tick then shifts the current scroll bar's range and picks what to repaint. Draw turns
 * that bar's window into points, curves, value axes, a time grid, a legend and a cursor readout,
 * or shows sine waves when not playing. Window and samples are in steady-clock nanoseconds; the
 * wall clock serves the time labels. Zooming and property changes mark the runs' points for
 * rebuilding before the next paint.
 */
#include "DrawingD2D/WindowsElements/RunChart.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <random>

#include "DrawingD2D/WindowsElements/ChartChannelBindings.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/ShapeHelpers.h"
#include "DrawingLib/FloatToInteger.h"
#include "DrawingLib/IProjectOrFrame.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/PathGeometry.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing::Windows {

DRAWING_ASSERT_SOURCE(u"WindowsElements\\RunChart");

namespace {

constexpr int64_t NsPerSecond = 1000000000;
constexpr int64_t NsPerMs = 1000000;
// Wall-clock time counts in units of 100 ns, which is where the divisions and multiplications by
// 100 between steady-clock and wall-clock values come from.
constexpr int64_t TicksPerSecond = 10000000;

// The steady clock does not jump when the system time is set, so the distance between a sample and
// now stays true. Its epoch is arbitrary: use the values as differences, not as dates.
int64_t SteadyClockNs()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

// These casts are unchecked, so the object must be a RunChart; the callbacks below are reached
// through the descriptor table of RunChart's own type.
RunChart* AsChart(Object* object) { return static_cast<RunChart*>(object); }
const RunChart* AsChart(const Object* object) { return static_cast<const RunChart*>(object); }
void InsertRunPD(Object* object, uint32_t index, Object* run)
{
    // An object of another type becomes null here, and InsertRun leaves the chart unchanged for
    // null.
    AsChart(object)->InsertRun(index, dynamic_cast<RunChartRun*>(run));
}
bool RemoveRunPD(Object* object, uint32_t index)
{
    AsChart(object)->RemoveRun(index);
    return true;
}
uint32_t CountRuns(const Object* object) { return AsChart(object)->GetRunCount(); }
Object* RunAt(const Object* object, uint32_t index) { return AsChart(object)->GetFileRun(index); }
void RunTypes(const Object*, std::vector<const Type*>& types) { types.push_back(&RunChartRun::StaticType); }
bool AcceptsRun(const Object*, const Object* item)
{
    const auto* run = dynamic_cast<const RunChartRun*>(item);
    // A run has a single parent pointer, so one that already sits in a chart cannot join a second.
    // InsertRun tests the same condition again.
    return run != nullptr && run->GetParent() == nullptr;
}

} // namespace

// Ties the property names, defaults, getters and setters together. The constructor reads its
// starting values from these objects, so a default is changed here and nowhere else. The colour
// defaults are looked up while static objects are being initialised.
struct RunChartDescriptors {
    using E = RunChart;
    using UIntPD = StaticValuePropertyDescriptor<UInt32PDTraits>;
    using ColorPD = StaticValuePropertyDescriptor<ColorPDTraits>;
    using BoolPD = StaticValuePropertyDescriptor<BoolPDTraits>;
    static constexpr const char16_t* Common = u"COMMON";
    static constexpr const char16_t* Color = u"COLOR";

    static inline UIntPD durationShownPD{u"DurationShown",
                                         u"The number of seconds to show by default on the horizontal axis. The user "
                                         u"can change this by zooming with the mouse wheel.",
                                         Common, true, true, 30u,
                                             Members<&E::GetDurationShown, &E::SetDurationShown>{}};
    // With the defaults, 300 stored seconds against 30 shown give a scroll range ten windows long.
    static inline UIntPD durationStoredPD{u"DurationStored",
                                          u"Specifies how long the application keeps samples in memory. Samples older "
                                          u"than this number of seconds are discarded.",
                                          Common, true, true, 300u,
                                              Members<&E::GetDurationStored, &E::SetDurationStored>{}};
    static inline ColorPD borderColorPD{u"BorderColor", nullptr, Color, true, true,
                                        Element::GetPredefinedColorId(u"Grid"),
                                        Members<&E::GetBorderColor, &E::SetBorderColor>{}};
    static inline ColorPD fillColorPD{u"FillColor", nullptr, Color, true, true,
                                      Element::GetPredefinedColorId(u"Background"),
                                      Members<&E::GetFillColor, &E::SetFillColor>{}};
    static inline BoolPD showLegendPD{u"ShowLegend", nullptr, Common, true, true, true,
                                      Members<&E::GetShowLegend, &E::SetShowLegend>{}};
    static inline StaticValuePropertyDescriptor<CoordPDTraits> legendFontSizePD{
        u"LegendFontSize", nullptr, Common, true, true, 12.0f, Members<&E::GetLegendFontSize, &E::SetLegendFontSize>{}};
    static inline BoolPD showTimePD{u"ShowTime", nullptr, Common, true, true, true,
                                    Members<&E::GetShowTime, &E::SetShowTime>{}};
    static inline StaticValuePropertyDescriptor<CoordPDTraits> scrollBarSizePD{
        u"ScrollBarSize", u"Height of the horizontal scroll bar. Set to zero to hide it.", Common, true, true, 16.0f,
        Members<&E::GetScrollBarSize, &E::SetScrollBarSize>{}};
    static inline BoolPD smoothScrollingPD{
        u"SmoothScrolling",
        u"Set True for faster updates (half pixel motion instead of at least a whole pixel) at the expense of "
        u"higher CPU usage.",
        Common, true, true, false, Members<&E::GetSmoothScrolling, &E::SetSmoothScrolling>{}};
    static inline ObjectCollectionPropertyDescriptor runsPD{
        u"Runs", nullptr, Common, true, true, &InsertRunPD, &RemoveRunPD, &CountRuns, &RunAt, &RunTypes, &AcceptsRun};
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

    // StaticType is built from this array and its size, so a descriptor declared above but not
    // listed here does not reach the type.
    static inline PropertyDescriptor* const table[] = {
        &durationShownPD, &durationStoredPD, &borderColorPD,  &fillColorPD,         &showLegendPD,
        &legendFontSizePD, &showTimePD,      &scrollBarSizePD, &smoothScrollingPD,  &runsPD,
        &scrollBarFillColorPD, &scrollButtonFillColorPD, &scrollArrowFillColorPD};
};

using D = RunChartDescriptors;

const Type RunChart::StaticType(TypeName, nullptr, &MovableSizableRectangularElement::StaticType,
                                [] { return static_cast<Object*>(new RunChart()); }, D::table, std::size(D::table));

RunChart::RunChart()
    : _durationShown(D::durationShownPD.GetDefaultValue()),
      _durationStored(D::durationStoredPD.GetDefaultValue()),
      _borderColor(D::borderColorPD.GetDefaultValue()),
      _fillColor(D::fillColorPD.GetDefaultValue()),
      _showLegend(D::showLegendPD.GetDefaultValue()),
      _showTime(D::showTimePD.GetDefaultValue()),
      _scrollBarSize(D::scrollBarSizePD.GetDefaultValue()),
      _smoothScrolling(D::smoothScrollingPD.GetDefaultValue()),
      _scrollBarFillColor(D::scrollBarFillColorPD.GetDefaultValue()),
      _scrollButtonFillColor(D::scrollButtonFillColorPD.GetDefaultValue()),
      _scrollArrowFillColor(D::scrollArrowFillColorPD.GetDefaultValue()),
      _timeLabelFont(ChartPainting::MakeFont(u"Arial", 12.0f, false)),
      _valueAxisFont(ChartPainting::MakeFont(u"Courier New", 12.0f, true)),
      _legendFont(ChartPainting::MakeFont(u"Arial", D::legendFontSizePD.GetDefaultValue(), true)),
      _steadyClock(&SteadyClockNs),
      _wallClock(&ChartPainting::SystemClockTicks),
      _tick(&ChartPainting::ForwardAnimationTick<RunChart>, this, kDrawingAssertSource)
{
    // The chart passes itself as the timer's context, which OnFlushTimer casts back to RunChart.
    ChartPainting::StartChartTimers(_flushTimer, &OnFlushTimer, this, _tick);
    // Measured from the value-axis font, so it has to come after the font's construction. The
    // plot's left and right edges are computed from this width times the layout's axis count,
    // through the PlotLeft and PlotRightColumns helpers.
    _valueAxisWidth = ChartPainting::ValueAxisColumnWidth(_textLayouts, _valueAxisFont);
}

// Runs are reference counted and can outlive the chart, so they are detached from it first. No
// axis count is passed, unlike in LetGoOfRun, since there is no layout left to keep up to date.
RunChart::~RunChart()
{
    for (RunChartRun* run : AllRuns()) {
        DRAWING_ASSERT(run->_parent != nullptr, u"_parent != nullptr");
        ChartPainting::LeaveChart(*run, run->_parent, GetDataProvider(), nullptr);
    }
    // Waits while the chart's members still exist; they are destroyed after this body ends.
    _csvExport.Wait();
}

// The first clock must count nanoseconds and the second 100 ns ticks. Neither should include the
// chart's clock offset, because Now, NowTicks and ExportCsv add it themselves.
void RunChart::SetClocks(Clock steady, Clock wall)
{
    _steadyClock = std::move(steady);
    _wallClock = std::move(wall);
}

int64_t RunChart::Now() const
{
    // The offset is in minutes. It is widened before multiplying because an offset of 60 already
    // gives 3,600,000,000,000 ns, far beyond 32 bits.
    return _steadyClock() + static_cast<int64_t>(_clockOffset) * 60 * NsPerSecond;
}

int64_t RunChart::NowTicks() const
{
    // One minute is 600,000,000 ticks of 100 ns. The offset matches the one in Now, so the two
    // readings stay a pair and an age measured on one can be subtracted from the other.
    return _wallClock() + static_cast<int64_t>(_clockOffset) * 600000000;
}

// Gives borrowed pointers, the stored runs first and the play-mode runs after them. The result is
// a snapshot: it holds no references, so do not use it after removing a run from either list.
std::vector<RunChartRun*> RunChart::AllRuns() const
{
    std::vector<RunChartRun*> runs;
    for (const auto* list : {&_runs, &_playModeRuns})
        for (const RefCountedPtr<RunChartRun>& run : *list)
            runs.push_back(run.Get());
    return runs;
}

PropertyDescriptor* RunChart::GetPropertyDescriptor(std::u16string_view name) const
{
    // A "LineColor" attribute of a run chart sets its border.
    if (name == u"LineColor")
        return &D::borderColorPD;
    return MovableSizableRectangularElement::GetPropertyDescriptor(name);
}

// The chart has no line colour apart from its border, so the border's descriptor answers here just
// as it does for the name "LineColor".
PropertyDescriptor* RunChart::GetLineColorPD() { return &D::borderColorPD; }
PropertyDescriptor* RunChart::GetFillColorPD() { return &D::fillColorPD; }

void RunChart::AttachDataProvider(IDataProvider* provider)
{
    MovableSizableRectangularElement::AttachDataProvider(provider);
    for (RunChartRun* run : AllRuns())
        run->AttachDataProvider(provider);
}

// Undoes AttachDataProvider in reverse order: the runs let go of the provider while the base class
// is still attached to it.
void RunChart::DetachDataProvider(IDataProvider* provider)
{
    for (RunChartRun* run : AllRuns())
        run->DetachDataProvider(provider);
    MovableSizableRectangularElement::DetachDataProvider(provider);
}

// ---- Runs ----

void RunChart::InsertRun(uint32_t index, RunChartRun* run)
{
    // An index equal to the size appends. The conditions are asserted and then tested again, so if
    // execution goes on after a failed assert, the list and the run are still left untouched.
    DRAWING_ASSERT(index <= _runs.size(), u"index <= _runs.size()");
    DRAWING_ASSERT(run != nullptr, u"run != nullptr");
    DRAWING_ASSERT(run == nullptr || run->_parent == nullptr, u"run->_parent == nullptr");
    if (index > _runs.size() || run == nullptr || run->_parent != nullptr)
        return;
    // The 0 stands for an insertion; RemoveRun sends 1 with the same descriptor. The changing and
    // changed notifications must enclose the edit, so that listeners meet the list before and
    // after it.
    const EventArgs args{&D::runsPD, 0, static_cast<int32_t>(index)};
    OnPropertyChanging(args);
    // The list adds a reference of its own; the caller keeps the one it had.
    _runs.insert(_runs.begin() + index, RefCountedPtr<RunChartRun>(run, addRef));
    ChartPainting::JoinChart(*run, run->_parent, this, GetDataProvider(), _valueAxisCount);
    OnPropertyChanged(args);
    Invalidate();
}

void RunChart::RemoveRun(uint32_t index)
{
    DRAWING_ASSERT(index < _runs.size(), u"index < _runs.size()");
    if (index >= _runs.size())
        return;
    const EventArgs args{&D::runsPD, 1, static_cast<int32_t>(index)};
    OnPropertyChanging(args);
    // Comes before the erase, which drops the list's reference. If that was the last one, the run
    // would be gone before it could be detached.
    LetGoOfRun(_runs[index].Get());
    _runs.erase(_runs.begin() + index);
    OnPropertyChanged(args);
    Invalidate();
}

// The common way out for stored and play-mode runs while the chart lives on. It passes the axis
// count along, since the plot's edges depend on it. Releasing the history is left to the caller.
void RunChart::LetGoOfRun(RunChartRun* run)
{
    DRAWING_ASSERT(run->_parent != nullptr, u"_parent != nullptr");
    ChartPainting::LeaveChart(*run, run->_parent, GetDataProvider(), &_valueAxisCount);
}

void RunChart::AddPlayModeRun(RunChartRun* run)
{
    IProjectOrFrame* projectOrFrame = TryGetProjectOrFrame();
    DRAWING_ASSERT(projectOrFrame != nullptr && projectOrFrame->IsPlaying(), u"TryGetProjectOrFrame()->IsPlaying()");
    // The colour comes from the chart's own sequence of names and replaces whatever line colour
    // the run had.
    run->SetLineColor(GetPredefinedColorId(_lineColors.NextName()));
    // This reference keeps the run alive: the callers in this file hold theirs in a local pointer
    // that ends when they return.
    _playModeRuns.push_back(RefCountedPtr<RunChartRun>(run, addRef));
    DRAWING_ASSERT(run->_parent == nullptr, u"_parent == nullptr");
    ChartPainting::JoinChart(*run, run->_parent, this, GetDataProvider(), _valueAxisCount);
    // Stored runs acquire their history in OnPlayStarted. This run arrives after that moment, so
    // it has to do so here, once it has joined the chart.
    run->AcquireHistory();
    Invalidate();
}

void RunChart::RemovePlayModeRunAt(size_t index, bool releaseHistory)
{
    // A borrowed pointer, valid until the erase below, which must therefore stay last.
    RunChartRun* run = _playModeRuns[index].Get();
    LetGoOfRun(run);
    if (releaseHistory)
        run->ReleaseHistory();
    _playModeRuns.erase(_playModeRuns.begin() + static_cast<ptrdiff_t>(index));
}

void RunChart::RemovePlayModeRuns()
{
    IProjectOrFrame* projectOrFrame = TryGetProjectOrFrame();
    DRAWING_ASSERT(projectOrFrame != nullptr && projectOrFrame->IsPlaying(), u"TryGetProjectOrFrame()->IsPlaying()");
    // Taking the last run first means nothing has to move up in the vector. The histories are not
    // released here; OnPlayStopped does that itself before calling.
    while (!_playModeRuns.empty())
        RemovePlayModeRunAt(_playModeRuns.size() - 1, false);
    Invalidate();
}

void RunChart::AddChannelFromText(uint32_t channel, bool bindToRange, bool bindToDescription)
{
    // The new run's first reference is adopted, not added, so it is dropped on return and the
    // list's reference remains. The channel is bound before the run joins the chart.
    RefCountedPtr<RunChartRun> run(new RunChartRun(), adoptRef);
    BindTypedChannel(*run, channel, bindToRange, bindToDescription);
    AddPlayModeRun(run.Get());
}

// Differs from AddChannelFromText in that range, scaling and axis display are handed over as
// arguments. From AddPlayModeRun on, both ways are the same.
void RunChart::AddChannelFromClick(uint32_t channel, bool bindToRange, float topValue, bool autoScale,
                                   bool showYAxisInterval, float bottomValue)
{
    RefCountedPtr<RunChartRun> run(new RunChartRun(), adoptRef);
    run->SetBoundToRange(bindToRange);
    BindClickedChannel(*run, channel, bindToRange, topValue, autoScale, showYAxisInterval, bottomValue);
    AddPlayModeRun(run.Get());
}

// Removes all play-mode runs on this channel and releases their histories; stored runs on the same
// channel stay. The index stands still after a removal because the next run slides into its place:
// with channels 5, 7, 7 and a request for 7, index 1 is removed twice.
void RunChart::RemoveChannel(uint32_t channel)
{
    for (size_t i = 0; i < _playModeRuns.size();) {
        if (_playModeRuns[i]->GetChannelNumber() == channel)
            RemovePlayModeRunAt(i, true);
        else
            ++i;
    }
}

// Needed after a change of zoom, scroll bar size or sample data, when points built earlier no
// longer fit the plot. The next DrawCurves calls UpdatePoints on the runs with the window then in
// force.
void RunChart::MarkRunsForRebuild()
{
    for (RunChartRun* run : AllRuns())
        run->MarkForRebuild();
}

// Covers the stored runs alone. The legend and the readout append the play-mode runs themselves,
// so adding those here would list them twice. The output is cleared first and holds references.
void RunChart::GetVisibleRuns(std::vector<RefCountedPtr<RunChartRun>>& out) const
{
    out.clear();
    for (const RefCountedPtr<RunChartRun>& run : _runs)
        if (run->GetRunShown())
            out.push_back(run);
}

// ---- Scroll bars, window and tick ----

ScrollBar* RunChart::GetScrollBar(IPlayWindow* window) const
{
    return _scrollBars.Find(window);
}

void RunChart::ResetScrollBar(ScrollBar& bar)
{
    // Widened before multiplying: 300 seconds are 300,000,000,000 ns, which would not fit 32 bits.
    const int64_t stored = static_cast<int64_t>(static_cast<uint64_t>(_durationStored) * NsPerSecond);
    const int64_t shown = static_cast<int64_t>(static_cast<uint64_t>(_durationShown) * NsPerSecond);
    // With the defaults the values passed are 0, 300 s, 270 s and 30 s: a window of 30 seconds
    // that begins 270 seconds in and so ends at the newest sample time.
    ChartPainting::SetScrollIfChanged(bar, 0, stored, stored - shown, shown, true);
    ChartPainting::ColorScrollBar(bar, _scrollBarFillColor, _scrollButtonFillColor, _scrollArrowFillColor);
    MarkRunsForRebuild();
}

// Puts the bars of all windows back to the durations set in the properties, which discards the
// user's zoom and scroll position.
void RunChart::ResetScrollBars()
{
    for (const auto& [window, bar] : _scrollBars.All())
        ResetScrollBar(*bar);
}

Rect RunChart::ScrollBarStrip() const
{
    return ChartPainting::ScrollBarStrip(GetBounds(), _scrollBarSize);
}

void RunChart::LayoutScrollBars()
{
    _scrollBars.Layout(ScrollBarStrip());
}

// A scroll bar stores its own rectangle, against which presses are tested, so it has to be laid
// out again when the chart moves or changes size.
void RunChart::OnBoundsChanged()
{
    LayoutScrollBars();
}

void RunChart::OnAddedToPlayWindow(IPlayWindow* window)
{
    MovableSizableRectangularElement::OnAddedToPlayWindow(window);
    DRAWING_ASSERT(_scrollBars.Find(window) == nullptr, u"it == _scrollBars.end()");
    // The window gets a bar of its own, set up through ResetScrollBar. The scroll handler is
    // registered with this chart as its context, so it must be taken off again before the chart
    // goes.
    _scrollBars.Attach(window, this, ScrollBarStrip(), [this](ScrollBar& bar) { ResetScrollBar(bar); },
                       &ChartPainting::RebuildOnScroll<RunChart>, this);
}

void RunChart::OnRemovingFromPlayWindow(IPlayWindow* window)
{
    // Names the same handler and context as Attach did. The detached bar is owned by this local
    // pointer and lives until the method returns, past the base-class call.
    const std::unique_ptr<ScrollBar> bar =
        _scrollBars.Detach(window, &ChartPainting::RebuildOnScroll<RunChart>, this);
    DRAWING_ASSERT(bar != nullptr, u"it != _scrollBars.end()");
    MovableSizableRectangularElement::OnRemovingFromPlayWindow(window);
}

// Fails without touching the outputs if there is no current scroll bar. Callers preset both to 0
// and so continue with an empty window. Mind the order: the end comes before the start, and
// swapped arguments would still compile.
bool RunChart::GetTimeWindow(int64_t now, int64_t& end, int64_t& start) const
{
    if (_scrollBars.current == nullptr)
        return false;
    const ChartPainting::TimeWindow window = ChartPainting::ScrollWindow(*_scrollBars.current, now, 1, true);
    start = window.start;
    end = window.end;
    return true;
}

void RunChart::OnAnimationTick()
{
    IProjectOrFrame* projectOrFrame = TryGetProjectOrFrame();
    // Outside play the chart shows a still preview, so there is nothing to advance.
    if (projectOrFrame == nullptr || !projectOrFrame->IsPlaying())
        return;
    const int64_t now = Now();
    int64_t start = 0;
    int64_t end = 0;
    GetTimeWindow(now, end, start);
    // Moves the bar's range along with time: it reaches from the oldest moment still stored up to
    // now. The time window was read just before and is passed in.
    if (_scrollBars.current != nullptr)
        ChartPainting::UpdateScrollRange(*_scrollBars.current, AllRuns(), {start, end},
                                         now - static_cast<int64_t>(_durationStored) * NsPerSecond, now, 1);
    // Set by the mouse wheel. The whole chart is repainted once, however many wheel turns came
    // since the last tick, and the comparison below is skipped.
    if (_cursor.refreshPending) {
        Invalidate();
        _cursor.refreshPending = false;
        return;
    }
    // A chart narrower than its right-hand columns counts as one unit wide.
    switch (ChartPainting::RepaintAtTick({start, end}, _lastDrawnWindowEnd,
                                         GetWidth() - ChartPainting::PlotRightColumns(_valueAxisCount, _valueAxisWidth),
                                         _smoothScrolling, _scrollBars.current, _savedScroll, GetWidth())) {
    case ChartPainting::TickRepaint::Chart:
        Invalidate();
        break;
    case ChartPainting::TickRepaint::ScrollBar:
        // The picture has not moved enough for a new paint, but the bar has changed; Draw tests
        // separately whether the chart's body needs painting.
        ChartPainting::InvalidateScrollBar(*this, *_scrollBars.current, _savedScroll);
        break;
    case ChartPainting::TickRepaint::Nothing:
        break;
    }
}

void RunChart::OnFlushTimer(void* context, bool cancelled)
{
    auto* chart = static_cast<RunChart*>(context);
    ChartPainting::OnLayoutTimer(*chart, cancelled, chart->_flushTimer, chart->_textLayouts);
}

// ---- Play ----

void RunChart::OnPlayStarted()
{
    MovableSizableRectangularElement::OnPlayStarted();
    // Covers the stored runs; the assert below states that no play-mode runs exist yet at this
    // point.
    for (const RefCountedPtr<RunChartRun>& run : _runs)
        run->AcquireHistory();
    DRAWING_ASSERT(_playModeRuns.empty(), u"_playModeRuns.empty()");
    ResetScrollBars();
}

// The order matters. Histories are released first, while the list still includes the play-mode
// runs, because RemovePlayModeRuns does not release them. That method also asserts that play is
// still on, so it comes before the base class is told of the stop.
void RunChart::OnPlayStopped()
{
    for (RunChartRun* run : AllRuns())
        run->ReleaseHistory();
    RemovePlayModeRuns();
    MovableSizableRectangularElement::OnPlayStopped();
    ResetScrollBars();
}

// ---- Input ----

bool RunChart::IsInBounds(float x, float y) const
{
    return GetBounds().Contains(x, y);
}

void RunChart::OnMouseMove(IPlayWindow* window, bool playing, float x, float y)
{
    // The cursor position is followed whether or not the chart is playing; the scroll bar is told
    // which of the two applies.
    _cursor.Move(x, y);
    ChartPainting::MoveOnScrollBar(GetScrollBar(window), playing, x, y);
}

void RunChart::OnMouseButtonDown(IPlayWindow* window, bool playing, float x, float y,
                                 RefCountedPtr<Element>& capturingElementOut)
{
    if (!playing)
        return;
    // A developer's aid: under a debugger a press along the top edge gives the stored runs test data.
    const IDrawingApplication* application = GetDrawingApplication();
    // Looks at the top 20 units of the chart's height. The press is not used up by this and goes
    // on to the normal handling.
    if (application != nullptr && application->IsDebuggerPresent() && y >= GetY() && y < GetY() + 20)
        FillHistoriesWithTestData();
    if (!IsInBounds(x, y))
        return;
    // A play window the chart is not shown in has no scroll bar: its input is ignored.
    ScrollBar* bar = GetScrollBar(window);
    if (bar == nullptr)
        return;
    // A press on the bar ends here even if the bar does not take it, so it neither removes a
    // legend entry nor starts the readout. The mouse is captured only if the bar accepts the
    // press.
    if (bar->bounds.Contains(x, y)) {
        // One press, one step: the press reaches the scroll bar once.
        if (ChartPainting::PressOnScrollBar(*bar, x, y)) {
            capturingElementOut = RefCountedPtr<Element>(this, addRef);
            Invalidate();
        }
        return;
    }
    // The areas come from the last legend drawn, where play-mode runs alone carry a pointer, so
    // stored runs cannot be removed by a click. The map entry is erased first, as its key is a raw
    // pointer that may dangle once the run is removed. The index advances only when nothing was
    // removed.
    for (size_t i = 0; i < _playModeRuns.size();) {
        const auto it = _legendHitAreas.find(_playModeRuns[i].Get());
        if (it != _legendHitAreas.end() && it->second.Contains(x, y)) {
            _legendHitAreas.erase(it);
            RemovePlayModeRunAt(i, true);
        } else {
            ++i;
        }
    }
    // Reached also after a legend entry was removed. Capturing the mouse brings the release back
    // to this chart, where OnMouseButtonUp ends the readout.
    capturingElementOut = RefCountedPtr<Element>(this, addRef);
    _cursor.Press(x, y);
}

void RunChart::FillHistoriesWithTestData()
{
    // One generator, seeded on first use and shared by all charts. Being static, it needs no
    // capture in the lambda below.
    static std::mt19937 random(std::random_device{}());
    const IChannelValueHistory::RandomSource draw = [] { return static_cast<uint32_t>(random()); };
    for (const RefCountedPtr<RunChartRun>& run : _runs) {
        // A run without a history is skipped. The duration is widened before conversion to
        // milliseconds, since more than 4,294,967 seconds times 1000 would overflow 32 bits.
        if (IChannelValueHistory* history = run->GetHistory())
            history->FillWithSimulatedValues(uint64_t{_durationStored} * 1000, 250, run->GetBottomValue(),
                                             run->GetTopValue(), draw);
    }
    MarkRunsForRebuild();
    Invalidate();
}

void RunChart::OnMouseButtonUp(IPlayWindow* window, bool playing, float, float)
{
    // Done without testing the position or the play state, so a press that ends outside the chart
    // does not leave the readout on.
    _cursor.Release();
    if (ChartPainting::ReleaseOnScrollBar(GetScrollBar(window), playing))
        Invalidate();
}

bool RunChart::OnMouseWheel(IPlayWindow* window, bool playing, float x, float y, int32_t delta)
{
    // False means the wheel turn was not for this chart. Further down the result is true even
    // where nothing is zoomed, such as over the scroll bar strip.
    if (!playing || !IsInBounds(x, y))
        return false;
    ScrollBar* bar = GetScrollBar(window);
    if (bar == nullptr || y >= GetY() + GetHeight() - _scrollBarSize)
        return true;
    const int64_t stored = static_cast<int64_t>(_durationStored) * NsPerSecond;
    // Zooms about the cursor's place across the chart's width. The window is limited to between 2
    // seconds, the same minimum as in the duration setters, and the stored duration.
    if (ChartPainting::WheelZoom(*bar, ChartPainting::WidthFraction(GetBounds(), x), delta, 2 * NsPerSecond, stored)) {
        MarkRunsForRebuild();
        // Leaves the repaint to the next animation tick, so a fast series of wheel turns does not
        // cause a paint for each.
        _cursor.refreshPending = true;
    }
    return true;
}

void RunChart::Zoom(IPlayWindow* window, uint32_t operation)
{
    const auto reset = [this](ScrollBar& bar) { ResetScrollBar(bar); Invalidate(); };
    // A zoom command is carried out as a wheel turn at a chosen point, so it obeys the same limits
    // and conditions as the mouse, including that the chart is playing.
    const auto turn = [&](ChartPainting::WheelTurn t) { OnMouseWheel(window, IsPlaying(), t.x, t.y, t.delta); };
    ChartPainting::ApplyZoomOperation(GetScrollBar(window), GetBounds(), _scrollBarSize, operation, reset, turn);
}

// ---- Setters ----

void RunChart::SetDurationShown(uint32_t value)
{
    // Raised before the comparison, so setting 0 or 1 on a chart that already shows 2 seconds
    // counts as no change.
    value = std::max<uint32_t>(value, 2);
    if (!D::durationShownPD.SetIfChanged(this, _durationShown, value))
        return;
    // Outside play there is no need for this, as OnPlayStarted resets the bars anyway.
    if (IsPlaying())
        ResetScrollBars();
    Invalidate();
}

void RunChart::SetDurationStored(uint32_t value)
{
    value = std::max<uint32_t>(value, 2);
    // When not playing, storing the value is enough: the next play start acquires the histories
    // afresh. Returning here also meets the condition of RemovePlayModeRuns that play is on.
    if (!D::durationStoredPD.SetIfChanged(this, _durationStored, value) || !IsPlaying())
        return;
    RemovePlayModeRuns();
    for (const RefCountedPtr<RunChartRun>& run : _runs) {
        // The stored runs give up their history and ask for one again, at a time when the new
        // duration is already in place.
        run->ReleaseHistory();
        run->AcquireHistory();
    }
    ResetScrollBars();
}

void RunChart::SetBorderColor(ColorId value) { SetAndInvalidate(D::borderColorPD, _borderColor, value); }
void RunChart::SetFillColor(ColorId value) { SetAndInvalidate(D::fillColorPD, _fillColor, value); }
void RunChart::SetShowLegend(bool value) { SetAndInvalidate(D::showLegendPD, _showLegend, value); }
void RunChart::SetLegendFontSize(float value)
{
    value = ChartPainting::AcceptLegendFontSize(value, D::legendFontSizePD.GetDefaultValue());
    // The size has no field of its own; it lives in the legend font, which the readout uses too.
    SetAndInvalidate(D::legendFontSizePD, _legendFont._size, value);
}
void RunChart::SetShowTime(bool value) { SetAndInvalidate(D::showTimePD, _showTime, value); }
void RunChart::SetSmoothScrolling(bool value) { SetAndInvalidate(D::smoothScrollingPD, _smoothScrolling, value); }

void RunChart::SetScrollBarSize(float value)
{
    value = ChartPainting::AcceptScrollBarSize(value);
    if (!D::scrollBarSizePD.SetIfChanged(this, _scrollBarSize, value))
        return;
    // The bars move first, then the runs are marked, because the bottom of the plot depends on the
    // strip's height.
    LayoutScrollBars();
    MarkRunsForRebuild();
    Invalidate();
}

void RunChart::SetScrollBarFillColor(ColorId value)
{
    SetAndInvalidate(D::scrollBarFillColorPD, _scrollBarFillColor, value);
    RecolorScrollBars();
}
void RunChart::SetScrollButtonFillColor(ColorId value)
{
    SetAndInvalidate(D::scrollButtonFillColorPD, _scrollButtonFillColor, value);
    RecolorScrollBars();
}
void RunChart::SetScrollArrowFillColor(ColorId value)
{
    SetAndInvalidate(D::scrollArrowFillColorPD, _scrollArrowFillColor, value);
    RecolorScrollBars();
}

// The bars hold colours of their own, so a changed property has to be passed on to the existing
// ones.
void RunChart::RecolorScrollBars()
{
    _scrollBars.Recolor(_scrollBarFillColor, _scrollButtonFillColor, _scrollArrowFillColor);
}

// ---- Geometry ----

float RunChart::GetStartSignalArea() const
{
    return ChartPainting::PlotLeft(GetX(), _valueAxisCount, _valueAxisWidth);
}

float RunChart::GetPlotRight() const
{
    // The columns kept free on the right grow with the number of value axes, so adding a run with
    // an axis narrows the plot.
    return GetX() + GetWidth() - ChartPainting::PlotRightColumns(_valueAxisCount, _valueAxisWidth);
}

float RunChart::GetPlotBottom() const
{
    // Leaves room at the bottom for the scroll bar, a gap of 10 and the time labels. A chart at 0
    // with height 200 and a bar of 16 has its plot end at 174 less the label band.
    return GetY() + GetHeight() - _scrollBarSize - 10 - TimeLabelBand();
}

float RunChart::TimeToX(int64_t t, int64_t start, int64_t end) const
{
    const float left = GetStartSignalArea();
    return ChartPainting::TimeToX(t, start, end, left, GetPlotRight() - left);
}

// ---- Drawing ----

void RunChart::Invalidate()
{
    ChartPainting::InvalidateChart(*this, _scrollBars, _savedScroll);
}

void RunChart::Draw(IRenderer* renderer, const DrawContext& context)
{
    const Rect bounds = GetBounds();
    // The costly part is skipped if the renderer needs nothing but the scroll bar strip.
    if (ChartPainting::IsBodyDirty(renderer, bounds, _scrollBarSize)) {
        // Filled curves lie beneath the unfilled ones.
        std::vector<RunChartRun*> drawList = AllRuns();
        // The partition is stable, so within the filled and the unfilled group the runs keep their
        // order. Otherwise overlapping curves could change places from one paint to the next.
        std::stable_partition(drawList.begin(), drawList.end(), [&context](const RunChartRun* run) {
            return !IsTransparent(ResolveColor(context, run->GetFillColor(), false));
        });
        // Holds the references for the raw pointers in the legend list, so it has to stay in scope
        // as long as that list is used.
        std::vector<RefCountedPtr<RunChartRun>> visible;
        GetVisibleRuns(visible);
        std::vector<RunChartRun*> legend;
        for (const RefCountedPtr<RunChartRun>& run : visible)
            legend.push_back(run.Get());
        ChartPainting::DrawBody(renderer, context, bounds, _scrollBarSize,
                                ResolveColor(context, GetPredefinedColorId(u"Grid"), false),
                                Resolve(context, _fillColor), Resolve(context, _borderColor));
        IProjectOrFrame* projectOrFrame = TryGetProjectOrFrame();
        if (projectOrFrame != nullptr && projectOrFrame->IsPlaying()) {
            // The flag written by the push must reach the matching pop unchanged; DrawCurves uses
            // a local flag for its nested clip for that reason.
            renderer->PushClipRect(&bounds, &_clipAxisAligned);
            DrawCurves(renderer, context, drawList);
            renderer->PopClip(_clipAxisAligned);
            // Drawn after the clip is popped, so the readout box may reach beyond the chart's
            // edge.
            if (_cursor.active)
                DrawReadout(renderer, context, legend);
        } else {
            DrawPreview(renderer, context, drawList);
        }
        if (_showLegend)
            DrawLegend(renderer, context, legend);
    }
    // Stands outside the test above, since the bar may need painting when the body does not.
    ChartPainting::DrawScrollBar(renderer, context, _scrollBars.current, bounds, _scrollBarSize,
                                 Resolve(context, GetPredefinedColorId(u"Background")),
                                 Resolve(context, GetPredefinedColorId(u"Foreground")));
}

ChartPainting::CurvePaint RunChart::MakePaint(const DrawContext& context, const RunChartRun& run) const
{
    return ChartPainting::MakeCurvePaint(Resolve(context, run.GetLineColor()), Resolve(context, run.GetFillColor()),
                                         Resolve(context, run.GetFillPatternColor()), run.GetFillPattern(),
                                         run.GetLineWidth());
}

void RunChart::DrawCurves(IRenderer* renderer, const DrawContext& context, const std::vector<RunChartRun*>& runs)
{
    // The two clocks are read together and used for the whole paint; the time grid relies on them
    // meaning the same instant.
    const int64_t now = Now();
    const int64_t nowTicks = NowTicks();
    int64_t start = 0;
    int64_t end = 0;
    GetTimeWindow(now, end, start);
    const float budgetWidth = GetWidth() - ChartPainting::PlotRightColumns(_valueAxisCount, _valueAxisWidth);
    // A chart narrower than its value-axis columns has no plot to draw curves in.
    const bool hasPlot = GetPlotRight() - GetStartSignalArea() > 0 && budgetWidth >= 1;
    // One point per unit of width. A plot width of 500.7 gives a budget of 500, so a run with 501
    // points is decimated and one with 500 is drawn as it is.
    const uint64_t budget = hasPlot ? FloatToInteger<uint64_t>(std::trunc(budgetWidth)) : 0;
    const Rect plot{GetStartSignalArea(), GetY(), GetPlotRight() - GetStartSignalArea(), GetPlotBottom() - GetY()};
    int32_t axisIndex = 0;
    // Every run's points first, then every curve decimated side by side, then each drawn in turn.
    for (RunChartRun* run : runs)
        run->UpdatePoints(start, end);
    // A line takes at least two points. The same test decides on preparing and on drawing, so a
    // curve left unprepared here is not drawn below.
    const auto drawn = [&](const RunChartRun& run) {
        return hasPlot && run.GetPoints().size() > 1 && run.GetRunShown();
    };
    // Shares its index with the list of runs; the entries of runs that are not drawn stay in their
    // default state.
    std::vector<ChartPainting::CurveDrawing> curves(runs.size());
    for (size_t i = 0; i < runs.size(); ++i)
        if (drawn(*runs[i]))
            PrepareCurve(context, *runs[i], runs[i]->GetPoints().size() > budget, curves[i]);
    // Has to follow all the preparation and precede the drawing, which goes to the one renderer in
    // the order of the runs.
    ChartPainting::DecimateCurves(curves);
    for (size_t i = 0; i < runs.size(); ++i) {
        RunChartRun* run = runs[i];
        if (drawn(*run)) {
            // A curve and its fill stay inside the plot, off the value-axis labels and the time band.
            bool clipAxisAligned = false;
            renderer->PushClipRect(&plot, &clipAxisAligned);
            ChartPainting::DrawCurve(renderer, curves[i]);
            renderer->PopClip(clipAxisAligned);
        }
        // Independent of the curve: a shown run gets its axis even if it has too few points for a
        // line.
        if (run->GetRunShown())
            DrawValueAxis(renderer, context, *run, axisIndex);
    }
    // The next ticks compare their window with this to judge whether the picture has moved enough
    // to repaint.
    _lastDrawnWindowEnd = end;
    // Turns the window's edges into wall-clock time through their age. A start 30 seconds back is
    // 30,000,000,000 ns old, or 300,000,000 ticks, and that is taken from the current tick count.
    DrawTimeGrid(renderer, context, start, end, nowTicks - (now - start) / 100, nowTicks - (now - end) / 100);
}

// Finds the point on the plot's right edge where the curve begins; from there it is walked towards
// older points. The walk end tells how many points, counted from the oldest, belong to it. The run
// must have at least one point.
bool RunChart::CurveStart(const RunChartRun& run, PointF& start, size_t& walkEnd) const
{
    const ChartPainting::CurvePoints& points = run.GetPoints();
    const float right = GetPlotRight();
    const PointF& newest = points.back();
    // The newest point lies past the edge, so the curve is cut there by interpolation. With the
    // edge at 100 and the last points (90, 20) and (110, 40), it begins at (100, 30), and the
    // newest point is left out of the walk. Equal x values would divide by zero, so the newest y
    // is taken then.
    if (newest.x > right) {
        if (points.size() < 2)
            return false;
        const PointF& before = points[points.size() - 2];
        const float y = newest.x != before.x
                            ? before.y + (newest.y - before.y) * (right - before.x) / (newest.x - before.x)
                            : newest.y;
        start = {right, y};
        walkEnd = points.size() - 1;
        return true;
    }
    walkEnd = points.size();
    // Continues the last segment by one more step of equal length and reads it off at the edge.
    // From (80, 50) and (90, 40) the next point would be (100, 30); with the edge at 95 the curve
    // begins at y 35. The result is held between the chart's top and the time labels, as a steep
    // segment could lead far outside.
    if (run.GetPredictNextValue() && points.size() >= 2) {
        const PointF& p1 = newest;
        const PointF& p0 = points[points.size() - 2];
        const PointF q{2 * p1.x - p0.x, 2 * p1.y - p0.y};
        float y = q.x != p1.x ? q.y + (p1.y - q.y) * (q.x - right) / (q.x - p1.x) : p1.y;
        const float bottom = GetY() + GetHeight() - _scrollBarSize - TimeLabelBand();
        if (y < GetY())
            y = GetY();
        if (y > bottom)
            y = bottom;
        start = {right, y};
        return true;
    }
    // Without a prediction the last value is carried level to the right edge.
    start = {right, newest.y};
    return true;
}

void RunChart::PrepareCurve(const DrawContext& context, const RunChartRun& run, bool decimated,
                            ChartPainting::CurveDrawing& curve) const
{
    const ChartPainting::CurvePaint paint = MakePaint(context, run);
    // Leaves the curve in its default state, as does the early return below.
    if (!paint.drawLine && !paint.drawFill)
        return;
    const ChartPainting::CurvePoints& points = run.GetPoints();
    DRAWING_ASSERT(!points.empty(), u"!values.empty()");
    PointF start;
    size_t walkEnd = 0;
    if (points.empty() || !CurveStart(run, start, walkEnd))
        return;
    DRAWING_ASSERT(points.front().x >= GetStartSignalArea(), u"(it - 1)->x >= GetStartSignalArea()");
    const float left = GetStartSignalArea();
    curve.paint = paint;
    curve.start = start;
    // Points into the run itself, so the run's points must not be updated until the curve has been
    // drawn. DrawCurves brings all runs up to date beforehand.
    curve.points = &points;
    curve.walkEnd = walkEnd;
    curve.decimated = decimated;
    curve.frame = {GetPlotRight() - left, left, GetY() + GetHeight(), GetY() + GetHeight() - _scrollBarSize,
                   GetX() + GetWidth(), false};
}

void RunChart::DrawValueAxis(IRenderer* renderer, const DrawContext& context, const RunChartRun& run,
                             int32_t& axisIndex)
{
    if (!run.GetShowYAxisInterval())
        return;
    DRAWING_ASSERT(run.GetTopValue() >= run.GetBottomValue(), u"maxPoint >= minPoint");
    ChartPainting::DrawValueAxis(renderer, _textLayouts, _valueAxisFont,
                                 ChartPainting::RunValueAxis(GetBounds(), _valueAxisWidth, GetPlotBottom(),
                                                             _scrollBarSize, axisIndex, run,
                                                             Resolve(context, run.GetLineColor())));
    // Counts only axes really drawn, so a run without one leaves no empty column between the
    // others.
    ++axisIndex;
}

void RunChart::DrawTimeGrid(IRenderer* renderer, const DrawContext& context, int64_t start, int64_t end,
                            int64_t startTicks, int64_t endTicks)
{
    const ScrollBar* bar = GetScrollBar(context.playWindow);
    IDrawingApplication* application = GetDrawingApplication();
    // An empty window ends here too, which covers the case of no current scroll bar, where start
    // and end are both 0.
    if (bar == nullptr || application == nullptr || end <= start)
        return;
    RefCountedPtr<ITextLayout> probe;
    const int64_t step = ChartPainting::ChooseLabelledGridStep(
        _textLayouts, _timeLabelFont, bar->GetVisibleSize(), NsPerMs,
        GetWidth() - ChartPainting::PlotRightColumns(_valueAxisCount, _valueAxisWidth), probe);
    if (step == 0)
        return;
    // The height of the sample label kept from choosing the step; with the time hidden, the grid
    // lines run down to the scroll bar.
    const float yBottom = GetY() + GetHeight() - _scrollBarSize - (_showTime ? probe->GetHeight() : 0.0f);
    int64_t first = 0;
    if (!ChartPainting::NewestGridLine(*application, endTicks, step / NsPerMs, first))
        return;
    const uint32_t c = Resolve(context, GetPredefinedColorId(u"Foreground"));
    const ChartPainting::GridLineColors colors = ChartPainting::MakeGridLineColors(
        c, ResolveColor(context, GetPredefinedColorId(u"Foreground"), false), context.faded);
    // Goes from the newest line back to the window's start. The step is in nanoseconds and the
    // loop in ticks: 5 seconds are 5,000,000,000 ns or 50,000,000 ticks. A step of 0 has been
    // ruled out above, so the loop ends.
    for (int64_t ticks = first; ticks >= startTicks; ticks -= step / 100) {
        // Converts the distance from the window's start back to nanoseconds, so that the line is
        // placed on the same scale as the samples.
        const float x = TimeToX((ticks - startTicks) * 100 + start, start, end);
        if (_showTime) {
            LocalTime lt{};
            // If the local time cannot be had, the label is left out and the line still drawn.
            if (application->GetLocalTime(ticks / TicksPerSecond, lt))
                ChartPainting::DrawGridLabel(renderer, _textLayouts, _timeLabelFont,
                                             StringBuffer::Formatted(u"%d:%02d:%02d", lt.hour, lt.minute, lt.second),
                                             x, yBottom, c);
        }
        ChartPainting::DrawGridLine(renderer, colors, x, GetY(), yBottom);
    }
}

void RunChart::DrawLegend(IRenderer* renderer, const DrawContext& context, const std::vector<RunChartRun*>& legend)
{
    std::vector<ChartPainting::LegendRow> rows;
    const auto add = [&](const RunChartRun* run, bool removable) {
        StringBuffer text;
        // The tag is padded to ten characters and the channel to five digits, so channel 42 reads
        // 00042 and the columns line up in many cases.
        text.Format(u" %-10s %05d - %s", run->GetTAGName(), run->GetChannelNumber(), run->GetTitle());
        rows.push_back({std::move(text), Resolve(context, run->GetLineColor()), Resolve(context, run->GetFillColor()),
                        run->GetLineWidth(), removable ? run : nullptr});
    };
    // Stored runs are added without a pointer and play-mode runs with one; that pointer is what
    // makes a row removable by a click.
    for (const RunChartRun* run : legend)
        add(run, false);
    for (const RefCountedPtr<RunChartRun>& run : _playModeRuns)
        add(run.Get(), true);
    ChartPainting::LegendBox box{GetStartSignalArea() + 10,
                                 GetY() + 10,
                                 2,
                                 1,
                                 true,
                                 Resolve(context, _borderColor),
                                 Resolve(context, _fillColor),
                                 Resolve(context, GetFlashColor())};
    ChartPainting::DrawLegend(renderer, _textLayouts, _legendFont, box, rows, _legendHitAreas);
}

void RunChart::DrawReadout(IRenderer* renderer, const DrawContext& context, const std::vector<RunChartRun*>& legend)
{
    // Works on a copy, because the play-mode runs are appended for the readout alone.
    std::vector<RunChartRun*> runs = legend;
    for (const RefCountedPtr<RunChartRun>& run : _playModeRuns)
        runs.push_back(run.Get());
    const ScrollBar* bar = GetScrollBar(context.playWindow);
    if (runs.empty() || bar == nullptr)
        return;
    if (bar->bounds.Contains(_cursor.at.x, _cursor.at.y))
        return;
    const int64_t now = Now();
    const int64_t nowTicks = NowTicks();
    int64_t start = 0;
    int64_t end = 0;
    GetTimeWindow(now, end, start);
    const float left = GetStartSignalArea();
    const float right = GetPlotRight();
    const float fraction = ChartPainting::CursorFraction(_cursor.at.x, left, right - left);
    // Rounds the cursor down to a whole millisecond. In a window of 30 seconds, a cursor halfway
    // gives 15000 ms, so the time read is 15 seconds after the start.
    const int64_t ms = static_cast<int64_t>(static_cast<float>(end - start) * fraction / 1000000.0f);
    const int64_t cursorTime = start + ms * NsPerMs;
    // 86400 seconds are one day; shorter stores count as a short span.
    const bool shortSpan = _durationStored < 86400;
    ChartPainting::Readout readout = ChartPainting::MakeReadout(
        _cursor.at, right, GetY() + GetHeight(), shortSpan, _legendFont._size,
        Resolve(context, GetPredefinedColorId(u"Background")), Resolve(context, GetPredefinedColorId(u"Foreground")));
    // The steady clock's sample instants are read on the wall clock, half a second on.
    const std::vector<ChartPainting::ReadoutRow> rows = ChartPainting::ReadoutRows(
        runs, cursorTime, shortSpan, readout,
        [&](const RunChartRun& run) { return Resolve(context, run.GetLineColor()); },
        [&](const ValueSample& sample) {
            // The sample's age in whole milliseconds becomes ticks, 10000 to the millisecond, and
            // is taken from the wall clock. Adding 5,000,000 before the division rounds to the
            // nearest second: 12.6 s becomes 13 and 12.4 s stays 12.
            return (nowTicks - ((now - sample.time) / NsPerMs) * 10000 + 5000000) / TicksPerSecond;
        });
    ChartPainting::DrawReadout(renderer, _legendFont, readout, rows);
}

// Stands in for the curves while there are no samples to show: one sine wave per run, drawn with
// the run's own colours, fill and range.
void RunChart::DrawPreview(IRenderer* renderer, const DrawContext& context, const std::vector<RunChartRun*>& runs)
{
    const int64_t now = Now();
    const int64_t shownNs = static_cast<int64_t>(_durationShown) * NsPerSecond;
    const int64_t start = now - shownNs;
    const float bottomEdge = GetY() + GetHeight() - _scrollBarSize - 10 - TimeLabelBand();
    const int64_t columns =
        FloatToInteger<int64_t>(std::trunc(GetWidth() - ChartPainting::PlotRightColumns(_valueAxisCount, _valueAxisWidth)));
    for (size_t i = 0; i < runs.size(); ++i) {
        const RunChartRun& run = *runs[i];
        const ChartPainting::CurvePaint paint = MakePaint(context, run);
        if (!paint.drawLine && !paint.drawFill)
            continue;
        int64_t stepMs = run.GetSamplingInterval();
        // Avoids more than about one point per unit of width. Showing 30 seconds over 600 units
        // gives 50 ms; a run sampled every 100 ms keeps its 100.
        if (columns > 0)
            stepMs = std::max<int64_t>(stepMs, static_cast<int64_t>(_durationShown) * 1000 / columns);
        // A step of 0 would keep the loop below from ending. It can arise when the division above
        // rounds down to 0.
        stepMs = std::max<int64_t>(stepMs, 1);
        const float top = run.GetTopValue();
        const float bottom = run.GetBottomValue();
        PathGeometry line;
        PathGeometry fill;
        bool first = true;
        float firstX = 0;
        float lastX = 0;
        for (int64_t t = now; t >= start; t -= stepMs * NsPerMs) {
            // Depends on the distance from now, not on now itself, so the preview looks the same
            // at every paint. The first run shows one full period across the window, the second
            // two, and so on.
            const double phase = 2 * std::numbers::pi * static_cast<double>(i + 1) * static_cast<double>(now - t) /
                                 static_cast<double>(shownNs);
            const float angle = static_cast<float>(phase) + static_cast<float>(i) * 123.456f;
            // Maps the sine's -1 to 1 onto the run's range: for 0 to 100, a sine of 1 gives 100, 0
            // gives 50 and -1 gives 0.
            const float v = (std::sin(angle) * (top - bottom) + bottom + top) * 0.5f;
            // A run whose top and bottom are equal would divide by zero; it is drawn along the
            // bottom edge.
            float y = top != bottom ? GetY() + (top - v) * (bottomEdge - GetY()) / (top - bottom) : bottomEdge;
            // In a very low chart the bottom edge can lie above the top. The upper limit is raised
            // to match, because std::clamp requires it not to be below the lower one.
            y = std::clamp(y, GetY(), std::max(bottomEdge, GetY()));
            const PointF p{TimeToX(t, start, now), y};
            if (first) {
                line.BeginFigure(p, false);
                fill.BeginFigure(p, true);
                firstX = p.x;
                first = false;
            } else {
                line.AddLine(p);
                fill.AddLine(p);
            }
            lastX = p.x;
        }
        if (first)
            continue;
        const float stripTop = GetY() + GetHeight() - _scrollBarSize;
        if (paint.drawFill) {
            // Closed under the wave's ends: nothing over the value-axis labels right of the plot.
            fill.AddLine({lastX, stripTop});
            fill.AddLine({firstX, stripTop});
            fill.EndFigure(true);
            renderer->FillGeometry(fill, BrushDescription::Patterned(paint.fill, paint.pattern, paint.patternColor));
        }
        if (paint.drawLine) {
            line.EndFigure(false);
            renderer->StrokeGeometry(line, BrushDescription::Solid(paint.line), paint.lineWidth, LineStyle::Flat);
        }
    }
}

void RunChart::ExportCsv(const StringBuffer& path, ChartCsvExport::OnWritten onWritten)
{
    const int64_t offsetNs = static_cast<int64_t>(_clockOffset) * 60 * NsPerSecond;
    const int64_t offsetTicks = static_cast<int64_t>(_clockOffset) * 600000000;
    // The lambdas hold copies of the clocks and offsets and do not refer to the chart, so changing
    // either during an export leaves its times alone. They return what Now and NowTicks would have
    // at the start.
    ChartCsvExport::Clocks clocks{[clock = _steadyClock, offsetNs] { return clock() + offsetNs; },
                                  [clock = _wallClock, offsetTicks] { return clock() + offsetTicks; }, NsPerMs};
    // Takes the runs of both lists, including stored ones that are not shown.
    _csvExport.StartForRuns(
        path, std::move(onWritten), AllRuns(),
        [](const RunChartRun& run) {
            return StringBuffer::Formatted(u"%s (%u)", run.GetTitle(), run.GetChannelNumber());
        },
        clocks);
}

} // namespace Drawing::Windows
