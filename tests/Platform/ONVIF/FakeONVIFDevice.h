#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class QTcpSocket;

namespace TestSupport {

// A scripted ONVIF camera on a loopback port, serving on a thread of its own. Each request must be the next
// step of the script: its SOAP action, texts its body must hold, and the answer to give (a recorded answer,
// an HTTP status, silence until the client gives up, a closed socket, raw bytes, or a freeze). Every request is logged
// with its path, action, body and whether its WS-Security password digest matches the device's password, so a
// test states which requests reached the camera. Anything off the script is logged as a problem and answered
// with a SOAP fault.
class FakeONVIFDevice {
public:
    // Freeze: the camera stops serving with the request taken until Resume, then drops it unanswered and
    // unheeded, as a camera does whose client gave up meanwhile.
    enum class Reply { Answer, Silent, Close, Raw, Freeze };
    struct Step {
        std::string action; // the action's last part: "GetServices", "ContinuousMove", ...
        std::string answer; // the HTTP body (or, with Raw, everything sent)
        std::vector<std::string> bodyHas = {};
        int status = 200;
        Reply reply = Reply::Answer;
    };
    struct Request {
        std::string path;
        std::string action;
        std::string body;
        bool digestMatches = false;
    };

    FakeONVIFDevice(std::string user, std::string password);
    ~FakeONVIFDevice();
    FakeONVIFDevice(const FakeONVIFDevice&) = delete;
    FakeONVIFDevice& operator=(const FakeONVIFDevice&) = delete;

    uint16_t Port() const { return _port; }
    // "127.0.0.1:PORT", the camera address to configure.
    std::string Address() const { return "127.0.0.1:" + std::to_string(_port); }

    void Expect(Step step);
    // The discovery a client makes first: GetServices, then GetProfiles.
    void ExpectDiscovery();
    std::vector<Request> Requests() const;
    // Actions in the order they arrived.
    std::vector<std::string> Actions() const;
    std::vector<std::string> Problems() const;
    // Steps not reached yet.
    size_t Pending() const;
    // Ends a freeze, now or when it comes.
    void Resume() { _resumed.store(true); }
    // Whether the camera moves: since a ContinuousMove it answered, until a Stop it answered.
    bool Moving() const { return _moving.load(); }

    // Recorded answers in the ONVIF schemas. Service addresses name `host` and `port`.
    static std::string Envelope(const std::string& body);
    static std::string ServicesAnswer(const std::string& host, uint16_t port, bool withDeviceIO = true);
    static std::string CapabilitiesAnswer(const std::string& host, uint16_t port);
    // Two profiles: "main" with a PTZ configuration, "sub" without.
    static std::string ProfilesAnswer();
    static std::string StreamUriAnswer(const std::string& uri);
    static std::string EmptyAnswer(const std::string& ns, const std::string& name);
    static std::string RelayOutputsAnswer(); // "relay-a", "relay-b" on the device-IO service
    static std::string FaultAnswer(const std::string& subcode, const std::string& reason);

    static constexpr const char* MediaNs = "http://www.onvif.org/ver10/media/wsdl";
    static constexpr const char* PTZNs = "http://www.onvif.org/ver20/ptz/wsdl";
    static constexpr const char* DeviceIONs = "http://www.onvif.org/ver10/deviceIO/wsdl";
    static constexpr const char* DeviceNs = "http://www.onvif.org/ver10/device/wsdl";

private:
    void Serve();
    void Answer(QTcpSocket& socket, const std::string& head, const std::string& body);

    const std::string _user;
    const std::string _password;
    std::atomic<bool> _stop{false};
    std::atomic<bool> _resumed{false};
    std::atomic<bool> _moving{false};
    std::atomic<uint16_t> _port{0};
    mutable std::mutex _mutex;
    std::deque<Step> _script;
    std::vector<Request> _requests;
    std::vector<std::string> _problems;
    std::thread _thread;
};

} // namespace TestSupport
