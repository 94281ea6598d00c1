/*
 * Turns calls to move, stop, switch relays and find streams into SOAP requests to one camera, and
 * keeps what the camera said about its services between them. An operation that talks to the
 * camera takes the mutex, goes through EnsureDiscovered, picks a profile or relay token by index,
 * builds its body as text and sends it through Request. Any failure there clears the discovered
 * flag, so the next operation runs Discover first, while the old paths and profiles stay until
 * then. A Stop that got no answer is remembered and sent again ahead of the next operation.
 */
#include "ONVIF/ONVIFUser.h"

#include <cstring>

#include <QLoggingCategory>
#include <QUrl>

#include <algorithm>

namespace DORONVIFLibrary {

namespace {

Q_LOGGING_CATEGORY(onvifLog, "kova.onvif")

using Outcome = SoapClient::Outcome;

// These strings do two jobs: they form the SOAP action of each request, and they are compared
// exactly with the namespaces in the camera's answers. A changed character would make services and
// response elements go unrecognised.
const QString DeviceNamespace = QStringLiteral("http://www.onvif.org/ver10/device/wsdl");
const QString MediaNamespace = QStringLiteral("http://www.onvif.org/ver10/media/wsdl");
const QString PTZNamespace = QStringLiteral("http://www.onvif.org/ver20/ptz/wsdl");
const QString DeviceIONamespace = QStringLiteral("http://www.onvif.org/ver10/deviceIO/wsdl");
const QString SchemaNamespace = QStringLiteral("http://www.onvif.org/ver10/schema");
// The device service's fixed place on every camera.
const QString DeviceServicePath = QStringLiteral("/onvif/device_service");

// Both the highest speed step taken and the divisor that turns a step into a fraction of full
// speed.
constexpr uint32_t MaxSpeed = 10;

// Each byte becomes the character with the same code, so no input can fail to convert. The size is
// passed along, so the text does not end at an embedded zero byte.
QString Latin1(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Joins service namespace and operation with a slash: the media namespace and GetProfiles give a
// text ending in "media/wsdl/GetProfiles".
QString Action(const QString& ns, const char* name)
{
    return ns + u'/' + QLatin1String(name);
}

// The opening of a request body: its element with the service's namespace and the schema's declared.
QString Open(const char* prefix, const QString& ns, const char* name)
{
    // The caller must write the matching closing tag with the same prefix. The prefix "tt" is
    // declared on every body, so callers can use schema elements without declaring anything
    // themselves.
    return QStringLiteral("<%1:%2 xmlns:%1=\"%3\" xmlns:tt=\"%4\">")
        .arg(QLatin1String(prefix), QLatin1String(name), ns, SchemaNamespace);
}

QString Element(const char* qualifiedName, const QString& text)
{
    // The text is escaped here, so callers pass it raw; escaping it beforehand would double it.
    // Both arguments go in with one arg call, so a "%1" inside a token stays as it is.
    return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(qualifiedName), SoapClient::EscapeXml(text));
}

// A fault, a malformed answer and one that is too long all become Failed. The switch has no
// default, so compilers that check enum switches can point at an outcome added later.
int32_t ConnectResultOf(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Answered: return 0;
    case Outcome::NotAuthorized: return ConnectResult::AccessDenied;
    case Outcome::TimedOut: return ConnectResult::TimedOut;
    case Outcome::Unreachable: return ConnectResult::Unreachable;
    case Outcome::Fault:
    case Outcome::Malformed:
    case Outcome::TooLong: break;
    }
    return ConnectResult::Failed;
}

} // namespace

