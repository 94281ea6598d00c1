/*
 * Plays a camera over HTTP on loopback, following a script the test queues. The constructor starts
 * one thread that takes a connection, reads a single request, compares it with the front of the
 * script and replies as that step says, then turns to the next connection. The test's thread adds
 * steps and reads the logs under the same mutex the serving thread uses, while the stop, resume
 * and moving flags are atomics. A step has to be queued before its request arrives, or the request
 * is logged as unexpected. The static functions build the SOAP texts the steps send back.
 */
#include "FakeONVIFDevice.h"

#include <chrono>

#include "DrawingD2D/QtTestApplication.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <future>
#include <memory>

namespace TestSupport {

namespace {

constexpr const char* FakeDeviceSoapNs = "http://www.w3.org/2003/05/soap-envelope";

// Gives the text of the first such element, or an empty string when the start, its closing '>' or
// the end is missing. The opening may be given with or without its '>': the search for it starts
// at the last character of the opening, so "Username>" ends there at once, while "Nonce" runs on
// past the attributes.
std::string FakeDeviceTextBetween(const std::string& text, const std::string& open, const std::string& close)
{
    size_t at = text.find(open);
    if (at == std::string::npos)
        return {};
    // The element may carry attributes: the text starts after the next '>'.
    at = text.find('>', at + open.size() - 1);
    if (at == std::string::npos)
        return {};
    const size_t end = text.find(close, at + 1);
    return end == std::string::npos ? std::string() : text.substr(at + 1, end - at - 1);
}

// Recomputed here rather than taken from the client, so that a wrong formula shows.
bool FakeDeviceDigestMatches(const std::string& body, const std::string& user, const std::string& password)
{
    const std::string sentUser = FakeDeviceTextBetween(body, "<wsse:Username>", "</wsse:Username>");
    const std::string digest = FakeDeviceTextBetween(body, "<wsse:Password", "</wsse:Password>");
    const std::string nonce = FakeDeviceTextBetween(body, "<wsse:Nonce", "</wsse:Nonce>");
    const std::string created = FakeDeviceTextBetween(body, "<wsu:Created>", "</wsu:Created>");
    // A missing element comes back empty, so a request without a full security header fails here,
    // as does one for another user.
    if (sentUser != user || digest.empty() || nonce.empty() || created.empty())
        return false;
    // The password's type must say that it is a digest; a password sent as plain text does not
    // count.
    if (body.find("#PasswordDigest\"") == std::string::npos)
        return false;
    QCryptographicHash sha1(QCryptographicHash::Sha1);
    // The hash runs over the nonce's decoded bytes, then the creation time and the password as
    // text, in this order. Hashing the nonce in its Base64 form would give another digest.
    sha1.addData(QByteArray::fromBase64(QByteArray::fromStdString(nonce)));
    sha1.addData(QByteArray::fromStdString(created));
    sha1.addData(QByteArray::fromStdString(password));
    return sha1.result().toBase64().toStdString() == digest;
}

} // namespace

FakeONVIFDevice::FakeONVIFDevice(std::string user, std::string password)
    : _user(std::move(user)),
      _password(std::move(password))
{
    // The clients under test make their sockets on the test's thread: Qt keeps that thread's data with the
    // application object, as in the program, instead of leaving it behind at exit.
    EnsureQtApplication();
    // Carries the port from the serving thread to the constructor, which waits for it, so Port()
    // can be used as soon as the object exists.
    std::promise<uint16_t> ready;
    std::future<uint16_t> port = ready.get_future();
    _thread = std::thread([this, &ready] {
        // Made inside the thread because Qt ties a socket object to the thread that created it.
        QTcpServer server;
        // Port 0 lets the system pick a free one, so several cameras can run side by side. If
        // listening fails, the port is reported as 0 and the thread ends; the destructor can still
        // join it.
        if (!server.listen(QHostAddress::LocalHost, 0)) {
            ready.set_value(0);
            return;
        }
        ready.set_value(server.serverPort());
        while (!_stop.load()) {
            // The short wait bounds how long the loop takes to notice _stop.
            if (!server.waitForNewConnection(20))
                continue;
            // Owned here, so each way out of this pass, including the continues below, closes the
            // connection.
            std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
            if (socket == nullptr)
                continue;
            QByteArray data;
            // Reads one request: head and Content-Length bytes of body.
            qsizetype headEnd = -1;
            // -1 means the head has not been parsed yet; 0 is a real length, for a request without
            // a body.
            qsizetype length = -1;
            // Bounds the reading of one request to five seconds, so a client that stalls halfway
            // cannot hold the thread for good.
            const QDeadlineTimer guard(5000);
            while (!_stop.load() && !guard.hasExpired()) {
                // The state is looked at only when no bytes came, so data that arrived just before
                // the client closed is still taken.
                if (socket->waitForReadyRead(20))
                    data += socket->readAll();
                else if (socket->state() != QAbstractSocket::ConnectedState)
                    break;
                headEnd = data.indexOf("\r\n\r\n");
                if (headEnd >= 0 && length < 0) {
                    const QByteArray head = data.left(headEnd).toLower();
                    const qsizetype at = head.indexOf("content-length:");
                    // The 15 is the length of "content-length:", and the number runs to the end of
                    // its line: "content-length: 42" gives 42. Without the header the request ends
                    // with its head.
                    length = at < 0 ? 0 : head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong();
                }
                // The 4 is the blank line between head and body; the request is whole once the
                // bytes after it reach the length.
                if (headEnd >= 0 && data.size() - headEnd - 4 >= length)
                    break;
            }
            // A connection that never sent a full head is dropped without an entry in the log or
            // the problems.
            if (headEnd < 0)
                continue;
            const std::string head = data.left(headEnd).toStdString();
            Request request;
            // Skips the five characters of "POST " and takes everything up to the next space, so
            // "POST /onvif/device_service HTTP/1.1" gives "/onvif/device_service".
            request.path = head.substr(5, head.find(' ', 5) - 5);
            request.body = data.mid(headEnd + 4).toStdString();
            // The action is a parameter of the content type, in quotes. Without it the action
            // stays empty, and the request is matched against the script as such.
            const size_t actionAt = head.find("action=\"");
            if (actionAt != std::string::npos) {
                const std::string action = head.substr(actionAt + 8, head.find('"', actionAt + 8) - actionAt - 8);
                // Keeps what follows the last slash, so an action ending in "/wsdl/Stop" becomes
                // "Stop". With no slash, npos + 1 is 0 and the whole text stays.
                request.action = action.substr(action.rfind('/') + 1);
            }
            request.digestMatches = FakeDeviceDigestMatches(request.body, _user, _password);
            Step step;
            bool onScript = false;
            {
                // Held for logging and matching together, so a test sees both or neither. It is
                // released before the reply, because a silent or frozen step can last long and the
                // test must still be able to read the logs.
                const std::lock_guard<std::mutex> lock(_mutex);
                _requests.push_back(request);
                if (_script.empty()) {
                    _problems.push_back("unexpected " + request.action);
                } else if (_script.front().action != request.action) {
                    // The step stays at the front, so Pending() still counts it and the request it
                    // waits for can still come.
                    _problems.push_back("expected " + _script.front().action + ", got " + request.action);
                } else {
                    // Once the action matches, the step is used up and answered as scripted, even
                    // if a text or the digest is wrong; such a mismatch shows up in Problems()
                    // alone.
                    step = _script.front();
                    _script.pop_front();
                    onScript = true;
                    for (const std::string& text : step.bodyHas)
                        if (request.body.find(text) == std::string::npos)
                            _problems.push_back(request.action + " lacks " + text);
                    if (!request.digestMatches)
                        _problems.push_back(request.action + " has no matching digest");
                }
            }
            if (!onScript) {
                Answer(*socket, "HTTP/1.1 400 Bad Request", FaultAnswer("ter:ActionNotSupported", "off the script"));
                continue;
            }
            switch (step.reply) {
            case Reply::Answer:
                // The camera acts before it answers: a client that has its answer sees the camera moving or not.
                if (step.status == 200 && step.action == "ContinuousMove")
                    _moving.store(true);
                else if (step.status == 200 && step.action == "Stop")
                    _moving.store(false);
                Answer(*socket, "HTTP/1.1 " + std::to_string(step.status) + " Scripted", step.answer);
                break;
            case Reply::Freeze:
                // This is the one serving thread, so later clients wait as well until Resume() or
                // the destructor. _resumed is never reset, so after Resume() a later freeze passes
                // straight through. The moving flag is left as it was.
                while (!_stop.load() && !_resumed.load())
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                socket->abort();
                break;
            case Reply::Raw:
                // Sent exactly as written, with no head added, so the step can hold chunked,
                // truncated or oversized answers.
                socket->write(QByteArray::fromStdString(step.answer));
                socket->waitForBytesWritten(1000);
                socket->disconnectFromHost();
                break;
            case Reply::Close:
                // The request has been read and logged by now; the client gets a closed connection
                // in place of an answer.
                socket->abort();
                break;
            case Reply::Silent:
                // Holds the connection without a word until the client gives up.
                while (!_stop.load() && socket->state() == QAbstractSocket::ConnectedState)
                    if (socket->waitForReadyRead(20))
                        socket->readAll();
                break;
            }
        }
    });
    // Blocks until the thread has reported its port, or 0.
    _port = port.get();
}

FakeONVIFDevice::~FakeONVIFDevice()
{
    // Must come before the join: the loops of the thread watch this flag, a freeze and a silent
    // step included, and join() would otherwise wait for ever.
    _stop.store(true);
    _thread.join();
}

// Sends one complete answer and closes, as each connection serves a single request. The waits are
// needed because this thread runs no event loop, so nothing would be written in the background
// after the return.
void FakeONVIFDevice::Answer(QTcpSocket& socket, const std::string& head, const std::string& body)
{
    const std::string message = head + "\r\nContent-Type: application/soap+xml; charset=utf-8\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    socket.write(message.data(), static_cast<qint64>(message.size()));
    socket.waitForBytesWritten(1000);
    socket.disconnectFromHost();
    // The connection may already be closed by now, and waiting for that on an unconnected socket
    // is an error to Qt.
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
}

void FakeONVIFDevice::Expect(Step step)
{
    const std::lock_guard<std::mutex> lock(_mutex);
    _script.push_back(std::move(step));
}

void FakeONVIFDevice::ExpectDiscovery()
{
    // The addresses name this device's own port, so the requests that follow the discovery come
    // back here. The body text makes the step check that the client asks for no capabilities.
    Expect({"GetServices", ServicesAnswer("127.0.0.1", _port), {"<tds:IncludeCapability>false"}});
    Expect({"GetProfiles", ProfilesAnswer()});
}

std::vector<FakeONVIFDevice::Request> FakeONVIFDevice::Requests() const
{
    const std::lock_guard<std::mutex> lock(_mutex);
    return _requests;
}

std::vector<std::string> FakeONVIFDevice::Actions() const
{
    const std::lock_guard<std::mutex> lock(_mutex);
    std::vector<std::string> actions;
    for (const Request& request : _requests)
        actions.push_back(request.action);
    return actions;
}

std::vector<std::string> FakeONVIFDevice::Problems() const
{
    const std::lock_guard<std::mutex> lock(_mutex);
    return _problems;
}

// A test compares this with 0 to show that each scripted request really came; Problems() does not
// report steps left over.
size_t FakeONVIFDevice::Pending() const
{
    const std::lock_guard<std::mutex> lock(_mutex);
    return _script.size();
}

// Declares the prefixes tds, trt, tptz, tmd, tt and ter that the other builders use, so their
// fragments are well formed only inside it. The body goes in unescaped.
std::string FakeONVIFDevice::Envelope(const std::string& body)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<env:Envelope xmlns:env=\"") + FakeDeviceSoapNs +
           "\" xmlns:tds=\"" + DeviceNs + "\" xmlns:trt=\"" + MediaNs + "\" xmlns:tptz=\"" + PTZNs +
           "\" xmlns:tmd=\"" + DeviceIONs +
           "\" xmlns:tt=\"http://www.onvif.org/ver10/schema\" xmlns:ter=\"http://www.onvif.org/ver10/error\">\n"
           "<env:Body>" +
           body + "</env:Body>\n</env:Envelope>\n";
}

