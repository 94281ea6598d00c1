/*
 * Runs one external program at a time and holds its process object through a weak pointer, so a
 * later call can tell whether it still runs.
 */
#include "Dialogs/ConfigToolLauncher.h"

#include <QDir>
#include <QPointer>
#include <QProcess>

namespace {

QPointer<QProcess>& Running()
{
    static QPointer<QProcess> process;
    return process;
}

} // namespace

ConfigToolStart StartConfigTool(const QString& program)
{
    if (RunningConfigTool() != nullptr)
        return ConfigToolStart::AlreadyRunning;
    if (program.isEmpty() || !QDir::isAbsolutePath(program))
        return ConfigToolStart::NotConfigured;
    auto* process = new QProcess();
    process->setProgram(program);
    process->setArguments({QStringLiteral("/mimicvariables")});
    // Nothing waits for the tool; the process object goes when the tool ends.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start();
    // A process that fails to start emits no finished signal, so deleteLater would not run and the
    // object is deleted here.
    if (!process->waitForStarted()) {
        delete process;
        return ConfigToolStart::Failed;
    }
    Running() = process;
    return ConfigToolStart::Started;
}

QProcess* RunningConfigTool()
{
    // The pointer turns null once the object is deleted; the state covers the time between the
    // program's end and that deletion.
    QProcess* process = Running().data();
    return process != nullptr && process->state() != QProcess::NotRunning ? process : nullptr;
}
