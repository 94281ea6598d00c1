/*
 * Carries out one attempt to connect to the alarm server on a worker thread and reports it to the
 * GUI thread. Start creates the shared record and a detached worker; RunWorker passes the log
 * texts and the outcome of RunConnectionSequence to the record's post function. The abandoned flag
 * links both sides: the GUI thread sets it, the worker checks it between the earlier steps, and
 * each posted call checks it before it reaches a sink. GetConnectionRepair then turns a failed
 * result into the repair to offer.
 */
#include "ServerConnectSequence.h"

#include <unistd.h>

#include <chrono>
#include <iterator>

#include "DrawingD2D/ComException.h"
#include "DrawingLib/Assert.h"

namespace Drawing::Windows {

using namespace IoServerResults;

DRAWING_ASSERT_SOURCE(u"ServerConnectSequence");

namespace {

// The position is the part number that RunConnectionSequence passes to Initialize, so 9 is
// "Channels" and 21, the last, is "End". The assertion below compares the count but cannot notice
// a changed order.
constexpr const char16_t* ConfigurationPartNames[] = {
    u"General",
    u"Hour Counters",
    u"Display Conversion",
    u"Links",
    u"Status Texts",
    u"RQProcessors",
    u"Boards",
    u"Channel Pool",
    u"Conversion Tables",
    u"Channels",
    u"Extension Alarm System",
    u"LOP Panels",
    u"Zozudi",
    u"Pick Actions",
    u"Groups",
    u"Printers",
    u"IEC 1131 IO Pool",
    u"RQ Rx Tx Pool",
    u"RQ Menu",
    u"Clustering",
    u"Mimic Variable",
    u"End",
};
static_assert(std::size(ConfigurationPartNames) == IIoServer::ConfigurationPartCount);

// The time zone text handed over with every part.
constexpr char16_t InitializeZone[] = u"MEZ";
// How often a loading server is asked again: often enough to notice the end at once, seldom enough to leave
// the server alone.
constexpr uint32_t LoadingPollMilliseconds = 100;
constexpr size_t ComputerNameLength = 15;

// A steady clock does not jump when the system time is set, so differences between two readings
// can be trusted as elapsed time.
uint64_t SteadyMilliseconds()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

} // namespace

const char16_t* GetConfigurationPartName(uint32_t part)
{
    // A number past the end asserts and then yields an empty text instead of reading beyond the
    // table: 21 gives "End", 22 gives "".
    DRAWING_ASSERT(part < std::size(ConfigurationPartNames), u"false");
    return part < std::size(ConfigurationPartNames) ? ConfigurationPartNames[part] : u"";
}

StringBuffer GetComputerName()
{
    // The buffer is zeroed and its last byte kept back, so the text ends even if the host name
    // fills the rest. If gethostname fails the name is normally empty.
    char host[256] = {};
    gethostname(host, sizeof(host) - 1);
    std::u16string name;
    // Each byte is widened through unsigned char, as a signed char above 0x7F would otherwise
    // become a value like 0xFFE9 instead of 0xE9. A name of 20 characters keeps its first 15.
    for (const char* c = host; *c && name.size() < ComputerNameLength; ++c)
        name.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
    return StringBuffer(name);
}

// The two time limits keep their defaults. The caller must set createServer before the sequence
// runs, as calling an empty std::function throws.
ConnectionSequenceServices ConnectionSequenceServices::System()
{
    ConnectionSequenceServices services;
    services.tickCount = SteadyMilliseconds;
    services.sleep = [](uint32_t milliseconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    };
    services.computerName = GetComputerName;
    return services;
}

int32_t RunConnectionSequence(const PendingConnectionInfo& info, const ConnectionSequenceServices& services,
                              const std::function<void(const StringBuffer&)>& log,
                              std::shared_ptr<IIoServer>& server)
{
    server.reset();
    // Every exit without a connection passes through here, so a non-null server always means
    // success to the caller.
    const auto fail = [&](int32_t result) {
        server.reset();
        return result;
    };
    log(StringBuffer(u"TODO: ping before trying to connect\r\n"));
    log(StringBuffer::Formatted(u"Connecting to ZA Ridoza at \"%s\"... ", info.GetServerName()));
    const int32_t created = services.createServer(info.GetServerName(), server);
    // Creation fails on negative codes only, whereas the later calls must return exactly S_OK: an
    // S_FALSE (1) is accepted here but ends the attempt there.
    if (created < 0) {
        log(StringBuffer::Formatted(u"failed! Reaching or starting kova-ioserverd returned 0x%08x (%s).\r\n\r\n",
                                    static_cast<uint32_t>(created),
                                    ComException::GetErrorMessage(static_cast<uint32_t>(created))));
        return fail(created);
    }
    log(StringBuffer(u"OK.\r\n"));
    // A call to the server cannot be interrupted, so the flag is looked at once the call has
    // returned.
    if (info.IsAbandoned())
        return fail(E_ABORT);

    const StringBuffer computerName = services.computerName();
    log(StringBuffer(u"Connecting this client to the ZA Ridoza... "));
    int32_t result = server->ConnectClient(computerName.GetText());
    if (result != S_OK) {
        log(StringBuffer::Formatted(u"failed! (ConnectClient returned 0x%08x).\r\n\r\n", static_cast<uint32_t>(result)));
        return fail(result);
    }
    log(StringBuffer(u"OK.\r\n"));
    if (info.IsAbandoned())
        return fail(E_ABORT);

    log(StringBuffer(u"Getting configuration... "));
    uint32_t changeCount = 0;
    uint32_t alreadyInitialised = 0;
    // Asked before the wait for the database; the answer decides after the wait whether the parts
    // are initialised.
    result = server->GetConfigLastChange(&changeCount, &alreadyInitialised);
    if (result != S_OK) {
        log(StringBuffer::Formatted(u"failed! (GetConfigLastChange returned 0x%08x).\r\n\r\n",
                                    static_cast<uint32_t>(result)));
        return fail(result);
    }
    log(StringBuffer(u"OK.\r\n"));
    if (info.IsAbandoned())
        return fail(E_ABORT);

    log(StringBuffer(u"Waiting up to 5 seconds for ZA Ridoza to load the database... "));
    const uint64_t start = services.tickCount();
    uint32_t state = 0;
    uint32_t unused1 = 0;
    uint32_t unused2 = 0;
    result = server->GetActiveServer(&state, &unused1, &unused2);
    // Each turn judges the latest answer in a fixed order: failure, abandon, loading finished,
    // time used up. A server that has finished loading is therefore accepted even if the limit has
    // passed meanwhile.
    while (true) {
        if (result != S_OK) {
            log(StringBuffer::Formatted(u"failed! (GetActiveServer returned 0x%08x).\r\n", static_cast<uint32_t>(result)));
            return fail(result);
        }
        if (info.IsAbandoned())
            return fail(E_ABORT);
        if (state != IIoServer::LoadingState)
            break;
        // With a start of 1000 and the default limit of 5000, a reading of 5999 waits once more
        // and 6000 times out.
        if (static_cast<uint32_t>(services.tickCount() - start) >= services.loadingLimitMilliseconds) {
            log(StringBuffer(u"timeout!\r\n"));
            return fail(HRESULT_ERROR_TIMEOUT);
        }
        services.sleep(LoadingPollMilliseconds);
        result = server->GetActiveServer(&state, &unused1, &unused2);
    }
    log(StringBuffer(u"OK.\r\n"));
    if (alreadyInitialised != 0) {
        log(StringBuffer(u"Server was already running; skipping initialization.\r\n"));
        return S_OK;
    }

    log(StringBuffer(u"Initializing stuff on server:\r\n"));
    // The parts go in index order, and the first failure ends the attempt without trying the rest.
    for (uint32_t part = 0; part < IIoServer::ConfigurationPartCount; ++part) {
        log(StringBuffer::Formatted(u"  - %s... ", GetConfigurationPartName(part)));
        result = server->Initialize(part, InitializeText::From(InitializeZone));
        if (result != S_OK) {
            log(StringBuffer::Formatted(u"failed! (Initialize returned 0x%08x).\r\n\r\n", static_cast<uint32_t>(result)));
            log(StringBuffer(u"Sleeping 5 seconds...\r\n"));
            // Pauses the worker and not the GUI thread, so the log can be read before the failure
            // is reported.
            services.sleep(services.failedInitializePauseMilliseconds);
            return fail(result);
        }
        log(StringBuffer(u"OK.\r\n"));
    }
    log(StringBuffer(u"Initialize complete.\r\n"));
    return S_OK;
}

// Remembers the constructing thread as the one that may call Abandon. Public because make_shared
// in Start needs it.
PendingConnectionInfo::PendingConnectionInfo(const StringBuffer& serverName, PostToGuiThread post)
    : _serverName(serverName), _mainThreadID(std::this_thread::get_id()), _post(std::move(post))
{
}

std::shared_ptr<PendingConnectionInfo> PendingConnectionInfo::Start(const StringBuffer& serverName,
                                                                    ConnectionSequenceServices services,
                                                                    PostToGuiThread post, LogSink log,
                                                                    ResultSink result)
{
    // The worker may post before Start has returned. As long as post queues its calls, they run
    // after the caller has stored the record, which the dialog's OnResult relies on.
    auto info = std::make_shared<PendingConnectionInfo>(serverName, std::move(post));
    // The worker holds its own reference for the whole attempt.
    std::thread([info, services = std::move(services), log = std::move(log), result = std::move(result)]() mutable {
        RunWorker(info, std::move(services), std::move(log), std::move(result));
    }).detach();
    return info;
}

void PendingConnectionInfo::RunWorker(const std::shared_ptr<PendingConnectionInfo>& info,
                                      ConnectionSequenceServices services, LogSink log, ResultSink result)
{
    // What reaches the GUI thread is checked there: after an abandon nothing more is shown.
    const auto postLog = [&](const StringBuffer& text) {
        // The posted call copies the record, the sink and the text, because it may run after
        // RunWorker has returned.
        info->_post([info, log, text] {
            if (!info->IsAbandoned())
                log(text);
        });
    };
    std::shared_ptr<IIoServer> server;
    const int32_t hr = RunConnectionSequence(*info, services, postLog, server);
    info->_post([info, result, hr, server] {
        if (!info->IsAbandoned())
            result(hr, server);
    });
    // Drops the worker's own reference before it reports its end; the posted result still holds
    // one. After an abandon that call passes nothing on, and its reference goes with it.
    server.reset();
    const std::lock_guard<std::mutex> lock(info->_workerMutex);
    info->_workerDone = true;
    info->_workerEnded.notify_all();
}

void PendingConnectionInfo::Abandon()
{
    DRAWING_ASSERT(std::this_thread::get_id() == _mainThreadID, u"GetCurrentThreadId() == _mainThreadID");
    DRAWING_ASSERT(!_abandoned.load(), u"_dialogHWnd != nullptr");
    // Set on the thread that runs the posted calls, so it cannot fall between a call's check and
    // its sink. It is atomic because the worker reads it without a lock.
    _abandoned.store(true);
}

// Returns at once if the worker has already ended, since the wait tests _workerDone first. It does
// not wait for the posted calls: a log text or the result may still be queued.
void PendingConnectionInfo::WaitForWorker()
{
    std::unique_lock<std::mutex> lock(_workerMutex);
    _workerEnded.wait(lock, [this] { return _workerDone; });
}

ConnectionRepair GetConnectionRepair(int32_t result)
{
    switch (result) {
    case REGDB_E_CLASSNOTREG:
        return ConnectionRepair::RegisterServer;
    case E_NOINTERFACE:
        return ConnectionRepair::NothingToRegister;
    case HRESULT_ERROR_ELEVATION_REQUIRED:
        return ConnectionRepair::NoElevation;
    // Every other failure lands here, such as the timeout of the loading wait.
    default:
        return ConnectionRepair::KillAndRetry;
    }
}

} // namespace Drawing::Windows
