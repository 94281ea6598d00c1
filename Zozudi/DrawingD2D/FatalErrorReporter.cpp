#include "DrawingD2D/FatalErrorReporter.h"

#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

#include "Dialogs/DialogService.h"
#include "DrawingD2D/ComException.h"
#include "DrawingD2D/CommandLine.h"
#include "DrawingD2D/ErrorLog.h"
#include "DrawingD2D/ExecutableVersion.h"
#include "DrawingD2D/QtStrings.h"
#include "DrawingD2D/Win32Error.h"
#include "DrawingD2D/Win32Exception.h"

namespace Drawing::Windows {

std::atomic<bool> fatalErrorReportInProgress{false};

namespace {

constexpr uint32_t kAssertionHResult = 0x8007029C;

constexpr int32_t kCloseApplication = 10;
constexpr int32_t kIgnoreError = 11;
constexpr int32_t kDebugApplication = 12;
constexpr int32_t kSaveChanges = 13;

std::atomic<SaveAllOpenProjectsFunction> g_saveAllOpenProjects{nullptr};

bool OnGuiThread()
{
    return QCoreApplication::instance() != nullptr &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Holds back a quit requested while the dialog is up, so that the application does not leave its event
// loop under the dialog; the quit is posted again when the dialog has closed.
class QuitHoldBack : public QObject {
public:
    QuitHoldBack()
    {
        if (OnGuiThread())
            QCoreApplication::instance()->installEventFilter(this);
    }

    ~QuitHoldBack() override
    {
        if (QCoreApplication* application = QCoreApplication::instance()) {
            application->removeEventFilter(this);
            if (_held)
                QCoreApplication::postEvent(application, new QEvent(QEvent::Quit));
        }
    }

    QuitHoldBack(const QuitHoldBack&) = delete;
    QuitHoldBack& operator=(const QuitHoldBack&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
            _held = true;
            return true;
        }
        return false;
    }

private:
    bool _held = false;
};

int32_t HighPart(uint32_t value)
{
    return static_cast<int32_t>(value >> 16);
}

int32_t LowPart(uint32_t value)
{
    return static_cast<int32_t>(value & 0xFFFF);
}

// The clipboard belongs to the GUI thread; elsewhere, or without a GUI, the step is skipped.
void CopyToClipboard(const StringBuffer& text)
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr || !OnGuiThread())
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(ToQString(text));
}

// The first visible top-level window without an owner, when this is the thread that owns it.
Platform::WindowHandle FindOwnerWindow()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr || !OnGuiThread())
        return nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->parentWidget() == nullptr && widget->isWindow())
            return widget;
    }
    return nullptr;
}

bool IsDebuggerAttached()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("TracerPid:", 0) == 0)
            return std::stoi(line.substr(10)) != 0;
    }
    return false;
}

// Ends the process at once: no destructor or exit handler runs. Linux keeps only the low 8 bits of the
// exit code, so the whole code goes into the log first.
[[noreturn]] void Terminate(const StringBuffer& logPath, uint32_t exitCode)
{
    const StringBuffer line = StringBuffer::Formatted(u"Exit Code: %u (0x%08X)\r\n", exitCode, exitCode);
    AppendErrorLogText(logPath.View(), line.View());
    ::_exit(static_cast<int>(exitCode));
}