ONVIFUser::ONVIFUser(std::string address, std::string user, std::string password, std::unique_ptr<SoapClient> client)
    : _address(std::move(address)),
      _user(std::move(user)),
      _password(std::move(password)),
      _client(std::move(client))
{
    // A host and an optional port, nothing else: user information, a path or a query would send the
    // requests somewhere the address does not plainly name.
    const QString text = Latin1(_address);
    // An empty address is refused here too, along with control characters and blanks anywhere in
    // the text.
    const bool plain = !text.isEmpty() && std::none_of(text.begin(), text.end(), [](QChar c) {
        return c == u'/' || c == u'\\' || c == u'@' || c == u'?' || c == u'#' || c.isSpace() || c.unicode() < 0x20;
    });
    const QUrl url(QStringLiteral("http://") + text, QUrl::StrictMode);
    // Without a port 80 is used, and port 0 is refused. "camera:8080" gives host "camera" and port
    // 8080; "camera/x" leaves _usable false and _host empty, and Discover then stops before
    // sending anything. The host of an IPv6 address comes out of QUrl without its brackets, which
    // SoapClient::Call puts back.
    if (plain && url.isValid() && !url.host().isEmpty() && url.path().isEmpty() && url.port(80) > 0) {
        _host = url.host();
        _port = static_cast<uint16_t>(url.port(80));
        _usable = true;
    }
}

// Delegates with a null client because host and port are known only after the other constructor
// has parsed the address. The client is then made from the parsed members, not from the
// parameters, which have been moved from.
ONVIFUser::ONVIFUser(std::string address, std::string user, std::string password, int timeoutMs)
    : ONVIFUser(std::move(address), std::move(user), std::move(password), nullptr)
{
    // A time-out of 20 becomes 100 and one of 90000 becomes 60000.
    _client = std::make_unique<SoapClient>(_host, _port, _user, _password,
                                           std::clamp(timeoutMs, MinRequestTimeoutMs, MaxRequestTimeoutMs));
}

// Tells only whether the address could be parsed. No request is made, so a camera that is switched
// off still gives true.
bool ONVIFUser::IsConnected()
{
    return _usable;
}

// Asks the camera afresh even when its services are already known; the other operations discover
// only when the flag is down.
int32_t ONVIFUser::Connect()
{
    const std::lock_guard<std::mutex> lock(_mutex);
    return Discover();
}

void ONVIFUser::LogFailure(const char* operation, const QString& detail) const
{
    qCWarning(onvifLog, "Camera %s: %s failed: %s", qUtf8Printable(Latin1(_address)), operation,
              qUtf8Printable(detail));
}

// Keeps the path and query of the address and drops its host and port, so requests stay with the
// configured camera. With host "other", port 8080 and path "/onvif/media" it returns
// "/onvif/media" and notes the other host and port in elsewhere. Text that is no address, or has
// no path, gives an empty string, which the callers read as a service the camera does not have.
QString ONVIFUser::ServicePath(const QString& xaddr, QStringList& elsewhere) const
{
    const QUrl url(xaddr.trimmed());
    if (!url.isValid() || !url.path().startsWith(u'/'))
        return {};
    if (url.host().compare(_host, Qt::CaseInsensitive) != 0 || url.port(80) != _port)
        elsewhere.append(url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
                             .toDisplayString());
    // Taken fully encoded because the path goes into the HTTP request line as it stands, where a
    // decoded blank would split it.
    QString path = url.path(QUrl::FullyEncoded);
    if (url.hasQuery())
        path += u'?' + url.query(QUrl::FullyEncoded);
    return path;
}

// Sends one request and accepts only the response element named by the last two arguments. On
// return, reply.body can be used only when the outcome is Answered. Needs _mutex held, since it
// writes _discovered.
SoapClient::Reply ONVIFUser::Request(const char* operation, const QString& path, const QString& action,
                                     const QString& body, const QString& responseNamespace,
                                     const QString& responseName)
{
    SoapClient::Reply reply = _client->Call(path, action, body);
    if (reply.outcome == Outcome::Answered &&
        (reply.body->namespaceUri != responseNamespace || reply.body->name != responseName)) {
        // Another element than the expected one counts as malformed. The detail has to be built
        // before body is set to null, as it takes the name from it.
        reply.outcome = Outcome::Malformed;
        reply.detail = QStringLiteral("the answer is %1, not %2").arg(reply.body->name, responseName);
        reply.body = nullptr;
    }
    if (reply.outcome != Outcome::Answered) {
        LogFailure(operation, reply.detail);
        // The next request asks for the services again: the camera may have restarted with new ones.
        _discovered = false;
    }
    return reply;
}

