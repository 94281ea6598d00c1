// The ONVIF camera library against a scripted camera on loopback: discovery, every operation's success,
// fault, time-out, closed socket and garbage, the digest, the addresses requests may go to, and what the log
// never holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include "FakeONVIFDevice.h"
#include "ONVIF/ONVIFUser.h"
#include "support/PrivateSocketFolder.h"
#include "support/UserHiveFile.h"

namespace onvif = DORONVIFLibrary;
using namespace TestSupport;
using DeviceReply = FakeONVIFDevice::Reply;

namespace {

// Short, for the cases whose answer never comes (or never ends), so that they stay quick.
constexpr int OnvifTestTimeoutMs = 300;
// Generous, for the cases whose answer comes: loopback answers take a few milliseconds, but a loaded machine
// may hold the camera's thread for seconds.
constexpr int OnvifPatientTimeoutMs = 60000;
// This name and the password below are searched for in the captured log, so neither may be a word
// the log would hold for another reason. The camera and its client must share both, or the digest
// check fails.
constexpr const char* OnvifTestUser = "operator";
constexpr const char* OnvifTestPassword = "s3cret-pw";

// Every log line, of any thread, while it lives.
class OnvifLogCapture {
public:
    // The lines are cleared before the handler goes in, so a capture starts without those of an
    // earlier one.
    OnvifLogCapture()
    {
        {
            const std::lock_guard<std::mutex> lock(Mutex());
            Lines().clear();
        }
        // The handler is one for the whole process. The previous one is kept for the destructor,
        // so captures must not overlap unless they nest.
        _previous = qInstallMessageHandler(&OnvifLogCapture::Handle);
    }
    ~OnvifLogCapture() { qInstallMessageHandler(_previous); }
    // Returns a copy made under the lock, since other threads may still be logging.
    static QString Text()
    {
        const std::lock_guard<std::mutex> lock(Mutex());
        return Lines();
    }

private:
    // Static because Qt takes a plain function as its handler, with no object to pass along. A
    // local static is also made on first use, whatever the order in which files are initialised.
    static QString& Lines()
    {
        static QString lines;
        return lines;
    }
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    // Called on whichever thread logs, so the lines are added under the lock. Nothing is passed on
    // to the previous handler.
    static void Handle(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        const std::lock_guard<std::mutex> lock(Mutex());
        Lines() += text + u'\n';
    }
    QtMessageHandler _previous = nullptr;
};

// Gives each test a camera and a client for it. The test queues the steps first and then calls the
// client; the discovery must be scripted too, because the client makes it as part of its first
// request.
class ONVIFUserTest : public testing::Test {
protected:
    ONVIFUserTest() : user(device.Address(), OnvifTestUser, OnvifTestPassword, OnvifPatientTimeoutMs) {}
    // Any request off the script, without an expected text or with a wrong digest fails the test
    // here, even if its body never looks. Steps left unused are not seen, so tests that care check
    // Pending() themselves.
    void TearDown() override { EXPECT_EQ(device.Problems(), std::vector<std::string>{}); }

