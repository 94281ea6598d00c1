/*
 * Feeds charts size and colour values, many of them not finite or far out of range, and checks
 * that the stored value is clamped or replaced and that painting still yields usable numbers. Each
 * check is a template over the chart class, so a TEST_F only names the classes and a label for
 * failure messages. The size checks take a new chart per case: they set the property from text as
 * an editor would, tick, paint and remove the chart again. Clocks are fixed in the fixture, so the
 * plotted time range does not depend on when the test runs.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChartFixture.h"
#include "DrawingD2D/WindowsElements/ChartPainting.h"
#include "DrawingD2D/WindowsElements/GroupChart.h"
#include "DrawingD2D/WindowsElements/LogChart.h"
#include "DrawingD2D/WindowsElements/RunChart.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/NumberText.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "TestValueHistory.h"

using Drawing::RefCountedPtr;
using Drawing::Windows::GroupChart;
using Drawing::Windows::LogChart;
using Drawing::Windows::RunChart;

namespace {

// Counted in units of 100 ns: 1700000000 seconds times 10000000 units per second. Dividing by
// 10000000 gives whole seconds back, which AddClockedChart relies on.
constexpr int64_t kScrollTestNow = 1700000000LL * 10000000;

// The rules every chart kind shares for its scroll bar and its runs' numbers, run through the run chart and the
// trend charts.
class ChartPropertyRulesTest : public TestSupport::ChartFixture {
protected:
    ChartPropertyRulesTest()
    {
        // The lookup goes through the fixture on each request, so a run chart finds the samples
        // that AddFilledRun puts into the history of its channel.
        host.valueHistories = [this](uint32_t channel, uint64_t spanMs) { return histories.Get(channel, spanMs); };
    }

    // Replaces the chart's time source before play starts. The two families take different clocks:
    // the run chart gets a nanosecond counter standing at 5000 s as well as the time of day, the
    // trend charts only the time of day.
    template <typename T>
    RefCountedPtr<T> AddClockedChart(const Drawing::Rect& r)
    {
        RefCountedPtr<T> chart = AddChart<T>(r);
        if constexpr (std::is_same_v<T, RunChart>) {
            chart->SetClocks([] { return int64_t{5000} * 1000000000; }, [] { return kScrollTestNow; });
        } else {
            chart->SetClock([] { return kScrollTestNow; });
            // These instants are in seconds while the clock is in 100 ns units, hence the
            // division. The end, 1700000000, is the clock's own moment, so samples written up to
            // now fall inside the range.
            chart->SetStartEndInstants(1, kScrollTestNow / 10000000);
        }
        return chart;
    }

    // Play has to start before the tick, and callers ask for play-mode runs or a scroll bar only
    // after both. The project holds the playing state, so a case must call StopPlaying before the
    // next one starts.
    template <typename T>
    void PlayAndTick(T& chart)
    {
        project.StartPlaying();
        chart.OnAnimationTick();
    }

    // Goes through the property descriptor rather than the setter, so the text parsing is tested
    // along with the limits. The result tells whether the text was accepted, not whether the value
    // was kept unchanged.
    static bool SetFromText(Drawing::Element& chart, const char16_t* property, const std::u16string& text)
    {
        return chart.GetPropertyDescriptor(property)->AsValuePD()->SetValueFromText(&chart, text);
    }

    // Searches the recorded drawing calls as text, so one bad coordinate anywhere in a line is
    // enough to fail. An empty list passes; it does not prove that something was drawn.
    static bool AllNumbersFinite(const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines)
            if (line.find("nan") != std::string::npos || line.find("inf") != std::string::npos)
                return false;
        return true;
    }

    // A playing chart's first run of channel 7, with samples over the last twenty seconds.
    Drawing::Object* AddFilledRun(RunChart& chart)
    {
        chart.AddChannelFromText(7, false, false);
        // One sample a second with the value 5: k = 0 lies at 4980 s and k = 20 at 5000 s, exactly
        // where the chart's fixed clock stands. With another clock value in AddClockedChart these
        // times must move too.
        for (int k = 0; k < 21; ++k)
            histories[7].samples.push_back({int64_t{5000 - 20 + k} * 1000000000, 5});
        return chart.GetPlayModeRuns()[0].Get();
    }
    // Serves the trend charts; for a RunChart the overload above wins because it is not a
    // template. The samples go straight into the chart's own history, 10000000 units or one second
    // apart, from 20 seconds before the fixed clock up to it.
    template <typename T>
    Drawing::Object* AddFilledRun(T& chart)
    {
        chart.AddChannelFromText(7, false, false);
        auto* history = static_cast<Drawing::Windows::TrendChart::LogValueHistory*>(chart.GetChannelHistory(7).Get());
        for (int k = 0; k < 21; ++k)
            history->GetSamplesForWriting().push_back({kScrollTestNow - (20 - k) * int64_t{10000000}, 5});
        // The run just added is taken to be the last one, whatever the chart held before.
        return chart.GetRun(chart.GetRunsSize() - 1);
    }

    template <typename T>
    void CheckScrollBarSizes(const char* kind);
    template <typename T>
    void CheckLineWidths(const char* kind, float defaultWidth);
    template <typename T>
    void CheckLegendFontSizes(const char* kind);
    template <typename T>
    void CheckScrollColorsWhilePlaying(const char* kind);
    template <typename T>
    void CheckHugeSizes(const char* kind);

    TestSupport::TestValueHistories histories;
};

// A property text and the value the chart must report after it. The comparison is exact, so
// expected values have to be representable as a float.
struct SizeCase {
    const char16_t* text;
    float expected;
};

template <typename T>
void ChartPropertyRulesTest::CheckScrollBarSizes(const char* kind)
{
    // Limits come from the painting code's own constant, so raising it needs no change here unless
    // it passes 10001, the case meant to lie just beyond it. Text that is no number, minus
    // infinity and negative sizes all end as 0, while 24 is kept.
    const float max = Drawing::Windows::ChartPainting::MaxScrollBarSize;
    const SizeCase cases[] = {
        {u"nan", 0.0f}, {u"-nan", 0.0f}, {u"inf", max},    {u"-inf", 0.0f},
        {u"-5", 0.0f},  {u"1e30", max},  {u"10001", max}, {u"24", 24.0f},
    };
    for (const SizeCase& c : cases) {
        const std::u16string text(c.text);
        // Copying char16_t units into a narrow string works here because the case texts are plain
        // ASCII.
        const std::string label = std::string(kind) + " " + std::string(text.begin(), text.end());
        auto chart = AddClockedChart<T>({10, 20, 400, 200});
        PlayAndTick(*chart);
        ASSERT_TRUE(SetFromText(*chart, u"ScrollBarSize", c.text)) << label;
        EXPECT_EQ(chart->GetScrollBarSize(), c.expected) << label;
        const Drawing::ScrollBar* bar = chart->GetScrollBar(&window);
        ASSERT_NE(bar, nullptr) << label;
        EXPECT_TRUE(std::isfinite(bar->bounds.y) && std::isfinite(bar->bounds.height)) << label;
        // The stored size must also reach the bar's layout: 24 gives a bar 24 high, and nan a bar
        // that still exists but has height 0.
        EXPECT_EQ(bar->bounds.height, c.expected) << label;
        chart->OnAnimationTick();
        EXPECT_TRUE(AllNumbersFinite(Paint(*chart))) << label;
        project.StopPlaying();
        // Taken out of the root so that the next case plays without this chart. The local pointer
        // still holds a reference until the end of the loop body.
        static_cast<Drawing::IContainer*>(project.root.Get())->RemoveChildElement(chart.Get());
    }
}

TEST_F(ChartPropertyRulesTest, ScrollBarSizeWithoutANumberHidesTheBarAndAHugeOneIsCapped)
{
    CheckScrollBarSizes<RunChart>("run chart");
    CheckScrollBarSizes<LogChart>("log chart");
    CheckScrollBarSizes<GroupChart>("group chart");
}

// Line widths differ from the other sizes in that negative values are kept: -2 stays -2, and minus
// infinity becomes the negative cap instead of 0. Only nan falls back to the default, which
// differs by chart kind and is therefore a parameter.
template <typename T>
void ChartPropertyRulesTest::CheckLineWidths(const char* kind, float defaultWidth)
{
    const float max = Drawing::Windows::ChartPainting::MaxLineWidth;
    const SizeCase cases[] = {
        {u"nan", defaultWidth}, {u"inf", max}, {u"-inf", -max}, {u"1e30", max}, {u"-2", -2.0f}, {u"5", 5.0f},
    };
    for (const SizeCase& c : cases) {
        const std::u16string text(c.text);
        const std::string label = std::string(kind) + " " + std::string(text.begin(), text.end());
        auto chart = AddClockedChart<T>({10, 20, 400, 200});
        PlayAndTick(*chart);
        Drawing::Object* run = AddFilledRun(*chart);
        ASSERT_TRUE(run->GetPropertyDescriptor(u"LineWidth")->AsValuePD()->SetValueFromText(run, text)) << label;
        // The width is read back as text through the same descriptor and parsed again, so setting
        // and reading are both covered. Comparing numbers keeps the check independent of how the
        // text is formatted.
        Drawing::StringBuffer stored;
        run->GetPropertyDescriptor(u"LineWidth")->AsValuePD()->GetValueText(run, stored);
        float width = 0;
        ASSERT_TRUE(Drawing::ParseNumber(std::u16string_view(stored.GetText()), width)) << label;
        EXPECT_EQ(width, c.expected) << label;
        chart->OnAnimationTick();
        const std::vector<std::string> lines = Paint(*chart);
        EXPECT_TRUE(AllNumbersFinite(lines)) << label;
        project.StopPlaying();
        static_cast<Drawing::IContainer*>(project.root.Get())->RemoveChildElement(chart.Get());
    }
}

TEST_F(ChartPropertyRulesTest, RunLineWidthWithoutANumberIsTheDefaultAndAnInfiniteOneIsCapped)
{
    CheckLineWidths<RunChart>("run chart", 3.0f);
    CheckLineWidths<LogChart>("log chart", 1.0f);
}

template <typename T>
void ChartPropertyRulesTest::CheckLegendFontSizes(const char* kind)
{
    // Zero is the lower bound, so -3 and minus infinity both give 0, whereas nan gives the default
    // of 12. A run with samples is added first so that the legend and the readout have something
    // to show.
    const float max = Drawing::Windows::ChartPainting::MaxLegendFontSize;
    const SizeCase cases[] = {
        {u"nan", 12.0f}, {u"inf", max}, {u"-inf", 0.0f}, {u"-3", 0.0f}, {u"1e30", max}, {u"20", 20.0f},
    };
    for (const SizeCase& c : cases) {
        const std::u16string text(c.text);
        const std::string label = std::string(kind) + " " + std::string(text.begin(), text.end());
        auto chart = AddClockedChart<T>({10, 20, 400, 200});
        PlayAndTick(*chart);
        AddFilledRun(*chart);
        ASSERT_TRUE(SetFromText(*chart, u"LegendFontSize", text)) << label;
        EXPECT_EQ(chart->GetLegendFontSize(), c.expected) << label;
        chart->OnAnimationTick();
        // Held in the plot: the readout, sized by the legend font, shows with the legend.
        RefCountedPtr<Drawing::Element> capture;
        chart->OnMouseButtonDown(&window, true, 300, 100, capture);
        const std::vector<std::string> lines = Paint(*chart);
        EXPECT_TRUE(AllNumbersFinite(lines)) << label;
        // The button is released before play stops, so the drag does not outlast the case.
        chart->OnMouseButtonUp(&window, true, 300, 100);
        project.StopPlaying();
        static_cast<Drawing::IContainer*>(project.root.Get())->RemoveChildElement(chart.Get());
    }
}

TEST_F(ChartPropertyRulesTest, LegendFontSizeWithoutANumberIsTheDefaultAndStaysWithinBounds)
{
    CheckLegendFontSizes<RunChart>("run chart");
    CheckLegendFontSizes<LogChart>("log chart");
}

template <typename T>
void ChartPropertyRulesTest::CheckHugeSizes(const char* kind)
{
    // Each a width or height whose column count or pixel count lies beyond every integer type.
    const char16_t* const texts[] = {u"9223372036854775808", u"1.8446744073709552e19", u"1e30", u"3.4e38", u"inf"};
    const char16_t* const properties[] = {u"Width", u"Height"};
    for (const char16_t* property : properties) {
        for (const char16_t* text : texts) {
            const std::u16string name(property);
            const std::u16string value(text);
            const std::string label = std::string(kind) + " " + std::string(name.begin(), name.end()) + "=" +
                                      std::string(value.begin(), value.end());
            SCOPED_TRACE(label);
            auto chart = AddClockedChart<T>({10, 20, 400, 200});
            // Declared outside the branch so that the run lives until the chart has been painted
            // in both modes.
            RefCountedPtr<Drawing::Windows::RunChartRun> fileRun;
            if constexpr (std::is_same_v<T, RunChart>) {
                // A run of the file, which the editor's preview draws.
                fileRun = Drawing::MakeRefCounted<Drawing::Windows::RunChartRun>();
                fileRun->SetChannelNumber(7);
                chart->InsertRun(0, fileRun.Get());
            }
            ASSERT_TRUE(SetFromText(*chart, property, value));
            // Edit mode draws the preview curves; play mode the runs, the time grid and the scroll bar.
            EXPECT_FALSE(Paint(*chart).empty());
            PlayAndTick(*chart);
            chart->OnAnimationTick();
            EXPECT_FALSE(Paint(*chart).empty());
            project.StopPlaying();
            static_cast<Drawing::IContainer*>(project.root.Get())->RemoveChildElement(chart.Get());
        }
    }
}

TEST_F(ChartPropertyRulesTest, HugeWidthsAndHeightsDrawWithoutAnUnrepresentableColumnCount)
{
    CheckHugeSizes<RunChart>("run chart");
    CheckHugeSizes<LogChart>("log chart");
    CheckHugeSizes<GroupChart>("group chart");
}

template <typename T>
void ChartPropertyRulesTest::CheckScrollColorsWhilePlaying(const char* kind)
{
    using Drawing::Element;
    // Three different colours, so that a mix-up between track, button and arrow shows in the
    // comparison.
    const auto track = Element::GetPredefinedColorId(u"Foreground");
    const auto button = Element::GetPredefinedColorId(u"Background");
    const auto arrow = Element::GetPredefinedColorId(u"InactivePanelFace");

    // Coloured before play: what the changed chart must paint.
    auto before = AddClockedChart<T>({0, 0, 400, 200});
    before->SetScrollBarFillColor(track);
    before->SetScrollButtonFillColor(button);
    before->SetScrollArrowFillColor(arrow);
    // Same rectangle as the first chart, because the recorded paint lines are compared whole and a
    // different position would make them differ.
    auto changed = AddClockedChart<T>({0, 0, 400, 200});
    TestSupport::RecordingPlayWindow second{"second"};
    second.project = &project;
    // The chart joins the second window before play starts, so it has a bar in each of two windows
    // when the colours change.
    changed->OnAddedToPlayWindow(&second);
    project.StartPlaying();
    before->OnAnimationTick();
    changed->OnAnimationTick();
    // Painted once with the old colours first. Without this the test could pass although the new
    // colours made no difference.
    const std::vector<std::string> oldColors = Paint(*changed);

    changed->SetScrollBarFillColor(track);
    changed->SetScrollButtonFillColor(button);
    changed->SetScrollArrowFillColor(arrow);
    // No tick comes between the setters and this paint, so the colours must reach the existing
    // bars directly from the setters.
    const std::vector<std::string> newColors = Paint(*changed);
    EXPECT_NE(newColors, oldColors) << kind;
    EXPECT_EQ(newColors, Paint(*before)) << kind;
    // Every window's bar takes the colours, not only the one the chart scrolls by.
    Drawing::IPlayWindow* const windows[] = {&window, &second};
    for (Drawing::IPlayWindow* w : windows) {
        const Drawing::ScrollBar* bar = changed->GetScrollBar(w);
        ASSERT_NE(bar, nullptr) << kind;
        EXPECT_EQ(bar->trackColor, track) << kind;
        EXPECT_EQ(bar->buttonColor, button) << kind;
        EXPECT_EQ(bar->arrowColor, arrow) << kind;
    }
    project.StopPlaying();
    // The second window is a local that is destroyed before the chart, so the chart has to leave
    // it here.
    changed->OnRemovingFromPlayWindow(&second);
}

TEST_F(ChartPropertyRulesTest, ScrollColoursChangedWhilePlayingRepaintEveryShownBar)
{
    CheckScrollColorsWhilePlaying<RunChart>("run chart");
    CheckScrollColorsWhilePlaying<LogChart>("log chart");
    CheckScrollColorsWhilePlaying<GroupChart>("group chart");
}

} // namespace