// Rebuilds everything known about the camera: service paths from GetServices or GetCapabilities,
// then the profiles from GetProfiles. The old values are copied and then cleared first, so a
// failure part way does not leave old paths beside new ones. _discovered is raised at the end,
// once a media path and at least one profile are there.
int32_t ONVIFUser::Discover()
{
    // A camera whose answer was too long to read keeps the services found before (a failed request asks
    // for them again, but leaves them): it has not lost them.
    const bool wasDiscovered = !_mediaPath.isEmpty() && !_profiles.empty();
    const QString knownMedia = _mediaPath, knownPTZ = _ptzPath, knownRelay = _relayPath,
                  knownRelayNamespace = _relayNamespace;
    const std::vector<Profile> knownProfiles = _profiles;
    _discovered = false;
    _mediaPath.clear();
    _ptzPath.clear();
    _relayPath.clear();
    _relayNamespace.clear();
    _profiles.clear();
    _relayTokens.reset();
    if (!_usable) {
        LogFailure("Connect", QStringLiteral("the address names no camera"));
        return ConnectResult::InvalidAddress;
    }

    QString devicePath = DeviceServicePath;
    // The addresses of the services used that name another host or port, said once per discovery.
    QStringList elsewhere;
    // Goes to the client directly instead of through Request, because a refusal is expected from
    // cameras without GetServices and leads to GetCapabilities below rather than to a logged
    // failure.
    SoapClient::Reply services = _client->Call(
        DeviceServicePath, Action(DeviceNamespace, "GetServices"),
        Open("tds", DeviceNamespace, "GetServices") + Element("tds:IncludeCapability", QStringLiteral("false")) +
            QStringLiteral("</tds:GetServices>"));
    if (services.outcome == Outcome::Answered && services.body->name == u"GetServicesResponse") {
        for (const XmlNode* service : services.body->Children(DeviceNamespace, QStringLiteral("Service"))) {
            const QString ns = service->ChildText(DeviceNamespace, QStringLiteral("Namespace"));
            // The namespace decides which path a service fills; services under any other namespace
            // are passed over. If a camera lists the same service twice, the later entry stands.
            QString* used = ns == MediaNamespace      ? &_mediaPath
                            : ns == PTZNamespace      ? &_ptzPath
                            : ns == DeviceIONamespace ? &_relayPath
                            : ns == DeviceNamespace   ? &devicePath
                                                      : nullptr;
            if (used == nullptr)
                continue;
            const QString path = ServicePath(service->ChildText(DeviceNamespace, QStringLiteral("XAddr")), elsewhere);
            // An empty path means that the camera lacks the service, except for the device
            // service: that one answered just now at its fixed place, so devicePath keeps its
            // default.
            if (used != &devicePath || !path.isEmpty())
                *used = path;
        }
    } else if (services.outcome == Outcome::TooLong) {
        LogFailure("Connect", services.detail);
        // The saved state comes back as a whole and counts as a successful discovery, so
        // operations carry on with the known paths. The relay tokens are not restored; SetRelay
        // asks for them again when it needs them.
        if (wasDiscovered) {
            _mediaPath = knownMedia;
            _ptzPath = knownPTZ;
            _relayPath = knownRelay;
            _relayNamespace = knownRelayNamespace;
            _profiles = knownProfiles;
            _discovered = true;
            return 0;
        }
        return ConnectResultOf(services.outcome);
    } else if (services.outcome == Outcome::Fault || services.outcome == Outcome::Malformed) {
        // Cameras older than GetServices answer GetCapabilities.
        const SoapClient::Reply capabilities =
            Request("Connect", DeviceServicePath, Action(DeviceNamespace, "GetCapabilities"),
                    Open("tds", DeviceNamespace, "GetCapabilities") + Element("tds:Category", QStringLiteral("All")) +
                        QStringLiteral("</tds:GetCapabilities>"),
                    DeviceNamespace, QStringLiteral("GetCapabilitiesResponse"));
        if (capabilities.outcome != Outcome::Answered)
            return ConnectResultOf(capabilities.outcome);
        if (const XmlNode* all = capabilities.body->Child(DeviceNamespace, QStringLiteral("Capabilities"))) {
            // Takes a null node as well, so an absent capability becomes an empty path without a
            // check at each use.
            const auto xaddr = [&](const XmlNode* node) {
                return node != nullptr
                           ? ServicePath(node->ChildText(SchemaNamespace, QStringLiteral("XAddr")), elsewhere)
                           : QString();
            };
            _mediaPath = xaddr(all->Child(SchemaNamespace, QStringLiteral("Media")));
            _ptzPath = xaddr(all->Child(SchemaNamespace, QStringLiteral("PTZ")));
            // Device-IO is not listed beside Media and PTZ but one level deeper, inside Extension.
            if (const XmlNode* extension = all->Child(SchemaNamespace, QStringLiteral("Extension")))
                _relayPath = xaddr(extension->Child(SchemaNamespace, QStringLiteral("DeviceIO")));
            if (const QString device = xaddr(all->Child(SchemaNamespace, QStringLiteral("Device"))); !device.isEmpty())
                devicePath = device;
        }
    } else {
        LogFailure("Connect", services.detail);
        return ConnectResultOf(services.outcome);
    }
    if (!elsewhere.isEmpty()) {
        // Several services usually share one host and port, which would otherwise be named once
        // for each of them.
        elsewhere.removeDuplicates();
        qCInfo(onvifLog, "Camera %s names services at %s: they are asked at the configured address instead",
               qUtf8Printable(Latin1(_address)), qUtf8Printable(elsewhere.join(QStringLiteral(", "))));
    }
    // Relays are a device-IO operation; cameras without that service offer them on the device service.
    _relayNamespace = _relayPath.isEmpty() ? DeviceNamespace : DeviceIONamespace;
    // Has to come after the namespace was chosen. With the path filled in first, the choice above
    // would take the device-IO namespace for a camera that offers no such service.
    if (_relayPath.isEmpty())
        _relayPath = devicePath;
    // Media is the one service a camera must name. Without PTZ it still connects, and the PTZ
    // operations then fail by themselves on the empty path.
    if (_mediaPath.isEmpty()) {
        LogFailure("Connect", QStringLiteral("the camera names no media service"));
        return ConnectResult::Failed;
    }

    const SoapClient::Reply profiles =
        Request("Connect", _mediaPath, Action(MediaNamespace, "GetProfiles"),
                Open("trt", MediaNamespace, "GetProfiles") + QStringLiteral("</trt:GetProfiles>"), MediaNamespace,
                QStringLiteral("GetProfilesResponse"));
    if (profiles.outcome != Outcome::Answered)
        return ConnectResultOf(profiles.outcome);
    // The order of the answer sets the profile numbers used by callers. A profile without a token
    // is left out and those after it move up: with tokens A, none, B, profile 1 is B.
    for (const XmlNode* profile : profiles.body->Children(MediaNamespace, QStringLiteral("Profiles"))) {
        const QString token = profile->Attribute(QStringLiteral("token"));
        if (!token.isEmpty())
            _profiles.push_back(
                {token, profile->Child(SchemaNamespace, QStringLiteral("PTZConfiguration")) != nullptr});
    }
    if (_profiles.empty()) {
        LogFailure("Connect", QStringLiteral("the camera has no media profile"));
        return ConnectResult::Failed;
    }
    _discovered = true;
    return 0;
}

