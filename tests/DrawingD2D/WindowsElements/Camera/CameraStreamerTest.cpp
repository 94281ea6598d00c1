/*
 * Checks how a camera streamer reports status to its subscribers and when its worker starts,
 * reconnects and ends. The live fixture streams from a loopback RTSP server that a test can kill
 * or freeze, while the other tests use a closed port or fake captures that count opens and reads.
 * Either way a StatusLog is subscribed, records the status at each callback and lets the test wait
 * for a condition on the recorded sequence. Tests unsubscribe before they check that streaming has
 * ended, since removing the last callback is what stops the worker.
 */
#include <gtest/gtest.h>

#include <future>
#include <string_view>
#include <thread>

#include "CameraTestSupport.h"
#include "DrawingD2D/WindowsElements/Camera/CameraStreamer.h"
#include "RtspTestServer.h"

using Drawing::Windows::CameraStreamer;
using Drawing::Windows::FrameLock;
using Drawing::Windows::ICameraStreamer;
using namespace TestSupport;

namespace {

// Passed as the streamer's pause by tests that are not about the full pause, so that reconnecting
// does not slow them down.
constexpr std::chrono::milliseconds ShortPause{200};
constexpr int32_t NoSignal = ICameraStreamer::StatusNoSignal;
constexpr int32_t Started = ICameraStreamer::StatusStarted;
constexpr int32_t Frame = ICameraStreamer::StatusFrame;
constexpr int32_t Reconnecting = ICameraStreamer::StatusReconnecting;

void Subscribe(CameraStreamer& streamer, StatusLog& log)
{
    // Set before AddCallback: OnChange drops calls while the pointer is null, and the tests that
    // expect Started as the first record would miss it.
    log.streamer = &streamer;
    FrameLock* frameLock = nullptr;
    streamer.AddCallback(&StatusLog::OnChange, &log, frameLock);
    ASSERT_NE(frameLock, nullptr);
    EXPECT_EQ(frameLock->owner, &streamer);
}

// Runs the call on a thread of its own; false when it hangs.
bool ReturnsAtAll(std::function<void()> call)
{
    auto done = std::async(std::launch::async, std::move(call));
    return done.wait_for(HangGuard) == std::future_status::ready;
}

// The factory keeps a reference to the log, so the log must outlive the streamer; the tests
// declare it first. Each call makes a new FakeCapture, but all of them count into the same log.
CameraStreamer::CaptureFactory FakeCaptures(FakeCaptureLog& log)
{
    return [&log](const std::atomic<bool>*) { return std::make_unique<FakeCapture>(log); };
}

// A stream of the loopback server, subscribed and showing pictures.
class CameraStreamerLiveTest : public testing::Test {
protected:
    void StartStreaming(std::chrono::milliseconds pause)
    {
        ASSERT_TRUE(server.IsListening()) << server.Output();
        streamer = std::make_unique<CameraStreamer>(server.Address("/h264"), 1, 0, pause);
        Subscribe(*streamer, log);
        _subscribed = true;
        ASSERT_TRUE(log.WaitForStatus(Frame));
    }
    void Unsubscribe()
    {
        // The flag makes a second call harmless: tests unsubscribe themselves and the destructor
        // does it again.
        if (_subscribed)
            streamer->RemoveCallback(&log);
        _subscribed = false;
    }
    ~CameraStreamerLiveTest() override { Unsubscribe(); }

