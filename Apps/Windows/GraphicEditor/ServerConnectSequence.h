#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "DrawingD2D/IoServer/IIoServer.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing::Windows {

// The names of the alarm server's configuration parts, by index; the log shows them.
const char16_t* GetConfigurationPartName(uint32_t part);

// What the connection sequence needs from outside, so that tests can script it.
struct ConnectionSequenceServices {
    // Stands in for creating the server's COM object on the host: S_OK with the server, or the failure.
    std::function<int32_t(const StringBuffer& host, std::shared_ptr<IIoServer>& server)> createServer;
    // Milliseconds of a steady clock, and a pause of the worker.
    std::function<uint64_t()> tickCount;
    std::function<void(uint32_t milliseconds)> sleep;
    // The longest wait for the server to load its database.
    uint32_t loadingLimitMilliseconds = 5000;
    // The pause after a failed part before the failure is reported.
    uint32_t failedInitializePauseMilliseconds = 5000;
    // The computer name the server is told (15 characters at most).
    std::function<StringBuffer()> computerName;

    // The real clock, pause and host name; createServer is left to the caller.
    static ConnectionSequenceServices System();
};

// The host name cut to 15 characters, as Windows gives a computer name.
StringBuffer GetComputerName();

// One connection attempt, shared between the side that started it (the GUI thread) and its worker: the
// worker keeps its own reference for the whole attempt, so the record lives until both have let go.
class PendingConnectionInfo {
public:
    // Runs a function on the GUI thread, after those posted before it.
    using PostToGuiThread = std::function<void(std::function<void()>)>;
    // Receive on the GUI thread: each log text in order, then the attempt's result once.
    using LogSink = std::function<void(const StringBuffer& text)>;
    using ResultSink = std::function<void(int32_t result, std::shared_ptr<IIoServer> server)>;

    // Starts the attempt on a worker thread of its own. Call on the GUI thread.
    static std::shared_ptr<PendingConnectionInfo> Start(const StringBuffer& serverName,
                                                        ConnectionSequenceServices services, PostToGuiThread post,
                                                        LogSink log, ResultSink result);

    // Abandons the attempt, on the GUI thread: nothing more reaches the sinks, and the worker stops at its next
    // check and releases the server it created.
    void Abandon();
    bool IsAbandoned() const { return _abandoned.load(); }
    // Blocks until the worker has ended (for a window-less connection and for tests).
    void WaitForWorker();

    const StringBuffer& GetServerName() const { return _serverName; }

    PendingConnectionInfo(const StringBuffer& serverName, PostToGuiThread post);

private:
    static void RunWorker(const std::shared_ptr<PendingConnectionInfo>& info, ConnectionSequenceServices services,
                          LogSink log, ResultSink result);

    StringBuffer _serverName;
    std::thread::id _mainThreadID;
    PostToGuiThread _post;
    std::atomic<bool> _abandoned{false};
    std::mutex _workerMutex;
    std::condition_variable _workerEnded;
    bool _workerDone = false;
};

// The connection sequence itself, run by the worker: creates the server, connects this client, waits while
// it loads and initialises its configuration parts unless it is initialised already. Each log text goes to
// log in order. Yields the HRESULT and the server (null unless connected; a created server is released on
// every other exit).
int32_t RunConnectionSequence(const PendingConnectionInfo& info, const ConnectionSequenceServices& services,
                              const std::function<void(const StringBuffer&)>& log,
                              std::shared_ptr<IIoServer>& server);

// What a failed attempt offers the user, by its HRESULT.
enum class ConnectionRepair {
    RegisterServer,    // no daemon registered: write IoServerCommand, then retry
    NothingToRegister, // another version: there is no proxy library to register here; log it, offer Retry
    NoElevation,       // only Cancel remains; nothing here produces this result
    KillAndRetry,      // stop the daemon this editor started, if any, then retry
};
ConnectionRepair GetConnectionRepair(int32_t result);

} // namespace Drawing::Windows