    // Must stay declared before the client: members are built in this order, and the client's
    // address needs the port the camera has chosen.
    FakeONVIFDevice device{OnvifTestUser, OnvifTestPassword};
    onvif::ONVIFUser user;
};

TEST_F(ONVIFUserTest, ConnectFindsTheServicesAndProfilesWithADigestTheCameraAccepts)
{
    device.ExpectDiscovery();

    // Asked before Connect(): it holds for a usable address before any request, and the count
    // below shows that it sent nothing of its own.
    EXPECT_TRUE(user.IsConnected());
    EXPECT_EQ(user.Connect(), 0);

    const auto requests = device.Requests();
    // An assertion that stops the test, because the lines below index into the list.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/onvif/device_service");
    EXPECT_EQ(requests[1].path, "/onvif/media_service");
    for (const auto& request : requests) {
        EXPECT_TRUE(request.digestMatches) << request.action;
        // The digest stands in for the password, which must not travel in the body itself.
        EXPECT_EQ(request.body.find(OnvifTestPassword), std::string::npos) << request.action;
    }
}

// Covers the two ways an answer can end other than by Content-Length: a final chunk of size zero,
// and the closing of the connection.
TEST(ONVIFUserFramingTest, AnswersInChunksOrEndedByClosingAreRead)
{
    // Port 80 is not the camera's. The client keeps to the configured host and port and takes just
    // the path from here, so the second request still arrives.
    const std::string services = FakeONVIFDevice::ServicesAnswer("127.0.0.1", 80);
    // The cut falls inside the XML, so the text parses only if the chunks are joined without their
    // size lines.
    const size_t half = services.size() / 2;
    const auto hex = [](size_t n) {
        char text[20]; // every size_t in hexadecimal, and the zero
        std::snprintf(text, sizeof text, "%zx", n);
        return std::string(text);
    };
    // The first chunk's size line carries an extension after the semicolon, which the client has
    // to skip. The second answer gives neither a length nor chunks.
    const struct {
        const char* name;
        std::string raw;
    } cases[] = {
        {"chunks", "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml\r\nTransfer-Encoding: chunked\r\n\r\n" +
                       hex(half) + ";ext=1\r\n" + services.substr(0, half) + "\r\n" + hex(services.size() - half) +
                       "\r\n" + services.substr(half) + "\r\n0\r\n\r\n"},
        {"closing", "HTTP/1.0 200 OK\r\nContent-Type: application/soap+xml\r\n\r\n" + services},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeONVIFDevice camera(OnvifTestUser, OnvifTestPassword);
        onvif::ONVIFUser client(camera.Address(), OnvifTestUser, OnvifTestPassword, OnvifPatientTimeoutMs);
        camera.Expect({"GetServices", c.raw, {}, 200, DeviceReply::Raw});
        camera.Expect({"GetProfiles", FakeONVIFDevice::ProfilesAnswer()});

        EXPECT_EQ(client.Connect(), 0);
        EXPECT_EQ(camera.Problems(), std::vector<std::string>{});
        // The services' addresses were read: profiles were asked at the media service.
        ASSERT_EQ(camera.Requests().size(), 2u);
        // This path appears only in the services answer, so it shows that the answer was read to
        // its end and understood.
        EXPECT_EQ(camera.Requests()[1].path, "/onvif/media_service");
    }
}

TEST_F(ONVIFUserTest, ACameraWithoutGetServicesIsAskedForItsCapabilities)
{
    // The fault says that the action is unknown, which sends the client on to GetCapabilities
    // instead of making it give up.
    device.Expect({"GetServices", FakeONVIFDevice::FaultAnswer("ter:ActionNotSupported", "no such action"), {}, 400});
    device.Expect({"GetCapabilities", FakeONVIFDevice::CapabilitiesAnswer("127.0.0.1", device.Port()),
                   {"<tds:Category>All</tds:Category>"}});
    device.Expect({"GetProfiles", FakeONVIFDevice::ProfilesAnswer()});
    device.Expect({"GotoPreset", FakeONVIFDevice::EmptyAnswer("tptz", "GotoPresetResponse"),
                   {"<tptz:ProfileToken>main</tptz:ProfileToken>", "<tptz:PresetToken>dock</tptz:PresetToken>"}});

    // There is no Connect() before this: the first operation makes the discovery itself. Index 0
    // is the profile "main" that the script looks for.
    EXPECT_TRUE(user.GotoPreset("dock", 0));
    EXPECT_EQ(device.Requests().back().path, "/onvif/ptz_service");
}

TEST_F(ONVIFUserTest, ConnectReportsEachFailureAsANegativeResult)
{
    struct Case {
        const char* name;
        FakeONVIFDevice::Step step;
        int32_t expected;
    };
    // A time-out, a closed socket and a refusal must give different results. The refusal counts
    // both as a SOAP fault with status 400 and as a bare HTTP 401 with no body.
    const Case cases[] = {
        {"time-out", {"GetServices", "", {}, 200, DeviceReply::Silent}, onvif::ConnectResult::TimedOut},
        {"closed socket", {"GetServices", "", {}, 200, DeviceReply::Close}, onvif::ConnectResult::Unreachable},
        {"refused password", {"GetServices", FakeONVIFDevice::FaultAnswer("ter:NotAuthorized", "Sender not authorized"),
                              {}, 400}, onvif::ConnectResult::AccessDenied},
        {"HTTP 401", {"GetServices", "", {}, 401}, onvif::ConnectResult::AccessDenied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeONVIFDevice camera(OnvifTestUser, OnvifTestPassword);
        // Only the silent case has to wait the time-out out, so it alone gets the short one. The
        // others must not fail because a loaded machine answers late.
        const int timeout = c.step.reply == DeviceReply::Silent ? OnvifTestTimeoutMs : OnvifPatientTimeoutMs;
        onvif::ONVIFUser client(camera.Address(), OnvifTestUser, OnvifTestPassword, timeout);
        camera.Expect(c.step);

        EXPECT_EQ(client.Connect(), c.expected);
        EXPECT_TRUE(camera.Problems().empty());
    }
    // Garbage and faults to both questions.
    FakeONVIFDevice camera(OnvifTestUser, OnvifTestPassword);
    onvif::ONVIFUser client(camera.Address(), OnvifTestUser, OnvifTestPassword, OnvifPatientTimeoutMs);
    // An unreadable answer with status 200 does not end the discovery: the client still asks for
    // the capabilities. Only when that fails as well is the result Failed.
    camera.Expect({"GetServices", "<html>not soap</html>"});
    camera.Expect({"GetCapabilities", FakeONVIFDevice::FaultAnswer("ter:ActionNotSupported", "no"), {}, 500});
    EXPECT_EQ(client.Connect(), onvif::ConnectResult::Failed);
    EXPECT_TRUE(camera.Problems().empty());
}

// One operation against every kind of answer. The discovery before it is scripted as well.
struct OnvifOperationCase {
    const char* name;
    std::string action;
    std::vector<std::string> bodyHas;
    std::string answer;
    // A plain function pointer, so the lambdas in the table can capture nothing and get the client
    // as their argument.
    bool (*call)(onvif::ONVIFUser&);
};

// Names the case in test listings.
void PrintTo(const OnvifOperationCase& operation, std::ostream* os)
{
    *os << operation.name;
}

// Each row pairs a call with the texts its request must hold. Pan left at speed 3 becomes -0.3,
// "a&b" must arrive escaped, and index 1 must pick the profile "sub". The names become part of the
// test names, so they may hold letters, digits and underscores only.
const OnvifOperationCase onvifOperations[] = {
    {"move", "ContinuousMove",
     {"<tptz:ProfileToken>main</tptz:ProfileToken>", "<tt:PanTilt x=\"-0.3\" y=\"0\"/>"},
     FakeONVIFDevice::EmptyAnswer("tptz", "ContinuousMoveResponse"),
     [](onvif::ONVIFUser& u) { return u.MovePTZ(onvif::PanLeft, 3, 0, 0); }},
    {"stop", "Stop",
     {"<tptz:ProfileToken>main</tptz:ProfileToken>", "<tptz:PanTilt>true</tptz:PanTilt>",
      "<tptz:Zoom>true</tptz:Zoom>"},
     FakeONVIFDevice::EmptyAnswer("tptz", "StopResponse"),
     [](onvif::ONVIFUser& u) { return u.MovePTZ(onvif::PTZStop, 0, 0, 0); }},
    {"preset", "GotoPreset",
     {"<tptz:ProfileToken>sub</tptz:ProfileToken>", "<tptz:PresetToken>a&amp;b</tptz:PresetToken>"},
     FakeONVIFDevice::EmptyAnswer("tptz", "GotoPresetResponse"),
     [](onvif::ONVIFUser& u) { return u.GotoPreset("a&b", 1); }},
    {"stream", "GetStreamUri",
     {"<tt:Stream>RTP-Unicast</tt:Stream>", "<tt:Protocol>RTSP</tt:Protocol>",
      "<trt:ProfileToken>main</trt:ProfileToken>"},
     FakeONVIFDevice::StreamUriAnswer("rtsp://127.0.0.1:8554/live/main"), [](onvif::ONVIFUser& u) {
         std::string uri;
         // Compares the address as well, so a call that returns true with a wrong or empty address
         // counts as failed.
         return u.GetStreamUri(uri, 0) && uri == "rtsp://127.0.0.1:8554/live/main";
     }},
};

// Each operation, one test apiece, so that their time-outs pass side by side.
class ONVIFUserOperationTest : public testing::TestWithParam<OnvifOperationCase> {};

// Puts the operation through one good answer and six bad ones. Only the good one may return true,
// and each bad one must leave a log line that names the camera and the action.
TEST_P(ONVIFUserOperationTest, SucceedsOnlyOnItsAnswerAndLogsEveryFailure)
{
    const OnvifOperationCase& operation = GetParam();
    struct Answer {
        const char* name;
        DeviceReply reply;
        int status;
        std::string body; // empty: the operation's own answer
        bool succeeds;
    };
    // "another answer" is well-formed SOAP with status 200 but of a different operation, so a good
    // status alone must not count as success. "truncated" promises 500 bytes and sends 13.
    const Answer answers[] = {
        {"success", DeviceReply::Answer, 200, "", true},
        {"SOAP fault", DeviceReply::Answer, 500, FakeONVIFDevice::FaultAnswer("ter:InvalidArgVal", "ter:NoProfile"),
         false},
        {"time-out", DeviceReply::Silent, 200, "", false},
        {"closed socket", DeviceReply::Close, 200, "", false},
        {"garbage", DeviceReply::Answer, 200, "\x01\x02<Envelope", false},
        {"another answer", DeviceReply::Answer, 200, FakeONVIFDevice::EmptyAnswer("tds", "SystemRebootResponse"),
         false},
        {"truncated", DeviceReply::Raw, 200, "HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n<env:Envelope", false},
    };
    for (const Answer& answer : answers) {
        SCOPED_TRACE(std::string(operation.name) + ", " + answer.name);
        // A new camera and client for each answer, because a failure changes what a client sends
        // next, such as a new discovery.
        FakeONVIFDevice camera(OnvifTestUser, OnvifTestPassword);
        // For these two the full answer never comes, so they get the short time-out.
        const bool neverEnds = answer.reply == DeviceReply::Silent || answer.reply == DeviceReply::Raw;
        onvif::ONVIFUser client(camera.Address(), OnvifTestUser, OnvifTestPassword,
                                neverEnds ? OnvifTestTimeoutMs : OnvifPatientTimeoutMs);
        camera.ExpectDiscovery();
        // An empty body stands for the operation's own answer. The silent and closed steps send
        // nothing, so there it has no effect.
        camera.Expect({operation.action, answer.body.empty() ? operation.answer : answer.body, operation.bodyHas,
                       answer.status, answer.reply});
        const OnvifLogCapture log;

        EXPECT_EQ(operation.call(client), answer.succeeds);

        EXPECT_EQ(camera.Problems(), std::vector<std::string>{});
        // Needed because a failed discovery would return false too: with nothing pending, the
        // failure came from the operation's own request.
        EXPECT_EQ(camera.Pending(), 0u);
        const QString text = OnvifLogCapture::Text();
        if (!answer.succeeds) {
            EXPECT_TRUE(text.contains(QString::fromStdString(camera.Address()))) << text.toStdString();
            EXPECT_TRUE(text.contains(QString::fromStdString(operation.action))) << text.toStdString();
        }
        // Checked after success as well as failure: neither the password nor the user name may
        // reach the log.
        EXPECT_FALSE(text.contains(QLatin1String(OnvifTestPassword))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String(OnvifTestUser))) << text.toStdString();
    }
}

// Names each test after its table row, which gives names ending in "move" or "stop" instead of a
// number.
INSTANTIATE_TEST_SUITE_P(Operations, ONVIFUserOperationTest, testing::ValuesIn(onvifOperations),
                         [](const auto& info) { return std::string(info.param.name); });

// The list of relays is asked for once, at the first switch, and kept for the next. The order of
// the calls differs from that of the list, so a client that ignored the index would fail the token
// checks.
TEST_F(ONVIFUserTest, RelaysAreFoundOnceAndSetByTheirIndex)
{
    device.ExpectDiscovery();
    device.Expect({"GetRelayOutputs", FakeONVIFDevice::RelayOutputsAnswer()});
    device.Expect({"SetRelayOutputState", FakeONVIFDevice::EmptyAnswer("tmd", "SetRelayOutputStateResponse"),
                   {"<tmd:RelayOutputToken>relay-b</tmd:RelayOutputToken>",
                    "<tmd:LogicalState>inactive</tmd:LogicalState>"}});
    device.Expect({"SetRelayOutputState", FakeONVIFDevice::EmptyAnswer("tmd", "SetRelayOutputStateResponse"),
                   {"<tmd:RelayOutputToken>relay-a</tmd:RelayOutputToken>",
                    "<tmd:LogicalState>active</tmd:LogicalState>"}});

    // Index 1 is the second entry of the list, relay-b. This call also triggers the discovery and
    // the GetRelayOutputs.
    user.SetRelay(1, onvif::Inactive);
    user.SetRelay(0, onvif::Active);
    // No third relay: nothing is sent.
    user.SetRelay(2, onvif::Active);

    // One GetRelayOutputs for three calls, and two switches: index 2 lies beyond the list of two
    // and is dropped.
    EXPECT_EQ(device.Actions(), (std::vector<std::string>{"GetServices", "GetProfiles", "GetRelayOutputs",
                                                          "SetRelayOutputState", "SetRelayOutputState"}));
    EXPECT_EQ(device.Requests().back().path, "/onvif/deviceio_service");
}

TEST_F(ONVIFUserTest, ARelayListThatFailsIsLoggedAndNoRelayIsSwitched)
{
    device.ExpectDiscovery();
    device.Expect({"GetRelayOutputs", FakeONVIFDevice::FaultAnswer("ter:ActionNotSupported", "no relays"), {}, 500});
    const OnvifLogCapture log;

    user.SetRelay(0, onvif::Active);
    // Not a relay state: refused before any request.
    user.SetRelay(0, 5);

    // Without a list there is no token to switch, so no SetRelayOutputState follows. The second
    // call leaves no trace, not even the new discovery that would follow a failure.
    EXPECT_EQ(device.Actions(), (std::vector<std::string>{"GetServices", "GetProfiles", "GetRelayOutputs"}));
    const QString text = OnvifLogCapture::Text();
    EXPECT_TRUE(text.contains(u"GetRelayOutputs failed: SOAP fault")) << text.toStdString();
}

TEST_F(ONVIFUserTest, EachMoveSendsItsVelocityScaledBySpeed)
{
    struct Case {
        int32_t action;
        uint32_t speed;
        const char* velocity;
    };
    // The velocity is a tenth of the speed, with the speed held between 1 and 10, and the action
    // gives the axis and the sign. So 5 downwards is -0.5, 0 is raised to 1 and gives 0.1, and 99
    // is lowered to 10 and gives 1.
    const Case cases[] = {
        {onvif::TiltUp, 1, "<tt:PanTilt x=\"0\" y=\"0.1\"/>"},
        {onvif::TiltDown, 5, "<tt:PanTilt x=\"0\" y=\"-0.5\"/>"},
        {onvif::PanLeft, 10, "<tt:PanTilt x=\"-1\" y=\"0\"/>"},
        {onvif::PanRight, 0, "<tt:PanTilt x=\"0.1\" y=\"0\"/>"},
        {onvif::ZoomIn, 99, "<tt:Zoom x=\"1\"/>"},
        {onvif::ZoomOut, 2, "<tt:Zoom x=\"-0.2\"/>"},
    };
    device.ExpectDiscovery();
    for (const Case& c : cases)
        device.Expect({"ContinuousMove", FakeONVIFDevice::EmptyAnswer("tptz", "ContinuousMoveResponse"), {c.velocity}});
    for (const Case& c : cases)
        EXPECT_TRUE(user.MovePTZ(c.action, c.speed, 0, 0)) << c.velocity;
    // Not an action: refused without a request.
    EXPECT_FALSE(user.MovePTZ(7, 1, 0, 0));
    EXPECT_EQ(device.Pending(), 0u);
    // The two requests of the discovery and one for each row, which makes eight. The refused
    // action added none, and the discovery was not repeated between moves.
    EXPECT_EQ(device.Requests().size(), 2 + std::size(cases));
}

// After a request fails, the client drops its belief in the services it found and makes the
// discovery again before the next one.
TEST_F(ONVIFUserTest, AFailureMakesTheNextRequestAskForTheServicesAgain)
{
    device.ExpectDiscovery();
    // The connection closes after the request was read, so the move fails without an answer.
    device.Expect({"ContinuousMove", "", {}, 200, DeviceReply::Close});
    device.ExpectDiscovery();
    device.Expect({"Stop", FakeONVIFDevice::EmptyAnswer("tptz", "StopResponse")});

    EXPECT_FALSE(user.MovePTZ(onvif::TiltUp, 1, 0, 0));
    EXPECT_TRUE(user.MovePTZ(onvif::PTZStop, 0, 0, 0));
    // Shows that the second discovery really took place; a client that went straight to the Stop
    // would leave steps behind.
    EXPECT_EQ(device.Pending(), 0u);
}

TEST_F(ONVIFUserTest, ServiceAndStreamAddressesOnOtherHostsAreAskedAtTheConfiguredOne)
{
    // A camera behind an address translation names its inside address.
    device.Expect({"GetServices", FakeONVIFDevice::ServicesAnswer("192.0.2.7", 8999)});
    device.Expect({"GetProfiles", FakeONVIFDevice::ProfilesAnswer()});
    // The address carries user information, a port and a query besides its foreign host, so the
    // check below can tell which parts are kept.
    device.Expect({"GetStreamUri", FakeONVIFDevice::StreamUriAnswer("rtsp://someone:pw@192.0.2.7:554/live?ch=1")});
    std::string uri;

    ASSERT_TRUE(user.GetStreamUri(uri, 0));

    // The request arrived at this camera although its services named another host: only the path
    // was taken from the answer.
    EXPECT_EQ(device.Requests()[1].path, "/onvif/media_service");
    // The camera's own port stays; its host and any user information do not.
    EXPECT_EQ(uri, "rtsp://127.0.0.1:554/live?ch=1");
}

// Service addresses on another host or port are said once per discovery, and only those of the services used.
TEST_F(ONVIFUserTest, ServicesNamedElsewhereAreLoggedOncePerDiscoveryAndOnlyTheUsedOnes)
{
    // Written by hand because ServicesAnswer() cannot list the services of other kinds added
    // below.
    const auto service = [](const char* ns, const std::string& address) {
        return "<tds:Service><tds:Namespace>" + std::string(ns) + "</tds:Namespace><tds:XAddr>http://" + address +
               "</tds:XAddr></tds:Service>";
    };
    // All three services in use sit on the same foreign host and port, so they must share one log
    // line instead of giving three.
    std::string services = "<tds:GetServicesResponse>" + service(FakeONVIFDevice::DeviceNs, "192.0.2.7:8999/onvif/d") +
                           service(FakeONVIFDevice::MediaNs, "192.0.2.7:8999/onvif/media_service") +
                           service(FakeONVIFDevice::PTZNs, "192.0.2.7:8999/onvif/ptz_service");
    // Twenty entries on yet another host, of a kind the client does not use. They must not appear
    // in the log.
    for (int unused = 0; unused < 20; ++unused)
        services += service("http://www.onvif.org/ver10/events/wsdl", "198.51.100.9:81/onvif/e" + std::to_string(unused));
    services += "</tds:GetServicesResponse>";
    const OnvifLogCapture log;
    // Each Connect() makes a full discovery, even right after one that succeeded, so both rounds
    // need their two steps.
    for (int discovery = 0; discovery < 2; ++discovery) {
        device.Expect({"GetServices", FakeONVIFDevice::Envelope(services)});
        device.Expect({"GetProfiles", FakeONVIFDevice::ProfilesAnswer()});
        EXPECT_EQ(user.Connect(), 0);
    }
    const QString text = OnvifLogCapture::Text();
    // Two rounds with one line each give 2. The next check counts the address itself, so it may
    // stand just once in each line.
    EXPECT_EQ(text.count(QStringLiteral("names services at")), 2) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("192.0.2.7:8999")), 2) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("198.51.100.9"))) << text.toStdString();
    EXPECT_EQ(device.Requests()[1].path, "/onvif/media_service");
}

