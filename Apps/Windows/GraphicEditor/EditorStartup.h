#pragma once

#include <optional>

#include <QString>
#include <QStringList>

#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/StringBuffer.h"
#include "IEditorApplication.h"

class EditorApp;

// The exit code of a start that opened no window.
inline constexpr int ExitWithoutWindow = 110;

// The command line the editor works with, in the Windows form a shell there would hand over: the arguments
// after the program name joined by blanks, one with a blank or a tab written in quotes, others as they are.
// A relative path of an existing file is made absolute first, so that a running instance that receives it
// opens the same file whatever its own current folder.
Drawing::StringBuffer MakeWindowsCommandLine(const QStringList& arguments);

// What the command line's options answer before the editor starts (the arguments after the program name, Qt's
// own options taken out): nothing when it is to start; otherwise the exit code and the text for standard
// output (the usage, for --help or -h) or for standard error (an unknown option, then the usage).
struct OptionsAnswer {
    int exitCode;
    QString standardOutput;
    QString standardError;
};
std::optional<OptionsAnswer> AnswerCommandLineOptions(const QStringList& arguments);

// Selects the Night theme when the window colour is dark: red, green and blue each below 32.
void SelectThemeFromWindowColor(Drawing::IDrawingApplication& application);

// Whether the process runs with the rights the alarm server needs; there are no such rights to lack here.
bool IsUserAdministrator();

// The one way from a new application object to the editor a user meets: the theme chosen from the window
// colour, then the first project window opened for the command line, with the rights warning over it. The
// window is null when the command line could not be opened.
OpenedProjectWindow OpenFirstProjectWindow(EditorApp& application, const Drawing::StringBuffer& commandLine);

// Start-up after Qt, the dialog service and the registrations are in place: hands the command line to a
// running instance (exit code 0 when it took it), registers the file association, builds the application
// object, opens the first project window for the command line and runs the message loop until the last
// window has closed. ExitWithoutWindow when no window could be opened.
int RunGraphicEditor(const Drawing::StringBuffer& commandLine);
