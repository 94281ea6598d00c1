/*
 * Gives the program its connection to the alarm server. A remote host is reached over TLS with
 * certificates from the settings; a local one over a Unix-domain socket, where a daemon is started
 * from the registered command line if none can be used. A local caller gets a RevivingIoServer,
 * which forwards calls to the current GrpcIoServer and, when the server is unavailable, comes back
 * through the shared Link to have the activation connect again. The activation owns at most one
 * daemon, with its process id, socket and lifeline pipe guarded by its mutex; methods ending in
 * Locked, and StartDaemon, expect that mutex to be held. Locks are taken in the order revive
 * mutex, link mutex, activation mutex.
 */
#include "DrawingD2D/IoServer/Grpc/IoServerActivation.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>
#include <thread>

#include "DrawingD2D/IoServer/Grpc/GrpcIoServer.h"
#include "DrawingD2D/IoServer/Grpc/IoServerEndpoint.h"
#include "DrawingD2D/IoServer/Grpc/IoServerLocalSocket.h"
#include "DrawingD2D/IoServer/Grpc/IoServerProtocol.h"
#include "DrawingD2D/IoServer/IUpdateRecordBatches.h"
#include "DrawingLib/Utf.h"
#include "Registry/Registry.h"

// POSIX leaves it to the program to declare this variable; no standard header has to do so.
extern char** environ;