// Each service gets its own path, so a test can tell from a request's path which service the
// client chose. Without device IO that entry is left out.
std::string FakeONVIFDevice::ServicesAnswer(const std::string& host, uint16_t port, bool withDeviceIO)
{
    const std::string base = "http://" + host + ":" + std::to_string(port) + "/onvif/";
    const auto service = [&](const char* ns, const std::string& path) {
        return "<tds:Service><tds:Namespace>" + std::string(ns) + "</tds:Namespace><tds:XAddr>" + base + path +
               "</tds:XAddr><tds:Version><tt:Major>2</tt:Major><tt:Minor>60</tt:Minor></tds:Version></tds:Service>";
    };
    return Envelope("<tds:GetServicesResponse>" + service(DeviceNs, "device_service") +
                    service(MediaNs, "media_service") + service(PTZNs, "ptz_service") +
                    (withDeviceIO ? service(DeviceIONs, "deviceio_service") : std::string()) +
                    "</tds:GetServicesResponse>");
}

std::string FakeONVIFDevice::CapabilitiesAnswer(const std::string& host, uint16_t port)
{
    const std::string base = "http://" + host + ":" + std::to_string(port) + "/onvif/";
    return Envelope("<tds:GetCapabilitiesResponse><tds:Capabilities><tt:Device><tt:XAddr>" + base +
                    "device_service</tt:XAddr></tt:Device><tt:Media><tt:XAddr>" + base +
                    "media_service</tt:XAddr><tt:StreamingCapabilities><tt:RTP_TCP>true</tt:RTP_TCP>"
                    "</tt:StreamingCapabilities></tt:Media><tt:PTZ><tt:XAddr>" +
                    base + "ptz_service</tt:XAddr></tt:PTZ></tds:Capabilities></tds:GetCapabilitiesResponse>");
}