// An answer longer than a camera's answers is said to be so; it starts no GetCapabilities, and the services
// found before stay in use.
TEST(ONVIFUserLongAnswerTest, AnAnswerTooLongIsSaidSoAndTheServicesFoundBeforeStay)
{
    // Both announce 2000000 bytes, the second as the hexadecimal chunk size 1e8480, which is over
    // the limit of 1048576. Only 13 bytes follow, so the client must judge by the announced size
    // and not by what arrives.
    const struct {
        const char* name;
        std::string raw;
    } cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 2000000\r\n\r\n<env:Envelope"},
        {"chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1e8480\r\n<env:Envelope"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeONVIFDevice camera(OnvifTestUser, OnvifTestPassword);
        onvif::ONVIFUser client(camera.Address(), OnvifTestUser, OnvifTestPassword, OnvifTestTimeoutMs);
        const OnvifLogCapture log;
        camera.Expect({"GetServices", c.raw, {}, 200, DeviceReply::Raw});
        // No GetCapabilities is scripted, so a client that fell back to it would show up in the
        // camera's problems.
        EXPECT_EQ(client.Connect(), onvif::ConnectResult::Failed);
        EXPECT_TRUE(OnvifLogCapture::Text().contains(QStringLiteral("longer than 1048576 bytes")))
            << OnvifLogCapture::Text().toStdString();
        // A too long answer must not be reported as if there had been none.
        EXPECT_FALSE(OnvifLogCapture::Text().contains(QStringLiteral("no HTTP answer")));

        // Found, then lost by a failed request: the next discovery's answer is too long.
        camera.ExpectDiscovery();
        EXPECT_EQ(client.Connect(), 0);
        // The failed move makes the client ask for the services again at its next request, which
        // is where the too long answer waits.
        camera.Expect({"ContinuousMove", "", {}, 200, DeviceReply::Close});
        EXPECT_FALSE(client.MovePTZ(onvif::TiltUp, 1, 0, 0));
        camera.Expect({"GetServices", c.raw, {}, 200, DeviceReply::Raw});
        // Follows the refused GetServices directly, with no GetProfiles between, so both the
        // services and the profiles must come from the discovery before.
        camera.Expect({"GotoPreset", FakeONVIFDevice::EmptyAnswer("tptz", "GotoPresetResponse")});
        EXPECT_TRUE(client.GotoPreset("dock", 0));
        // The path of the PTZ service is known only from the earlier services answer, so it must
        // have been kept.
        EXPECT_EQ(camera.Requests().back().path, "/onvif/ptz_service");
        EXPECT_EQ(camera.Problems(), std::vector<std::string>{}) << "GetCapabilities was asked";
        EXPECT_EQ(camera.Pending(), 0u);
    }
}

