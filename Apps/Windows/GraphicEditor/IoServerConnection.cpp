/*
 * Connects the editor to the alarm server and starts the channel collector on it. The first
 * constructor makes an activation from the connection settings and wraps it in the services of the
 * connect dialog, with the daemon's registration command worked out beforehand; the second takes
 * services and dialog runner ready made. ConnectIoServer runs the dialog once per call until a run
 * gives a server, and afterwards returns that server without a dialog. The services refer to the
 * activation without owning it, so the activation must outlive them.
 */
#include "IoServerConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "DrawingD2D/IoServer/Grpc/IoServerActivation.h"
#include "DrawingD2D/WindowsBindings/ChannelCollector.h"
#include "Files/UserFolders.h"

namespace Drawing::Windows {

namespace {

constexpr char16_t ServerHost[] = u"localhost";
constexpr char DaemonName[] = "kova-ioserverd";
constexpr char SampleScenarioName[] = "alarm-server.scenario";

// The sample scenario: in a samples folder beside the program, or in the source tree it was built from.
QString GetSampleScenarioPath()
{
    const QString beside =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("samples/") + QLatin1String(SampleScenarioName));
    if (QFileInfo::exists(beside))
        return beside;
#ifdef KOVA_SAMPLES_DIR
    const QString source = QDir(QStringLiteral(KOVA_SAMPLES_DIR)).filePath(QLatin1String(SampleScenarioName));
    if (QFileInfo::exists(source))
        return source;
#endif
    // Empty means no scenario was found; RegisterCommandFor then leaves out the scenario and names
    // options.
    return QString();
}

} // namespace

// Prefers the daemon beside the program and takes the one of the build tree only when just that
// exists. From /b/Apps/Editor the second path becomes one in /b/IoServerDaemon. With neither
// there, the path beside the program is returned, so the result may name no file.
std::string GetIoServerDaemonPath()
{
    const QDir programFolder(QCoreApplication::applicationDirPath());
    const QString beside = programFolder.filePath(QLatin1String(DaemonName));
    const QString buildTree = programFolder.filePath(QStringLiteral("../../IoServerDaemon/") + QLatin1String(DaemonName));
    return QDir::cleanPath(QFileInfo::exists(beside) || !QFileInfo::exists(buildTree) ? beside : buildTree)
        .toStdString();
}

std::vector<std::string> IoServerConnection::RegisterCommandFor(const std::string& daemonPath)
{
    std::vector<std::string> command{daemonPath, "--register"};
    const QString scenario = GetSampleScenarioPath();
    if (scenario.isEmpty())
        return command;
    // As scripts/run registers it: the sample scenario, and its tag names where the name lookup finds them.
    const QString data = QString::fromStdString(Platform::Files::DataHomeFolder()) + QStringLiteral("/Dorvik");
    QDir().mkpath(data);
    command.insert(command.end(), {"--scenario", QFile::encodeName(scenario).toStdString(), "--names-db",
                                   QFile::encodeName(data + QStringLiteral("/alarm-server-names.db")).toStdString()});
    return command;
}

ServerConnectDialogServices IoServerConnection::ServicesOver(IoServerActivation& activation)
{
    ServerConnectDialogServices services;
    services.sequence = ConnectionSequenceServices::System();
    // Replaces just the way a server is made; the rest of the sequence stays as System gave it.
    services.sequence.createServer = [&activation](const StringBuffer& host, std::shared_ptr<IIoServer>& server) {
        // As Windows looks up the registered server at each activation.
        activation.ReloadSettings(IoServerConnectionSettings::Read());
        return activation.CreateInstance(host.ToUtf8(), server);
    };
    services.registerCommand = RegisterCommandFor(GetIoServerDaemonPath());
    services.stopServer = [&activation](uint32_t waitMilliseconds) { activation.StopStartedDaemon(waitMilliseconds); };
    return services;
}

// _services is built from *_activation, so _activation must be declared before it in the class.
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
    // Nothing is kept after a run without a server, so the next call shows the dialog again.
    if (!server)
        return nullptr;
    // Set before the collector is made, since the client's readers call nothing back without a
    // server.
    _client.SetServer(server);
    _channelCollector = std::make_unique<ChannelCollector>(_client);
    return server;
}

} // namespace Drawing::Windows
