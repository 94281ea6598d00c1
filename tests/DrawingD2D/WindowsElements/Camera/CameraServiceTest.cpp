#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <optional>
#include <thread>
#include <string>

#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>

#include "CameraTestSupport.h"
#include "DrawingD2D/QtTestApplication.h"
#include "Platform/ONVIF/FakeONVIFDevice.h"
#include "DrawingD2D/WindowsElements/Camera/CameraService.h"
#include "RtspTestServer.h"
#include "support/PrivateSocketFolder.h"
#include "support/RecordingONVIFUser.h"
#include "support/UserHiveFile.h"

using Drawing::StringBuffer;
using Drawing::Windows::CameraService;
using Drawing::Windows::FrameLock;
using Drawing::Windows::ICameraService;
using Drawing::Windows::ICameraStreamer;
using namespace TestSupport;

namespace {

constexpr int32_t E_FAIL = ICameraService::E_FAIL;

// A stream that records what the service asks of it and never touches the network.
struct RecordedStreams {
    std::vector<std::string> playingAddresses;
    int starts = 0;
    int stops = 0;
};

class RecordingStreamer final : public ICameraStreamer {
public:
    explicit RecordingStreamer(RecordedStreams& log) : _log(log) { _frameLock.owner = this; }
    bool Start() override
    {
        ++_log.starts;
        return true;
    }
    bool Stop() override
    {
        ++_log.stops;
        return true;
    }
    void Draw(Drawing::IRenderer*, float, float, float, float) override {}
    void AddCallback(Drawing::Windows::CameraFeedCallback, void* context, FrameLock*& frameLock) override
    {
        _contexts.push_back(context);
        frameLock = &_frameLock;
    }
    void RemoveCallback(void* context) override { std::erase(_contexts, context); }
    int32_t GetStatus() override { return StatusStarted; }
    const char16_t* GetStatusText() override { return u"Connected! Waiting for Video..."; }
    void SetStreamingMode(uint8_t) override {}
    void SetDeinterlaceType(uint8_t) override {}

private:
    RecordedStreams& _log;
    FrameLock _frameLock;
    std::vector<void*> _contexts;
};

class CameraServiceTest : public testing::Test {
protected:
    CameraServiceTest()
        : service(library.Factory(),
                  [this](std::string playing, uint8_t, uint8_t) {
                      streams.playingAddresses.push_back(playing);
                      return std::make_unique<RecordingStreamer>(streams);
                  })
    {
        library.streamUris[0] = "rtsp://camera.example/live0";
        library.streamUris[1] = "rtsp://camera.example/live1";
    }

    void Register(const char16_t* user = u"admin", const char16_t* password = u"secret")
    {
        const StringBuffer u(user), p(password);
        service.RegisterCamera(&address, &u, &p);
    }
    int32_t Subscribe(void* context, uint32_t profile = 0)
    {
        FrameLock* frameLock = nullptr;
        return service.SubscribeFeed(&address, profile, 1, 0, &StatusLog::OnChange, context, &frameLock);
    }