// Runs before each operation's own request, with _mutex held. Discovery can take up to three
// requests and an owed Stop one more, each with its own time-out, so a single operation may keep
// its caller and the lock waiting for several time-outs.
bool ONVIFUser::EnsureDiscovered(const char* operation)
{
    if (!_discovered && Discover() != 0) {
        LogFailure(operation, QStringLiteral("the camera's services are not known"));
        return false;
    }
    // A camera that gave no answer to a Stop may have dropped it and still move: it answers again now.
    if (_stopOwed && std::strcmp(operation, "Stop") != 0) {
        qCInfo(onvifLog, "Camera %s: the Stop it did not answer is sent again", qUtf8Printable(Latin1(_address)));
        // The result is not looked at: the pending operation goes on either way. A failure here
        // lowers _discovered but leaves the paths and profiles in place, so the operation still
        // has what it needs.
        SendStop();
    }
    return true;
}

// Ends pan, tilt and zoom together, whichever of them was moving. It expects the services to be
// known already and does not call EnsureDiscovered, which itself calls this method.
bool ONVIFUser::SendStop()
{
    const std::optional<QString> token = PTZProfileToken("Stop");
    // Without a PTZ service nothing is sent, and _stopOwed stays as it was.
    if (!token)
        return false;
    const QString body = Open("tptz", PTZNamespace, "Stop") + Element("tptz:ProfileToken", *token) +
                         Element("tptz:PanTilt", QStringLiteral("true")) +
                         Element("tptz:Zoom", QStringLiteral("true")) + QStringLiteral("</tptz:Stop>");
    const Outcome outcome =
        Request("Stop", _ptzPath, Action(PTZNamespace, "Stop"), body, PTZNamespace, QStringLiteral("StopResponse"))
            .outcome;
    // Without an answer the camera may not have taken it; any answer, a refusal too, settles it.
    _stopOwed = outcome == Outcome::TimedOut || outcome == Outcome::Unreachable;
    return outcome == Outcome::Answered;
}