// Standard error gets the text with plain line ends; a started editor's terminal or journal keeps it.
void WriteToStandardError(const StringBuffer& text)
{
    std::string bytes = text.ToUtf8();
    std::string plain;
    plain.reserve(bytes.size() + 1);
    for (size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'))
            plain += bytes[i];
    if (plain.empty() || plain.back() != '\n')
        plain += '\n';
    std::fwrite(plain.data(), 1, plain.size(), stderr);
    std::fflush(stderr);
}

// The process ends next whatever the saves did; the user is told where the copies went.
void SaveAllOpenProjects(Platform::IDialogService* dialogs, Platform::WindowHandle owner)
{
    SaveAllOpenProjectsFunction save = g_saveAllOpenProjects.load();
    if (save == nullptr)
        return;
    StringBuffer saved;
    try {
        saved = save();
    } catch (...) {
    }
    if (saved.IsEmpty())
        return;
    WriteToStandardError(saved);
    Platform::TaskDialogConfig config;
    config.owner = owner;
    config.mainIcon = Platform::TaskDialogIcon::Information;
    config.mainInstruction = u"Changes Saved";
    config.content = std::u16string(saved.View());
    config.buttons = {{Platform::IDOK, u"OK"}};
    config.defaultButton = Platform::IDOK;
    int32_t pressed = 0;
    dialogs->ShowTaskDialog(config, pressed);
}

// Clears the flag when the report returns, after a held-back quit has been posted again.
struct ReportInProgressScope {
    ReportInProgressScope() = default;
    ReportInProgressScope(const ReportInProgressScope&) = delete;
    ReportInProgressScope& operator=(const ReportInProgressScope&) = delete;
    ~ReportInProgressScope() { fatalErrorReportInProgress = false; }
};

void ShowReport(const StringBuffer& content, const StringBuffer& logPath, uint32_t exitCode)
{
    Platform::TaskDialogConfig config;
    config.owner = FindOwnerWindow();
    config.mainIcon = Platform::TaskDialogIcon::Warning;
    config.mainInstruction = u"Application Error";
    config.content = std::u16string(content.View());
    config.buttons = {
        {kCloseApplication, u"Close Application\nYou will lose unsaved work."},
        {kIgnoreError, u"Ignore Error\nApplication might eventually crash."},
        {kDebugApplication, u"Debug Application"},
        {kSaveChanges, u"Save Changes\nSave the changes and Close the Application"},
    };
    config.defaultButton = kCloseApplication;
    config.useCommandLinks = true;
    config.allowCancel = false;

    Platform::IDialogService* dialogs = Platform::GetDialogService();
    int32_t pressed = 0;
    if (dialogs == nullptr || !dialogs->ShowTaskDialog(config, pressed))
        Terminate(logPath, exitCode);

    switch (pressed) {
    case kIgnoreError:
        return;
    case kDebugApplication:
    case Platform::IDCANCEL:
        // Without a debugger a breakpoint trap would end the process.
        if (IsDebuggerAttached())
            ::raise(SIGTRAP);
        return;
    case kSaveChanges:
        SaveAllOpenProjects(dialogs, config.owner);
        Terminate(logPath, exitCode);
    default:
        Terminate(logPath, exitCode);
    }
}

// The report's last line and the exit code for a kind. The text explains the exit code, so a code of 0
// shows as 0 but reads as the assertion failure it ends with.
StringBuffer BuildExtraLine(FatalErrorKind kind, uint32_t code, uint32_t& exitCode)
{
    StringBuffer extraLine;
    exitCode = code;
    switch (kind) {
    case FatalErrorKind::Assertion:
        exitCode = ERROR_ASSERTION_FAILURE;
        break;
    case FatalErrorKind::Win32: {
        exitCode = code != 0 ? code : ERROR_ASSERTION_FAILURE;
        extraLine.Format(u"GetLastError() = %d", static_cast<int32_t>(code));
        const StringBuffer text = Win32Exception::GetErrorMessage(exitCode);
        if (!text.IsEmpty()) {
            extraLine.Append(u" - ");
            extraLine.Append(text);
        } else {
            extraLine.Append(u"\r\n");
        }
        break;
    }
    case FatalErrorKind::Com:
        exitCode = code != 0 ? code : kAssertionHResult;
        extraLine.Format(u"HRESULT = 0x%08x", code);
        extraLine.AppendFormat(u" - %s\r\n", ComException::GetErrorMessage(exitCode));
        break;
    default:
        // Other kinds come with their own exit code and no extra line.
        break;
    }
    return extraLine;
}

} // namespace

void ReportFatalErrorToUser(const char16_t* expression, const char16_t* sourceFile, int32_t line,
                            FatalErrorKind kind, uint32_t code)
{
    // A report asked for while another is on screen is dropped; its caller goes on.
    if (fatalErrorReportInProgress.exchange(true))
        return;
    ReportInProgressScope inProgress;
    QuitHoldBack quitHoldBack;

    uint32_t exitCode = 0;
    const StringBuffer extraLine = BuildExtraLine(kind, code, exitCode);

    uint32_t fileMS = 0;
    uint32_t fileLS = 0;
    uint32_t productMS = 0;
    uint32_t productLS = 0;
    GetExecutableVersion(fileMS, fileLS, productMS, productLS);

    const StringBuffer commandLine = GetProcessCommandLine();
    StringBuffer report;
    report.Format(u"Assertion Failed.\r\nCommand Line: %s\r\nFile Version: %d.%d.%d.%d\r\n"
                  u"Product Version: %d.%d.%d.%d\r\nFile: %s\r\nLine: %d\r\nExpression: %s\r\n%s",
                  commandLine, HighPart(fileMS), LowPart(fileMS), HighPart(fileLS), LowPart(fileLS),
                  HighPart(productMS), LowPart(productMS), HighPart(productLS), LowPart(productLS),
                  sourceFile != nullptr ? sourceFile : u"", line, expression != nullptr ? expression : u"", extraLine);

    CopyToClipboard(report);
    const StringBuffer programPath = GetProgramPath(commandLine.View());
    const StringBuffer logPath = ResolveErrorLogPath(programPath.View());
    AppendErrorLogEntry(logPath.View(), report.View(), std::time(nullptr));
    // A log that could not stay beside the program is looked for there first: the report says where it is.
    StringBuffer logLine;
    if (logPath.View() != GetErrorLogPath(programPath.View()).View())
        logLine.Format(u"Error Log: %s\r\n", logPath);
    StringBuffer shown(report);
    shown.Append(logLine);
    WriteToStandardError(shown);

    StringBuffer content(u"A copy of this error message has been placed to clipboard. Please paste it in an "
                         u"email and send it to the application developers.\r\n\r\n");
    content.Append(shown);
    ShowReport(content, logPath, exitCode);
}

void InstallFatalErrorReporter()
{
    SetFatalErrorHandler(ReportFatalErrorToUser);
}

void SetSaveAllOpenProjectsFunction(SaveAllOpenProjectsFunction function) noexcept
{
    g_saveAllOpenProjects = function;
}

} // namespace Drawing::Windows
