#include <QApplication>

#include "Dialogs/QtDialogService.h"
#include "DrawingD2D/FatalErrorReporter.h"
#include "DrawingD2D/RegisterRuntimeTypes.h"
#include "DrawingLib/Object.h"
#include "EditorStartup.h"
#include "RibbonCommandHandlers/RegisterRibbonCommandHandlers.h"

int main(int argc, char** argv)
{
    QApplication qtApplication(argc, argv);
    Platform::QtDialogService dialogs;
    Platform::SetDialogService(&dialogs);
    Drawing::Windows::InstallFatalErrorReporter();
    Drawing::RegisterLibraryTypes();
    Drawing::Windows::RegisterRuntimeTypes();
    RegisterRibbonCommandHandlers();

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    const int exitCode = RunGraphicEditor(MakeWindowsCommandLine(arguments));
    Platform::SetDialogService(nullptr);
    return exitCode;
}