// The number comes from outside and is checked against the profiles of the latest discovery; a
// camera with two profiles takes 0 and 1.
std::optional<QString> ONVIFUser::ProfileToken(const char* operation, uint32_t profile)
{
    if (profile >= _profiles.size()) {
        LogFailure(operation, QStringLiteral("the camera has no media profile %1").arg(profile));
        return std::nullopt;
    }
    return _profiles[profile].token;
}

std::optional<QString> ONVIFUser::PTZProfileToken(const char* operation)
{
    if (_ptzPath.isEmpty()) {
        LogFailure(operation, QStringLiteral("the camera names no PTZ service"));
        return std::nullopt;
    }
    // Falls back to the first profile when none shows a PTZ configuration. front() needs a profile
    // to be there, which holds because Discover refuses a camera that has none.
    const auto withPTZ = std::find_if(_profiles.begin(), _profiles.end(), [](const Profile& p) { return p.hasPTZ; });
    return withPTZ != _profiles.end() ? withPTZ->token : _profiles.front().token;
}

// Starts a continuous move or, for PTZStop, ends one. The move request names no duration, so the
// caller has to follow it with a stop. The last two parameters are not used.
bool ONVIFUser::MovePTZ(int32_t action, uint32_t speed, int32_t, int32_t)
{
    const char* operation = action == PTZStop ? "Stop" : "ContinuousMove";
    // Takes the action codes as one unbroken run from TiltUp to PTZStop. A code added inside that
    // run passes this check and lands in the default branch below, which zooms with a negative
    // speed.
    if (action < TiltUp || action > PTZStop) {
        LogFailure(operation, QStringLiteral("%1 is no PTZ action").arg(action));
        return false;
    }
    // Locked only after the check above, so a wrong action is turned down without waiting for a
    // request in progress.
    const std::lock_guard<std::mutex> lock(_mutex);
    if (!EnsureDiscovered(operation))
        return false;
    if (action == PTZStop)
        return SendStop();
    const std::optional<QString> token = PTZProfileToken(operation);
    if (!token)
        return false;
    QString body;
    {
        // Locale-free text: QString::number always writes a full stop.
        const QString v = QString::number(std::clamp<uint32_t>(speed, 1, MaxSpeed) / double(MaxSpeed));
        const QString minus = u'-' + v;
        const QString zero = QStringLiteral("0");
        QString velocity;
        switch (action) {
        case TiltUp: velocity = QStringLiteral("<tt:PanTilt x=\"%1\" y=\"%2\"/>").arg(zero, v); break;
        case TiltDown: velocity = QStringLiteral("<tt:PanTilt x=\"%1\" y=\"%2\"/>").arg(zero, minus); break;
        case PanLeft: velocity = QStringLiteral("<tt:PanTilt x=\"%1\" y=\"%2\"/>").arg(minus, zero); break;
        case PanRight: velocity = QStringLiteral("<tt:PanTilt x=\"%1\" y=\"%2\"/>").arg(v, zero); break;
        case ZoomIn: velocity = QStringLiteral("<tt:Zoom x=\"%1\"/>").arg(v); break;
        default: velocity = QStringLiteral("<tt:Zoom x=\"%1\"/>").arg(minus); break;
        }
        body = Open("tptz", PTZNamespace, "ContinuousMove") + Element("tptz:ProfileToken", *token) +
               QStringLiteral("<tptz:Velocity>") + velocity + QStringLiteral("</tptz:Velocity></tptz:ContinuousMove>");
    }
    // The operation's name also forms the SOAP action and the expected "ContinuousMoveResponse",
    // so it is more than a label for the log.
    return Request(operation, _ptzPath, Action(PTZNamespace, operation), body, PTZNamespace,
                   QLatin1String(operation) + QStringLiteral("Response"))
               .outcome == Outcome::Answered;
}