    RecordingONVIFLibrary library;
    RecordedStreams streams;
    CameraService service;
    const StringBuffer address{u"10.1.1.1"};
    int contexts[3] = {};
};

TEST_F(CameraServiceTest, AnUnregisteredAddressFailsWithoutALibraryCall)
{
    std::string uri;
    const StringBuffer token(u"p1");
    EXPECT_EQ(Subscribe(&contexts[0]), E_FAIL);
    EXPECT_EQ(service.MovePTZ(&address, 2, 5), E_FAIL);
    EXPECT_EQ(service.GetStreamUri(&address, uri, 0), E_FAIL);
    EXPECT_EQ(service.GotoPreset(&address, &token, 0), E_FAIL);
    EXPECT_EQ(service.SetRelay(&address, 1, 0), E_FAIL);

    EXPECT_TRUE(library.Calls().empty());
    EXPECT_TRUE(streams.playingAddresses.empty());
    EXPECT_FALSE(service.IsCameraRegistered(&address));
}

TEST_F(CameraServiceTest, ASecondRegistrationKeepsTheFirstCredentials)
{
    Register(u"admin", u"first");
    Register(u"other", u"second");

    ASSERT_EQ(Subscribe(&contexts[0]), 0);

    EXPECT_EQ(library.Calls(), (std::vector<std::string>{"create 10.1.1.1 admin first", "Connect", "GetStreamUri 0"}));
    EXPECT_EQ(streams.playingAddresses, std::vector<std::string>{"rtsp://admin:first@camera.example/live0"});
    service.UnsubscribeFeed(&address, 0, &contexts[0]);
}

TEST_F(CameraServiceTest, FeedsShareOneStreamPerProfileAndKeepItAfterTheLastLeaves)
{
    Register();
    ASSERT_EQ(Subscribe(&contexts[0], 0), 0);
    ASSERT_EQ(Subscribe(&contexts[1], 0), 0);
    ASSERT_EQ(Subscribe(&contexts[2], 1), 0);
    EXPECT_EQ(streams.playingAddresses.size(), 2u);

    service.UnsubscribeFeed(&address, 0, &contexts[0]);
    service.UnsubscribeFeed(&address, 0, &contexts[1]);
    ASSERT_EQ(Subscribe(&contexts[0], 0), 0);

    // The kept streamer needs no second stream address.
    EXPECT_EQ(library.Count("GetStreamUri 0"), 1u);
    EXPECT_EQ(streams.playingAddresses.size(), 2u);
    service.UnsubscribeFeed(&address, 0, &contexts[0]);
    service.UnsubscribeFeed(&address, 1, &contexts[2]);
}

TEST_F(CameraServiceTest, AStreamAddressThatIsNotRtspFailsAndStoresNothing)
{
    library.streamUris[0] = "http://camera.example/live0";
    Register();

    EXPECT_EQ(Subscribe(&contexts[0]), E_FAIL);
    library.streamUris.erase(0);
    EXPECT_EQ(Subscribe(&contexts[0]), E_FAIL);

    EXPECT_TRUE(streams.playingAddresses.empty());
    EXPECT_EQ(library.Count("GetStreamUri 0"), 2u);
}

TEST_F(CameraServiceTest, TextAboveLatin1IsRefusedNeverCutAndTheLogHoldsNoCredentials)
{
    static QString messages;
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { messages += text + u'\n'; });
    Register(u"opname", u"zq\u0141x");
    qInstallMessageHandler(previous);

    EXPECT_FALSE(service.IsCameraRegistered(&address));
    EXPECT_EQ(Subscribe(&contexts[0]), E_FAIL);
    EXPECT_TRUE(library.Calls().empty());
    EXPECT_TRUE(messages.contains(u"10.1.1.1")) << messages.toStdString();
    EXPECT_FALSE(messages.contains(u"opname")) << messages.toStdString();
    EXPECT_FALSE(messages.contains(u"zq")) << messages.toStdString();

    const StringBuffer token(u"\u0101");
    Register();
    EXPECT_EQ(service.GotoPreset(&address, &token, 0), E_FAIL);
    EXPECT_EQ(library.Count("GotoPreset"), 0u);
}

TEST_F(CameraServiceTest, Latin1TextReachesTheLibraryByteForByte)
{
    Register(u"J\u00fcrgen", u"\u00e9t\u00e9");

    EXPECT_EQ(library.Calls().front(), "create 10.1.1.1 J\xfcrgen \xe9t\xe9");
}

TEST_F(CameraServiceTest, CameraOperationsPassTheirArgumentsAndReportFailure)
{
    Register();
    const StringBuffer token(u"home");
    EXPECT_EQ(service.MovePTZ(&address, 3, 50), 0);
    EXPECT_EQ(service.GotoPreset(&address, &token, 1), 0);
    EXPECT_EQ(service.SetRelay(&address, 2, 1), 0);
    library.movePTZResult = false;
    library.gotoPresetResult = false;
    EXPECT_EQ(service.MovePTZ(&address, 6, 0), E_FAIL);
    EXPECT_EQ(service.GotoPreset(&address, &token, 1), E_FAIL);

    // Not connected: a failed connect is passed on unchanged and the operation is not made.
    library.connected = false;
    library.connectResult = 0x2A;
    EXPECT_EQ(service.MovePTZ(&address, 2, 5), 0x2A);
    library.connectResult = 0;
    library.movePTZResult = false;
    EXPECT_EQ(service.MovePTZ(&address, 2, 5), E_FAIL);

    EXPECT_EQ(library.Calls(), (std::vector<std::string>{"create 10.1.1.1 admin secret", "Connect", "MovePTZ 3 50 0 0",
                                                         "GotoPreset home 1", "SetRelay 2 1", "MovePTZ 6 0 0 0",
                                                         "GotoPreset home 1", "Connect", "Connect",
                                                         "MovePTZ 2 5 0 0"}));
}

