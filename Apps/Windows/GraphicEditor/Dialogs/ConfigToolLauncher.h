#pragma once

#include <QString>

class QProcess;

// Starts the configuration tool in which mimic variables are made. The tool is named by its full path in a
// per-user setting, so nothing is ever taken from the current folder or handed to a shell.
enum class ConfigToolStart {
    Started,
    AlreadyRunning, // one this editor started still runs; no second one is started
    NotConfigured,  // no setting, or a path that is not absolute
    Failed,
};

ConfigToolStart StartConfigTool(const QString& program);

// The tool this editor started and that still runs, or null.
QProcess* RunningConfigTool();
