/*
 * Implements the action that starts a program or opens a document. Three text properties hold the
 * file, its parameters and a working directory, stored as entered. Execute expands environment
 * variables at each run, then decides by what is on disk: an existing entry that is not an
 * executable file goes to the desktop, anything else is started as a detached process. A failure
 * to open or start is reported as an exception.
 */
#include "DrawingD2D/WindowsUserActions/ExecuteShellCommandUserAction.h"

#include <string>

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QUrl>

#include "DrawingD2D/CommandLine.h"
#include "DrawingD2D/NativePath.h"
#include "DrawingD2D/QtStrings.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"

namespace Drawing::Windows {

struct ExecuteShellCommandUserActionDescriptors {
    using A = ExecuteShellCommandUserAction;
    static inline StaticValuePropertyDescriptor<StringPDTraits> filePD{
        u"File",
        u"The file to be executed. This can be a program (a bare name is looked up on the search path) or a "
        u"document, which opens in the desktop's application for it. Environment variables are accepted and "
        u"expanded (for example \"%HOME%/bin/report.sh\").",
        nullptr,
        true,
        true,
        std::nullopt,
        Members<&A::GetFile, &A::SetFile>{}};
    static inline StaticValuePropertyDescriptor<StringPDTraits> parametersPD{
        u"Parameters",
        u"The parameters to be passed to an executable specified by File. This should be empty if File specifies a "
        u"document. Environment variables are accepted and expanded.",
        nullptr,
        true,
        true,
        std::nullopt,
        Members<&A::GetParameters, &A::SetParameters>{}};
    static inline StaticValuePropertyDescriptor<StringPDTraits> workingDirPD{
        u"WorkingDir",
        u"The working directory for an executable specified by File. Environment variables are accepted and expanded.",
        nullptr,
        true,
        true,
        std::nullopt,
        Members<&A::GetWorkingDir, &A::SetWorkingDir>{}};
    static inline PropertyDescriptor* const table[] = {&filePD, &parametersPD, &workingDirPD};
};

using D = ExecuteShellCommandUserActionDescriptors;

const Type ExecuteShellCommandUserAction::StaticType(
    u"ExecuteShellCommandUserAction", u"Execute Shell Command", &UserAction::StaticType,
    [] { return static_cast<Object*>(new ExecuteShellCommandUserAction()); }, D::table, std::size(D::table));

void ExecuteShellCommandUserAction::SetFile(const StringBuffer& file)
{
    D::filePD.SetIfChanged(this, _file, file);
}

void ExecuteShellCommandUserAction::SetParameters(const StringBuffer& parameters)
{
    D::parametersPD.SetIfChanged(this, _parameters, parameters);
}

void ExecuteShellCommandUserAction::SetWorkingDir(const StringBuffer& workingDir)
{
    D::workingDirPD.SetIfChanged(this, _workingDir, workingDir);
}

namespace {

// Stored paths are converted to the system's own form before Qt sees them.
QString NativeOf(const std::u16string& storedPath)
{
    return QString::fromStdString(ToNativePath(storedPath));
}

} // namespace

// The program runs detached, with its arguments as a vector: no shell ever reads the texts.
void ExecuteShellCommandUserAction::Execute(IDrawingApplication*, IPlayWindow*, IProject*)
{
    // The emptiness test follows the expansion, so a File that expands to nothing also ends here,
    // quietly.
    const std::u16string file = ExpandEnvironmentStrings(_file.View());
    if (file.empty())
        return;
    const QString native = NativeOf(file);
    const QFileInfo info(native);
    // An existing folder, or a file without execute permission, counts as a document. A name that
    // does not exist here is no document, since it may still be a program on the search path.
    const bool isDocument = info.exists() && !(info.isFile() && info.isExecutable());
    if (isDocument) {
        // The path is made absolute because a file URL needs a full path. Parameters and
        // WorkingDir play no part for a document.
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())))
            throw Exception(StringBuffer::Formatted(u"Could not open \"%s\".", StringBuffer(file.c_str())));
        return;
    }
    // Variables are expanded before the split, so the splitter sees their values and not their
    // names. Each piece becomes one argument of its own.
    QStringList arguments;
    for (const std::u16string& argument : SplitCommandLineArguments(ExpandEnvironmentStrings(_parameters.View())))
        arguments.push_back(QString::fromStdU16String(argument));
    // The program is given as a native path if the file exists or its text holds either kind of
    // slash; otherwise the bare name is passed unconverted. Program, arguments and directory must
    // all be set before startDetached, which reads them from this object.
    QProcess process;
    // A bare program name is looked up on the search path.
    process.setProgram(
        info.exists() || file.find_first_of(u"\\/") != std::u16string::npos ? native : QString::fromStdU16String(file));
    process.setArguments(arguments);
    // With an empty directory nothing is set, and the program inherits the current one.
    const std::u16string workingDir = ExpandEnvironmentStrings(_workingDir.View());
    if (!workingDir.empty())
        process.setWorkingDirectory(NativeOf(workingDir));
    // The started program outlives the local QProcess. The return value only tells whether it
    // started; its exit code is not awaited.
    if (!process.startDetached())
        throw Exception(StringBuffer::Formatted(u"Could not start \"%s\" (%s).", StringBuffer(file.c_str()),
                                                FromQString(process.errorString())));
}

} // namespace Drawing::Windows
