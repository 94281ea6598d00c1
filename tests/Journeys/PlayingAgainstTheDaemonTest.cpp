// Journeys through playing against the alarm-server daemon in a process of its own, as the editor starts it.
#include "Journeys/JourneyFixture.h"

#include <QTest>

#include <signal.h>

#include <memory>
#include <string>

#include "DrawingD2D/IoServer/Grpc/IoServerActivation.h"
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

} // namespace
} // namespace Journeys
