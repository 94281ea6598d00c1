/*
 * Exercises the run chart through a host, a window and sample histories that the tests control.
 * The fixture hands the chart a clock that returns a member, and samples are placed relative to
 * that moment, so point counts and positions can be worked out exactly. Runs stored in the chart
 * are inserted before playing starts and outlast it, while runs added during play vanish when it
 * stops. Tests of drawing paint the chart and then examine either the points of its runs or the
 * recorded drawing calls.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "ChartFixture.h"
#include "DrawingD2D/WindowsElements/RunChart.h"
#include "DrawingLib/Type.h"
#include "TestValueHistory.h"

using Drawing::RefCountedPtr;
using Drawing::Windows::RunChart;
using Drawing::Windows::RunChartRun;

namespace {

constexpr int64_t kRunChartSecond = 1000000000; // ns
constexpr int64_t kRunChartNow = 5000 * kRunChartSecond;

class RunChartTest : public TestSupport::ChartFixture {
protected:
    RunChartTest()
    {
        // The chart gets its samples by asking the host for a channel, and this routes the request
        // to the histories that Fill writes to.
        host.valueHistories = [this](uint32_t channel, uint64_t spanMs) { return histories.Get(channel, spanMs); };
    }

    RefCountedPtr<RunChart> AddRunChart(const Drawing::Rect& r)
    {
        RefCountedPtr<RunChart> chart = AddChart<RunChart>(r);
        // The first clock reads the member now on each call, so a test can fix or move the time;
        // the second returns a constant.
        chart->SetClocks([this] { return now; }, [] { return int64_t{1700000000} * 10000000; });
        return chart;
    }
    RefCountedPtr<RunChart> AddPlayingRunChart(const Drawing::Rect& r)
    {
        // Playing starts here, so a test that needs stored runs uses AddRunChart, inserts them and
        // starts playing itself. One tick has already run when the chart is returned.
        RefCountedPtr<RunChart> chart = AddRunChart(r);
        project.StartPlaying();
        chart->OnAnimationTick();
        return chart;
    }
    // count samples a step apart, the last at last.
    void Fill(uint32_t channel, int count, int64_t step, int64_t last, float value = 0)
    {
        // Samples go in oldest first. With a count of 3, a step of 1 s and the last at 5000 s they
        // lie at 4998, 4999 and 5000 s. Repeated calls for a channel append to what it already
        // has.
        for (int k = 0; k < count; ++k)
            histories[channel].samples.push_back({last - (count - 1 - k) * step, value});
    }
    // The index counts only runs added while playing, in the order they were added, and is not
    // checked. The pointer is good only as long as the chart keeps the run.
    RunChartRun* PlayRun(RunChart& chart, size_t i) { return chart.GetPlayModeRuns()[i].Get(); }

    TestSupport::TestValueHistories histories;
    int64_t now = kRunChartNow;
};

TEST_F(RunChartTest, SettersClampTheirValues)
{
    auto chart = AddRunChart({0, 0, 400, 200});
    // Values below a limit are raised to it and not refused: durations to 2, the scroll bar size
    // to 0 and the sampling interval to 100.
    chart->SetDurationShown(0);
    EXPECT_EQ(chart->GetDurationShown(), 2u);
    chart->SetDurationShown(1);
    EXPECT_EQ(chart->GetDurationShown(), 2u);
    chart->SetDurationStored(1);
    EXPECT_EQ(chart->GetDurationStored(), 2u);
    chart->SetScrollBarSize(-5);
    EXPECT_EQ(chart->GetScrollBarSize(), 0.0f);
    auto run = Drawing::MakeRefCounted<RunChartRun>();
    run->SetSamplingInterval(50);
    EXPECT_EQ(run->GetSamplingInterval(), 100u);
}

TEST_F(RunChartTest, WheelAndZoomSpans)
{
    struct Case {
        const char* label;
        uint32_t operation;
        int repeat;
        int64_t span;
    };
    // One step in multiplies the span by 0.8, so 30 s becomes 24 s. Forty such steps would leave
    // about 4 ms, far below the limit of 2 s, so the span must stop there exactly.
    const Case cases[] = {
        {"one step in over 30 s gives 24 s", 3, 1, 24 * kRunChartSecond},
        {"zooming in stops at exactly 2 s", 3, 40, 2 * kRunChartSecond},
        {"zooming out never passes DurationStored", 4, 40, 300 * kRunChartSecond},
    };
    for (const Case& c : cases) {
        // Each case gets a new chart, since the span left by the zooming before it would spoil the
        // next result.
        auto chart = AddPlayingRunChart({0, 0, 400, 200});
        for (int i = 0; i < c.repeat; ++i)
            chart->Zoom(&window, c.operation);
        EXPECT_EQ(chart->GetScrollBar(&window)->GetVisibleSize(), c.span) << c.label;
        project.StopPlaying();
    }
}

TEST_F(RunChartTest, ZoomKeepsItsEdge)
{
    auto chart = AddPlayingRunChart({0, 0, 400, 200});
    const Drawing::ScrollBar* bar = chart->GetScrollBar(&window);
    const int64_t start = bar->GetPosition();
    chart->Zoom(&window, 1); // "Zoom Left In": the start stays
    EXPECT_EQ(bar->GetPosition(), start);
    chart->Zoom(&window, 0);
    chart->OnAnimationTick();
    chart->Zoom(&window, 5); // "Zoom Right In": the end stays at now
    // The right edge is the position plus the visible size. It must equal the maximum of the bar,
    // which is the present moment.
    EXPECT_EQ(bar->GetPosition() + bar->GetVisibleSize(), bar->GetMaximum());
    EXPECT_EQ(bar->GetMaximum(), now);
}

TEST_F(RunChartTest, FreshPointsStartWithThePrecedingSampleOnTheLeftEdge)
{
    auto chart = AddPlayingRunChart({0, 0, 400, 200});
    chart->AddChannelFromText(12, false, false);
    // The samples lie 0.5, 1.5 and so on up to 39.5 s before now. Thirty of them, to 29.5 s, fall
    // inside the window, and the one at 30.5 s is kept as well, which makes the 31 points. That
    // extra one is drawn on the left edge, so the curve does not begin with a gap.
    Fill(12, 40, kRunChartSecond, now - kRunChartSecond / 2, 10); // the window is 30 s
    Paint(*chart);
    const auto& points = PlayRun(*chart, 0)->GetPoints();
    ASSERT_EQ(points.size(), 31u);
    EXPECT_FLOAT_EQ(points.front().x, chart->GetStartSignalArea());
}

TEST_F(RunChartTest, AnglePlotWrapsIntoTheBoundRange)
{
    auto chart = AddPlayingRunChart({0, 0, 400, 200});
    chart->AddChannelFromText(12, false, false);
    RunChartRun* run = PlayRun(*chart, 0);
    // The first range, 0 to 360, gives the turn to wrap by, and the later one, -10 to 10, is what
    // is shown. 355 lies outside it, but 355 - 360 = -5 lies inside.
    run->SetTopValue(360); // the user's range first
    run->SetBottomValue(0);
    run->SetBottomValue(-10); // then the bound range
    run->SetTopValue(10);
    ASSERT_TRUE(run->GetPropertyDescriptor(u"AnglePlot")->AsValuePD()->SetValueFromText(run, u"True"));
    Fill(12, 3, kRunChartSecond, now, 355);
    Paint(*chart);
    ASSERT_FALSE(run->GetPoints().empty());
    const float top = chart->GetY() + 10;
    const float bottom = chart->GetPlotBottom();
    // -5 is 15 below the top value in a range of 20, so the point lies three quarters of the way
    // down the plot.
    const float expected = top + (10 - -5.0f) * (bottom - top) / 20;
    EXPECT_FLOAT_EQ(run->GetPoints().back().y, expected);

    // A later run whose first range is the narrow one keeps its own first values: nothing wraps, the value
    // is drawn at the chart's top edge.
    chart->AddChannelFromText(13, false, false);
    RunChartRun* narrow = PlayRun(*chart, 1);
    narrow->SetBottomValue(-10);
    narrow->SetTopValue(10);
    ASSERT_TRUE(narrow->GetPropertyDescriptor(u"AnglePlot")->AsValuePD()->SetValueFromText(narrow, u"True"));
    Fill(13, 3, kRunChartSecond, now, 355);
    chart->MarkRunsForRebuild();
    Paint(*chart);
    ASSERT_FALSE(narrow->GetPoints().empty());
    // The expected height is the top of the chart itself, not the top of the plot, which is 10
    // lower and was used for the wrapped value above.
    EXPECT_FLOAT_EQ(narrow->GetPoints().back().y, chart->GetY());
}

TEST_F(RunChartTest, AutoScaleWithoutPointsKeepsTheRange)
{
    auto chart = AddPlayingRunChart({0, 0, 400, 200});
    // 50 and -50 arrive as the top and bottom of the run. No samples are filled in, so scaling has
    // no values to work from and must leave both as they were.
    chart->AddChannelFromClick(12, false, 50, true, true, -50);
    Paint(*chart);
    EXPECT_EQ(PlayRun(*chart, 0)->GetTopValue(), 50);
    EXPECT_EQ(PlayRun(*chart, 0)->GetBottomValue(), -50);
}

TEST_F(RunChartTest, PlayModeRunsComeAndGo)
{
    auto chart = AddRunChart({0, 0, 400, 200});
    auto stored = Drawing::MakeRefCounted<RunChartRun>();
    stored->SetChannelNumber(7);
    stored->SetShowYAxisInterval(true);
    chart->InsertRun(0, stored.Get());
    project.StartPlaying();
    // Channel 7 belongs to a stored run, and removing a channel during play must not touch those,
    // so the count stays at 1.
    chart->RemoveChannel(7);
    EXPECT_EQ(chart->GetRunCount(), 1u);
    for (uint32_t i = 0; i < 13; ++i)
        chart->AddChannelFromClick(100 + i, false, 100, false, true, -100);
    // The thirteenth added run is back at the first line colour, so the colours repeat after
    // twelve and the stored run takes none of them.
    EXPECT_EQ(PlayRun(*chart, 12)->GetLineColor(), Drawing::Element::GetPredefinedColorId(u"ColorTrendLine01"));
    // One axis for the stored run and thirteen for the added ones; when play stops, only the
    // stored run's axis is left.
    EXPECT_EQ(chart->GetValueAxisCount(), 14);
    project.StopPlaying();
    EXPECT_TRUE(chart->GetPlayModeRuns().empty());
    EXPECT_EQ(chart->GetValueAxisCount(), 1);
}

TEST_F(RunChartTest, DurationStoredChangeWhilePlayingDropsPlayModeRuns)
{
    auto chart = AddPlayingRunChart({0, 0, 400, 200});
    chart->AddChannelFromText(3, false, false);
    // Runs added during play do not survive a change of the stored duration, so a caller that
    // wants them must add them again.
    chart->SetDurationStored(600);
    EXPECT_TRUE(chart->GetPlayModeRuns().empty());
}

TEST_F(RunChartTest, PressAlongTheTopUnderADebuggerFillsTheStoredRunsWithTestData)
{
    auto chart = AddRunChart({0, 0, 400, 200});
    chart->SetDurationStored(600);
    auto stored = Drawing::MakeRefCounted<RunChartRun>();
    stored->SetChannelNumber(7);
    stored->SetBottomValue(-20);
    stored->SetTopValue(50);
    chart->InsertRun(0, stored.Get());
    // The stored run is already in place when play starts, while channel 8 below is added during
    // play. The difference decides which of them is filled.
    project.StartPlaying();
    chart->OnAnimationTick();
    chart->AddChannelFromText(8, false, false);
    // The fills member is the running total after the press, not the number it adds: 0 without a
    // debugger, 0 below the strip at y 25, then 1 and 2.
    struct Press {
        bool debugger;
        float x, y;
        size_t fills;
    };
    // x is not tested; the top strip is 20 high.
    const Press presses[] = {{false, 100, 5, 0}, {true, 100, 25, 0}, {true, 100, 5, 1}, {true, 1000, 19, 2}};
    for (const Press& press : presses) {
        host.library.debuggerPresent = press.debugger;
        RefCountedPtr<Drawing::Element> capture;
        chart->OnMouseButtonDown(&window, true, press.x, press.y, capture);
        chart->OnMouseButtonUp(&window, true, press.x, press.y);
        // The at call throws for a channel that has no history, so this relies on the chart having
        // asked the host for channel 7 by now.
        EXPECT_EQ(histories.histories.at(7)->fills.size(), press.fills) << press.debugger << " " << press.x << " " << press.y;
    }
    ASSERT_FALSE(histories.histories.at(7)->fills.empty());
    // The stored duration of 600 s gives a length of 600000 ms, and the limits of the fill are the
    // bottom and top values of the run.
    const TestSupport::TestValueHistory::Fill& fill = histories.histories.at(7)->fills.back();
    EXPECT_EQ(fill.lengthMs, 600000u);
    EXPECT_EQ(fill.stepMs, 250u);
    EXPECT_EQ(fill.low, -20);
    EXPECT_EQ(fill.high, 50);
    // The run added during play gets no test data.
    EXPECT_TRUE(histories.histories.at(8)->fills.empty());
    // Not playing: nothing.
    RefCountedPtr<Drawing::Element> capture;
    chart->OnMouseButtonDown(&window, false, 100, 5, capture);
    EXPECT_EQ(histories.histories.at(7)->fills.size(), 2u);
    project.StopPlaying();
}

TEST_F(RunChartTest, LegendButtonRemovesExactlyItsRunOnce)
{
    auto chart = AddPlayingRunChart({0, 0, 400, 200});
    chart->AddChannelFromText(1, false, false);
    chart->AddChannelFromText(2, false, false);
    Paint(*chart);
    RunChartRun* first = PlayRun(*chart, 0);
    // The hit areas are looked up by run after a paint, so the Paint above has to come first.
    const auto it = chart->GetLegendHitAreas().find(first);
    ASSERT_NE(it, chart->GetLegendHitAreas().end());
    // A copy, because the press below removes the run, and the iterator may then point to an entry
    // that is gone.
    const Drawing::Rect box = it->second;
    RefCountedPtr<Drawing::Element> capture;
    chart->OnMouseButtonDown(&window, true, box.x + 1, box.y + 1, capture);
    ASSERT_EQ(chart->GetPlayModeRuns().size(), 1u);
    EXPECT_EQ(PlayRun(*chart, 0)->GetChannelNumber(), 2u);
    chart->OnMouseButtonUp(&window, true, box.x + 1, box.y + 1);
    // The same spot is pressed again without a paint in between. The button of the removed run
    // must no longer answer, nor may the press take the remaining run in its place.
    chart->OnMouseButtonDown(&window, true, box.x + 1, box.y + 1, capture);
    EXPECT_EQ(chart->GetPlayModeRuns().size(), 1u);
}

TEST_F(RunChartTest, PlainCurveUpToTheBudgetDecimatedAbove)
{
    for (const auto& [count, strokes] : {std::pair{100, 1u}, std::pair{101, 2u}}) {
        auto chart = AddPlayingRunChart({0, 0, 100, 200});
        chart->SetShowLegend(false);
        chart->AddChannelFromText(1, false, false);
        // The fixture's histories outlive the chart of the first round, so without this the second
        // count would come on top of the 100 samples already there.
        histories[1].samples.clear();
        // The step spreads the samples over the 30 s window. With 101 samples the oldest lies
        // about 29.7 s back, so all of them are in view and the count alone decides between one
        // stroke and two.
        Fill(1, count, 30 * kRunChartSecond / count, now, 0);
        const auto lines = Paint(*chart);
        EXPECT_EQ(CountStarting(lines, "StrokeGeometry"), strokes) << count;
        project.StopPlaying();
    }
}

TEST_F(RunChartTest, FilledRunsArePaintedBeneathUnfilledOnes)
{
    auto chart = AddPlayingRunChart({0, 0, 400, 200});
    chart->SetShowLegend(false);
    chart->AddChannelFromText(1, false, false);
    // The filled run is added second, so painting in the order of adding would put its fill on top
    // of the other curve. The test can therefore pass only if the chart reorders them.
    chart->AddChannelFromText(2, false, false);
    PlayRun(*chart, 1)->SetFillColor(Drawing::Element::GetPredefinedColorId(u"Background"));
    Fill(1, 31, kRunChartSecond, now, 10);
    Fill(2, 31, kRunChartSecond, now, 20);
    const auto lines = Paint(*chart);
    // The size of the list stands for not found, and the loop replaces it once, so each index ends
    // at the first call of its kind.
    size_t fill = lines.size();
    size_t stroke = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        // Searching backwards from position 0 can match only at the start, so this is a test for a
        // prefix.
        if (fill == lines.size() && lines[i].rfind("FillGeometry", 0) == 0)
            fill = i;
        if (stroke == lines.size() && lines[i].rfind("StrokeGeometry", 0) == 0)
            stroke = i;
    }
    ASSERT_LT(fill, lines.size());
    EXPECT_LT(fill, stroke);
}

TEST_F(RunChartTest, EditorPreviewDrawsEveryRunAsAWave)
{
    auto chart = AddRunChart({0, 0, 400, 200});
    // The runs have neither a channel nor samples and play has not started, yet each must give one
    // stroke for the editor to show.
    for (uint32_t i = 0; i < 3; ++i) {
        auto run = Drawing::MakeRefCounted<RunChartRun>();
        chart->InsertRun(i, run.Get());
    }
    const auto lines = Paint(*chart);
    EXPECT_EQ(CountStarting(lines, "StrokeGeometry"), 3u);
    EXPECT_EQ(CountStarting(lines, "PushClipRect"), 0u);
}

TEST_F(RunChartTest, LineColorAttributeSetsTheBorder)
{
    auto chart = AddRunChart({0, 0, 100, 100});
    // Both names must lead to the same descriptor object, so a drawing that says LineColor sets
    // the border colour and not a second property.
    EXPECT_EQ(chart->GetPropertyDescriptor(u"LineColor"), chart->GetPropertyDescriptor(u"BorderColor"));
    // Drawings use these registered names, which differ from the class names; changing them would
    // leave saved charts without a type.
    EXPECT_EQ(Drawing::Type::FindByName(u"Trending"), &RunChart::StaticType);
    EXPECT_EQ(Drawing::Type::FindByName(u"TrendingRun"), &RunChartRun::StaticType);
}

TEST_F(RunChartTest, UnknownPlayWindowAndNarrowChartAreHarmless)
{
    auto chart = AddPlayingRunChart({0, 0, 400, 200});
    chart->AddChannelFromClick(1, false, 100, false, true, -100);
    Fill(1, 31, kRunChartSecond, now, 10);
    // This window is not the one the chart has been playing in, so the chart may hold no scroll
    // bar for it. Each input and the paint must cope with that.
    TestSupport::RecordingPlayWindow other("other");
    RefCountedPtr<Drawing::Element> capture;
    EXPECT_NO_THROW(chart->OnMouseButtonDown(&other, true, 100, 195, capture));
    EXPECT_NO_THROW(chart->OnMouseWheel(&other, true, 100, 50, 120));
    EXPECT_NO_THROW(chart->Zoom(&other, 0));
    EXPECT_NO_THROW(Paint(*chart, &other));
    // Widths this small leave little or no room for the plot beside its margins, and zero leaves
    // none, so neither the tick nor the paint may depend on a positive width.
    for (float width : {0.0f, 1.0f, 10.0f}) {
        chart->SetSize(true, width, 200);
        EXPECT_NO_THROW(chart->OnAnimationTick()) << width;
        EXPECT_NO_THROW(Paint(*chart)) << width;
    }
}

} // namespace

namespace {

TEST_F(RunChartTest, BindingValueToAChannelSetsTheRunsChannel)
{
    auto run = Drawing::MakeRefCounted<RunChartRun>();
    auto binding = Drawing::MakeRefCounted<RunChartRun::TimestampedChannelValueBinding>();
    // The channel and the target have to be set before the insertion, since that is when the run
    // reads them.
    binding->SetChannelNumber(1201);
    binding->SetTargetPropertyName(Drawing::StringBuffer(u"Value"));
    // A binding of Value to a channel is not kept as a binding: the run takes over its channel
    // number, and the binding count stays at 0.
    run->InsertBinding(0, binding.Get());
    EXPECT_EQ(run->GetChannelNumber(), 1201u);
    EXPECT_EQ(run->GetBindingCount(), 0u);
    Drawing::StringBuffer name;
    // The binding is still held by the test after the run has declined to keep it, and its name is
    // made from its own channel and target.
    binding->GetDisplayName(name);
    EXPECT_EQ(std::u16string(name.View()), u"Ch 1201 Value");
}

} // namespace
