#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DrawingD2D/IoServer/IIoServer.h"
#include "IoServerClient.h"
#include "ServerConnectDialog.h"

class QWidget;

namespace Drawing::Windows {

class ChannelCollector;
class IEditorKEPClientApplication;
class IoServerActivation;

// The editor's one connection to the alarm server: made on the first ConnectIoServer through the connection
// dialog and kept to the end of the process; there is no disconnect. The first connection also makes the
// channel collector. GUI thread only.
class IoServerConnection {
public:
    // Shows the dialog over the parent and gives the server it connected, or null.
    using DialogRunner = std::function<std::shared_ptr<IIoServer>(IServerConnectDialog& dialog, QWidget* parent)>;

    // The real server: activation from the per-user settings, the dialog shown modally.
    explicit IoServerConnection(IEditorKEPClientApplication& application);
    // For tests: the dialog's services and how the dialog is run.
    IoServerConnection(IEditorKEPClientApplication& application, ServerConnectDialogServices services,
                       DialogRunner runDialog);
    ~IoServerConnection();

    // Connects once to "localhost"; later calls return the same server at once. Null when the user gave up
    // (a later call asks again).
    std::shared_ptr<IIoServer> ConnectIoServer(QWidget* parent = nullptr);

    // The readers and host operations over the connection.
    IoServerClient& GetClient() { return _client; }
    // Null until connected.
    ChannelCollector* GetChannelCollector() { return _channelCollector.get(); }

    // The dialog's services over an activation: settings read afresh for each attempt (a registration may
    // have changed them), the daemon's own registration run, and stopping the daemon the activation started.
    static ServerConnectDialogServices ServicesOver(IoServerActivation& activation);
    // The repair's registration of the daemon: with the sample scenario and its names database when the
    // scenario is installed, so that a drawing played afterwards shows values.
    static std::vector<std::string> RegisterCommandFor(const std::string& daemonPath);

private:
    IEditorKEPClientApplication& _application;
    std::unique_ptr<IoServerActivation> _activation;
    ServerConnectDialogServices _services;
    DialogRunner _runDialog;
    IoServerClient _client;
    std::unique_ptr<ChannelCollector> _channelCollector;
};

// The daemon program: beside the editor, or in the build tree's daemon folder.
std::string GetIoServerDaemonPath();

} // namespace Drawing::Windows
