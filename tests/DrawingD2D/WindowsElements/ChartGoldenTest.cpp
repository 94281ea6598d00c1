// Each kind of chart in a typical state, painted offscreen with real text and compared with its reviewed golden
// in tests/fixtures/renderer (see GoldenImage.h): the run chart playing, in its preview and decimated, the log
// chart playing and decimated, and the group chart playing with its thumb held.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "ChartFixture.h"
#include "DrawingD2D/D2DTextLayout.h"
#include "DrawingD2D/WindowsElements/GroupChart.h"
#include "DrawingD2D/WindowsElements/LogChart.h"
#include "DrawingD2D/WindowsElements/RunChart.h"
#include "../GoldenImage.h"
#include "../RendererCanvas.h"
#include "TestValueHistory.h"

using Drawing::RefCountedPtr;
using Drawing::Windows::GroupChart;
using Drawing::Windows::LogChart;
using Drawing::Windows::RunChart;
using Drawing::Windows::RunChartRun;
using Drawing::Windows::TrendChart;
using Drawing::Windows::TrendChartChannelRun;
using Drawing::Windows::TrendChartSymbolRun;

// Named, not anonymous: the suite compiles its sources in batches.
namespace ChartGoldenCases {

constexpr int64_t RunSecond = 1000000000; // the run chart's steady clock, ns
constexpr int64_t LogSecond = 10000000;   // the trend charts' wall clock, ticks
// The newest samples lie exactly at RunNow and WallNow, and the charts' clocks return the same two
// constants, so a picture does not change with the moment the test runs.
constexpr int64_t RunNow = 5000 * RunSecond;
constexpr int64_t WallNow = 1700000000LL * LogSecond;
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
// The chart starts 10 in from the left and top of the 460 by 260 canvas in CompareWithGolden and
// ends 10 short of its right and bottom. Moving or resizing it changes every golden here, and the
// fixed points the tests press would fall elsewhere in the chart.
const Drawing::Rect ChartBounds{10, 10, 440, 240};

// A wave, a slow ramp and a square wave, with a second of no number in the middle of the square wave.
float Wave(int k, int perSecond) { return 50 + 40 * std::sin(static_cast<float>(k) / (3.0f * perSecond)); }
float Ramp(int k, int perSecond) { return 10 + static_cast<float>(k) / perSecond; }
// Whole-number division finds the second a sample belongs to: at 50 a second, k = 149 is in second
// 2 and gives 70, k = 150 is in second 3 and gives 30. Second 20 is NaN throughout, which is one
// sample (k = 20) at 1 a second and fifty (k = 1000 to 1049) at 50 a second.
float Square(int k, int perSecond)
{
    const int second = k / perSecond;
    if (second == 20)
        return NaN;
    return second % 6 < 3 ? 70.0f : 30.0f;
}

// Sets up the host and offers the steps the tests share. A playing test starts the project, adds
// its channels, fills their histories and ticks the chart before drawing it; the preview test does
// none of this.
class ChartGoldenTest : public TestSupport::ChartFixture {
protected:
    ChartGoldenTest()
    {
        host.library.localTimeOffsetSeconds = 3600;
        host.textLayouts = [](const char16_t* text, int32_t length, const Drawing::Font& font, float maxWidth,
                              bool multiLine) {
            return Drawing::Windows::CreateD2DTextLayout(text, length, font, maxWidth, multiLine);
        };
        // The channel is looked up in histories when the chart asks, so samples that FillRun adds
        // after the chart was set up are still found.
        host.valueHistories = [this](uint32_t channel, uint64_t spanMs) { return histories.Get(channel, spanMs); };
        TestSupport::EnsureQtApplication();
    }

    static Drawing::ColorId Color(const char16_t* name) { return Drawing::Element::GetPredefinedColorId(name); }

    // count samples perSecond a second, the newest at now; values by index.
    template <typename Value>
    void FillRun(uint32_t channel, int count, int perSecond, Value value)
    {
        // Samples go in oldest first. With 41 at 1 a second, k = 0 lies 40 s before RunNow and k =
        // 40 on it. The multiplication comes before the division, so 50 a second gives exact steps
        // of 20,000,000 ns; dividing first would round every time to a whole second.
        for (int k = 0; k < count; ++k)
            histories[channel].samples.push_back(
                {RunNow - static_cast<int64_t>(count - 1 - k) * RunSecond / perSecond, value(k, perSecond)});
    }
    template <typename Value>
    static void FillLog(Drawing::Windows::IChannelValueLogHistory* history, int count, int perSecond, Value value)
    {
        // The cast is unchecked, so the history must really be a TrendChart::LogValueHistory; the
        // tests pass in only what the chart itself returns.
        auto& samples = static_cast<TrendChart::LogValueHistory*>(history)->GetSamplesForWriting();
        for (int k = 0; k < count; ++k)
            samples.push_back(
                {WallNow - static_cast<int64_t>(count - 1 - k) * LogSecond / perSecond, value(k, perSecond)});
    }

