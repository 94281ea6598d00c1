// Journeys through playing against the alarm-server daemon in a process of its own, as the editor starts it.
#include "Journeys/JourneyFixture.h"

#include <QColor>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <signal.h>

#include <chrono>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DrawingD2D/IoServer/Grpc/IoServerActivation.h"
#include "DrawingD2D/WindowsElements/GroupChart.h"
#include "DrawingD2D/WindowsElements/LogChart.h"
#include "DrawingLib/Elements/TextBox.h"
#include "support/ForeignListener.h"
#include "support/PrivateSocketFolder.h"

namespace Journeys {
namespace {

using Drawing::Windows::IoServerActivation;

// A text box that shows channel 101001, whose value moves on a sine.
const char MovingValueBox[] = "\t\t<TextBox Width=\"160\" Height=\"22\" X=\"20\" Y=\"20\" Text=\"designed\">\r\n"
                              "\t\t\t<Bindings>\r\n"
                              "\t\t\t\t<ChannelValueBinding TargetPropertyName=\"Text\" ChannelNumber=\"101001\">\r\n"
                              "\t\t\t\t\t<ConvertParams>\r\n"
                              "\t\t\t\t\t\t<FloatToStringConvertParams DecimalPlaces=\"4\"/>\r\n"
                              "\t\t\t\t\t</ConvertParams>\r\n"
                              "\t\t\t\t</ChannelValueBinding>\r\n"
                              "\t\t\t</Bindings>\r\n"
                              "\t\t</TextBox>\r\n";

class PlayingAgainstTheDaemonTest : public JourneyFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sockets.IsValid());
        ConnectThrough({});
    }

    // The editor starts the daemon through the command given before the daemon's own (none: directly).
    void ConnectThrough(std::vector<std::string> command)
    {
        for (std::string argument : {std::string(KOVA_IOSERVERD_PATH), std::string("--scenario"),
                                     SourcePath("samples/alarm-server.scenario").toStdString(),
                                     std::string("--socket"), SocketPath()})
            command.push_back(argument);
        Drawing::Windows::IoServerConnectionSettings settings;
        settings.command = command;
        settings.socketPath = SocketPath();
        // Generous: the journeys are about the daemon coming back, not about slow calls.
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

    // The text of the drawing's one text box.
    std::string BoxText()
    {
        auto* box = dynamic_cast<Drawing::TextBox*>(TopLevelElements().front());
        return box ? box->GetText().ToUtf8() : std::string();
    }
    // Whether each of the box's next two values differs from the one before.
    bool ValuesMove()
    {
        for (int change = 0; change < 2; ++change) {
            const std::string before = BoxText();
            if (!QTest::qWaitFor([&] { return BoxText() != before && BoxText() != "designed"; }, 60000))
                return false;
        }
        return true;
    }

    TestSupport::PrivateSocketFolder sockets;
};

// The daemon the editor started is killed while the drawing plays: Stop and Start reach a new one, whose
// values move again, and the hint about the lost connection is gone once they do.
TEST_F(PlayingAgainstTheDaemonTest, ADaemonThatWasKilledIsStartedAgainAndTheValuesMoveAfterStopAndStart)
{
    OpenDrawingText("daemon.dorv", MovingValueBox);
    ASSERT_NE(dynamic_cast<Drawing::TextBox*>(TopLevelElements().front()), nullptr);

    Start();
    ASSERT_TRUE(ValuesMove()) << "no values from the daemon: " << BoxText();
    const pid_t daemon = TestSupport::ListenerProcess(SocketPath());
    ASSERT_GT(daemon, 0);
    ASSERT_EQ(kill(daemon, SIGKILL), 0);
    Wait(100);
    Stop();
    Start();
    EXPECT_TRUE(ValuesMove()) << "the values stand still after the daemon was killed: " << BoxText();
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

// While the drawing plays, every daemon the editor starts dies as soon as it listens, twenty times in a row.
// The next one, which stays, is connected at its first start and kept, and the values move again about as
// soon as they did at the first Start, give or take the editor's pause between attempts and a busy machine.
TEST_F(PlayingAgainstTheDaemonTest, AfterTwentyDaemonsDiedAtOnceTheNextIsConnectedAtOnceAndKept)
{
    // Each daemon notes its process id before it becomes the daemon.
    const std::string startedLog = Path("started.txt").toStdString();
    ConnectThrough({"sh", "-c", "echo $$ >>\"$0\" && exec \"$@\"", startedLog});
    const auto startedDaemons = [&] {
        std::vector<pid_t> pids;
        std::istringstream lines(ReadFile(Path("started.txt")).toStdString());
        for (pid_t pid = 0; lines >> pid;)
            pids.push_back(pid);
        return pids;
    };
    OpenDrawingText("daemon.dorv", MovingValueBox);

    const auto firstStart = std::chrono::steady_clock::now();
    Start();
    ASSERT_TRUE(ValuesMove()) << "no values from the daemon: " << BoxText();
    const auto firstValues = std::chrono::steady_clock::now() - firstStart;

    std::set<pid_t> ended;
    for (int crash = 0; crash < 20; ++crash) {
        SCOPED_TRACE(crash);
        pid_t daemon = -1;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                daemon = TestSupport::ListenerProcess(SocketPath());
                return daemon > 0 && !ended.contains(daemon);
            },
            60000))
            << "no new daemon was started";
        ASSERT_EQ(kill(daemon, SIGKILL), 0);
        ended.insert(daemon);
    }
    const auto lastCrash = std::chrono::steady_clock::now();
    ASSERT_TRUE(ValuesMove()) << "the values stand still after the daemons died: " << BoxText();
    const auto back = std::chrono::steady_clock::now() - lastCrash;

    // Every daemon but the last was ended by the test, none by the editor.
    const std::vector<pid_t> started = startedDaemons();
    ASSERT_FALSE(started.empty());
    for (size_t i = 0; i + 1 < started.size(); ++i)
        EXPECT_TRUE(ended.contains(started[i])) << "the editor stopped daemon " << i << " of " << started.size();
    EXPECT_EQ(started.size(), ended.size() + 1);
    EXPECT_EQ(TestSupport::ListenerProcess(SocketPath()), started.back());
    // A generous bound, for a machine that is busier now than at the first Start: a back-off growing with the
    // crashes would take minutes after twenty.
    EXPECT_LE(back, 2 * firstValues + 2 * IoServerActivation::RevivePause + std::chrono::seconds(15))
        << "the values came back after " << std::chrono::duration_cast<std::chrono::milliseconds>(back).count()
        << " ms; at the first Start after "
        << std::chrono::duration_cast<std::chrono::milliseconds>(firstValues).count() << " ms";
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