namespace Drawing::Windows {

using namespace IoServerResults;
namespace Registry = Platform::Registry;

namespace {

const QString SettingsKey = QStringLiteral("Software\\Dorvik");

// Reads a string value stored as little-endian UTF-16. A missing value and one of another type
// both give nullopt, while a value that is present but empty gives an empty text, so callers can
// tell the two apart.
std::optional<std::u16string> ReadText(const Registry::Key& key, const QString& name)
{
    Registry::ValueType type{};
    QByteArray data;
    if (key.QueryValue(name, type, data) != Registry::Success || type != Registry::ValueType::String)
        return std::nullopt;
    // The division drops an odd last byte, so 5 bytes give 2 characters and the loop stays inside
    // the data.
    std::u16string text(static_cast<size_t>(data.size()) / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = qFromLittleEndian<uint16_t>(data.constData() + 2 * i);
    // The stored text normally carries its terminating null, as RegisterIoServerCommand writes it.
    // Left in place, it would become part of the last argument or of a file path.
    while (!text.empty() && text.back() == u'\0')
        text.pop_back();
    return text;
}

// The size is checked as well as the type, because the conversion below reads four bytes whatever
// the array holds.
std::optional<uint32_t> ReadNumber(const Registry::Key& key, const QString& name)
{
    Registry::ValueType type{};
    QByteArray data;
    if (key.QueryValue(name, type, data) != Registry::Success || type != Registry::ValueType::DWord ||
        data.size() != 4)
        return std::nullopt;
    return qFromLittleEndian<uint32_t>(data.constData());
}

// Compares the text exactly and resolves no name. CreateInstance takes the TLS branch for anything
// else.
bool IsLocalHost(const std::string& host) { return host == "localhost" || host == "127.0.0.1" || host == "::1"; }

// The socket of the ready line ("... listening on unix:PATH"), or empty.
std::string SocketOfReadyLine(const std::string& line)
{
    // The leading space belongs to the marker, and everything after the marker is the path:
    // "ready, listening on unix:/tmp/a.sock" gives "/tmp/a.sock". StartDaemon treats an empty
    // result as a failed start.
    constexpr std::string_view marker = " listening on unix:";
    const size_t at = line.find(marker);
    return at == std::string::npos ? std::string() : line.substr(at + marker.size());
}

// The environment of a started daemon: ours, with its lifeline's descriptor.
std::vector<std::string> DaemonEnvironment(int lifeline)
{
    // An inherited entry of the same name is left out before ours is added, since with two entries
    // it is open which one the daemon would find. The "=" in the prefix keeps variables whose
    // names merely begin the same way.
    const std::string prefix = std::string(IoServerActivation::LifelineVariable) + "=";
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        if (std::string_view(*entry).rfind(prefix, 0) != 0)
            environment.emplace_back(*entry);
    environment.push_back(prefix + std::to_string(lifeline));
    return environment;
}

// The descriptor a started daemon finds its lifeline on.
constexpr int DaemonLifelineDescriptor = 3;

// Uses the steady clock, so a change of the system time neither shortens nor lengthens a timeout.
// Only differences between two results mean anything.
uint64_t NowMilliseconds()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

} // namespace

IoServerConnectionSettings::IoServerConnectionSettings() : port(IoServerProtocol::DefaultPort) {}

// Starts from the defaults and replaces only what the registry holds in usable form. A missing key
// or a bad value is therefore no error: the default for that setting stays.
IoServerConnectionSettings IoServerConnectionSettings::Read()
{
    IoServerConnectionSettings settings;
    std::unique_ptr<Registry::Key> key;
    if (Registry::Key::Open(Registry::Hive::CurrentUser, SettingsKey, key) != Registry::Success)
        return settings;
    // A text of blanks only passes this test but splits into no arguments. ConnectLocalLocked
    // checks for an empty list again for that reason.
    if (const auto command = ReadText(*key, QStringLiteral("IoServerCommand")); command && !command->empty())
        settings.command = SplitCommandLine(*command);
    // The range is checked before the cast, which would otherwise wrap: 70000 is ignored here
    // instead of becoming port 4464.
    if (const auto port = ReadNumber(*key, QStringLiteral("IoServerPort")); port && *port != 0 && *port <= 0xFFFF)
        settings.port = static_cast<uint16_t>(*port);
    if (const auto deadline = ReadNumber(*key, QStringLiteral("IoServerDeadline")); deadline && *deadline != 0)
        settings.deadlineMilliseconds = *deadline;
    // A missing path becomes an empty string. The files themselves are opened in CreateInstance,
    // and only for a remote host.
    const auto path = [&](const char* name) { return Utf16ToUtf8(ReadText(*key, QString::fromLatin1(name)).value_or(u"")); };
    settings.clientCertificate = path("IoServerClientCertificate");
    settings.clientKey = path("IoServerClientKey");
    settings.serverAuthority = path("IoServerCertificateAuthority");
    return settings;
}

// Stores the command line that Read later picks up. An activation that already exists keeps its
// settings until ReloadSettings is called. A registry failure is returned as the registry reported
// it.
int32_t RegisterIoServerCommand(std::u16string_view commandLine)
{
    std::unique_ptr<Registry::Key> key;
    if (const int32_t status = Registry::Key::Create(Registry::Hive::CurrentUser, SettingsKey, key);
        status != Registry::Success)
        return status;
    // The extra zeroed character is the terminating null: "ab" is stored as the 6 bytes 61 00 62
    // 00 00 00.
    QByteArray data(static_cast<qsizetype>(commandLine.size() + 1) * 2, '\0');
    for (size_t i = 0; i < commandLine.size(); ++i)
        qToLittleEndian<uint16_t>(commandLine[i], data.data() + 2 * i);
    return key->SetValue(QStringLiteral("IoServerCommand"), Registry::ValueType::String, data);
}

// Splits at blanks and tabs outside quotes, with the Windows treatment of backslashes before a
// quote. Quotes are removed but keep an argument alive, so "" gives an empty one. A quote that is
// never closed runs to the end of the line. The first argument gets no special treatment, and an
// empty line gives an empty list.
std::vector<std::string> SplitCommandLine(std::u16string_view line)
{
    std::vector<std::string> arguments;
    size_t i = 0;
    while (true) {
        while (i < line.size() && (line[i] == u' ' || line[i] == u'\t'))
            ++i;
        if (i >= line.size())
            break;
        std::u16string argument;
        bool quoted = false;
        for (; i < line.size() && (quoted || (line[i] != u' ' && line[i] != u'\t')); ++i) {
            // Backslashes are special only directly before a quote, so the whole run is counted
            // first. C:\dir keeps its backslash; \" gives a plain quote; \\" gives one backslash,
            // and the quote then opens or closes a quoted part.
            if (line[i] == u'\\') {
                size_t slashes = 0;
                while (i < line.size() && line[i] == u'\\') {
                    ++slashes;
                    ++i;
                }
                if (i < line.size() && line[i] == u'"') {
                    argument.append(slashes / 2, u'\\');
                    // With an odd count the quote is text. The index still stands on it, so the
                    // loop's own increment steps past it and it does not toggle the quoted state.
                    if (slashes % 2 == 1) {
                        argument.push_back(u'"');
                        continue;
                    }
                } else {
                    argument.append(slashes, u'\\');
                }
                // The index is already one past the run. Stepping back cancels the loop's
                // increment, so the character after the backslashes, or the end of the line, is
                // examined next.
                --i;
                continue;
            }
            if (line[i] == u'"')
                quoted = !quoted;
            else
                argument.push_back(line[i]);
        }
        arguments.push_back(Utf16ToUtf8(argument));
    }
    return arguments;
}

// Lets servers outlive the activation that made them. Both sides share this object; the
// activation's destructor sets the pointer to null, and a server uses the pointer only while
// holding the mutex, so the activation cannot go away in the middle of a reconnect.
struct IoServerActivation::Link {
    std::mutex mutex;
    IoServerActivation* activation = nullptr;
};

namespace {

// The one server of a local connection: calls go to the connection to the daemon, and one that finds nothing
// answering has the activation connect again (starting a daemon when none answers) and is made once more on
// the new connection. One thread at a time tries; the others meanwhile answer as the lost connection did.
class RevivingIoServer final : public IIoServer, public IUpdateRecordBatches {
public:
    // The server must not be null, because Pass dereferences it without a check. The generation is
    // the number under which the activation will accept this object's requests to connect again.
    RevivingIoServer(std::shared_ptr<IoServerActivation::Link> link, uint64_t generation,
                     std::shared_ptr<GrpcIoServer> server)
        : _link(std::move(link)), _generation(generation), _current(std::move(server))
    {
    }

