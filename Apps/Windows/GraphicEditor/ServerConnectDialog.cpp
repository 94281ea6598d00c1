/*
 * Connects the editor to the alarm server behind a small modal dialog with a running log. Open
 * shows the dialog and queues Initialize, which checks the data source and calls StartAttempt; the
 * attempt's worker sends its log texts and result back through a ConnectionNotifier to AppendLog
 * and OnResult. OnResult either stores the server and closes the dialog, or offers a repair that
 * leads to another attempt or to the Retry button. At most one attempt is current, held in
 * _pendingConnectionInfo, which must be empty again before the next one starts. The dialog's state
 * is touched on the GUI thread alone.
 */
#include "ServerConnectDialog.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>

#include "Dialogs/DialogService.h"
#include "DrawingD2D/AppGraphicObjects.h"
#include "DrawingD2D/ChannelNameLookup.h"
#include "DrawingD2D/ComException.h"
#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingD2D/PostedEvent.h"
#include "DrawingD2D/QtStrings.h"
#include "DrawingLib/Assert.h"
#include "PostedCallQueue.h"

namespace Drawing::Windows {

DRAWING_ASSERT_SOURCE(u"ServerConnectDialog");

using namespace IoServerResults;

namespace {

// The template's texts and its layout in dialog units, for "Segoe UI" 9 pt.
constexpr char16_t Caption[] = u"Connecting to ZA Ridoza";
constexpr char16_t ClosesItselfText[] = u"(This will close itself when connection is complete.)";
constexpr int32_t DialogWidth = 309;
constexpr int32_t DialogHeight = 218;
// The rectangles are left, top, width and height in dialog units, not right and bottom. The log
// ends at 7 + 295 = 302, which leaves the same margin of 7 in the width of 309; Cancel ends at 252
// + 50 = 302 too, and Retry at 245, 7 units before Cancel.
constexpr int32_t LogRect[] = {7, 7, 295, 185};
constexpr int32_t ClosesItselfRect[] = {14, 199, 170, 8};
constexpr int32_t RetryRect[] = {195, 197, 50, 14};
constexpr int32_t CancelRect[] = {252, 197, 50, 14};
// 9 points at 96 dots per inch are 9 * 96 / 72 = 12 pixels.
constexpr float DialogFontPixels = 12;

// The system's texts name the registry, COM, IOServer.exe, ProxyStub.dll and elevation; here each says what
// stands for them and what its repair does.
constexpr char16_t NoDataSourceInstruction[] = u"ZOLT-VERN_QN data source not configured.";
constexpr char16_t NoDataSourceContent[] =
    u"It seems the ZOLT-VERN_QN data source is not configured for ODBC (the user's odbc.ini). The ZA Ridoza "
    u"will connect, but the channels' tag names cannot be looked up.\r\n\r\nAttempt to connect anyway?\r\n\r\n"
    u"(scripts/odbc-names-source, which scripts/run calls, configures it; then restart KOVA and retry.)";
constexpr char16_t NotRegisteredInstruction[] = u"The ZA Ridoza daemon kova-ioserverd is not registered.";
constexpr char16_t NotRegisteredContent[] =
    u"Connection to the ZA Ridoza did not succeed (REGDB_E_CLASSNOTREG).\r\nIt seems no ZA Ridoza daemon "
    u"(kova-ioserverd) answers on this user's socket, and none is registered to be started. Attempt to register "
    u"it and retry?\r\n\r\n(Yes runs \"kova-ioserverd --register\", with the sample scenario where it is found, "
    u"which stores the command that starts the daemon in KOVA's settings, and then connects again, starting "
    u"it.)";
constexpr char16_t NoInterfaceInstruction[] = u"The ZA Ridoza daemon speaks another protocol version.";
constexpr char16_t NoInterfaceContent[] =
    u"Connection to the ZA Ridoza did not succeed (E_NOINTERFACE).\r\nIt seems the daemon that answers speaks "
    u"another version of the protocol than this KOVA; there is nothing to register. Retry?\r\n\r\n(Stop that "
    u"daemon and register the one of this KOVA to connect.)";
constexpr char16_t NoElevationInstruction[] = u"Running without the rights the daemon needs.";
constexpr char16_t NoElevationContent[] =
    u"Connection to the ZA Ridoza failed because its daemon (kova-ioserverd) needs rights that this user does not "
    u"have.";
constexpr char16_t FailedInstruction[] = u"Connection to ZA Ridoza failed.";
// A format string, unlike the other contents: OnResult fills in the result as an unsigned number
// and then its message, in this order.
constexpr char16_t FailedContent[] =
    u"(HRESULT=0x%08x, Error message = \"%s\".\r\n\r\nAttempt to stop the kova-ioserverd daemon that KOVA "
    u"started and retry?";

// The waits of the repairs.
constexpr uint32_t StopServerWaitMilliseconds = 2000;
// Logged in place of an exit code when the registration run has not ended within its wait.
constexpr int32_t StillActive = 259;
constexpr int32_t ErrorFileNotFound = 2;
constexpr int32_t ErrorAccessDenied = 5;

const char16_t* ButtonText(int32_t id)
{
    switch (id) {
    case Platform::IDOK: return u"OK";
    case Platform::IDCANCEL: return u"Cancel";
    case Platform::IDYES: return u"Yes";
    default: return u"No";
    }
}

// Dialog units as Windows maps them: a quarter of the font's average character width across, an eighth of
// its height down.
class DialogUnits {
public:
    // The alphabet has 52 letters, so dividing its width by 26 gives twice the average; adding 1
    // before the integer halving rounds that average. A width of 338 pixels gives 13 + 1 = 14 and
    // then 7, for an average of 6.5.
    explicit DialogUnits(const QFont& font)
    {
        const QFontMetricsF metrics(font);
        const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        _baseX = qRound(metrics.horizontalAdvance(alphabet) / 26 + 1) / 2;
        _baseY = qRound(metrics.height());
    }
    // Multiplies before it divides, so that the integer division drops a fraction only at the end.
    // With a base of 6 the dialog's width of 309 units becomes 1854 / 4 = 463 pixels.
    int X(int32_t units) const { return units * _baseX / 4; }
    int Y(int32_t units) const { return units * _baseY / 8; }
    QRect Rect(const int32_t (&r)[4]) const { return QRect(X(r[0]), Y(r[1]), X(r[2]), Y(r[3])); }

private:
    int _baseX = 6;
    int _baseY = 13;
};

// The arguments as the log shows them, each after a blank and without quotes. Element 0 is the
// program, which the caller prints itself; an empty command gives an empty text. The process gets
// its arguments as a list, not from this text.
QString CommandLineText(const std::vector<std::string>& command)
{
    QString text;
    for (size_t i = 1; i < command.size(); ++i)
        text += QLatin1Char(' ') + QString::fromStdString(command[i]);
    return text;
}

} // namespace

// The GUI-thread end of one attempt: the worker's log texts and its result arrive here as posted calls. It
// belongs to the attempt's record, which the worker may hold longest, so it goes through deleteLater: only
// the GUI thread destroys it, whichever thread lets go last.
class ConnectionNotifier : public QObject {
public:
    // The deleter runs on whichever thread drops the last reference. deleteLater merely queues the
    // deletion there, and the event loop of the thread that created the notifier carries it out,
    // so Create belongs on the GUI thread.
    static std::shared_ptr<ConnectionNotifier> Create()
    {
        return std::shared_ptr<ConnectionNotifier>(new ConnectionNotifier(),
                                                   [](ConnectionNotifier* notifier) { notifier->deleteLater(); });
    }