    RefCountedPtr<RunChart> AddRunChart()
    {
        RefCountedPtr<RunChart> chart = AddChart<RunChart>(ChartBounds);
        // The first clock is the steady one that FillRun dates its samples by, in ns; the second
        // is the wall clock, in ticks. Swapping them would put the samples far outside the time
        // shown.
        chart->SetClocks([] { return RunNow; }, [] { return WallNow; });
        // The tests fill 41 samples at 1 a second or 2001 at 50 a second, and both span exactly
        // these 40 seconds.
        chart->SetDurationShown(40);
        return chart;
    }
    template <typename T>
    RefCountedPtr<T> AddTrendChart()
    {
        RefCountedPtr<T> chart = AddChart<T>(ChartBounds);
        // One clock is enough here: the wall clock in ticks, by which FillLog dates its samples.
        chart->SetClock([] { return WallNow; });
        chart->SetDurationShown(40);
        return chart;
    }

    // No button release follows, so the chart is still pressed when it is painted. The capture is
    // dropped on return.
    void Press(Drawing::Element& chart, float x, float y)
    {
        RefCountedPtr<Drawing::Element> capture;
        chart.OnMouseButtonDown(&window, true, x, y, capture);
    }

    // Draws the chart once in the state the test left it in, so whatever the picture should show
    // must be set up before this call.
    void CompareWithGolden(const char* name, Drawing::Element& chart)
    {
        TestSupport::RendererCanvas canvas(460, 260);
        chart.Draw(&canvas.Renderer(), Context());
        TestSupport::CompareImageWithGolden(name, canvas.Finish());
    }

