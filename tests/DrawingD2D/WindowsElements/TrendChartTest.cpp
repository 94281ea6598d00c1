/*
 * Drives log and group charts with a hand-moved clock and checks their time window, zoom, painted
 * output, sample histories and runs. Most tests place a chart, start playing, move now or add
 * samples, and then call OnAnimationTick or Paint. Results are read from the scroll bar, a run's
 * points or the recorded drawing lines. The project, window and host are shared within a test, so
 * loops that play several charts stop playing before the next pass. Objects local to a test that
 * were put into the host are taken out again at its end.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "ChartFixture.h"
#include "DrawingD2D/IoServer/IoServerSimulator.h"
#include "DrawingD2D/WindowsBindings/ISymbolBinding.h"
#include "DrawingD2D/WindowsBindings/SymbolCollector.h"
#include "DrawingD2D/WindowsElements/ChartChannelBindings.h"
#include "DrawingD2D/WindowsElements/ChartPainting.h"
#include "DrawingD2D/WindowsElements/GroupChart.h"
#include "DrawingD2D/WindowsElements/LogChart.h"
#include "DrawingD2D/WindowsElements/TrendChartRun.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/Type.h"
#include "support/FatalErrors.h"
#include "support/ReadScenario.h"

using Drawing::RefCountedPtr;
using Drawing::Windows::GroupChart;
using Drawing::Windows::LogChart;
using Drawing::Windows::LogValueSample;
using Drawing::Windows::TrendChart;
using Drawing::Windows::TrendChartChannelRun;

namespace {

// Ten million ticks to the second make a tick 100 ns. Scroll bar sizes are in milliseconds
// instead, so 1000 s is 1000000 there and 1000 * Second in a window.
constexpr int64_t Second = 10000000; // ticks
constexpr int64_t Now = 1700000000LL * Second;

// Gives the tests a clock they set themselves. The charts' clock functions read now through the
// fixture, so moving it is seen the next time a chart asks for the time.
class TrendChartTest : public TestSupport::ChartFixture {
protected:
    TrendChartTest() { host.library.localTimeOffsetSeconds = 3600; }

    // The clock is set before playing starts, so that no step of the start sees another time. The
    // instants are in seconds and not zero, because a log chart that uses start and end draws no
    // curve while they are 0.
    template <typename T>
    RefCountedPtr<T> AddPlayingChart(const Drawing::Rect& r, uint32_t durationShown = 1000)
    {
        RefCountedPtr<T> chart = AddChart<T>(r);
        chart->SetClock([this] { return now; });
        chart->SetDurationShown(durationShown);
        chart->SetStartEndInstants(1, now / Second);
        project.StartPlaying();
        return chart;
    }

    // A run of the channel with count samples a step apart, the last at last.
    RefCountedPtr<TrendChartChannelRun> AddRun(LogChart& chart, uint32_t channel, int count, int64_t step,
                                               int64_t last, float value = 0)
    {
        // Adding the channel creates both its history and its run; the samples then go straight
        // into the history without passing through a collector.
        chart.AddChannelFromText(channel, false, false);
        auto* history = static_cast<TrendChart::LogValueHistory*>(chart.GetChannelHistory(channel).Get());
        // Oldest first, as the history expects: with a count of 3 the times are last - 2 * step,
        // last - step and last.
        for (int k = 0; k < count; ++k)
            history->GetSamplesForWriting().push_back({last - (count - 1 - k) * step, value});
        // The new run is the last one. The returned pointer takes its own reference, so the run
        // stays valid even if the chart drops it.
        return RefCountedPtr<TrendChartChannelRun>(
            static_cast<TrendChartChannelRun*>(chart.GetRun(chart.GetRunsSize() - 1)), Drawing::addRef);
    }

    int64_t now = Now;
};

TEST_F(TrendChartTest, PlayingChartFollowsNowWithItsDuration)
{
    auto chart = AddPlayingChart<GroupChart>({0, 0, 400, 200});
    const Drawing::ScrollBar* bar = chart->GetScrollBar(&window);
    ASSERT_NE(bar, nullptr);
    // The bar measures in milliseconds: 1000 s shown gives 1000000.
    EXPECT_EQ(bar->GetVisibleSize(), 1000000);
    const auto w = chart->ComputeWindow(now, false);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->second, now);
    EXPECT_EQ(w->first, now - 1000 * Second);
}

TEST_F(TrendChartTest, DurationShownNeverBelowTwoSeconds)
{
    auto chart = AddChart<GroupChart>({0, 0, 100, 100});
    // Both values below the minimum are raised to 2 instead of being refused.
    for (uint32_t value : {0u, 1u}) {
        chart->SetDurationShown(value);
        EXPECT_EQ(chart->GetDurationShown(), 2u) << value;
    }
}

// One wheel test: x is where the pointer stands, delta is turned repeat times, span is the visible
// size expected afterwards in milliseconds, and follows tells whether the view still ends at the
// newest instant.
struct WheelCase {
    const char* label;
    float x;
    int32_t delta;
    int repeat;
    int64_t span;
    bool follows;
};

TEST_F(TrendChartTest, WheelZoomsTheSpanWithinItsBounds)
{
    // One notch forward takes 1000000 to 800000. At 80 % a notch, 28 notches bring it below 2000,
    // so 60 are well past the lower bound. The right fifth of a 400-wide chart begins at 320,
    // which puts 390 inside it and 200 outside.
    const WheelCase cases[] = {
        {"forward over the middle: 80 %, stops following", 200, 120, 1, 800000, false},
        {"forward in the right fifth keeps following", 390, 120, 1, 800000, true},
        {"repeated forward stops at 2000 ms", 390, 120, 60, 2000, true},
        {"backward never past the duration", 200, -120, 5, 1000000, true},
    };
    for (const WheelCase& c : cases) {
        auto chart = AddPlayingChart<GroupChart>({0, 0, 400, 200});
        chart->OnAnimationTick();
        for (int i = 0; i < c.repeat; ++i)
            EXPECT_TRUE(chart->OnMouseWheel(&window, true, c.x, 50, c.delta)) << c.label;
        const Drawing::ScrollBar* bar = chart->GetScrollBar(&window);
        EXPECT_EQ(bar->GetVisibleSize(), c.span) << c.label;
        // The chart follows when the thumb's end has reached the bar's maximum.
        EXPECT_EQ(bar->GetPosition() + bar->GetVisibleSize() >= bar->GetMaximum(), c.follows) << c.label;
        // However the view was zoomed, its start may not go back beyond the 1000 s of the
        // duration.
        EXPECT_GE(bar->GetPosition(), bar->GetMaximum() - 1000000) << c.label;
        project.StopPlaying();
    }
}

TEST_F(TrendChartTest, WheelOverScrollBarIsHandledWithoutEffectAndOutsideIsNotHandled)
{
    auto chart = AddPlayingChart<GroupChart>({0, 0, 400, 200});
    chart->OnAnimationTick();
    // The chart is 200 high, so y = 195 lies on the scroll bar along its bottom: the wheel is
    // consumed there, yet the span stays. At x = 500 the pointer is outside the 400-wide chart and
    // the event is left to others.
    EXPECT_TRUE(chart->OnMouseWheel(&window, true, 200, 195, 120));
    EXPECT_EQ(chart->GetScrollBar(&window)->GetVisibleSize(), 1000000);
    EXPECT_FALSE(chart->OnMouseWheel(&window, true, 500, 50, 120));
}

TEST_F(TrendChartTest, ZoomOperationsKeepTheirEdgeAndResetFollowsAgain)
{
    auto chart = AddPlayingChart<GroupChart>({0, 0, 400, 200});
    chart->OnAnimationTick();
    const Drawing::ScrollBar* bar = chart->GetScrollBar(&window);
    const int64_t left = bar->GetPosition();
    chart->Zoom(&window, 1); // "Zoom Left In"
    // With the left edge held, shrinking from 1000000 to 800000 pulls the right edge back from the
    // maximum. That is why the reset below must restore not only the size but also the position at
    // the end.
    EXPECT_EQ(bar->GetPosition(), left);
    EXPECT_EQ(bar->GetVisibleSize(), 800000);
    chart->Zoom(&window, 0); // "Zoom Reset"
    EXPECT_EQ(bar->GetVisibleSize(), 1000000);
    EXPECT_EQ(bar->GetPosition() + bar->GetVisibleSize(), bar->GetMaximum());
    chart->Zoom(&window, 7); // not an operation
    EXPECT_EQ(bar->GetVisibleSize(), 1000000);
}

TEST_F(TrendChartTest, GridStepIsTheFirstBelowTheLineBudget)
{
    using Drawing::Windows::ChartPainting::ChooseGridStep;
    // A step of 120000 makes 600000 / 120000 = 5 lines, which is below 10.
    EXPECT_EQ(ChooseGridStep(600000, 1, 10), 120000);
    // Here the budget is 5, and the 5 lines of the step above are not below it, so the next choice
    // is 300000 with 2 lines. The second argument scales span and step alike.
    EXPECT_EQ(ChooseGridStep(600000LL * 1000000, 1000000, 5), 300000LL * 1000000);
    // No step can satisfy a budget of 0, and the answer is 0 rather than a division by it.
    EXPECT_EQ(ChooseGridStep(600000, 1, 0), 0);
}

TEST_F(TrendChartTest, FreshRunStartsOnThePlotsLeftEdge)
{
    // 1 s samples half a second off the window's edges; 10 s window.
    auto chart = AddPlayingChart<LogChart>({0, 0, 400, 200}, 10);
    // The samples lie 0.5, 1.5 and so on up to 15.5 s before now. Ten of them fall into the 10 s
    // window, and the one at 10.5 s is kept to start the curve, which makes 11 points.
    RefCountedPtr<TrendChartChannelRun> run = AddRun(*chart, 7, 16, Second, now - Second / 2, 50);
    chart->OnAnimationTick();
    Paint(*chart);
    const auto& points = run->GetPoints();
    ASSERT_EQ(points.size(), 11u);
    // The point from before the window is moved along its segment to the edge rather than drawn
    // left of the plot.
    EXPECT_FLOAT_EQ(points.front().x, chart->GetPlotLeft());
    EXPECT_LE(points.back().x, chart->GetPlotLeft() + chart->GetPlotWidth());
    // A window that does not reach past the last sample appends nothing.
    Paint(*chart);
    // The clock has not moved, so the second paint may neither add points nor repeat the last one.
    EXPECT_EQ(run->GetPoints().size(), 11u);
}

TEST_F(TrendChartTest, ValueAboveTopIsDrawnAtTheChartsTopEdge)
{
    auto chart = AddPlayingChart<LogChart>({10, 20, 400, 200}, 10);
    RefCountedPtr<TrendChartChannelRun> run = AddRun(*chart, 7, 21, Second, now, 500);
    Paint(*chart);
    ASSERT_FALSE(run->GetPoints().empty());
    // The chart begins at y = 20, so a value of 500, above the run's top, is held at 20 and not at
    // 0.
    EXPECT_FLOAT_EQ(run->GetPoints().back().y, 20);
}

TEST_F(TrendChartTest, PlainCurveUpToTheColumnCountDecimatedAbove)
{
    // A 100-wide plot: 100 points are drawn point by point, 101 by columns (top, bottom and band).
    for (const auto& [count, strokes, fills] : {std::tuple{100, 1u, 0u}, std::tuple{101, 2u, 1u}}) {
        // The window is 100 s for 100 pixels. A step of 100 s / count keeps all samples inside it:
        // 100 samples reach back 99 s and 101 samples about 99.01 s, so the count alone decides
        // how the curve is drawn.
        auto chart = AddPlayingChart<LogChart>({0, 0, 100, 200}, 100);
        chart->SetShowLegend(false);
        AddRun(*chart, 7, count, 100 * Second / count, now, 0);
        const auto lines = Paint(*chart);
        EXPECT_EQ(CountStarting(lines, "StrokeGeometry"), strokes) << count;
        EXPECT_EQ(CountStarting(lines, "FillGeometry"), fills) << count;
        project.StopPlaying();
    }
}

TEST_F(TrendChartTest, PaintOrderIsBodyCurvesGridLegendScrollBar)
{
    auto chart = AddPlayingChart<LogChart>({0, 0, 400, 200}, 10);
    AddRun(*chart, 7, 21, Second, now, 10);
    const auto lines = Paint(*chart);
    std::vector<std::string> kinds;
    // Reduces the recording to its sequence of kinds: queries for dirty areas are skipped, and
    // neighbouring calls of one kind count once.
    for (const std::string& line : lines) {
        const std::string kind = line.substr(0, line.find(' '));
        if (kind == "IsRectDirty")
            continue;
        if (kinds.empty() || kinds.back() != kind)
            kinds.push_back(kind);
    }
    ASSERT_GE(kinds.size(), 6u);
    EXPECT_EQ(kinds[0], "FillRectangle");
    EXPECT_EQ(kinds[1], "DrawRectangle");
    // The chart's clip and the curve's own clip open one after the other and so appear here as one
    // entry.
    EXPECT_EQ(kinds[2], "PushClipRect");
    EXPECT_EQ(kinds[3], "StrokeGeometry");
    // The curve's own clip to the plot closes first; the chart's closes after the time grid.
    const auto lastPop = std::find(kinds.rbegin(), kinds.rend(), "PopClip");
    ASSERT_NE(lastPop, kinds.rend());
    // The base of a reverse iterator points one past its element, so one step back gives a forward
    // iterator to the same PopClip, whose neighbours can then be read.
    const auto pop = std::prev(lastPop.base());
    EXPECT_EQ(*(pop - 1), "DrawLine"); // the time grid is last under the clip
    EXPECT_EQ(*(pop + 1), "DrawRectangle"); // the legend's frame follows
}

TEST_F(TrendChartTest, LogChartWaitsForInstantsOnlyWhenToldToUseStartAndEnd)
{
    for (const bool useStartEnd : {true, false}) {
        auto chart = AddPlayingChart<LogChart>({0, 0, 400, 200}, 10);
        chart->SetUseStartEnd(useStartEnd);
        // Undoes the instants that AddPlayingChart set, which leaves the chart without a start and
        // an end.
        chart->SetStartEndInstants(0, 0);
        AddRun(*chart, 7, 21, Second, now, 10);
        const auto lines = Paint(*chart);
        // Without start and end the chart shows its last DurationShown seconds up to now.
        EXPECT_EQ(CountStarting(lines, "StrokeGeometry"), useStartEnd ? 0u : 1u) << useStartEnd;
        // The time grid's lines are recognised by their width of 0.5 in the recorded text.
        const bool grid = std::any_of(lines.begin(), lines.end(),
                                      [](const std::string& line) { return line.find("w=0.5") != std::string::npos; });
        EXPECT_EQ(grid, !useStartEnd) << useStartEnd;
        project.StopPlaying();
    }
}

TEST_F(TrendChartTest, ChannelHistoryFollowsTheCollectorsWhilePlaying)
{
    // The collector's clock (ns) runs 3 s ahead of its newest sample; the chart's is the wall clock.
    constexpr int64_t Ns = 1000000000;
    // The clock function below refers to this variable. The source counts nanoseconds while the
    // chart counts ticks, so times have to be converted by their distance from each side's now.
    int64_t sourceNow = 500 * Ns;
    auto chart = AddPlayingChart<LogChart>({0, 0, 400, 200}, 10);
    chart->SetSourceClock([&] { return sourceNow; });
    chart->AddChannelFromText(7, false, false);
    const RefCountedPtr<Drawing::Windows::IChannelValueLogHistory> history = chart->GetChannelHistory(7);
    auto& source = live[7].samples;
    // Values 0 to 19 lie 22 to 3 s before the source's now. Only 12 to 19, from 10 to 3 s back,
    // are within the span, which gives the 8 samples expected below.
    for (int k = 0; k < 20; ++k)
        source.push_back({sourceNow - (22 - k) * Ns, static_cast<float>(k)});

    chart->OnAnimationTick();
    // What lies beyond the 10 s span goes, but for the one sample that starts the curve left of the window.
    const auto& samples = history->GetSamples();
    ASSERT_EQ(samples.size(), 8u);
    EXPECT_EQ(samples.front().time, now - 10 * Second);
    EXPECT_EQ(samples.front().value, 12.0f);
    EXPECT_EQ(samples.back().time, now - 3 * Second);
    EXPECT_EQ(samples.back().value, 19.0f);
    EXPECT_EQ(CountStarting(Paint(*chart), "StrokeGeometry"), 1u);

    // Each tick copies only what came since; a source clock behind the newest copy keeps the order.
    chart->OnAnimationTick();
    // Nothing new has come, so copying again must not double any sample.
    EXPECT_EQ(samples.size(), 8u);
    source.push_back({sourceNow - 2 * Ns, 20});
    // This sample lies 5 s after the source's own now and accordingly lands 5 s after the chart's
    // now, still behind the others in order.
    source.push_back({sourceNow + 5 * Ns, 21});
    chart->OnAnimationTick();
    ASSERT_EQ(samples.size(), 10u);
    EXPECT_EQ(samples[8].time, now - 2 * Second);
    EXPECT_EQ(samples[9].time, now + 5 * Second);

    // Stopped, the history keeps its samples and follows nothing; playing again, it takes up what came.
    project.StopPlaying();
    // Arrives while nothing plays, so the tick below must leave the history at 10 samples.
    source.push_back({sourceNow + 6 * Ns, 22});
    chart->OnAnimationTick();
    EXPECT_EQ(samples.size(), 10u);
    project.StartPlaying();
    // The channel is added anew after the restart. It goes on with the same history, as the 11
    // samples show: the 10 kept ones and the one that came meanwhile.
    chart->AddChannelFromText(7, false, false);
    chart->OnAnimationTick();
    ASSERT_EQ(samples.size(), 11u);
    EXPECT_EQ(samples.back().value, 22.0f);
}

// Counts the uses of each symbol name; values are written by the test.
class CountingSymbols : public Drawing::Windows::ISymbolCollector {
public:
    // Answers with the symbol last written, or null for a name not written yet.
    RefCountedPtr<Drawing::ISymbol> GetSymbol(const Drawing::StringBuffer& name) override
    {
        const auto it = written.find(std::u16string(name.View()));
        return it != written.end() ? it->second : RefCountedPtr<Drawing::ISymbol>();
    }
    void RegisterBinding(Drawing::Object*, Drawing::Windows::ISymbolBinding* binding) override
    {
        // The first use creates the entry at 0 and then counts it. Entries are not erased when the
        // count falls back to 0, so an empty map means that nothing was ever registered.
        ++uses[Name(binding)];
    }
    void UnregisterBinding(Drawing::Object*, Drawing::Windows::ISymbolBinding* binding) override
    {
        --uses[Name(binding)];
    }
    RefCountedPtr<Drawing::ISymbol> LookUpSymbol(const Drawing::StringBuffer&) override { return {}; }
    void GetSymbolsForBinding(std::vector<RefCountedPtr<Drawing::ISymbol>>&, Drawing::Binding*) override {}

    void Write(const char16_t* name, const char16_t* text)
    {
        // Each write makes a new symbol, so one handed out earlier keeps its old value.
        const RefCountedPtr<Drawing::ISymbol> symbol =
            Drawing::Windows::CreateSymbol(Drawing::StringBuffer(name), 4);
        symbol->SetValueFromText(text);
        // Stored before the event is raised, so a listener that asks GetSymbol during the event
        // already gets the new value.
        written[name] = symbol;
        Drawing::RaiseEvent<AfterWriteToSymbolEvent>(this, this, symbol.Get());
    }

    std::map<std::u16string, int> uses;
    // The symbol of each name as last written: what the collector holds.
    std::map<std::u16string, RefCountedPtr<Drawing::ISymbol>> written;

private:
    static std::u16string Name(Drawing::Windows::ISymbolBinding* binding)
    {
        return std::u16string(binding->GetNamePropertyDescriptor()->GetValue(nullptr).View());
    }
};

TEST_F(TrendChartTest, SymbolRunTakesTheCollectorsValuesWhilePlaying)
{
    CountingSymbols symbols;
    host.symbolManager = &symbols;
    auto chart = AddChart<LogChart>({0, 0, 400, 200});
    chart->SetClock([this] { return now; });
    chart->SetDurationShown(10);
    auto run = Drawing::MakeRefCounted<Drawing::Windows::TrendChartSymbolRun>();
    run->SetSymbolName(Drawing::StringBuffer(u"P01.PumpSpeed"));
    // The run goes in before playing starts, and at that point no use may be registered yet.
    chart->InsertSymbolRun(0, run.Get());
    EXPECT_TRUE(symbols.uses.empty());

    // Playing, the run's symbol is kept collected once and each value lands at the chart's now.
    project.StartPlaying();
    EXPECT_EQ(symbols.uses[u"P01.PumpSpeed"], 1);
    const RefCountedPtr<Drawing::Windows::IChannelValueLogHistory> history =
        chart->GetSymbolHistory(Drawing::StringBuffer(u"P01.PumpSpeed"));
    // Asking for the history shares the use the run already has and does not add a second one.
    EXPECT_EQ(symbols.uses[u"P01.PumpSpeed"], 1);
    const auto& samples = history->GetSamples();
    symbols.Write(u"P01.PumpSpeed", u"1450");
    now += 3 * Second;
    symbols.Write(u"P01.PumpSpeed", u"1460");
    // Another symbol's values and the no-value text are left out.
    symbols.Write(u"P02.PumpSpeed", u"900");
    symbols.Write(u"P01.PumpSpeed", u"----");
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0].time, Now);
    EXPECT_EQ(samples[0].value, 1450.0f);
    EXPECT_EQ(samples[1].time, Now + 3 * Second);
    EXPECT_EQ(samples[1].value, 1460.0f);

    // Beyond the 10 s span only the sample that starts the curve left of the window stays.
    now += 20 * Second;
    // Now is 23 s after the start and the window begins at 13 s. The samples at 0 and 3 s both lie
    // left of it, and only the later one, 1460, is needed to begin the curve.
    symbols.Write(u"P01.PumpSpeed", u"1470");
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0].value, 1460.0f);
    EXPECT_EQ(samples[1].time, now);
    EXPECT_EQ(samples[1].value, 1470.0f);
    // A steady value is taken again once a second from what the collector holds.
    chart->OnAnimationTick();
    // No second has passed since the last value, so this tick adds nothing; after one more second
    // the held 1470 is taken again, although nobody wrote it.
    EXPECT_EQ(samples.size(), 2u);
    now += Second;
    chart->OnAnimationTick();
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_EQ(samples[2].time, now);
    EXPECT_EQ(samples[2].value, 1470.0f);
    EXPECT_EQ(CountStarting(Paint(*chart), "StrokeGeometry"), 1u);

    // Stopped, the use is given back and later values are not taken.
    project.StopPlaying();
    EXPECT_EQ(symbols.uses[u"P01.PumpSpeed"], 0);
    symbols.Write(u"P01.PumpSpeed", u"1480");
    now += Second;
    chart->OnAnimationTick();
    EXPECT_EQ(samples.size(), 3u);
    // The collector is local to this test while the host belongs to the fixture, so the host must
    // not keep its address.
    host.symbolManager = nullptr;
}

TEST_F(TrendChartTest, GroupChartShowsARunPerChannelOfItsGroup)
{
    const auto server = std::make_unique<Drawing::Windows::IoServerSimulator>(TestSupport::ReadScenario(
        "channel 11 tag=A1 group=1\nchannel 31 tag=C1 group=3\nchannel 32 tag=C2 group=3\n"
        "channel 33 tag=C3 group=3\n"));
    host.ioServer = server.get();
    struct Case {
        uint32_t group;
        std::vector<uint32_t> channels;
    };
    // Group 0 and group 7 have no channels in the scenario and must give an empty chart, not an
    // error.
    const Case cases[] = {{3, {31, 32, 33}}, {1, {11}}, {0, {}}, {7, {}}};
    const auto channelsOf = [](const GroupChart& chart) {
        std::vector<uint32_t> channels;
        for (uint32_t i = 0; i < chart.GetRunsSize(); ++i)
            channels.push_back(static_cast<const TrendChartChannelRun*>(chart.GetRun(i))->GetChannelNumber());
        return channels;
    };
    for (const Case& c : cases) {
        auto chart = AddChart<GroupChart>({0, 0, 400, 200});
        chart->SetClock([this] { return now; });
        chart->SetGroupNumber(c.group);
        project.StartPlaying();
        EXPECT_EQ(channelsOf(*chart), c.channels) << c.group;
        // The colours follow the index of the run, starting over with each chart, and do not
        // depend on the channel number.
        for (uint32_t i = 0; i < chart->GetRunsSize(); ++i)
            EXPECT_EQ(chart->GetRun(i)->GetLineColor(),
                      Drawing::Element::GetPredefinedColorId(Drawing::Windows::TrendLineColorName(i)))
                << c.group;
        // Another group while playing: its runs replace the old ones.
        chart->SetGroupNumber(1);
        EXPECT_EQ(channelsOf(*chart), std::vector<uint32_t>{11}) << c.group;
        project.StopPlaying();
        // Runs that came from the group last only as long as playing does.
        EXPECT_EQ(chart->GetRunsSize(), 0u) << c.group;
    }
    // The server ends with this test, so the host lets go of it first.
    host.ioServer = nullptr;
}

TEST_F(TrendChartTest, GroupChartAsksAgainEachSecondUntilTheServerAnswers)
{
    const auto server = std::make_unique<Drawing::Windows::IoServerSimulator>(
        TestSupport::ReadScenario("channel 31 tag=C1 group=3\n"));
    auto chart = AddChart<GroupChart>({0, 0, 400, 200});
    chart->SetClock([this] { return now; });
    chart->SetGroupNumber(3);
    project.StartPlaying();
    // Playing started without a server: the chart stays empty, and this first attempt starts the
    // second that must pass before the next.
    EXPECT_EQ(chart->GetRunsSize(), 0u);
    host.ioServer = server.get();
    now += Second / 2;
    chart->OnAnimationTick();
    EXPECT_EQ(chart->GetRunsSize(), 0u) << "asked again before the second is out";
    // Together with the half second before, a full second is now over and the chart asks again.
    now += Second / 2;
    chart->OnAnimationTick();
    EXPECT_EQ(chart->GetRunsSize(), 1u);
    chart->OnAnimationTick();
    EXPECT_EQ(chart->GetRunsSize(), 1u) << "a group's runs are added once";
    project.StopPlaying();
    host.ioServer = nullptr;
}

TEST_F(TrendChartTest, LogChartGivesTwelveLineColoursInRotation)
{
    auto chart = AddPlayingChart<LogChart>({0, 0, 400, 200});
    for (uint32_t i = 0; i < 12; ++i)
        chart->AddChannelFromClick(100 + i, false, 100, false, false, -100);
    for (uint32_t i = 0; i < 12; ++i) {
        wchar_t name[32];
        // Colour names count from 01 and runs from 0, so run 0 has ColorTrendLine01 and run 11 has
        // ColorTrendLine12.
        swprintf(name, 32, L"ColorTrendLine%02u", i + 1);
        const std::u16string wanted(name, name + wcslen(name));
        EXPECT_EQ(chart->GetRun(i)->GetLineColor(), Drawing::Element::GetPredefinedColorId(wanted)) << i;
    }
    try {
        // All 12 places are taken by channels 100 to 111, so one more is refused with an exception
        // that carries the text for the user.
        chart->AddChannelFromClick(200, false, 100, false, false, -100);
        FAIL() << "a 13th channel was taken";
    } catch (const Drawing::Exception& e) {
        EXPECT_EQ(std::u16string(e.GetMessage().View()), u"The number of channels can not exceed 12 !");
    }
    // Removing channel 100 frees the first colour and moves the other runs down by one. The new
    // run sits at index 11 but gets colour 01, because colour 12 still belongs to channel 111:
    // colours go by what is free, not by index.
    chart->RemoveChannel(100);
    chart->AddChannelFromClick(201, false, 100, false, false, -100);
    EXPECT_EQ(chart->GetRun(11)->GetLineColor(), Drawing::Element::GetPredefinedColorId(u"ColorTrendLine01"));
}

TEST_F(TrendChartTest, BottomIsSetBeforeTopSoAnInvertedPairKeepsTheTop)
{
    auto chart = AddPlayingChart<LogChart>({0, 0, 400, 200});
    // Asks for a top of 50 and a bottom of 60. The bottom is taken first, and a top of 50 below it
    // is then not accepted, so the top keeps its earlier 100.
    chart->AddChannelFromClick(5, false, 50, false, false, 60);
    EXPECT_EQ(chart->GetRun(0)->GetTopValue(), 100);
    EXPECT_EQ(chart->GetRun(0)->GetBottomValue(), 60);
}

TEST_F(TrendChartTest, FileWithThirteenRunsKeepsTwelveAndWarnsOnce)
{
    auto chart = AddChart<LogChart>({0, 0, 400, 200});
    Drawing::PropertyDescriptor* pd = chart->GetPropertyDescriptor(u"Runs");
    ASSERT_NE(pd, nullptr);
    auto* runs = pd->AsObjectCollectionPD();
    // Inserting through the descriptor does not throw as adding by click does: the 13th run is
    // left out and the user gets a single notice.
    for (uint32_t i = 0; i < 13; ++i) {
        auto run = Drawing::MakeRefCounted<TrendChartChannelRun>();
        runs->Insert(chart.Get(), i, run.Get());
    }
    EXPECT_EQ(chart->GetRunCount(), 12u);
    ASSERT_EQ(host.library.notices.size(), 1u);
    EXPECT_EQ(host.library.notices[0], u"warning Maximum Runs reached|The number of runs cannot exceed 12 !");
}

TEST_F(TrendChartTest, CloseBoxRemovesExactlyItsRun)
{
    auto chart = AddPlayingChart<LogChart>({0, 0, 400, 200});
    chart->AddChannelFromClick(1, false, 100, false, false, -100);
    chart->AddChannelFromClick(2, false, 100, false, false, -100);
    chart->AddChannelFromClick(3, false, 100, false, false, -100);
    // Painted before the boxes are read, so they belong to the three runs as shown.
    Paint(*chart);
    Drawing::Windows::TrendChartRunBase* second = chart->GetRun(1);
    const auto it = chart->GetCloseBoxes().find(second);
    ASSERT_NE(it, chart->GetCloseBoxes().end());
    RefCountedPtr<Drawing::Element> capture;
    // One pixel inside the box's corner, so the click hits this box and no other.
    chart->OnMouseButtonDown(&window, true, it->second.x + 1, it->second.y + 1, capture);
    ASSERT_EQ(chart->GetRunsSize(), 2u);
    EXPECT_EQ(static_cast<TrendChartChannelRun*>(chart->GetRun(0))->GetChannelNumber(), 1u);
    // Channel 3 has moved up to index 1, which shows that neither neighbour was removed in place
    // of channel 2.
    EXPECT_EQ(static_cast<TrendChartChannelRun*>(chart->GetRun(1))->GetChannelNumber(), 3u);
    EXPECT_TRUE(chart->IsCursorActive());
}

TEST_F(TrendChartTest, PlayModeRunsNameCarriesTheCurrentTime)
{
    // Set before the chart is created, so the name carries this time whether it is made at once or
    // on request.
    host.currentTime = 1234567;
    auto chart = AddChart<LogChart>({0, 0, 100, 100});
    EXPECT_EQ(std::u16string(chart->GetPlayModeRunsName().View()), u"LogChart_1234567");
}

TEST_F(TrendChartTest, GroupChartFileTrendingNeedsStartEndWithoutMemory)
{
    auto chart = AddChart<GroupChart>({0, 0, 100, 100});
    // Of the combinations tried, only start and end in use with memory trending off makes it file
    // trending.
    for (const auto& [useStartEnd, memory, file] :
         {std::tuple{true, false, true}, std::tuple{true, true, false}, std::tuple{false, false, false}}) {
        chart->SetUseStartEnd(useStartEnd);
        chart->SetShowMemoryTrending(memory);
        EXPECT_EQ(chart->IsFileTrending(), file);
    }
    chart->SetUseStartEnd(false);
    // While start and end are not in use the date is not taken and stays 0.
    chart->SetStartDate(20230101);
    EXPECT_EQ(chart->GetStartDate(), 0u);
}

TEST_F(TrendChartTest, AFileTrendingDateUnsetsItsEndsInstantAndATimeOnlyOnceADateIsSet)
{
    struct Case {
        const char* name;
        // The setter under test, called through a member pointer so that one loop covers dates and
        // times.
        void (LogChart::*set)(uint32_t);
        uint32_t value;
        bool startUnset;
        bool endUnset;
    };
    // Each case starts with a new chart whose dates are 0. That is why a start date of 0 counts as
    // unchanged and leaves the instants alone, and why a time without its date has no effect.
    const Case cases[] = {
        {"start date", &LogChart::SetStartDate, 20230101, true, false},
        {"end date", &LogChart::SetEndDate, 20230102, false, true},
        {"start time without a start date", &LogChart::SetStartTime, 120000, false, false},
        {"end time without an end date", &LogChart::SetEndTime, 120000, false, false},
        {"the same start date again", &LogChart::SetStartDate, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto chart = AddChart<LogChart>({0, 0, 100, 100});
        chart->SetStartEndInstants(5, 9);
        ((*chart).*c.set)(c.value);
        EXPECT_EQ(chart->GetStartInstant(), c.startUnset ? 0 : 5);
        EXPECT_EQ(chart->GetEndInstant(), c.endUnset ? 0 : 9);
    }
    auto dated = AddChart<LogChart>({0, 0, 100, 100});
    dated->SetStartDate(20230101);
    dated->SetEndDate(20230102);
    // Set after the dates, since setting a date would unset them again. With both dates present,
    // each time now unsets the instant of its own end only.
    dated->SetStartEndInstants(5, 9);
    dated->SetStartTime(120000);
    EXPECT_EQ(dated->GetStartInstant(), 0);
    EXPECT_EQ(dated->GetEndInstant(), 9);
    dated->SetEndTime(130000);
    EXPECT_EQ(dated->GetEndInstant(), 0);
}

TEST_F(TrendChartTest, BorderLineColorIsTheFormerNameOfBorderColor)
{
    auto chart = AddChart<GroupChart>({0, 0, 100, 100});
    // Both names lead to the very same descriptor, so a value set under the former name is the
    // border colour itself and not a copy.
    EXPECT_EQ(chart->GetPropertyDescriptor(u"BorderLineColor"), chart->GetPropertyDescriptor(u"BorderColor"));
    // The registered name TrendChart stands for GroupChart, not for a type of its own.
    EXPECT_EQ(Drawing::Type::FindByName(u"TrendChart"), &GroupChart::StaticType);
    EXPECT_EQ(Drawing::Type::FindByName(u"LogChart"), &LogChart::StaticType);
}

// ---- Mended faults ----

TEST_F(TrendChartTest, UnknownPlayWindowIsIgnored)
{
    auto chart = AddPlayingChart<LogChart>({0, 0, 400, 200});
    // A window the chart has no state for. Each entry point that takes a window has to cope with
    // the failed search for it, including both a reset and an edge zoom.
    TestSupport::RecordingPlayWindow other("other");
    RefCountedPtr<Drawing::Element> capture;
    EXPECT_NO_THROW(chart->OnMouseButtonDown(&other, true, 100, 190, capture));
    EXPECT_NO_THROW(chart->OnMouseMove(&other, true, 100, 190));
    EXPECT_NO_THROW(chart->OnMouseWheel(&other, true, 100, 50, 120));
    EXPECT_NO_THROW(chart->Zoom(&other, 0));
    EXPECT_NO_THROW(chart->Zoom(&other, 3));
    EXPECT_NO_THROW(Paint(*chart, &other));
}

TEST_F(TrendChartTest, ChartNarrowerThanItsAxisColumnsPaintsAndTicks)
{
    // Two runs are added to charts with little or no width to share out. Width 0 is the extreme,
    // where nothing can be scaled by the width, so ticking, painting and the wheel are each tried.
    for (float width : {0.0f, 1.0f, 20.0f}) {
        auto chart = AddPlayingChart<LogChart>({0, 0, width, 200}, 10);
        chart->AddChannelFromClick(1, false, 100, false, true, -100);
        chart->AddChannelFromClick(2, false, 100, false, true, -100);
        EXPECT_NO_THROW(chart->OnAnimationTick()) << width;
        EXPECT_NO_THROW(Paint(*chart)) << width;
        EXPECT_NO_THROW(chart->OnMouseWheel(&window, true, 0, 50, 120)) << width;
        project.StopPlaying();
    }
}

TEST_F(TrendChartTest, AxisLabelsOfARangeBelowFloatPrecisionEnd)
{
    auto chart = AddPlayingChart<LogChart>({0, 0, 400, 200}, 10);
    // Near 100000000 neighbouring floats are 8 apart, so adding a step of 1 gives the same number
    // again. A loop that advances by adding the step would never reach the top, and the number of
    // labels therefore has a limit.
    chart->AddChannelFromClick(1, false, 100000010.0f, false, true, 100000000.0f);
    // Set once more now that the top is raised, because adding the channel applies the bottom
    // while the old top still holds.
    chart->GetRun(0)->SetBottomValue(100000000.0f);
    const auto lines = Paint(*chart);
    // The extra 50 leaves room for texts that are not labels of the axis.
    EXPECT_LE(CountStarting(lines, "DrawTextLayout"), static_cast<size_t>(Drawing::Windows::ChartPainting::MaxAxisLabels + 50));
    const auto labels = Drawing::Windows::ChartPainting::AxisLabelValues(100000000.0f, 100000010.0f, 1.0f);
    EXPECT_LE(labels.size(), static_cast<size_t>(Drawing::Windows::ChartPainting::MaxAxisLabels));
    // An empty range and a range that is not a number both give no labels at all.
    EXPECT_TRUE(Drawing::Windows::ChartPainting::AxisLabelValues(5, 5, 0).empty());
    EXPECT_TRUE(Drawing::Windows::ChartPainting::AxisLabelValues(NAN, NAN, 0).empty());
}

TEST_F(TrendChartTest, MovingChartKeepsThePointsARebuildWouldMake)
{
    // One sample per 10 ms frame for far longer than the 2 s window: the points shift, grow at the right and
    // leave at the left frame by frame; the values and their order must be those of a fresh build.
    auto chart = AddPlayingChart<LogChart>({0, 0, 400, 200}, 2);
    // The samples lie half a frame off the window's edges.
    RefCountedPtr<TrendChartChannelRun> run = AddRun(*chart, 7, 300, Second / 100, now - Second / 200, 0);
    auto* history = static_cast<TrendChart::LogValueHistory*>(chart->GetChannelHistory(7).Get());
    chart->OnAnimationTick();
    Paint(*chart);
    for (int frame = 0; frame < 600; ++frame) {
        // A frame is 10 ms, so 600 frames cover 6 s, three times the window: every point of the
        // first paint has left by the end.
        now += Second / 100;
        // Changing values make a point that is shifted wrongly or dropped too early show up in the
        // comparison.
        history->GetSamplesForWriting().push_back({now - Second / 200, static_cast<float>(frame % 37)});
        chart->OnAnimationTick();
        Paint(*chart);
    }
    // Copied, because the rebuild below refills the run's own points.
    const std::vector<Drawing::PointF> moved(run->GetPoints().begin(), run->GetPoints().end());
    run->MarkForRebuild();
    Paint(*chart);
    const auto& rebuilt = run->GetPoints();
    ASSERT_EQ(moved.size(), rebuilt.size());
    // At 10 ms a sample the 2 s window holds about 200 points, so this rules out that two nearly
    // empty lists are compared.
    ASSERT_GT(moved.size(), 150u);
    // The first point sits on the edge, moved there along its segment.
    for (size_t i = 1; i < moved.size(); ++i) {
        // The height of a point does not change while it moves and must match exactly; x is
        // shifted frame by frame and may differ by rounding.
        EXPECT_EQ(moved[i].y, rebuilt[i].y) << i;
        EXPECT_NEAR(moved[i].x, rebuilt[i].x, 0.05f) << i;
    }
}

TEST_F(TrendChartTest, BottomLineOfBurstsApartRunsThroughThePointsOfBoth)
{
    // A 100-wide plot over 100 s: bursts of six samples within a pixel, 5 s apart. Each column's lowest point
    // lies 5 px from the previous one's, so the bottom line joins the other points of both columns.
    auto chart = AddPlayingChart<LogChart>({0, 0, 100, 200}, 100);
    chart->SetShowLegend(false);
    chart->AddChannelFromText(7, false, false);
    auto* history = static_cast<TrendChart::LogValueHistory*>(chart->GetChannelHistory(7).Get());
    // 19 bursts of 6 make 114 samples, more than the 100 columns of the plot, so the curve is
    // drawn by columns. The first burst lies 90 s back and is still inside the window.
    constexpr int Bursts = 19;
    // Within a burst the values rise from 0 to 50 a millisecond apart. The whole burst spans 5 ms,
    // or 0.005 pixels, and its lowest point is the first.
    for (int b = 0; b < Bursts; ++b)
        for (int k = 0; k < 6; ++k)
            history->GetSamplesForWriting().push_back(
                {now - (Bursts - 1 - b) * 5 * Second - (5 - k) * Second / 1000, static_cast<float>(k * 10)});
    const auto lines = Paint(*chart);
    std::vector<std::string> strokes;
    for (const std::string& line : lines)
        if (line.rfind("StrokeGeometry", 0) == 0)
            strokes.push_back(line);
    // The bottom line is the second stroke, so at least two are needed before it is read.
    ASSERT_GE(strokes.size(), 2u);
    size_t joins = 0;
    // Each " L(" in the recorded text is one line segment; searching on from at + 1 finds the
    // next.
    for (size_t at = strokes[1].find(" L("); at != std::string::npos; at = strokes[1].find(" L(", at + 1))
        ++joins;
    // Every column after the first adds the five other points of the previous column and its own five.
    EXPECT_EQ(joins, static_cast<size_t>((Bursts - 1) * 10));
}

} // namespace
