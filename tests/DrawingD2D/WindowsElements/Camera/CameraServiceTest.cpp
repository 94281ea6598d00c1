#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>

#include "CameraTestSupport.h"
#include "DrawingD2D/WindowsElements/Camera/CameraService.h"
#include "RtspTestServer.h"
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

// The real camera library over the settings, against the loopback RTSP server.
class CameraServiceStreamTest : public testing::Test {
protected:
    void SetUp() override
    {
        _previousConfig = qgetenv("XDG_CONFIG_HOME");
        _hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", _dir.path().toUtf8());
    }
    void TearDown() override
    {
        if (_hadConfig)
            qputenv("XDG_CONFIG_HOME", _previousConfig);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    static bool ConfigureStream(const std::string& camera, uint32_t profile, const std::string& uri)
    {
        return WriteUserHive(QByteArray::fromStdString("[Software\\Dorvik\\Cameras\\" + camera + "]\r\nStreamUri" +
                                                       std::to_string(profile) + "=string:" + uri + "\r\n"));
    }

private:
    QTemporaryDir _dir;
    QByteArray _previousConfig;
    bool _hadConfig = false;
};

TEST_F(CameraServiceStreamTest, TwoFeedsOnOneProfileMakeOneClientOfTheCamera)
{
    RtspTestServer server;
    ASSERT_TRUE(server.IsListening()) << server.Output();
    ASSERT_TRUE(ConfigureStream("127.0.0.1", 0, server.Address("/h264")));
    CameraService service;
    const StringBuffer address(u"127.0.0.1"), user(u"admin"), password(u"qorvu");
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
    service.UnsubscribeFeed(&address, 0, &first);
    service.UnsubscribeFeed(&address, 0, &second);
}

TEST_F(CameraServiceStreamTest, APasswordWithUrlCharactersReachesTheServerIntact)
{
    RtspTestServer server({.user = "cam op", .password = "a@b:c/d"});
    ASSERT_TRUE(server.IsListening()) << server.Output();
    ASSERT_TRUE(ConfigureStream("127.0.0.1", 3, server.Address("/mjpeg")));
    CameraService service;
    const StringBuffer address(u"127.0.0.1"), user(u"cam op"), password(u"a@b:c/d");
    service.RegisterCamera(&address, &user, &password);
    StatusLog log;
    FrameLock* frameLock = nullptr;

    ASSERT_EQ(service.SubscribeFeed(&address, 3, 1, 0, &StatusLog::OnChange, &log, &frameLock), 0);
    log.streamer = frameLock->owner;

    ASSERT_TRUE(log.WaitForStatus(ICameraStreamer::StatusFrame));
    service.UnsubscribeFeed(&address, 3, &log);
}

TEST_F(CameraServiceStreamTest, WithoutAConfiguredAddressNothingIsDialled)
{
    ASSERT_TRUE(ConfigureStream("127.0.0.1", 0, "rtsp://127.0.0.1:1/other-profile"));
    CameraService service;
    const StringBuffer address(u"127.0.0.1"), other(u"10.9.9.9"), user(u"admin"), password(u"qorvu");
    service.RegisterCamera(&address, &user, &password);
    service.RegisterCamera(&other, &user, &password);
    FrameLock* frameLock = nullptr;
    int context = 0;

    EXPECT_EQ(service.SubscribeFeed(&address, 1, 1, 0, &StatusLog::OnChange, &context, &frameLock), E_FAIL);
    EXPECT_EQ(service.SubscribeFeed(&other, 0, 1, 0, &StatusLog::OnChange, &context, &frameLock), E_FAIL);
    EXPECT_EQ(frameLock, nullptr);
    // The minimal library has no PTZ: the failure is reported, not pretended.
    EXPECT_EQ(service.MovePTZ(&address, 2, 5), E_FAIL);
}

} // namespace
