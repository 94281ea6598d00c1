#include "IoServerConnection.h"

#include <ctime>

#include "DrawingD2D/CommandLine.h"
#include "DrawingD2D/ErrorLog.h"
#include "DrawingD2D/IoServer/Grpc/IoServerActivation.h"

namespace Drawing::Windows {

namespace {

constexpr char16_t ServerHost[] = u"localhost";

} // namespace

IoServerConnection::IoServerConnection()
    : _activation(std::make_unique<IoServerActivation>(IoServerConnectionSettings::Read())),
      _services(ConnectionSequenceServices::System())
{
    _services.createServer = [activation = _activation.get()](const StringBuffer& host,
                                                              std::shared_ptr<IIoServer>& server) {
        return activation->CreateInstance(host.ToUtf8(), server);
    };
    _errorLog = [](const StringBuffer& text) {
        const StringBuffer logPath = GetErrorLogPath(GetProgramPath(GetProcessCommandLine().View()).View());
        AppendErrorLogEntry(logPath.View(), text.View(), std::time(nullptr));
    };
}

IoServerConnection::IoServerConnection(ConnectionSequenceServices services, ErrorLog errorLog)
    : _services(std::move(services)), _errorLog(std::move(errorLog))
{
}

IoServerConnection::~IoServerConnection() = default;

std::shared_ptr<IIoServer> IoServerConnection::ConnectIoServer()
{
    if (std::shared_ptr<IIoServer> server = _client.GetServer())
        return server;
    // Without a window nothing waits on the GUI thread's queue: the worker hands its texts straight over,
    // and this thread waits for the attempt.
    std::mutex transcriptMutex;
    StringBuffer transcript;
    int32_t result = IoServerResults::E_PENDING;
    std::shared_ptr<IIoServer> connected;
    const std::shared_ptr<PendingConnectionInfo> attempt = PendingConnectionInfo::Start(
        StringBuffer(ServerHost), _services, [](std::function<void()> function) { function(); },
        [&](const StringBuffer& text) {
            const std::lock_guard<std::mutex> lock(transcriptMutex);
            transcript.Append(text);
        },
        [&](int32_t hr, std::shared_ptr<IIoServer> server) {
            const std::lock_guard<std::mutex> lock(transcriptMutex);
            result = hr;
            connected = std::move(server);
        });
    attempt->WaitForWorker();
    const std::lock_guard<std::mutex> lock(transcriptMutex);
    if (_errorLog)
        _errorLog(transcript);
    if (result == IoServerResults::S_OK && connected)
        _client.SetServer(connected);
    return connected;
}

} // namespace Drawing::Windows