// A camera that freezes while it takes a Stop and drops it when it comes back keeps moving: the Stop it did
// not answer is sent again at the next request, once it answers.
TEST_F(ONVIFUserTest, AStopWithoutAnAnswerIsSentAgainOnceTheCameraAnswers)
{
    // The Stop must reach the camera before its client gives up: a client that gives up first resets the
    // connection, and a loaded machine's camera thread may not have read the request within the short time-out.
    constexpr int PatientTimeoutMs = 3000;
    // The fixture's own client would wait a whole minute for the frozen camera, so this test uses
    // one with a shorter time-out and leaves the other idle.
    onvif::ONVIFUser patient(device.Address(), OnvifTestUser, OnvifTestPassword, PatientTimeoutMs);
    device.ExpectDiscovery();
    device.Expect({"ContinuousMove", FakeONVIFDevice::EmptyAnswer("tptz", "ContinuousMoveResponse")});
    // The camera takes this Stop, logs it and neither answers nor acts on it.
    device.Expect({"Stop", "", {}, 200, DeviceReply::Freeze});
    device.ExpectDiscovery(); // the request without an answer made the next one ask for the services again
    device.Expect({"Stop", FakeONVIFDevice::EmptyAnswer("tptz", "StopResponse"),
                   {"<tptz:ProfileToken>main</tptz:ProfileToken>"}});
    // Queued after the second Stop, so the script holds the client to its order: the owed Stop
    // goes out before the request the caller made.
    device.Expect({"GetStreamUri", FakeONVIFDevice::StreamUriAnswer("rtsp://127.0.0.1:8554/live/main")});

    EXPECT_TRUE(patient.MovePTZ(onvif::PanLeft, 3, 0, 0));
    EXPECT_TRUE(device.Moving());
    // Returns only when the time-out has passed, as the camera stays frozen with the connection
    // open.
    EXPECT_FALSE(patient.MovePTZ(onvif::PTZStop, 0, 0, 0));
    // Without this the camera's single thread would stay in the freeze and could not serve the
    // next discovery.
    device.Resume();
    EXPECT_TRUE(device.Moving()) << "the camera took the Stop after all";

    std::string uri;
    // The caller asks just for the stream address; the client adds the owed Stop by itself.
    EXPECT_TRUE(patient.GetStreamUri(uri, 0));
    // The camera clears this flag before it answers a Stop, so the value is settled by the time
    // the call above returns.
    EXPECT_FALSE(device.Moving());
    EXPECT_EQ(device.Pending(), 0u);

    // Settled: no further Stop.
    device.Expect({"GetStreamUri", FakeONVIFDevice::StreamUriAnswer("rtsp://127.0.0.1:8554/live/main")});
    // One request is scripted and one may come: another Stop would be logged as a problem and fail
    // in TearDown().
    EXPECT_TRUE(patient.GetStreamUri(uri, 0));
    EXPECT_EQ(device.Pending(), 0u);
}