    // Members are destroyed in reverse order, so the streamer goes while the log and the server
    // still exist.
    RtspTestServer server;
    StatusLog log;
    std::unique_ptr<CameraStreamer> streamer;

private:
    bool _subscribed = false;
};

TEST_F(CameraStreamerLiveTest, ReportsStartedThenFrames)
{
    StartStreaming(ShortPause);

    const std::vector<int32_t> statuses = log.Statuses();
    EXPECT_EQ(statuses.front(), Started);
    // Find returns the size when the status is absent, so this equality means that NoSignal was
    // never recorded.
    EXPECT_EQ(StatusLog::Find(statuses, NoSignal), statuses.size());
    EXPECT_EQ(std::u16string_view(streamer->GetStatusText()), u"Connected! Waiting for Video...");
}

TEST_F(CameraStreamerLiveTest, AKilledServerGivesNoSignalThenReconnecting)
{
    StartStreaming(ShortPause);

    server.Kill();
    // Taken once the process is reaped, so the searches below skip everything recorded while the
    // server was alive.
    const size_t killedAt = log.Size();

    ASSERT_TRUE(log.WaitFor([&](const std::vector<int32_t>& s) {
        // If NoSignal is not there yet, the second search starts at the size and finds nothing, so
        // the wait goes on. Only a Reconnecting after a NoSignal meets the condition.
        const size_t noSignal = StatusLog::Find(s, NoSignal, killedAt);
        return StatusLog::Find(s, Reconnecting, noSignal) < s.size();
    }));
    // Every attempt on a dead server fails again: the stream keeps alternating without giving up.
    ASSERT_TRUE(log.WaitFor([&](const std::vector<int32_t>& s) {
        const size_t reconnecting = StatusLog::Find(s, Reconnecting, killedAt);
        return StatusLog::Find(s, NoSignal, reconnecting) < s.size();
    }));
    Unsubscribe();
    EXPECT_FALSE(streamer->IsStreaming());
}

TEST_F(CameraStreamerLiveTest, StopDuringAHungReadReturns)
{
    StartStreaming(CameraStreamer::DefaultPause);

    // A frozen server keeps its connection open but sends nothing, so the worker can be inside a
    // read when the callback is removed.
    server.Freeze();
    EXPECT_TRUE(ReturnsAtAll([&] { Unsubscribe(); }));
    EXPECT_FALSE(streamer->IsStreaming());
}

TEST(CameraStreamerTest, RemovingTheLastCallbackDuringThePauseEndsTheWorker)
{
    // Nothing listens on this port, so the open fails and the stream reports NoSignal without any
    // server.
    const std::string address = "rtsp://127.0.0.1:" + std::to_string(RtspTestServer::ClosedPort()) + "/h264";
    CameraStreamer streamer(address, 1, 0); // the full pause: the stop must wake it
    StatusLog log;
    Subscribe(streamer, log);
    ASSERT_TRUE(log.WaitForStatus(NoSignal));

    EXPECT_TRUE(ReturnsAtAll([&] { streamer.RemoveCallback(&log); }));
    EXPECT_FALSE(streamer.IsStreaming());
    EXPECT_EQ(std::u16string_view(streamer.GetStatusText()), u"No Signal");
}

TEST(CameraStreamerTest, WithoutSubscribersTheWorkerNeitherReadsNorFails)
{
    FakeCaptureLog captures;
    CameraStreamer streamer("rtsp://camera/stream", 1, 0, CameraStreamer::DefaultPause, FakeCaptures(captures));
    ASSERT_TRUE(streamer.Start());
    ASSERT_TRUE(streamer.Start()); // a second start starts no second worker
    // Gives the worker time to read if it were going to; with no subscriber the count must stay at
    // zero.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(captures.reads.load(), 0);

    StatusLog log;
    Subscribe(streamer, log);

    // The first picture comes at once, not after a pause.
    ASSERT_TRUE(log.WaitForStatus(Frame));
    const std::vector<int32_t> statuses = log.Statuses();
    EXPECT_EQ(StatusLog::Find(statuses, NoSignal), statuses.size());
    EXPECT_EQ(StatusLog::Find(statuses, Reconnecting), statuses.size());
    // A single open shows both that the second Start added no worker and that subscribing did not
    // reopen the capture.
    EXPECT_EQ(captures.opens.load(), 1);
    streamer.RemoveCallback(&log);
    EXPECT_FALSE(streamer.IsStreaming());
}

TEST(CameraStreamerTest, AReadThatThrowsReopensWithoutThePause)
{
    FakeCaptureLog captures;
    // The read count is shared by all captures of the log, so only the third read overall throws;
    // the reopened capture carries on from the fourth.
    captures.throwAtRead = 3;
    CameraStreamer streamer("rtsp://camera/stream", 1, 0, CameraStreamer::DefaultPause, FakeCaptures(captures));
    StatusLog log;
    Subscribe(streamer, log);

    // The condition looks at the open count rather than the statuses, but it is evaluated again
    // only when a callback notifies the log.
    ASSERT_TRUE(log.WaitFor([&](const std::vector<int32_t>&) { return captures.opens.load() >= 2; }));
    ASSERT_TRUE(log.WaitFor([&](const std::vector<int32_t>& s) { return s.size() >= 6; }));
    streamer.RemoveCallback(&log);

    const std::vector<int32_t> statuses = log.Statuses();
    // A throwing read must not pass through NoSignal, the status that a failed connection reports.
    EXPECT_EQ(StatusLog::Find(statuses, NoSignal), statuses.size());
}

TEST(CameraStreamerTest, AddingACallbackToAStoppedStreamerStartsANewWorkerAtStarted)
{
    FakeCaptureLog captures;
    CameraStreamer streamer("rtsp://camera/stream", 1, 0, ShortPause, FakeCaptures(captures));
    StatusLog first;
    Subscribe(streamer, first);
    ASSERT_TRUE(first.WaitForStatus(Frame));
    streamer.RemoveCallback(&first);
    ASSERT_FALSE(streamer.IsStreaming());

    StatusLog second;
    Subscribe(streamer, second);

    ASSERT_TRUE(second.WaitForStatus(Frame));
    EXPECT_TRUE(streamer.IsStreaming());
    // The restarted worker begins with Started again, not with the Frame status left from the
    // first run.
    EXPECT_EQ(second.Statuses().front(), Started);
    streamer.RemoveCallback(&second);
}

TEST(CameraStreamerTest, EveryFrameCallsEverySubscriber)
{
    FakeCaptureLog captures;
    CameraStreamer streamer("rtsp://camera/stream", 1, 0, ShortPause, FakeCaptures(captures));
    StatusLog a;
    StatusLog b;
    Subscribe(streamer, a);
    Subscribe(streamer, b);

    ASSERT_TRUE(a.WaitFor([](const std::vector<int32_t>& s) { return s.size() >= 10; }));
    ASSERT_TRUE(b.WaitFor([](const std::vector<int32_t>& s) { return s.size() >= 10; }));
    streamer.RemoveCallback(&a);
    // One subscriber is left, so the worker must keep running; only the removal of the last one
    // ends it.
    EXPECT_TRUE(streamer.IsStreaming());
    streamer.RemoveCallback(&b);
    EXPECT_FALSE(streamer.IsStreaming());
}

} // namespace