    // This and the following overrides hand their arguments to Pass in a lambda. The lambda may
    // run twice, on two different connections, so it must do nothing but make the call.
    int32_t ConnectClient(const char16_t* name) override
    {
        return Pass([&](GrpcIoServer& s) { return s.ConnectClient(name); });
    }
    int32_t GetActiveServer(uint32_t* state, uint32_t* a, uint32_t* b) override
    {
        return Pass([&](GrpcIoServer& s) { return s.GetActiveServer(state, a, b); });
    }
    int32_t GetCurrentAlarmList(uint32_t type, uint32_t row, uint32_t max, const AlarmGroupSet* filter, int64_t from,
                                int64_t to, uint32_t rangeCount, const ChannelRange* ranges,
                                AlarmListCounters* counters, AlarmListEntry* entries, uint32_t* count) override
    {
        return Pass([&](GrpcIoServer& s) {
            return s.GetCurrentAlarmList(type, row, max, filter, from, to, rangeCount, ranges, counters, entries,
                                         count);
        });
    }
    int32_t GetChannelRDTexts(uint32_t count, const uint32_t* channels, _CHANNELRDTEXT* records) override
    {
        return Pass([&](GrpcIoServer& s) { return s.GetChannelRDTexts(count, channels, records); });
    }
    int32_t LookupChannelsByName(uint32_t flags, const char16_t* name, uint32_t* channels, uint32_t* count) override
    {
        return Pass([&](GrpcIoServer& s) { return s.LookupChannelsByName(flags, name, channels, count); });
    }
    int32_t GetChannelTextRecord(uint32_t flags, uint32_t channel, _CHANTEXTRECORD* record) override
    {
        return Pass([&](GrpcIoServer& s) { return s.GetChannelTextRecord(flags, channel, record); });
    }
    int32_t GetConfigLastChange(uint32_t* changeCount, uint32_t* initialised) override
    {
        return Pass([&](GrpcIoServer& s) { return s.GetConfigLastChange(changeCount, initialised); });
    }
    int32_t GetGroupChannelList(uint32_t group, uint32_t row, uint32_t max, uint32_t* total, uint32_t* channels,
                                uint32_t* count) override
    {
        return Pass([&](GrpcIoServer& s) { return s.GetGroupChannelList(group, row, max, total, channels, count); });
    }
    int32_t GetAlarmHistory(uint32_t flags, uint32_t row, uint32_t max, uint32_t* total, AlarmHistoryRecord* records,
                            uint32_t* count) override
    {
        return Pass([&](GrpcIoServer& s) { return s.GetAlarmHistory(flags, row, max, total, records, count); });
    }
    int32_t GetAlarmHistoryFiltered(uint32_t flags, uint32_t row, uint32_t max, const AlarmGroupTable* filter,
                                    int64_t from, int64_t to, uint32_t rangeCount, const ChannelRange* ranges,
                                    uint32_t* total, AlarmHistoryRecord* records, uint32_t* count) override
    {
        return Pass([&](GrpcIoServer& s) {
            return s.GetAlarmHistoryFiltered(flags, row, max, filter, from, to, rangeCount, ranges, total, records,
                                             count);
        });
    }
    int32_t Initialize(uint32_t part, InitializeText text) override
    {
        return Pass([&](GrpcIoServer& s) { return s.Initialize(part, text); });
    }
    int32_t GetChannelUpdateRecords(uint32_t count, const uint32_t* channels, _CHANUPDATERECORD* records,
                                    uint32_t* returned) override
    {
        return Pass([&](GrpcIoServer& s) { return s.GetChannelUpdateRecords(count, channels, records, returned); });
    }
    int32_t GetSymbolValues(uint32_t count, const SymbolRequestEntry* names, _SYMBOLVALUE* values,
                            uint32_t* returned) override
    {
        return Pass([&](GrpcIoServer& s) { return s.GetSymbolValues(count, names, values, returned); });
    }
    int32_t GetMimicVariables(uint32_t count, const VariableRequestEntry* requests, _MIMICVARIABLE* records,
                              uint32_t* returned) override
    {
        return Pass([&](GrpcIoServer& s) { return s.GetMimicVariables(count, requests, records, returned); });
    }
    int32_t GetMimicVariableValues(uint32_t count, const VariableRequestEntry* requests, VariableValueText* values,
                                   uint32_t* returned) override
    {
        return Pass([&](GrpcIoServer& s) { return s.GetMimicVariableValues(count, requests, values, returned); });
    }
    int32_t SetMimicVariableValue(const VariableRequestEntry* request, const VariableValueText* value) override
    {
        return Pass([&](GrpcIoServer& s) { return s.SetMimicVariableValue(request, value); });
    }
    int32_t CreateSystemVariable(const _MIMICVARIABLE* variable) override
    {
        return Pass([&](GrpcIoServer& s) { return s.CreateSystemVariable(variable); });
    }
    int32_t GetSystemVariableValue(const VariableRequestEntry* request, SystemVariableText* value) override
    {
        return Pass([&](GrpcIoServer& s) { return s.GetSystemVariableValue(request, value); });
    }
    int32_t SetSystemVariableValue(const VariableRequestEntry* request, const SystemVariableText* value) override
    {
        return Pass([&](GrpcIoServer& s) { return s.SetSystemVariableValue(request, value); });
    }

