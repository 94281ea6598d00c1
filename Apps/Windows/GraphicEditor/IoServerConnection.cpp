#include "IoServerConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "DrawingD2D/IoServer/Grpc/IoServerActivation.h"
#include "DrawingD2D/WindowsBindings/ChannelCollector.h"

namespace Drawing::Windows {

namespace {

constexpr char16_t ServerHost[] = u"localhost";
constexpr char DaemonName[] = "kova-ioserverd";

} // namespace

std::string GetIoServerDaemonPath()
{
    const QDir programFolder(QCoreApplication::applicationDirPath());
    const QString beside = programFolder.filePath(QLatin1String(DaemonName));
    const QString buildTree = programFolder.filePath(QStringLiteral("../../IoServerDaemon/") + QLatin1String(DaemonName));
    return QDir::cleanPath(QFileInfo::exists(beside) || !QFileInfo::exists(buildTree) ? beside : buildTree)
        .toStdString();
}

ServerConnectDialogServices IoServerConnection::ServicesOver(IoServerActivation& activation)
{
    ServerConnectDialogServices services;
    services.sequence = ConnectionSequenceServices::System();
    services.sequence.createServer = [&activation](const StringBuffer& host, std::shared_ptr<IIoServer>& server) {
        // As Windows looks up the registered server at each activation.
        activation.ReloadSettings(IoServerConnectionSettings::Read());
        return activation.CreateInstance(host.ToUtf8(), server);
    };
    services.registerCommand = {GetIoServerDaemonPath(), "--register"};
    services.stopServer = [&activation](uint32_t waitMilliseconds) { activation.StopStartedDaemon(waitMilliseconds); };
    return services;
}

IoServerConnection::IoServerConnection(IEditorKEPClientApplication& application)
    : _application(application),
      _activation(std::make_unique<IoServerActivation>(IoServerConnectionSettings::Read())),
      _services(ServicesOver(*_activation)),
      _runDialog([](IServerConnectDialog& dialog, QWidget* parent) { return dialog.Connect(parent); })
{
}

IoServerConnection::IoServerConnection(IEditorKEPClientApplication& application, ServerConnectDialogServices services,
                                       DialogRunner runDialog)
    : _application(application), _services(std::move(services)), _runDialog(std::move(runDialog))
{
}

// The collector goes first: it reads through the client until it is destroyed.
IoServerConnection::~IoServerConnection()
{
    _channelCollector.reset();
}

std::shared_ptr<IIoServer> IoServerConnection::ConnectIoServer(QWidget* parent)
{
    if (std::shared_ptr<IIoServer> server = _client.GetServer())
        return server;
    const std::unique_ptr<IServerConnectDialog> dialog =
        CreateServerConnectDialog(_application, StringBuffer(ServerHost), _services);
    std::shared_ptr<IIoServer> server = _runDialog(*dialog, parent);
    if (!server)
        return nullptr;
    _client.SetServer(server);
    _channelCollector = std::make_unique<ChannelCollector>(_client);
    return server;
}

} // namespace Drawing::Windows
