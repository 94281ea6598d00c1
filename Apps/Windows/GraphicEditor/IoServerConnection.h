#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "DrawingD2D/IoServer/IIoServer.h"
#include "IoServerClient.h"
#include "ServerConnectSequence.h"

namespace Drawing::Windows {

class IoServerActivation;

// The editor's one connection to the alarm server: made on the first ConnectIoServer and kept to the end of
// the process; there is no disconnect. Until the connection dialog exists, the sequence runs without a window
// and its log goes to the error log.
class IoServerConnection {
public:
    // Writes one entry of the error log.
    using ErrorLog = std::function<void(const StringBuffer& text)>;

    // The real server: activation from the per-user settings, the error log beside the program.
    IoServerConnection();
    // For tests: the sequence's services and where its log goes.
    IoServerConnection(ConnectionSequenceServices services, ErrorLog errorLog);
    ~IoServerConnection();

    // Connects once to "localhost"; later calls return the same server at once. Null when the attempt failed
    // (a later call tries again). Call on the GUI thread.
    std::shared_ptr<IIoServer> ConnectIoServer();

    // The readers and host operations over the connection.
    IoServerClient& GetClient() { return _client; }

private:
    std::unique_ptr<IoServerActivation> _activation;
    ConnectionSequenceServices _services;
    ErrorLog _errorLog;
    IoServerClient _client;
};

} // namespace Drawing::Windows
