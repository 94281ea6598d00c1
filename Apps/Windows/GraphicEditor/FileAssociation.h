#pragma once

#include <QString>

// Stands in for the per-user file association of drawings: a desktop entry for the program (its path and open
// command) and a MIME package that gives ".dorv" files their type, under $XDG_DATA_HOME. A file is written only
// when its content differs, and the desktop's databases are refreshed only after a write. Write failures are
// ignored: the association is then simply not updated. True when something was written. Tests leave the
// desktop's databases alone.
bool RegisterFileAssociation(const QString& executablePath, bool refreshDatabases = true);

// The files it writes.
QString GetDesktopEntryPath();
QString GetMimePackagePath();
