// Journeys through playing against the alarm-server daemon in a process of its own, as the editor starts it.
#include "Journeys/JourneyFixture.h"

#include <QColor>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <signal.h>

#include <memory>
#include <string>

#include "DrawingD2D/IoServer/Grpc/IoServerActivation.h"
#include "DrawingD2D/WindowsElements/GroupChart.h"
#include "DrawingD2D/WindowsElements/LogChart.h"
#include "DrawingLib/Elements/TextBox.h"
#include "support/ForeignListener.h"
#include "support/PrivateSocketFolder.h"

namespace Journeys {
namespace {

using Drawing::Windows::IoServerActivation;

class PlayingAgainstTheDaemonTest : public JourneyFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sockets.IsValid());
        Drawing::Windows::IoServerConnectionSettings settings;
        settings.command = std::vector<std::string>{
            KOVA_IOSERVERD_PATH, "--scenario", SourcePath("samples/alarm-server.scenario").toStdString(), "--socket",
            SocketPath()};
        settings.socketPath = SocketPath();
        // Generous: the journey is about the daemon coming back, not about slow calls.
        settings.deadlineMilliseconds = 30000;
        settings.startTimeoutMilliseconds = 60000;
        auto activation = std::make_shared<IoServerActivation>(settings);
        connectServer = [activation] {
            std::shared_ptr<IIoServer> started;
            activation->CreateInstance("localhost", started);
            return started;
        };
    }

    std::string SocketPath() const { return sockets.Path("kova-ioserverd"); }

    TestSupport::PrivateSocketFolder sockets;
};

// The daemon the editor started is killed while the drawing plays: Stop and Start reach a new one, whose
// values move again, and the hint about the lost connection is gone once they do.
TEST_F(PlayingAgainstTheDaemonTest, ADaemonThatWasKilledIsStartedAgainAndTheValuesMoveAfterStopAndStart)
{
    OpenDrawingText("daemon.dorv",
                    "\t\t<TextBox Width=\"160\" Height=\"22\" X=\"20\" Y=\"20\" Text=\"designed\">\r\n"
                    "\t\t\t<Bindings>\r\n"
                    "\t\t\t\t<ChannelValueBinding TargetPropertyName=\"Text\" ChannelNumber=\"101001\">\r\n"
                    "\t\t\t\t\t<ConvertParams>\r\n"
                    "\t\t\t\t\t\t<FloatToStringConvertParams DecimalPlaces=\"4\"/>\r\n"
                    "\t\t\t\t\t</ConvertParams>\r\n"
                    "\t\t\t\t</ChannelValueBinding>\r\n"
                    "\t\t\t</Bindings>\r\n"
                    "\t\t</TextBox>\r\n");
    auto* box = dynamic_cast<Drawing::TextBox*>(TopLevelElements().front());
    ASSERT_NE(box, nullptr);
    const auto text = [box] { return box->GetText().ToUtf8(); };
    // The value moves on a sine: each of its next two values differs from the one before.
    const auto valuesMove = [&] {
        for (int change = 0; change < 2; ++change) {
            const std::string before = text();
            if (!QTest::qWaitFor([&] { return text() != before && text() != "designed"; }, 60000))
                return false;
        }
        return true;
    };

    Start();
    ASSERT_TRUE(valuesMove()) << "no values from the daemon: " << text();
    const pid_t daemon = TestSupport::ListenerProcess(SocketPath());
    ASSERT_GT(daemon, 0);
    ASSERT_EQ(kill(daemon, SIGKILL), 0);
    Wait(100);
    Stop();
    Start();
    EXPECT_TRUE(valuesMove()) << "the values stand still after the daemon was killed: " << text();
    const pid_t started = TestSupport::ListenerProcess(SocketPath());
    EXPECT_GT(started, 0);
    EXPECT_NE(started, daemon);
    // The second's tick that finds the values flowing again takes the hint away and notes it.
    const QByteArray log = ReadFile(Path("GraphicEditor.error.log"));
    if (log.contains("was lost")) {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return ReadFile(Path("GraphicEditor.error.log")).contains("is back"); }, 60000));
    }
    Stop();
}

