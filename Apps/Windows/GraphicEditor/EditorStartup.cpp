/*
 * Carries a start of the editor from its argument list to the running message loop. The arguments
 * are joined into one command-line string, and that same string is either handed to an instance
 * already running or opened in the first window of this one. The start can end early at the folder
 * check, at the hand-off or when no window opens, so each step does only what the later ones may
 * rely on. The functions keep no state between calls.
 */
#include "EditorStartup.h"

#include <cstdio>
#include <string>

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include "DrawingD2D/QtStrings.h"
#include "DrawingD2D/SingleInstance.h"
#include "DrawingD2D/SysColors.h"
#include "Dialogs/DialogService.h"
#include "EditorApp.h"
#include "Files/UserFolders.h"
#include "FileAssociation.h"
#include "HideableMessage.h"

using Drawing::StringBuffer;
namespace Windows = Drawing::Windows;

namespace {

constexpr uint32_t NightTheme = 4;
constexpr uint32_t DarkComponentLimit = 0x20;

constexpr char EditorUsage[] =
    "usage: GraphicEditor [DRAWING]\n"
    "The KOVA editor and player of mimics. DRAWING, a .dorv file, is opened; when KOVA runs already for this\n"
    "user, its window opens it instead.\n"
    "  --help, -h    print this and exit\n"
    "Qt's own options (-platform NAME, -style NAME, ...) are taken as Qt takes them.\n";

} // namespace

std::optional<OptionsAnswer> AnswerCommandLineOptions(const QStringList& arguments)
{
    // Help is looked for in the whole list before anything is rejected: "--bogus --help" prints
    // the usage with exit code 0 instead of reporting --bogus.
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return OptionsAnswer{0, QString::fromLatin1(EditorUsage), QString()};
    }
    // The first argument with a leading dash ends the start with code 2. A drawing whose own name
    // begins with a dash has to be given with a folder, as in "./-a.dorv".
    for (const QString& argument : arguments) {
        if (argument.startsWith(QLatin1Char('-')))
            return OptionsAnswer{2, QString(),
                                 QStringLiteral("GraphicEditor: unknown option %1\n").arg(argument) +
                                     QString::fromLatin1(EditorUsage)};
    }
    return std::nullopt;
}

StringBuffer MakeWindowsCommandLine(const QStringList& arguments)
{
    QString commandLine;
    for (QString argument : arguments) {
        if (!commandLine.isEmpty())
            commandLine += QLatin1Char(' ');
        // A file that does not exist, or a path already absolute, stays as typed. This comes
        // before the test for blanks because the folder can bring one in: "plan.dorv" started in
        // "/home/my plant" becomes "/home/my plant/plan.dorv" and needs quotes.
        if (QFileInfo info(argument); info.isRelative() && info.isFile())
            argument = QDir::cleanPath(info.absoluteFilePath());
        // Quotes inside an argument are kept as typed: the editor's own parsing reads no escapes.
        if (argument.contains(QLatin1Char(' ')) || argument.contains(QLatin1Char('\t')))
            commandLine += QLatin1Char('"') + argument + QLatin1Char('"');
        else
            commandLine += argument;
    }
    return Windows::FromQString(commandLine);
}

void SelectThemeFromWindowColor(Drawing::IDrawingApplication& application)
{
    // Red is in the lowest byte, then green, then blue. 0x00201F1E gives red 0x1E, green 0x1F and
    // blue 0x20; blue is not below the limit, so the theme stays as it was.
    const uint32_t color = Windows::GetSysColor(Windows::COLOR_WINDOW);
    const uint32_t red = color & 0xFF;
    const uint32_t green = (color >> 8) & 0xFF;
    const uint32_t blue = (color >> 16) & 0xFF;
    if (red < DarkComponentLimit && green < DarkComponentLimit && blue < DarkComponentLimit)
        application.SetSelectedTheme(NightTheme);
}

bool IsUserAdministrator()
{
    return true;
}

OpenedProjectWindow OpenFirstProjectWindow(EditorApp& application, const StringBuffer& commandLine)
{
    // The theme is set before the window is opened, so the first window is made with it already
    // selected.
    SelectThemeFromWindowColor(application);
    OpenedProjectWindow opened = application.OpenProjectWindow(commandLine, nullptr, 0, true);
    if (opened.window && !IsUserAdministrator()) {
        application.ShowHideableMessage(
            opened.window->GetHWnd(), StringBuffer(u"Running without Administrator rights"),
            StringBuffer(u"The application appears to be running without Administrator rights. You can use the "
                         u"editor, but communication with the ZA Ridoza will probably not work.\r\n\r\nTo always "
                         u"run KOVA with Administrator rights, try enabling \"Run as Administrator\" in the "
                         u"Compatibility tab of the executable file properties."),
            u"ShowNonAdminMessage", Platform::TaskDialogIcon::Shield);
    }
    return opened;
}

int RunGraphicEditor(const StringBuffer& commandLine)
{
    // Without a data and a settings folder nothing of the user's has a place: the paths would follow the folder
    // the editor was started in.
    if (Platform::Files::DataHomeFolder().empty() || Platform::Files::ConfigHomeFolder().empty()) {
        const std::string problem = Platform::Files::HomeFolderProblem();
        std::fprintf(stderr, "GraphicEditor: %s\n", problem.c_str());
        // The dialog service can be null; the text on standard error is then the only report.
        if (Platform::IDialogService* dialogs = Platform::GetDialogService())
            dialogs->ShowMessageBox(nullptr, QString::fromStdString(problem).toStdU16String(), u"KOVA",
                                    Platform::MB_OK | Platform::MB_ICONERROR);
        return ExitWithoutWindow;
    }
    // Asked before the association is registered and the application object is built, so a start
    // whose command line was taken does neither.
    if (Windows::ActivateRunningInstance(commandLine))
        return 0;
    RegisterFileAssociation(QCoreApplication::applicationFilePath());

    // Declared before the listener, whose callback holds a reference to it: locals are destroyed
    // in reverse order, so the listener goes first.
    EditorApp application;
    // The running instance's side of the hand-off, from now on.
    Windows::HandOffListener handOff(
        [&application](const StringBuffer& handedOver) { application.OpenHandedOffCommandLine(handedOver); });
    handOff.Listen();

    OpenFirstProjectWindow(application, commandLine);
    if (application.GetProjectWindows().empty())
        return ExitWithoutWindow;
    return application.RunMessageLoop();
}
