#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "DrawingD2D/IoServer/IIoServer.h"

namespace Drawing::Windows {

class GrpcIoServer;

// The per-user settings of the alarm-server connection (HKCU "Software\Dorvik").
struct IoServerConnectionSettings {
    // IoServerCommand: the daemon to start when nothing answers, as a command line (no shell is involved).
    std::optional<std::vector<std::string>> command;
    // IoServerPort: where a daemon on another host listens (with mutual TLS).
    uint16_t port;
    // The socket of this user's daemon on this host; empty: the per-user default.
    std::string socketPath;
    // IoServerDeadline: the longest wait for one call, in milliseconds.
    uint32_t deadlineMilliseconds = 5000;
    // The longest wait for a started daemon's ready line, in milliseconds.
    uint32_t startTimeoutMilliseconds = 5000;
    // IoServerClientCertificate, IoServerClientKey, IoServerCertificateAuthority: PEM files for a server on
    // another host.
    std::string clientCertificate;
    std::string clientKey;
    std::string serverAuthority;

    IoServerConnectionSettings();
    static IoServerConnectionSettings Read();
};

// Writes IoServerCommand: the command line that starts the daemon. The Win32 status.
int32_t RegisterIoServerCommand(std::u16string_view commandLine);

// The arguments of a command line in the Windows form: blanks separate, quotes group, backslashes escape
// quotes.
std::vector<std::string> SplitCommandLine(std::u16string_view commandLine);

// Stands in for creating the alarm server's COM object, which Windows does by starting the registered local
// server: connects to the daemon and, on the local host when nothing answers, starts the one IoServerCommand
// names and waits for its ready line (5 seconds unless the settings say otherwise). On this host the daemon
// is reached only through the user's own socket: a listener of another user is refused, logged, and one of
// our own started. The daemon it started is tracked, so that only that process is ever stopped, and it is
// stopped when this object goes; it also ends by itself when this process is gone, however that ends, since
// it holds the read end of a pipe whose other end only this process has (LifelineVariable names the
// descriptor).
//
// The server it gives for this host is one object for the life of the connection, yet the daemon behind it
// may end (killed, crashed): a call that finds nothing answering makes it reap a daemon it started that has
// ended, connect again and, when nothing answers, start a new daemon; the call is then made once more.
// Attempts are at least RevivePause apart, the first at once. A daemon it started that still runs is asked
// first, where its ready line said, and is given the start timeout to answer: it is stopped only when it has
// not answered in that time, never because one call failed. A stop of the started daemon (StopStartedDaemon)
// is meant: the servers given before it do not start one again. Safe to call from several threads.
class IoServerActivation {
public:
    explicit IoServerActivation(IoServerConnectionSettings settings);
    ~IoServerActivation();
    IoServerActivation(const IoServerActivation&) = delete;
    IoServerActivation& operator=(const IoServerActivation&) = delete;

    // S_OK with the server; REGDB_E_CLASSNOTREG when nothing answers and no daemon is registered;
    // CO_E_SERVER_EXEC_FAILURE when the daemon did not start; otherwise the connection's failure.
    int32_t CreateInstance(const std::string& host, std::shared_ptr<IIoServer>& server);

    // Takes settings read afresh (after a registration); the next creation uses them.
    void ReloadSettings(IoServerConnectionSettings settings);

    // Whether a daemon this object started runs; one that ended by itself is reaped here.
    bool HasStartedDaemon();
    // Kills the daemon this object started and waits up to the time for it to end; false when there is none.
    bool StopStartedDaemon(uint32_t waitMilliseconds);

    static constexpr int32_t CO_E_SERVER_EXEC_FAILURE = static_cast<int32_t>(0x80080005);
    static constexpr std::chrono::milliseconds RevivePause{2000};
    // The environment variable that tells a started daemon which descriptor is its lifeline.
    static constexpr char LifelineVariable[] = "KOVA_IOSERVERD_LIFELINE";

    // What the servers this object gave reach it through; cleared when it goes.
    struct Link;
    // Connects again to the local daemon, starting one when nothing answers, for a server given in the
    // generation; RPC_S_SERVER_UNAVAILABLE after a stop made since.
    int32_t Revive(uint64_t generation, std::shared_ptr<GrpcIoServer>& client);

private:
    int32_t ConnectLocalLocked(std::shared_ptr<GrpcIoServer>& client);
    int32_t ConnectStartedLocked(std::shared_ptr<GrpcIoServer>& client);
    // Starts the registered daemon and reads its ready line into _daemonSocket.
    int32_t StartDaemon();
    void StopLocked(int signal, uint32_t waitMilliseconds);
    void ReapLocked();

    IoServerConnectionSettings _settings;
    mutable std::mutex _mutex;
    pid_t _daemon = -1;
    int _lifeline = -1; // the write end of the started daemon's lifeline
    std::string _daemonSocket; // where the started daemon's ready line said it listens
    uint64_t _generation = 0; // moves on at every creation and stop
    std::shared_ptr<Link> _link;
};

} // namespace Drawing::Windows
