/*
 * Starts the editor: answers the command-line options, sets up Qt, the dialog service, the error
 * reporter, the type registrations and the ribbon handlers, then runs the editor and returns its
 * exit code. The options are looked at in two places, before Qt starts for help alone, and again
 * once Qt has removed its own arguments.
 */
#include <cstdio>
#include <optional>

#include <QApplication>

#include "Dialogs/QtDialogService.h"
#include "DrawingD2D/FatalErrorReporter.h"
#include "DrawingD2D/RegisterRuntimeTypes.h"
#include "DrawingLib/Object.h"
#include "EditorStartup.h"
#include "RibbonCommandHandlers/RegisterRibbonCommandHandlers.h"
#ifdef KOVA_HAS_WEBENGINE
#include "DrawingD2D/WindowsElements/WebBrowser.h"
#include "WebBrowser/WebEngineWebBrowser.h"
#endif

namespace {

// Prints what the options answer and tells whether the editor is to stop with its exit code.
bool StopsAtOptions(const QStringList& arguments, int& exitCode)
{
    const std::optional<OptionsAnswer> answer = AnswerCommandLineOptions(arguments);
    if (!answer)
        return false;
    std::fputs(answer->standardOutput.toLocal8Bit().constData(), stdout);
    std::fputs(answer->standardError.toLocal8Bit().constData(), stderr);
    exitCode = answer->exitCode;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Help is answered before Qt starts, so that it needs no display.
    int exitCode = 0;
    QStringList given;
    for (int i = 1; i < argc; ++i)
        given << QString::fromLocal8Bit(argv[i]);
    if ((given.contains(QLatin1String("--help")) || given.contains(QLatin1String("-h"))) &&
        StopsAtOptions(given, exitCode))
        return exitCode;
#ifdef KOVA_HAS_WEBENGINE
    // Stands before the QApplication because Qt WebEngine needs its process-wide set-up done
    // before the application object exists.
    Platform::WebBrowser::PrepareWebEngine();
#endif
    QApplication qtApplication(argc, argv);
    // Lives on main's stack while the service is registered by its address, so each return below
    // first sets the service back to null.
    Platform::QtDialogService dialogs;
    Platform::SetDialogService(&dialogs);
    Drawing::Windows::InstallFatalErrorReporter();
    Drawing::RegisterLibraryTypes();
    Drawing::Windows::RegisterRuntimeTypes();
#ifdef KOVA_HAS_WEBENGINE
    Drawing::Windows::WebBrowser::SetControlFactory(&Platform::WebBrowser::CreateWebEngineControl);
#endif
    RegisterRibbonCommandHandlers();

    // Qt has taken its own options out by now.
    QStringList arguments = QApplication::arguments();
    // The first entry is the program's name, which is not an option; the loop over argv skips it
    // too.
    arguments.removeFirst();
    if (StopsAtOptions(arguments, exitCode)) {
        Platform::SetDialogService(nullptr);
        return exitCode;
    }
    exitCode = RunGraphicEditor(MakeWindowsCommandLine(arguments));
    Platform::SetDialogService(nullptr);
    return exitCode;
}