TEST_F(ONVIFUserTest, AnAnswerThatIsNoRtspAddressFailsAndProfilesBeyondTheCamerasAreRefused)
{
    device.ExpectDiscovery();
    // The answer is in good order as SOAP, but its address has the scheme http, which is refused.
    device.Expect({"GetStreamUri", FakeONVIFDevice::StreamUriAnswer("http://127.0.0.1/live")});
    std::string uri;

    EXPECT_FALSE(user.GetStreamUri(uri, 0));
    // The refused address counts as a failure, so the next call starts with a new discovery.
    device.ExpectDiscovery();
    // The camera lists two profiles, with the indexes 0 and 1, so 2 is refused after the discovery
    // and no GetStreamUri is sent.
    EXPECT_FALSE(user.GetStreamUri(uri, 2));
    EXPECT_TRUE(uri.empty());
}

TEST(ONVIFUserAddressTest, AnAddressThatNamesMoreThanAHostSendsNothing)
{
    FakeONVIFDevice camera(OnvifTestUser, OnvifTestPassword);
    // In turn: nothing, user information, a path, a query, a port above 65535 and a blank. Three
    // of them hold the real camera's address, so a client that merely cut off the extra part would
    // reach it and be noticed.
    for (const std::string& address : {std::string(""), "x@" + camera.Address(), camera.Address() + "/onvif",
                                      camera.Address() + "?a", std::string("127.0.0.1:99999"), std::string("a b")}) {
        SCOPED_TRACE(address);
        onvif::ONVIFUser client(address, OnvifTestUser, OnvifTestPassword, OnvifPatientTimeoutMs);
        std::string uri;
        EXPECT_FALSE(client.IsConnected());
        // The result differs from Unreachable, so a caller can tell a wrong setting from a camera
        // that is off.
        EXPECT_EQ(client.Connect(), onvif::ConnectResult::InvalidAddress);
        EXPECT_FALSE(client.MovePTZ(onvif::TiltUp, 1, 0, 0));
        EXPECT_FALSE(client.GetStreamUri(uri, 0));
    }
    EXPECT_TRUE(camera.Requests().empty());
}