TEST(CameraServicePlayingAddressTest, CredentialsArePercentEncodedAndOnlyRtspAddressesAccepted)
{
    const struct {
        const char* uri;
        const char* user;
        const char* password;
        const char* expected;
    } cases[] = {
        {"rtsp://10.1.1.1/live", "admin", "qorvu", "rtsp://admin:qorvu@10.1.1.1/live"},
        {"rtsp://10.1.1.1:554/a?b=1", "a b", "a@b:c/d", "rtsp://a%20b:a%40b%3Ac%2Fd@10.1.1.1:554/a?b=1"},
        {"rtsp://h/x", "", "%", "rtsp://:%25@h/x"},
        {"rtsp://h/x", "\xe9", "-._~", "rtsp://%E9:-._~@h/x"},
        {"http://10.1.1.1/live", "admin", "qorvu", ""},
        {"RTSP://10.1.1.1/live", "admin", "qorvu", ""},
        {"rtsp", "admin", "qorvu", ""},
        {"rtsp://", "admin", "qorvu", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CameraService::MakePlayingAddress(c.uri, c.user, c.password), c.expected) << c.uri;
}

// The real camera library against a scripted ONVIF camera and the loopback RTSP server, with the request
// time-out lowered in the test's own settings.
class CameraServiceStreamTest : public testing::Test {
protected:
    void SetUp() override
    {
        _configHome.emplace("XDG_CONFIG_HOME", _dir.path().toStdString());
        ASSERT_TRUE(WriteSettings(""));
        // Cameras are asked on the test's thread: its Qt data belongs with the application object.
        EnsureQtApplication();
    }
    // The time-out setting, and what else the test adds.
    static bool WriteSettings(const std::string& more)
    {
        return WriteUserHive(
            QByteArray::fromStdString("[Software\\Dorvik\\Cameras]\r\nRequestTimeout=dword:0000012c\r\n" + more));
    }
    static bool ConfigureStream(const std::string& camera, uint32_t profile, const std::string& uri)
    {
        return WriteSettings("[Software\\Dorvik\\Cameras\\" + camera + "]\r\nStreamUri" + std::to_string(profile) +
                             "=string:" + uri + "\r\n");
    }

private:
    QTemporaryDir _dir;
    std::optional<TestSupport::ScopedVariable> _configHome;
};

TEST_F(CameraServiceStreamTest, TwoFeedsPlayTheStreamTheCameraNamesThroughOneClient)
{
    RtspTestServer server;
    ASSERT_TRUE(server.IsListening()) << server.Output();
    FakeONVIFDevice camera("admin", "qorvu");
    camera.ExpectDiscovery();
    camera.Expect({"GetStreamUri", FakeONVIFDevice::StreamUriAnswer(server.Address("/h264")),
                   {"<trt:ProfileToken>main</trt:ProfileToken>"}});
    CameraService service;
    const StringBuffer address(QString::fromStdString(camera.Address()).toStdU16String().c_str());
    const StringBuffer user(u"admin"), password(u"qorvu");
    service.RegisterCamera(&address, &user, &password);
    StatusLog first, second;
    FrameLock* firstLock = nullptr;
    FrameLock* secondLock = nullptr;

    ASSERT_EQ(service.SubscribeFeed(&address, 0, 1, 0, &StatusLog::OnChange, &first, &firstLock), 0);
    first.streamer = firstLock->owner;
    ASSERT_EQ(service.SubscribeFeed(&address, 0, 2, 1, &StatusLog::OnChange, &second, &secondLock), 0);
    second.streamer = secondLock->owner;

    EXPECT_EQ(firstLock, secondLock);
    ASSERT_TRUE(first.WaitForStatus(ICameraStreamer::StatusFrame));
    ASSERT_TRUE(second.WaitForStatus(ICameraStreamer::StatusFrame));
    EXPECT_EQ(server.GetClientCount(), 1);
    EXPECT_EQ(camera.Actions(), (std::vector<std::string>{"GetServices", "GetProfiles", "GetStreamUri"}));
    EXPECT_EQ(camera.Problems(), std::vector<std::string>{});
    service.UnsubscribeFeed(&address, 0, &first);
    service.UnsubscribeFeed(&address, 0, &second);
}

TEST_F(CameraServiceStreamTest, AConfiguredStreamWinsAndAPasswordWithUrlCharactersReachesTheServerIntact)
{
    RtspTestServer server({.user = "cam op", .password = "a@b:c/d"});
    ASSERT_TRUE(server.IsListening()) << server.Output();
    FakeONVIFDevice camera("cam op", "a@b:c/d");
    camera.ExpectDiscovery();
    ASSERT_TRUE(ConfigureStream(camera.Address(), 3, server.Address("/mjpeg")));
    CameraService service;
    const StringBuffer address(QString::fromStdString(camera.Address()).toStdU16String().c_str());
    const StringBuffer user(u"cam op"), password(u"a@b:c/d");
    service.RegisterCamera(&address, &user, &password);
    StatusLog log;
    FrameLock* frameLock = nullptr;

    ASSERT_EQ(service.SubscribeFeed(&address, 3, 1, 0, &StatusLog::OnChange, &log, &frameLock), 0);
    log.streamer = frameLock->owner;

    ASSERT_TRUE(log.WaitForStatus(ICameraStreamer::StatusFrame));
    // Registration found the camera; the stream address was not asked for.
    EXPECT_EQ(camera.Actions(), (std::vector<std::string>{"GetServices", "GetProfiles"}));
    EXPECT_EQ(camera.Problems(), std::vector<std::string>{});
    service.UnsubscribeFeed(&address, 3, &log);
}

TEST_F(CameraServiceStreamTest, ACameraThatDoesNotAnswerFailsItsFeedsAndMoves)
{
    const std::string closed = "127.0.0.1:" + std::to_string(RtspTestServer::ClosedPort());
    CameraService service;
    const StringBuffer address(QString::fromStdString(closed).toStdU16String().c_str());
    const StringBuffer user(u"admin"), password(u"qorvu");
    service.RegisterCamera(&address, &user, &password);
    FrameLock* frameLock = nullptr;
    int context = 0;

    EXPECT_EQ(service.SubscribeFeed(&address, 0, 1, 0, &StatusLog::OnChange, &context, &frameLock), E_FAIL);
    EXPECT_EQ(frameLock, nullptr);
    EXPECT_EQ(service.MovePTZ(&address, 2, 5), E_FAIL);
}

TEST_F(CameraServiceStreamTest, PostedCommandsReachEachCameraInOrderAndASilentCameraHoldsUpNoOther)
{
    // Long enough that the silent camera is surely still asked when the other one is done. The cameras go
    // before the service, which then waits for no time-out.
    ASSERT_TRUE(WriteUserHive("[Software\\Dorvik\\Cameras]\r\nRequestTimeout=dword:00001388\r\n"));
    CameraService service;
    FakeONVIFDevice camera("admin", "qorvu");
    camera.ExpectDiscovery();
    camera.Expect({"ContinuousMove", FakeONVIFDevice::EmptyAnswer("tptz", "ContinuousMoveResponse"),
                   {"<tt:Zoom x=\"0.4\"/>"}});
    camera.Expect({"Stop", FakeONVIFDevice::EmptyAnswer("tptz", "StopResponse")});
    // Left queued or under way when the service goes.
    camera.Expect({"GotoPreset", "", {}, 200, FakeONVIFDevice::Reply::Silent});
    std::promise<std::thread::id> ran;
    std::atomic<bool> silentAnswered{false};
    FakeONVIFDevice silent("admin", "qorvu");
    silent.Expect({"GetServices", "", {}, 200, FakeONVIFDevice::Reply::Silent});
    const StringBuffer address(QString::fromStdString(camera.Address()).toStdU16String().c_str());
    const StringBuffer silentAddress(QString::fromStdString(silent.Address()).toStdU16String().c_str());
    const StringBuffer user(u"admin"), password(u"qorvu"), token(u"1");

    service.PostCameraCommand(&silentAddress, [&](ICameraService& s) {
        s.RegisterCamera(&silentAddress, &user, &password);
        silentAnswered = true;
    });
    const auto guard = std::chrono::steady_clock::now() + HangGuard;
    while (silent.Requests().empty() && std::chrono::steady_clock::now() < guard)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(silent.Actions(), std::vector<std::string>{"GetServices"});
    service.PostCameraCommand(&address, [&](ICameraService& s) { s.RegisterCamera(&address, &user, &password); });
    service.PostCameraCommand(&address, [&](ICameraService& s) { s.MovePTZ(&address, 4, 4); });
    service.PostCameraCommand(&address, [&](ICameraService& s) {
        s.MovePTZ(&address, 6, 0);
        ran.set_value(std::this_thread::get_id());
    });
    service.PostCameraCommand(&address, [&](ICameraService& s) { s.GotoPreset(&address, &token, 0); });

    auto done = ran.get_future();
    ASSERT_EQ(done.wait_for(HangGuard), std::future_status::ready);
    EXPECT_NE(done.get(), std::this_thread::get_id());
    EXPECT_FALSE(silentAnswered.load());
    EXPECT_EQ(camera.Problems(), std::vector<std::string>{});
}

} // namespace