    TestSupport::TestValueHistories histories;
};

TEST_F(ChartGoldenTest, RunChartPlayingWithAxesLegendGridAndReadout)
{
    RefCountedPtr<RunChart> chart = AddRunChart();
    project.StartPlaying();
    chart->OnAnimationTick();
    chart->AddChannelFromClick(7, false, 100, false, true, 0);
    chart->AddChannelFromClick(8, false, 80, false, true, 0);
    // Index 1 exists only once both channels have been added. The two runs are given different
    // looks, so that one picture covers both a run left as added and a filled one with a thin
    // line.
    chart->GetPlayModeRuns()[1]->SetFillColor(Color(u"ColorTrendLine05"));
    chart->GetPlayModeRuns()[1]->SetLineWidth(1);
    FillRun(7, 41, 1, Wave);
    FillRun(8, 41, 1, Ramp);
    // This tick comes after the histories are filled, so the chart can take the samples in before
    // it is pressed and drawn.
    chart->OnAnimationTick();
    Press(*chart, 300, 80);
    CompareWithGolden("run-chart-playing", *chart);
}

TEST_F(ChartGoldenTest, RunChartPreviewInTheEditor)
{
    RefCountedPtr<RunChart> chart = AddRunChart();
    // The project is not started and no history is filled, so the picture rests on the runs' own
    // settings. Channels 20 and 21 differ in fill and line width.
    for (uint32_t i = 0; i < 2; ++i) {
        auto run = Drawing::MakeRefCounted<RunChartRun>();
        run->SetTitle(Drawing::StringBuffer(i == 0 ? u"Boiler pressure" : u"Feed water"));
        run->SetChannelNumber(20 + i);
        run->SetShowYAxisInterval(true);
        if (i == 1) {
            run->SetFillColor(Color(u"ColorTrendLine03"));
            run->SetLineWidth(1);
        }
        chart->InsertRun(i, run.Get());
    }
    CompareWithGolden("run-chart-preview", *chart);
}

TEST_F(ChartGoldenTest, RunChartDecimatedWithAGap)
{
    RefCountedPtr<RunChart> chart = AddRunChart();
    chart->SetShowLegend(false);
    project.StartPlaying();
    chart->OnAnimationTick();
    chart->AddChannelFromClick(7, false, 100, false, true, 0);
    chart->AddChannelFromClick(8, false, 100, false, false, 0);
    chart->GetPlayModeRuns()[0]->SetLineWidth(1);
    chart->GetPlayModeRuns()[1]->SetFillColor(Color(u"ColorTrendLine06"));
    // 2001 samples share a chart 440 wide, more than four to each unit of width. Square brings the
    // gap and steep edges, Wave a smooth curve.
    FillRun(7, 40 * 50 + 1, 50, Square);
    FillRun(8, 40 * 50 + 1, 50, Wave);
    chart->OnAnimationTick();
    CompareWithGolden("run-chart-decimated", *chart);
}

TEST_F(ChartGoldenTest, LogChartPlayingWithFileSymbolAndAddedRuns)
{
    RefCountedPtr<LogChart> chart = AddTrendChart<LogChart>();
    // The end instant is passed in whole seconds (1700000000), while the chart's clock answers in
    // ticks, hence the division.
    chart->SetStartEndInstants(1, WallNow / LogSecond);
    chart->SetShowDate(true);
    auto fileRun = Drawing::MakeRefCounted<TrendChartChannelRun>();
    fileRun->SetTitle(Drawing::StringBuffer(u"Boiler"));
    fileRun->SetChannelNumber(30);
    fileRun->SetShowYAxisInterval(true);
    // With a range of 0 to 120, the ramp's values of 10 to 50 stay in the lower half of this run's
    // scale.
    fileRun->SetTopValue(120);
    fileRun->SetBottomValue(0);
    chart->InsertRun(0, fileRun.Get());
    auto symbolRun = Drawing::MakeRefCounted<TrendChartSymbolRun>();
    symbolRun->SetTitle(Drawing::StringBuffer(u"Pump"));
    symbolRun->SetSymbolName(Drawing::StringBuffer(u"Pump1"));
    symbolRun->SetFillColor(Color(u"ColorTrendLine04"));
    chart->InsertSymbolRun(0, symbolRun.Get());
    project.StartPlaying();
    chart->AddChannelFromClick(7, false, 100, false, true, 0);
    FillLog(chart->GetChannelHistory(30).Get(), 41, 1, Ramp);
    // The name must match the one given to SetSymbolName, not the title "Pump"; otherwise the
    // samples go to a history this run does not read.
    FillLog(chart->GetSymbolHistory(Drawing::StringBuffer(u"Pump1")).Get(), 41, 1, Square);
    FillLog(chart->GetChannelHistory(7).Get(), 41, 1, Wave);
    chart->OnAnimationTick();
    Press(*chart, 330, 150);
    CompareWithGolden("log-chart-playing", *chart);
}

TEST_F(ChartGoldenTest, LogChartDecimatedWithAGap)
{
    RefCountedPtr<LogChart> chart = AddTrendChart<LogChart>();
    chart->SetStartEndInstants(1, WallNow / LogSecond);
    chart->SetShowLegend(false);
    project.StartPlaying();
    chart->AddChannelFromClick(7, false, 100, false, true, 0);
    chart->AddChannelFromClick(8, false, 100, false, false, 0);
    chart->GetRun(1)->SetFillColor(Color(u"ColorTrendLine06"));
    chart->GetRun(1)->SetLineWidth(3);
    FillLog(chart->GetChannelHistory(7).Get(), 40 * 50 + 1, 50, Square);
    FillLog(chart->GetChannelHistory(8).Get(), 40 * 50 + 1, 50, Wave);
    chart->OnAnimationTick();
    CompareWithGolden("log-chart-decimated", *chart);
}

TEST_F(ChartGoldenTest, GroupChartPlayingWithItsThumbHeld)
{
    RefCountedPtr<GroupChart> chart = AddTrendChart<GroupChart>();
    chart->SetShowDate(true);
    project.StartPlaying();
    auto run = Drawing::MakeRefCounted<TrendChartChannelRun>();
    run->SetTitle(Drawing::StringBuffer(u"Group 3"));
    run->SetChannelNumber(40);
    run->SetShowYAxisInterval(true);
    chart->AddPlayModeRun(run.Get());
    FillLog(chart->GetChannelHistory(40).Get(), 41, 1, Wave);
    chart->OnAnimationTick();
    // The zoom comes after a tick that has taken the samples in, and a second tick follows so that
    // the chart is updated for the new zoom before it is pressed.
    chart->Zoom(&window, 3);
    chart->OnAnimationTick();
    // This is the point (274, 242): 60% across the chart and 8 above its bottom edge.
    Press(*chart, ChartBounds.x + ChartBounds.width * 0.6f, ChartBounds.y + ChartBounds.height - 8);
    // Asserted, not expected: a press that misses the thumb ends the test here, before a picture
    // of the wrong state is compared.
    ASSERT_EQ(chart->GetScrollBar(&window)->GetPressedPart(), Drawing::ScrollBar::PartThumb);
    CompareWithGolden("group-chart-playing", *chart);
}

} // namespace ChartGoldenCases