    // Called from the worker; the call itself runs later, when event takes it from the queue.
    void PostCall(std::function<void()> call) { _calls.PostCall(std::move(call)); }

protected:
    bool event(QEvent* event) override
    {
        // The worker made the event: the mark comes before anything of it is read.
        AcceptPostedEvent(this);
        // Everything else must go on to QObject, which also handles the deferred deletion that the
        // deleter in Create asks for.
        if (event->type() != PostedCallQueue::PostedCallEvent)
            return QObject::event(event);
        // One event runs one call, so the log texts appear one by one and the result comes after
        // them.
        _calls.RunOldest();
        return true;
    }

private:
    ConnectionNotifier() = default;

    PostedCallQueue _calls{this};
};

ServerConnectDialog::ServerConnectDialog(IEditorKEPClientApplication& application, const StringBuffer& serverName,
                                         ServerConnectDialogServices services)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      _application(application), _serverName(serverName), _services(std::move(services))
{
    setWindowTitle(QString::fromUtf16(Caption));
    // The font has to be set before DialogUnits measures it, since every size and position below
    // is derived from it.
    setFont(AppGraphicObjects::MakeFont(u"Segoe UI", DialogFontPixels));
    const DialogUnits units(font());
    resize(units.X(DialogWidth), units.Y(DialogHeight));

    _log = new QPlainTextEdit(this);
    _log->setObjectName(QStringLiteral("log"));
    _log->setReadOnly(true);
    _log->setUndoRedoEnabled(false);
    _log->setLineWrapMode(QPlainTextEdit::NoWrap);
    _log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _log->setGeometry(units.Rect(LogRect));
    auto* closesItself = new QLabel(QString::fromUtf16(ClosesItselfText), this);
    closesItself->setGeometry(units.Rect(ClosesItselfRect));
    _retryButton = new QPushButton(QStringLiteral("Retry"), this);
    _retryButton->setObjectName(QStringLiteral("retry"));
    _retryButton->setGeometry(units.Rect(RetryRect));
    // Retry stays disabled while an attempt runs. OnResult and RegisterServerAndRetry enable it
    // when a failure leaves the next step to the user.
    _retryButton->setEnabled(false);
    // A push button in a QDialog is otherwise an auto-default one, which the Enter key could
    // press.
    _retryButton->setAutoDefault(false);
    _cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    _cancelButton->setObjectName(QStringLiteral("cancel"));
    _cancelButton->setGeometry(units.Rect(CancelRect));
    _cancelButton->setAutoDefault(false);
    connect(_retryButton, &QPushButton::clicked, this, [this] { StartAttempt(); });
    connect(_cancelButton, &QPushButton::clicked, this, [this] { Cancel(); });
}

// An attempt is still held here only if the dialog goes away while it runs. Its sinks hold a bare
// pointer to this dialog, so it must be abandoned before the members are gone; calls already
// queued then find the mark and do nothing.
ServerConnectDialog::~ServerConnectDialog()
{
    if (_pendingConnectionInfo)
        _pendingConnectionInfo->Abandon();
}

// The exec loop delivers the Initialize call that Open queued. Accepted comes from OnResult alone,
// after it has stored the server.
std::shared_ptr<IIoServer> ServerConnectDialog::Connect(QWidget* parent)
{
    Open(parent);
    return exec() == QDialog::Accepted ? _server : nullptr;
}

void ServerConnectDialog::Open(QWidget* parent)
{
    // The flags are passed again because setParent with the parent alone would clear the window
    // type and embed the dialog in its parent. Changing the parent also hides the widget, so show
    // has to come later. The dialog is now the parent's child, so its owner must destroy it before
    // the parent goes.
    setParent(parent, windowFlags());
    setWindowModality(Qt::ApplicationModal);
    // The dialog is on screen before it asks anything, as a dialog initialises after its window exists.
    QMetaObject::invokeMethod(this, [this] { Initialize(); }, Qt::QueuedConnection);
    show();
}

void ServerConnectDialog::Initialize()
{
    // The system asks the machine's registry; here the ODBC driver manager answers the same question.
    if (IsDataSourceConfigured(AlarmSystemDataSource)) {
        StartAttempt();
        return;
    }
    // Without the data source just the tag names are missing, so the user may go on. A 0, when the
    // question could not be shown, counts as Cancel and ends the dialog.
    const int32_t choice = AskUser(NoDataSourceInstruction, StringBuffer(NoDataSourceContent),
                                   {Platform::IDOK, Platform::IDCANCEL});
    if (choice != 0 && choice != Platform::IDCANCEL)
        StartAttempt();
    else
        done(QDialog::Rejected);
}

// Begins an attempt for the first connection, for the Retry button and after a repair. The
// previous attempt must have been cleared first, by OnResult.
void ServerConnectDialog::StartAttempt()
{
    DRAWING_ASSERT(_pendingConnectionInfo == nullptr, u"_pendingConnectionInfo == nullptr");
    if (_pendingConnectionInfo)
        return;
    const std::shared_ptr<ConnectionNotifier> notifier = ConnectionNotifier::Create();
    _retryButton->setEnabled(false);
    // The post function owns the notifier, so the notifier lives as long as the attempt's record.
    // The two sinks capture this dialog without owning it and rely on the abandon check made
    // before each of them is called.
    _pendingConnectionInfo = PendingConnectionInfo::Start(
        _serverName, _services.sequence, [notifier](std::function<void()> call) { notifier->PostCall(std::move(call)); },
        [this](const StringBuffer& text) { AppendLog(text); },
        [this](int32_t result, std::shared_ptr<IIoServer> server) { OnResult(result, std::move(server)); });
}

// QDialog calls this for Escape. Going through Cancel abandons the running attempt, which the base
// version would leave going.
void ServerConnectDialog::reject()
{
    Cancel();
}

// The worker of an abandoned attempt stops at its next check; what it still sends is dropped, and it
// releases the server it created.
void ServerConnectDialog::Cancel()
{
    if (_pendingConnectionInfo) {
        _pendingConnectionInfo->Abandon();
        // Cleared so that the destructor does not abandon the same attempt again, which Abandon
        // asserts against.
        _pendingConnectionInfo.reset();
    }
    // Calls done and not reject, which would lead straight back here.
    done(QDialog::Rejected);
}

void ServerConnectDialog::AppendLog(const StringBuffer& text)
{
    QString lines = ToQString(text);
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The user may have clicked into the log, so the cursor goes to the end first. insertPlainText
    // continues the current line, where appendPlainText would begin a new one: "Connecting... "
    // and the later "OK." belong on one line.
    _log->moveCursor(QTextCursor::End);
    _log->insertPlainText(lines);
    _log->moveCursor(QTextCursor::End);
    _log->ensureCursorVisible();
    // Paints at once instead of at the next turn of the event loop, because RegisterServerAndRetry
    // blocks the GUI thread right after it logs the command.
    _log->repaint();
}

// Needs at least one button, as the first becomes the default. Without a dialog service, or when
// the dialog cannot be shown, it returns 0, which equals none of the ids the callers ask for, so
// they take the branch for a refusal.
int32_t ServerConnectDialog::AskUser(const char16_t* mainInstruction, const StringBuffer& content,
                                     std::vector<int32_t> buttons)
{
    Platform::IDialogService* dialogs = Platform::GetDialogService();
    if (!dialogs)
        return 0;
    Platform::TaskDialogConfig config;
    config.owner = this;
    config.windowTitle = _application.GetProductName();
    config.mainIcon = Platform::TaskDialogIcon::Warning;
    config.mainInstruction = mainInstruction;
    config.content = content.View();
    for (const int32_t id : buttons) {
        config.buttons.push_back({id, ButtonText(id)});
        // Dismissing the question is allowed as soon as Cancel is among its buttons.
        config.allowCancel = config.allowCancel || id == Platform::IDCANCEL;
    }
    config.defaultButton = buttons.front();
    int32_t pressed = 0;
    return dialogs->ShowTaskDialog(config, pressed) ? pressed : 0;
}

void ServerConnectDialog::OnResult(int32_t result, std::shared_ptr<IIoServer> server)
{
    DRAWING_ASSERT(_pendingConnectionInfo != nullptr, u"_pendingConnectionInfo != nullptr");
    // Cleared before anything else, since the repairs below may call StartAttempt, which expects
    // no current attempt.
    _pendingConnectionInfo.reset();
    // The server decides and not the result code: RunConnectionSequence hands one over only when
    // all its steps succeeded.
    if (server) {
        _result = result;
        _server = std::move(server);
        done(QDialog::Accepted);
        return;
    }
    switch (GetConnectionRepair(result)) {
    case ConnectionRepair::RegisterServer:
        if (AskUser(NotRegisteredInstruction, StringBuffer(NotRegisteredContent), {Platform::IDYES, Platform::IDCANCEL}) ==
            Platform::IDYES)
            RegisterServerAndRetry();
        else
            _retryButton->setEnabled(true);
        break;
    // Either answer ends with Retry enabled and no new attempt by itself; Yes merely adds a line
    // to the log.
    case ConnectionRepair::NothingToRegister:
        if (AskUser(NoInterfaceInstruction, StringBuffer(NoInterfaceContent), {Platform::IDYES, Platform::IDCANCEL}) ==
            Platform::IDYES)
            AppendLog(StringBuffer(u"  Nothing to register: the server speaks another version of the protocol.\r\n"));
        _retryButton->setEnabled(true);
        break;
    case ConnectionRepair::NoElevation:
        // Only Cancel remains.
        AskUser(NoElevationInstruction, StringBuffer(NoElevationContent), {Platform::IDOK});
        break;
    case ConnectionRepair::KillAndRetry:
        if (AskUser(FailedInstruction,
                    StringBuffer::Formatted(FailedContent, static_cast<uint32_t>(result),
                                            ComException::GetErrorMessage(static_cast<uint32_t>(result))),
                    {Platform::IDOK, Platform::IDCANCEL}) == Platform::IDOK) {
            // The function is optional, and calling an empty std::function would throw.
            if (_services.stopServer)
                _services.stopServer(StopServerWaitMilliseconds);
            StartAttempt();
        } else {
            _retryButton->setEnabled(true);
        }
        break;
    }
}

// Runs the registration and waits for it a while, as the system waits for its elevated registration run.
void ServerConnectDialog::RegisterServerAndRetry()
{
    const std::vector<std::string>& command = _services.registerCommand;
    const QString program = command.empty() ? QString() : QString::fromStdString(command.front());
    AppendLog(FromQString(QStringLiteral("Executing command line: \"%1\"%2\r\n").arg(program, CommandLineText(command))));
    QStringList arguments;
    for (size_t i = 1; i < command.size(); ++i)
        arguments << QString::fromStdString(command[i]);
    QProcess process;
    // The command's output goes to the editor's own output channels, so nothing has to be read
    // from a pipe here.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        // Tells a program that exists but would not start (5) from one that is not there (2). An
        // empty command has an empty program name and gives 2.
        const int32_t error = QFileInfo::exists(program) ? ErrorAccessDenied : ErrorFileNotFound;
        AppendLog(StringBuffer::Formatted(u"  The command could not be started, error %d.\r\n", error));
        _retryButton->setEnabled(true);
        return;
    }
    int32_t exitCode = StillActive;
    if (process.waitForFinished(_services.registrationWaitMilliseconds))
        exitCode = process.exitCode();
    else
        process.kill();
    AppendLog(StringBuffer::Formatted(u"  Exit code: %d\r\n\r\n", exitCode));
    StartAttempt();
}

// The dialog keeps a reference to the application, which must therefore outlive it; the server
// name and the services become its own.
std::unique_ptr<IServerConnectDialog> CreateServerConnectDialog(IEditorKEPClientApplication& application,
                                                                const StringBuffer& serverName,
                                                                ServerConnectDialogServices services)
{
    return std::make_unique<ServerConnectDialog>(application, serverName, std::move(services));
}

} // namespace Drawing::Windows