// The per-user settings: a configured stream address wins without a request, and the time-out is bounded.
class ONVIFSettingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Points the settings at a new temporary folder, so the tests neither read nor change
        // those of the user who runs them.
        _configHome.emplace("XDG_CONFIG_HOME", _dir.path().toStdString());
    }

private:
    // Declared before the variable, so it is destroyed after it: the folder still exists for as
    // long as the variable's object lives.
    QTemporaryDir _dir;
    std::optional<TestSupport::ScopedVariable> _configHome;
};

TEST_F(ONVIFSettingsTest, AConfiguredStreamAddressWinsWithoutAskingTheCamera)
{
    FakeONVIFDevice camera(OnvifTestUser, OnvifTestPassword);
    // The section is named after the camera's address with its port, and the number at the end of
    // the value's name is the profile's index. So StreamUri1 serves the call with index 1 below.
    ASSERT_TRUE(WriteUserHive(QByteArray::fromStdString("[Software\\Dorvik\\Cameras\\" + camera.Address() +
                                                        "]\r\nStreamUri1=string:rtsp://127.0.0.1:9/configured\r\n")));
    onvif::ONVIFUser client(camera.Address(), OnvifTestUser, OnvifTestPassword, OnvifPatientTimeoutMs);
    std::string uri;

    ASSERT_TRUE(client.GetStreamUri(uri, 1));

    EXPECT_EQ(uri, "rtsp://127.0.0.1:9/configured");
    // Not even the discovery is made, so a configured address works without the camera's help.
    EXPECT_TRUE(camera.Requests().empty());
}

TEST_F(ONVIFSettingsTest, TheRequestTimeOutIsASettingKeptWithinBounds)
{
    // No settings file has been written yet, so this is the value for a missing setting.
    EXPECT_EQ(onvif::ReadRequestTimeoutMs(), onvif::DefaultRequestTimeoutMs);
    const struct {
        const char* value;
        int expected;
    } cases[] = {
        {"000001f4", 500}, {"00000001", onvif::MinRequestTimeoutMs}, {"ffffffff", onvif::MaxRequestTimeoutMs}};
    // The file is written anew for each row, and the function must read it again at each call. The
    // values are hexadecimal: 1f4 is 500 and passes unchanged, 1 is raised to the minimum.
    // ffffffff must be lowered to the maximum; taken as a signed -1 it would end up at the
    // minimum.
    for (const auto& c : cases) {
        ASSERT_TRUE(
            WriteUserHive(QByteArray("[Software\\Dorvik\\Cameras]\r\nRequestTimeout=dword:") + c.value + "\r\n"));
        EXPECT_EQ(onvif::ReadRequestTimeoutMs(), c.expected) << c.value;
    }
}

} // namespace