    // Does what Pass does for a call without a result of its own. The first batch's result stands
    // for the whole exchange, since the batches travel together. If no new connection can be had,
    // the batches keep the results of the first try.
    void GetChannelUpdateRecordBatches(std::span<Batch> batches) override
    {
        const std::shared_ptr<GrpcIoServer> server = Current();
        server->GetChannelUpdateRecordBatches(batches);
        if (batches.empty() || batches.front().result != RPC_S_SERVER_UNAVAILABLE)
            return;
        if (const std::shared_ptr<GrpcIoServer> revived = Revive(server))
            revived->GetChannelUpdateRecordBatches(batches);
    }

private:
    // Makes the call, and repeats it once if the server was unavailable. Other failures, a passed
    // deadline among them, go straight back to the caller. The second result is returned whatever
    // it is, so one call cannot loop.
    template <typename Call>
    int32_t Pass(const Call& call)
    {
        // The local shared pointer keeps this connection alive during the call, even if another
        // thread replaces the current one meanwhile. It also tells Revive which connection failed.
        const std::shared_ptr<GrpcIoServer> server = Current();
        const int32_t result = call(*server);
        if (result != RPC_S_SERVER_UNAVAILABLE)
            return result;
        const std::shared_ptr<GrpcIoServer> revived = Revive(server);
        return revived ? call(*revived) : result;
    }