// The log chart's run of the engine speed and the group trend of the daemon's group 1 draw curves from the
// values the daemon gives while the drawing plays.
TEST_F(PlayingAgainstTheDaemonTest, LogChartAndGroupTrendDrawCurvesOfTheLiveValues)
{
    OpenDrawingText("charts.dorv",
                    "\t\t<LogChart Width=\"500\" Height=\"200\" X=\"20\" Y=\"20\" DurationShown=\"20\" "
                    "ShowLegend=\"False\">\r\n"
                    "\t\t\t<Runs>\r\n"
                    "\t\t\t\t<TrendChartRun Title=\"Main engine speed\" LineColor=\"Blue\" LineWidth=\"2\" "
                    "TopValue=\"120\" BottomValue=\"0\" TAGName=\"ME1_RPM\" ChannelNumber=\"101001\"/>\r\n"
                    "\t\t\t</Runs>\r\n"
                    "\t\t\t<SymbolRuns>\r\n"
                    "\t\t\t\t<TrendChartSymbolRun Title=\"Pump 1 speed\" LineColor=\"Green\" LineWidth=\"2\" "
                    "TopValue=\"2000\" BottomValue=\"0\" SymbolName=\"P01.PumpSpeed\"/>\r\n"
                    "\t\t\t</SymbolRuns>\r\n"
                    "\t\t</LogChart>\r\n"
                    "\t\t<TrendChart Width=\"500\" Height=\"200\" X=\"20\" Y=\"260\" GroupNumber=\"1\" "
                    "DurationShown=\"20\" ShowLegend=\"False\"/>\r\n");
    const std::vector<Drawing::Element*> elements = TopLevelElements();
    ASSERT_EQ(elements.size(), 2u);
    auto* log = dynamic_cast<Drawing::Windows::LogChart*>(elements[0]);
    auto* group = dynamic_cast<Drawing::Windows::GroupChart*>(elements[1]);
    ASSERT_NE(log, nullptr);
    ASSERT_NE(group, nullptr);

    // Pixels of the colour inside the chart's plot, as the window shows it.
    const auto curvePixels = [&](const Drawing::Windows::TrendChart& chart, bool (*isRunColour)(QRgb)) {
        const QImage window = Screenshot();
        const auto shown = [&](float x, float y) { return ScreenshotPixelOf(window, x, y); };
        const QPoint from = shown(chart.GetPlotLeft(), chart.GetY() + 10);
        const QPoint to = shown(chart.GetPlotLeft() + chart.GetPlotWidth(), chart.GetPlotBottom());
        int count = 0;
        for (int y = from.y(); y < to.y(); ++y)
            for (int x = from.x(); x < to.x(); ++x)
                count += isRunColour(window.pixel(x, y)) ? 1 : 0;
        return count;
    };
    const auto isBlue = [](QRgb pixel) {
        const QColor c(pixel);
        return c.red() < 80 && c.green() < 80 && c.blue() > 180;
    };
    const auto isGreen = [](QRgb pixel) {
        const QColor c(pixel);
        return c.red() < 80 && c.green() > 100 && c.blue() < 80;
    };
    // The first colour a group's runs take in turn.
    const auto isRed = [](QRgb pixel) {
        const QColor c(pixel);
        return c.red() > 180 && c.green() < 80 && c.blue() < 80;
    };

    Start();
    // The daemon answers the group once its database has loaded.
    EXPECT_TRUE(QTest::qWaitFor([&] { return group->GetRunsSize() == 3; }, 60000))
        << "the daemon's group 1 holds three channels, the chart shows " << group->GetRunsSize();
    // A few seconds of a 20 s window: the curves reach well into the plot.
    EXPECT_TRUE(QTest::qWaitFor([&] { return curvePixels(*log, isBlue) > 40; }, 60000))
        << "no curve in the log chart: " << curvePixels(*log, isBlue);
    // The symbol run takes the values the symbol manager collects from the daemon.
    EXPECT_TRUE(QTest::qWaitFor([&] { return curvePixels(*log, isGreen) > 40; }, 60000))
        << "no curve of the symbol run in the log chart: " << curvePixels(*log, isGreen);
    EXPECT_TRUE(QTest::qWaitFor([&] { return curvePixels(*group, isRed) > 40; }, 60000))
        << "no curve in the group trend: " << curvePixels(*group, isRed);
    Stop();
    EXPECT_EQ(group->GetRunsSize(), 0u);
    ExpectNoFatalReports("playing the log chart and the group trend");
}

} // namespace
} // namespace Journeys
