#pragma once

#include <QByteArray>

#include "DrawingLib/StringBuffer.h"
#include "Registry/Registry.h"

namespace Config::Windows {

// Values under the application's per-user registry key (the host's GetRegistryRoot). GUI thread: the key's
// path comes from the process's application object.

// Reads a value of any type; false when the key or the value is missing.
bool ReadApplicationValue(const char16_t* name, QByteArray& data);
// Writes the value, creating the key when needed; false when that fails (and the user is told, as below).
bool WriteApplicationValue(const char16_t* name, Platform::Registry::ValueType type, const QByteArray& data);

// Tells the user, once per run of the editor, that the settings file could not be written (a full disk, a
// read-only folder): the values changed stay only until the editor closes. Every settings write that fails
// calls it. Shown through the dialog service, on the GUI thread; from another thread it is posted there.
void TellSettingsNotStored();
// A new run of the editor tells again.
void ForgetSettingsNotStoredTold();

} // namespace Config::Windows