    // The lock covers only the copy of the pointer. Calls run outside it, so a slow one does not
    // hold up the others.
    std::shared_ptr<GrpcIoServer> Current()
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        return _current;
    }

    // The connection to call again, or null.
    std::shared_ptr<GrpcIoServer> Revive(const std::shared_ptr<GrpcIoServer>& failed)
    {
        // Does not wait for the lock: connecting may take as long as a daemon's start, and a
        // thread that finds another one at it gets null at once, which makes Pass return its first
        // result.
        const std::unique_lock<std::mutex> reviving(_reviveMutex, std::try_to_lock);
        if (!reviving.owns_lock())
            return nullptr;
        {
            // Without this comparison a thread whose call failed on the old connection would
            // reconnect a second time, although a new connection is already in place.
            const std::lock_guard<std::mutex> lock(_mutex);
            if (_current != failed)
                return _current; // another thread connected again meanwhile
        }
        // A daemon that ends as soon as it starts must not be started over and over.
        const auto now = std::chrono::steady_clock::now();
        // The pause counts from the beginning of the last attempt, whether it succeeded or not,
        // because the time is stored before the attempt is made. Calls within the pause return the
        // failure of the lost connection.
        if (_attempted && now - _lastAttempt < IoServerActivation::RevivePause)
            return nullptr;
        _attempted = true;
        _lastAttempt = now;
        std::shared_ptr<GrpcIoServer> fresh;
        {
            // Held throughout the attempt, which is what makes the activation's destructor wait.
            // The server's own mutex is not held here, so other threads can still fetch the
            // current connection.
            const std::lock_guard<std::mutex> lock(_link->mutex);
            if (_link->activation == nullptr || _link->activation->Revive(_generation, fresh) != S_OK || !fresh)
                return nullptr;
        }
        const std::lock_guard<std::mutex> lock(_mutex);
        _current = fresh;
        return fresh;
    }