bool ONVIFUser::GotoPreset(std::string presetToken, uint32_t profile)
{
    const std::lock_guard<std::mutex> lock(_mutex);
    if (!EnsureDiscovered("GotoPreset"))
        return false;
    // Checked here because ProfileToken knows nothing of PTZ. Unlike moves, a preset uses the
    // profile the caller names and not the first one with PTZ.
    if (_ptzPath.isEmpty()) {
        LogFailure("GotoPreset", QStringLiteral("the camera names no PTZ service"));
        return false;
    }
    const std::optional<QString> token = ProfileToken("GotoPreset", profile);
    if (!token)
        return false;
    const QString body = Open("tptz", PTZNamespace, "GotoPreset") + Element("tptz:ProfileToken", *token) +
                         Element("tptz:PresetToken", Latin1(presetToken)) + QStringLiteral("</tptz:GotoPreset>");
    return Request("GotoPreset", _ptzPath, Action(PTZNamespace, "GotoPreset"), body, PTZNamespace,
                   QStringLiteral("GotoPresetResponse"))
               .outcome == Outcome::Answered;
}

// Returns nothing, so a caller learns of a failure only from the log. The relay tokens are fetched
// on first use and kept until the next discovery clears them.
void ONVIFUser::SetRelay(uint32_t relay, int32_t state)
{
    if (state != Active && state != Inactive) {
        LogFailure("SetRelayOutputState", QStringLiteral("%1 is no relay state").arg(state));
        return;
    }
    const std::lock_guard<std::mutex> lock(_mutex);
    if (!EnsureDiscovered("SetRelayOutputState"))
        return;
    // The prefix is free to choose but must be the same in the opening and closing tags; the
    // namespace is what the camera goes by.
    const char* prefix = _relayNamespace == DeviceIONamespace ? "tmd" : "tds";
    // An unset optional means not asked yet. An empty list means that the camera has no relays,
    // and it is not asked again until the next discovery.
    if (!_relayTokens) {
        const SoapClient::Reply outputs = Request(
            "GetRelayOutputs", _relayPath, Action(_relayNamespace, "GetRelayOutputs"),
            Open(prefix, _relayNamespace, "GetRelayOutputs") +
                QStringLiteral("</%1:GetRelayOutputs>").arg(QLatin1String(prefix)),
            _relayNamespace, QStringLiteral("GetRelayOutputsResponse"));
        if (outputs.outcome != Outcome::Answered)
            return;
        std::vector<QString> tokens;
        // Outputs without a token are kept as empty entries so that the numbers of the later ones
        // do not shift; the check below turns such an entry down.
        for (const XmlNode* output : outputs.body->Children(_relayNamespace, QStringLiteral("RelayOutputs")))
            tokens.push_back(output->Attribute(QStringLiteral("token")));
        _relayTokens = std::move(tokens);
    }
    if (relay >= _relayTokens->size() || (*_relayTokens)[relay].isEmpty()) {
        LogFailure("SetRelayOutputState", QStringLiteral("the camera has no relay output %1").arg(relay));
        return;
    }
    const QString open = QStringLiteral("%1:").arg(QLatin1String(prefix));
    // All three values go in with one arg call. Chained calls would search the inserted token for
    // place markers as well, so a token holding "%3" would be altered.
    const QString body = Open(prefix, _relayNamespace, "SetRelayOutputState") +
                         QStringLiteral("<%1RelayOutputToken>%2</%1RelayOutputToken><%1LogicalState>%3</%1LogicalState>"
                                        "</%1SetRelayOutputState>")
                             .arg(open, SoapClient::EscapeXml((*_relayTokens)[relay]),
                                  state == Active ? QStringLiteral("active") : QStringLiteral("inactive"));
    Request("SetRelayOutputState", _relayPath, Action(_relayNamespace, "SetRelayOutputState"), body, _relayNamespace,
            QStringLiteral("SetRelayOutputStateResponse"));
}

