// Journeys through the chart sample as a user plays it: live values fill the run chart's plot and nothing of a
// curve reaches the value-axis labels or the time band around it.
#include "Journeys/JourneyFixture.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include "DrawingD2D/WindowsElements/RunChart.h"
#include "DrawingLib/Elements/Element.h"

namespace Journeys {
namespace {

using PlayingChartsTest = JourneyFixture;

// The boiler level's cyan fill, as the window shows it.
bool IsCyan(QRgb pixel)
{
    const QColor c(pixel);
    return c.red() < 80 && c.green() > 200 && c.blue() > 200;
}

TEST_F(PlayingChartsTest, TheFilledRunStaysInsideThePlotWhileTheSamplePlays)
{
    Open(SourcePath("samples/charts.dorv"));
    ASSERT_TRUE(HasWindow());
    const std::vector<Drawing::Element*> elements = TopLevelElements();
    ASSERT_FALSE(elements.empty());
    auto* chart = dynamic_cast<Drawing::Windows::RunChart*>(elements.front());
    ASSERT_NE(chart, nullptr);
    Start();
    WaitForDeliveries(2);
    Wait(2500);
    WaitForDeliveries(1);

    const QImage window = Screenshot();
    const auto shown = [&](float x, float y) { return ScreenshotPixelOf(window, x, y); };
    // The plot, and the chart's body around it down to its scroll bar.
    const QPoint plotTopLeft = shown(chart->GetStartSignalArea(), chart->GetY());
    const QPoint plotBottomRight = shown(chart->GetPlotRight(), chart->GetPlotBottom());
    const QPoint bodyBottomRight =
        shown(chart->GetX() + chart->GetWidth(), chart->GetY() + chart->GetHeight() - chart->GetScrollBarSize());
    int inside = 0;
    int outside = 0;
    for (int y = plotTopLeft.y(); y < bodyBottomRight.y() - 1; ++y) {
        for (int x = plotTopLeft.x(); x < bodyBottomRight.x() - 1; ++x) {
            if (!IsCyan(window.pixel(x, y)))
                continue;
            const bool inPlot = x <= plotBottomRight.x() + 1 && y <= plotBottomRight.y() + 1;
            (inPlot ? inside : outside) += 1;
        }
    }
    EXPECT_GT(inside, 100) << "the boiler level is filled in the plot";
    EXPECT_EQ(outside, 0) << "cyan pixels right of the plot or below it";
    Stop();
    ExpectNoFatalReports("playing the chart sample");
}

} // namespace
} // namespace Journeys