    const std::shared_ptr<IoServerActivation::Link> _link;
    // Set once. When the activation's number moves on, this server keeps its connection but can no
    // longer have it replaced.
    const uint64_t _generation;
    std::mutex _mutex; // guards _current
    std::shared_ptr<GrpcIoServer> _current;
    std::mutex _reviveMutex; // held by the thread that connects again; guards the attempt's time
    // Marks that the stored time is valid. A default time point is the clock's epoch, which may
    // lie close to the present and would then block the first attempt.
    bool _attempted = false;
    std::chrono::steady_clock::time_point _lastAttempt;
};

} // namespace

IoServerActivation::IoServerActivation(IoServerConnectionSettings settings)
    : _settings(std::move(settings)), _link(std::make_shared<Link>())
{
    // The link stores this object's address, so the activation must stay where it was constructed.
    _link->activation = this;
}

IoServerActivation::~IoServerActivation()
{
    {
        // Waits for a server's attempt to connect again under way.
        const std::lock_guard<std::mutex> lock(_link->mutex);
        // The link is cut before the daemon is stopped. In the other order a server could start a
        // new daemon after the stop, and nothing would be left to end it. The link's mutex is
        // released before the activation's is taken.
        _link->activation = nullptr;
    }
    const std::lock_guard<std::mutex> lock(_mutex);
    StopLocked(SIGTERM, 2000);
}

// Takes effect with the next connection or daemon start. Connections already open keep the
// deadline they were made with.
void IoServerActivation::ReloadSettings(IoServerConnectionSettings settings)
{
    const std::lock_guard<std::mutex> lock(_mutex);
    _settings = std::move(settings);
}

// Collects an ended daemon first, so a process that has exited on its own is not reported as
// running.
bool IoServerActivation::HasStartedDaemon()
{
    const std::lock_guard<std::mutex> lock(_mutex);
    ReapLocked();
    return _daemon > 0;
}

// Clears the daemon's state if it has exited, without waiting. The test for a positive id matters:
// waitpid with -1 would collect any child of this process, including ones that other code waits
// for.
void IoServerActivation::ReapLocked()
{
    if (_daemon <= 0 || waitpid(_daemon, nullptr, WNOHANG) != _daemon)
        return;
    std::fprintf(stderr, "kova: the alarm-server daemon %d has ended\n", static_cast<int>(_daemon));
    _daemon = -1;
    _daemonSocket.clear();
    if (_lifeline >= 0) {
        close(_lifeline);
        _lifeline = -1;
    }
}

// Called by a RevivingIoServer that holds the link's mutex. Only the server given out last still
// matches the generation; an older one, or one from before a StopStartedDaemon, is told that the
// server is unavailable.
int32_t IoServerActivation::Revive(uint64_t generation, std::shared_ptr<GrpcIoServer>& client)
{
    const std::lock_guard<std::mutex> lock(_mutex);
    if (generation != _generation)
        return RPC_S_SERVER_UNAVAILABLE;
    ReapLocked();
    return ConnectLocalLocked(client);
}

// Returns whether there was a daemon to stop. The generation moves on even when there was none, so
// servers connected to a daemon that someone else started lose their right to reconnect too.
bool IoServerActivation::StopStartedDaemon(uint32_t waitMilliseconds)
{
    const std::lock_guard<std::mutex> lock(_mutex);
    ++_generation; // a stop on purpose: the servers given so far start no daemon again
    if (_daemon <= 0)
        return false;
    StopLocked(SIGKILL, waitMilliseconds);
    return true;
}

void IoServerActivation::StopLocked(int signal, uint32_t waitMilliseconds)
{
    // Closing the write end already tells the daemon that its parent has let go; the signal
    // follows. This runs even without a daemon id, so the descriptor is not left open.
    if (_lifeline >= 0) {
        close(_lifeline);
        _lifeline = -1;
    }
    // Must come before kill, which with an id of -1 would signal every process this user may
    // signal.
    if (_daemon <= 0)
        return;
    kill(_daemon, signal);
    const uint64_t start = NowMilliseconds();
    // Zero means the daemon is still running. Its own id, or -1 on an error, ends the loop, so a
    // child that has already been collected does not use up the wait.
    while (waitpid(_daemon, nullptr, WNOHANG) == 0) {
        if (NowMilliseconds() - start >= waitMilliseconds) {
            // Still running: make sure it ends, and collect it so no zombie is left.
            kill(_daemon, SIGKILL);
            waitpid(_daemon, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    _daemon = -1;
    _daemonSocket.clear();
}

// On a local host the result is S_OK only together with a server; on failure the pointer stays
// empty there, having been reset first.
int32_t IoServerActivation::CreateInstance(const std::string& host, std::shared_ptr<IIoServer>& server)
{
    server.reset();
    std::shared_ptr<GrpcIoServer> client;
    if (!IsLocalHost(host)) {
        IoServerConnectionSettings settings;
        {
            // Works on a copy, so that reading files and waiting for a distant host do not block
            // the threads that need the activation's mutex.
            const std::lock_guard<std::mutex> lock(_mutex);
            settings = _settings;
        }
        IoServerClientTls tls;
        if (!ReadPemFile(settings.clientCertificate, tls.certificate) || !ReadPemFile(settings.clientKey, tls.key) ||
            !ReadPemFile(settings.serverAuthority, tls.serverAuthority))
            return static_cast<int32_t>(0x80070002); // the certificate files are missing
        const int32_t result = GrpcIoServer::Connect(host, settings.port, settings.deadlineMilliseconds, &tls, client);
        // A remote connection is handed out bare: no daemon can be started on another host, so
        // there is nothing to revive.
        server = client;
        return result;
    }
    // Held until the connection stands, so two threads asking at once cannot each start a daemon.
    const std::lock_guard<std::mutex> lock(_mutex);
    const int32_t result = ConnectLocalLocked(client);
    // Each new local server takes the next number, which ends the reconnecting of the one before:
    // if the counter stands at 4, this server gets 5 and the holder of 4 is refused from now on. A
    // failed connection leaves the counter alone.
    if (result == S_OK)
        server = std::make_shared<RevivingIoServer>(_link, ++_generation, client);
    return result;
}

int32_t IoServerActivation::ConnectLocalLocked(std::shared_ptr<GrpcIoServer>& client)
{
    // The daemon we started listens where its ready line said, which is not the default when another user
    // holds that; and it is to be asked before another is started in its place.
    if (_daemon > 0 && !_daemonSocket.empty()) {
        const int32_t result = ConnectStartedLocked(client);
        if (result != RPC_S_SERVER_UNAVAILABLE)
            return result;
    }
    // If there is no default path either, the server counts as unavailable, which leads on to
    // starting a daemon.
    const std::string socketPath = _settings.socketPath.empty() ? DefaultIoServerSocketPath() : _settings.socketPath;
    std::string refusal;
    int32_t result = socketPath.empty()
                         ? RPC_S_SERVER_UNAVAILABLE
                         : GrpcIoServer::ConnectLocal(socketPath, _settings.deadlineMilliseconds, client, &refusal);
    if (result == E_ACCESSDENIED)
        std::fprintf(stderr, "kova: %s; starting a daemon of our own\n", refusal.c_str());
    // Only these two results lead to a daemon of our own. Others, such as a server of another
    // version or a passed deadline, mean that something is there, and they go back to the caller.
    if (result == RPC_S_SERVER_UNAVAILABLE || result == E_ACCESSDENIED) {
        if (!_settings.command || _settings.command->empty())
            return REGDB_E_CLASSNOTREG;
        result = StartDaemon();
        if (result != S_OK)
            return result;
        result = ConnectStartedLocked(client);
    }
    return result;
}

int32_t IoServerActivation::ConnectStartedLocked(std::shared_ptr<GrpcIoServer>& client)
{
    // A daemon that said it is ready is asked again while it runs, up to the start timeout: a first call that
    // failed is no reason to stop it and start another.
    const uint64_t start = NowMilliseconds();
    while (true) {
        std::string refusal;
        const int32_t result =
            GrpcIoServer::ConnectLocal(_daemonSocket, _settings.deadlineMilliseconds, client, &refusal);
        if (result == E_ACCESSDENIED)
            std::fprintf(stderr, "kova: %s\n", refusal.c_str());
        if (result != RPC_S_SERVER_UNAVAILABLE)
            return result;
        // Tells a daemon that has exited from one that is merely slow. Without it the loop would
        // go on asking a dead process until the timeout.
        ReapLocked();
        if (_daemon <= 0 || NowMilliseconds() - start >= _settings.startTimeoutMilliseconds)
            return result;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// Starts the configured command and waits for its ready line. The caller must have checked that
// the command is not empty, since its first argument is the program. On S_OK the process id,
// lifeline and socket are all set; on failure none of them is.
int32_t IoServerActivation::StartDaemon()
{
    StopLocked(SIGKILL, 2000); // one that we started earlier and that no longer answers
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return CO_E_SERVER_EXEC_FAILURE;
    // The lifeline's read end goes to the daemon alone; its write end stays here, closed on exec, so that
    // the daemon sees the pipe end when this process is gone.
    int lifeline[2];
    if (pipe2(lifeline, O_CLOEXEC) != 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return CO_E_SERVER_EXEC_FAILURE;
    }
    if (lifeline[0] == DaemonLifelineDescriptor || pipeEnds[1] == DaemonLifelineDescriptor) {
        // A duplicate onto itself would keep close-on-exec: move it out of the way first.
        int& moved = lifeline[0] == DaemonLifelineDescriptor ? lifeline[0] : pipeEnds[1];
        const int other = fcntl(moved, F_DUPFD_CLOEXEC, DaemonLifelineDescriptor + 1);
        close(moved);
        moved = other;
    }
    // The argv and envp arrays point into these strings, so the vectors must stay alive and
    // unchanged until the spawn has returned.
    std::vector<std::string> arguments = *_settings.command;
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = DaemonEnvironment(DaemonLifelineDescriptor);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    // The copy made by dup2 does not carry close-on-exec, so descriptor 3 survives into the daemon
    // while the original pipe ends close by themselves.
    posix_spawn_file_actions_adddup2(&actions, lifeline[0], DaemonLifelineDescriptor);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // Our copy of the write end has to go: while it is open, a daemon that exits would not produce
    // an end of file, and the loop below would wait out the whole timeout.
    close(pipeEnds[1]);
    close(lifeline[0]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        close(lifeline[1]);
        return CO_E_SERVER_EXEC_FAILURE;
    }
    // From here StopLocked can clean up the process and the lifeline, so the later failure path
    // needs no closing of its own.
    _daemon = pid;
    _lifeline = lifeline[1];

    // The ready line, within the time; an exit or a silent daemon is a failed start.
    std::string line;
    const uint64_t start = NowMilliseconds();
    const uint64_t timeout = _settings.startTimeoutMilliseconds;
    bool ready = false;
    while (!ready) {
        const uint64_t elapsed = NowMilliseconds() - start;
        if (elapsed >= timeout)
            break;
        pollfd wait{pipeEnds[0], POLLIN, 0};
        // The cap keeps the cast from going negative, which poll would take as waiting forever. A
        // timeout or an interrupted wait goes back to the loop's time check.
        if (poll(&wait, 1, static_cast<int>(std::min<uint64_t>(timeout - elapsed, INT32_MAX))) <= 0)
            continue;
        char c;
        // One character at a time, so that a read after poll cannot block waiting for more. An end
        // of file means the daemon closed its output or exited before finishing the line.
        if (read(pipeEnds[0], &c, 1) != 1)
            break;
        // Only the first line counts: if it is not the ready line, the start fails. Characters
        // past 200 are read but not kept, which bounds the memory a talkative daemon can take.
        if (c == '\n')
            ready = true;
        else if (line.size() < 200)
            line.push_back(c);
    }
    close(pipeEnds[0]);
    _daemonSocket = ready ? SocketOfReadyLine(line) : std::string();
    if (_daemonSocket.empty()) {
        StopLocked(SIGKILL, 2000);
        return CO_E_SERVER_EXEC_FAILURE;
    }
    return S_OK;
}

} // namespace Drawing::Windows
