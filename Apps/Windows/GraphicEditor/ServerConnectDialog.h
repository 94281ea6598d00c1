#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QDialog>

#include "DrawingD2D/IoServer/IIoServer.h"
#include "DrawingLib/StringBuffer.h"
#include "ServerConnectSequence.h"

class QPlainTextEdit;
class QPushButton;

namespace Drawing::Windows {

class IEditorKEPClientApplication;

// What the connection dialog needs beyond the sequence: the repairs it offers.
struct ServerConnectDialogServices {
    ConnectionSequenceServices sequence;
    // The program and arguments that register the alarm server (the daemon's own registration run).
    std::vector<std::string> registerCommand;
    // How long the registration run is waited for before the next attempt, as the system waits for its
    // elevated registration run.
    int registrationWaitMilliseconds = 5000;
    // Stops the alarm-server process this editor started, waiting up to the time for it to end.
    std::function<void(uint32_t waitMilliseconds)> stopServer;
};

// The editor's one connection to the alarm server, as a dialog. Deleted by its caller after one Connect.
class IServerConnectDialog {
public:
    virtual ~IServerConnectDialog() = default;
    // Shows the dialog modally over the parent; the server once connected, null when the user gave up.
    virtual std::shared_ptr<IIoServer> Connect(QWidget* parent) = 0;
};

// The dialog that connects to the alarm server: it runs the connection sequence on a worker thread, shows
// every step in a running log, and closes itself once the server is connected and initialised. A failed
// attempt is explained in a task dialog that offers a repair and a new attempt. GUI thread only.
class ServerConnectDialog : public QDialog, public IServerConnectDialog {
public:
    ServerConnectDialog(IEditorKEPClientApplication& application, const StringBuffer& serverName,
                        ServerConnectDialogServices services);
    ~ServerConnectDialog() override;

    std::shared_ptr<IIoServer> Connect(QWidget* parent) override;

    // Connect without a modal loop: shows the dialog and leaves the rest to the caller's event loop. The
    // dialog has ended when finished was emitted; then Accepted comes with GetServer.
    void Open(QWidget* parent);
    std::shared_ptr<IIoServer> GetServer() const { return _server; }

    QPlainTextEdit* GetLog() const { return _log; }
    QPushButton* GetRetryButton() const { return _retryButton; }
    QPushButton* GetCancelButton() const { return _cancelButton; }

    // Escape and the close box cancel, as the Cancel button does.
    void reject() override;

private:
    void Initialize();
    void StartAttempt();
    void Cancel();
    void AppendLog(const StringBuffer& text);
    void OnResult(int32_t result, std::shared_ptr<IIoServer> server);
    // The task dialog of a failure: the button chosen, or 0 when it could not be shown.
    int32_t AskUser(const char16_t* mainInstruction, const StringBuffer& content, std::vector<int32_t> buttons);
    void RegisterServerAndRetry();

    IEditorKEPClientApplication& _application;
    StringBuffer _serverName;
    ServerConnectDialogServices _services;
    std::shared_ptr<PendingConnectionInfo> _pendingConnectionInfo;
    int32_t _result = IoServerResults::E_PENDING;
    std::shared_ptr<IIoServer> _server;
    QPlainTextEdit* _log = nullptr;
    QPushButton* _retryButton = nullptr;
    QPushButton* _cancelButton = nullptr;
};

std::unique_ptr<IServerConnectDialog> CreateServerConnectDialog(IEditorKEPClientApplication& application,
                                                                const StringBuffer& serverName,
                                                                ServerConnectDialogServices services);

} // namespace Drawing::Windows