// The order counts, since clients pick a profile by index: 0 is "main" and 1 is "sub".
std::string FakeONVIFDevice::ProfilesAnswer()
{
    return Envelope(
        "<trt:GetProfilesResponse>"
        "<trt:Profiles token=\"main\" fixed=\"true\"><tt:Name>MainStream</tt:Name>"
        "<tt:VideoEncoderConfiguration token=\"enc0\"><tt:Name>enc0</tt:Name><tt:Encoding>H264</tt:Encoding>"
        "</tt:VideoEncoderConfiguration>"
        "<tt:PTZConfiguration token=\"ptz0\"><tt:Name>ptz0</tt:Name><tt:NodeToken>node0</tt:NodeToken>"
        "</tt:PTZConfiguration></trt:Profiles>"
        "<trt:Profiles token=\"sub\" fixed=\"true\"><tt:Name>SubStream</tt:Name></trt:Profiles>"
        "</trt:GetProfilesResponse>");
}

// The address goes in as it is, so one with an ampersand must be passed already escaped.
std::string FakeONVIFDevice::StreamUriAnswer(const std::string& uri)
{
    return Envelope("<trt:GetStreamUriResponse><trt:MediaUri><tt:Uri>" + uri +
                    "</tt:Uri><tt:InvalidAfterConnect>false</tt:InvalidAfterConnect><tt:InvalidAfterReboot>false"
                    "</tt:InvalidAfterReboot><tt:Timeout>PT0S</tt:Timeout></trt:MediaUri></trt:GetStreamUriResponse>");
}