bool ONVIFUser::GetStreamUri(std::string& uri, uint32_t profile)
{
    // Looked up before the lock and before any discovery, so a configured stream works while the
    // camera is off or busy with another request.
    if (std::optional<std::string> configured = ReadConfiguredStreamUri(_address, profile)) {
        uri = std::move(*configured);
        return true;
    }
    const std::lock_guard<std::mutex> lock(_mutex);
    if (!EnsureDiscovered("GetStreamUri"))
        return false;
    const std::optional<QString> token = ProfileToken("GetStreamUri", profile);
    if (!token)
        return false;
    const QString body = Open("trt", MediaNamespace, "GetStreamUri") +
                         QStringLiteral("<trt:StreamSetup><tt:Stream>RTP-Unicast</tt:Stream><tt:Transport><tt:Protocol>"
                                        "RTSP</tt:Protocol></tt:Transport></trt:StreamSetup>") +
                         Element("trt:ProfileToken", *token) + QStringLiteral("</trt:GetStreamUri>");
    const SoapClient::Reply reply = Request("GetStreamUri", _mediaPath, Action(MediaNamespace, "GetStreamUri"), body,
                                            MediaNamespace, QStringLiteral("GetStreamUriResponse"));
    if (reply.outcome != Outcome::Answered)
        return false;
    const XmlNode* mediaUri = reply.body->Child(MediaNamespace, QStringLiteral("MediaUri"));
    QUrl url(mediaUri != nullptr ? mediaUri->ChildText(SchemaNamespace, QStringLiteral("Uri")) : QString(),
             QUrl::StrictMode);
    // An absent MediaUri or Uri ends up here too, since an empty address is not valid. The
    // caller's uri is untouched in each failing case.
    if (!url.isValid() || url.scheme().compare(u"rtsp", Qt::CaseInsensitive) != 0 || url.host().isEmpty()) {
        LogFailure("GetStreamUri", QStringLiteral("the answer holds no rtsp:// address"));
        // Request has accepted the answer by then, so the flag must be lowered here to have the
        // services looked up again next time.
        _discovered = false;
        return false;
    }
    // The service puts its own user name and password in; the camera's host is the configured one.
    url.setUserInfo({});
    if (url.host().compare(_host, Qt::CaseInsensitive) != 0) {
        qCInfo(onvifLog, "Camera %s gives a stream on another host: it is asked at the configured address instead",
               qUtf8Printable(Latin1(_address)));
        // Only the host changes; port, path and query stay as the camera gave them. Host "other"
        // with port 554 and path "/ch1" becomes the configured host with port 554 and path "/ch1".
        url.setHost(_host);
    }
    url.setScheme(QStringLiteral("rtsp"));
    uri = url.toString(QUrl::FullyEncoded).toStdString();
    return true;
}

} // namespace DORONVIFLibrary
