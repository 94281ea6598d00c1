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

int main(int argc, char** argv)
{
#ifdef KOVA_HAS_WEBENGINE
    Platform::WebBrowser::PrepareWebEngine();
#endif
    QApplication qtApplication(argc, argv);
    Platform::QtDialogService dialogs;
    Platform::SetDialogService(&dialogs);
    Drawing::Windows::InstallFatalErrorReporter();
    Drawing::RegisterLibraryTypes();
    Drawing::Windows::RegisterRuntimeTypes();
#ifdef KOVA_HAS_WEBENGINE
    Drawing::Windows::WebBrowser::SetControlFactory(&Platform::WebBrowser::CreateWebEngineControl);
#endif
    RegisterRibbonCommandHandlers();

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    const int exitCode = RunGraphicEditor(MakeWindowsCommandLine(arguments));
    Platform::SetDialogService(nullptr);
    return exitCode;
}