// The prefix must be one that Envelope() declares: "tptz" with "StopResponse" gives an empty
// tptz:StopResponse element.
std::string FakeONVIFDevice::EmptyAnswer(const std::string& prefix, const std::string& name)
{
    return Envelope("<" + prefix + ":" + name + "/>");
}

// The order sets the index a client uses: relay-a is 0 and relay-b is 1.
std::string FakeONVIFDevice::RelayOutputsAnswer()
{
    const auto relay = [](const char* token) {
        return "<tmd:RelayOutputs token=\"" + std::string(token) +
               "\"><tt:Properties><tt:Mode>Bistable</tt:Mode><tt:DelayTime>PT0S</tt:DelayTime>"
               "<tt:IdleState>open</tt:IdleState></tt:Properties></tmd:RelayOutputs>";
    };
    return Envelope("<tmd:GetRelayOutputsResponse>" + relay("relay-a") + relay("relay-b") +
                    "</tmd:GetRelayOutputsResponse>");
}

// Builds the body alone; the HTTP status that goes with the fault is the step's own and stays 200
// unless set.
std::string FakeONVIFDevice::FaultAnswer(const std::string& subcode, const std::string& reason)
{
    return Envelope("<env:Fault><env:Code><env:Value>env:Sender</env:Value><env:Subcode><env:Value>" + subcode +
                    "</env:Value></env:Subcode></env:Code><env:Reason><env:Text xml:lang=\"en\">" + reason +
                    "</env:Text></env:Reason></env:Fault>");
}

} // namespace TestSupport
