#pragma once

#include <QByteArray>

#include "DrawingLib/StringBuffer.h"
#include "Registry/Registry.h"

namespace Config::Windows {

// Values under the application's per-user registry key (the host's GetRegistryRoot). GUI thread: the key's
// path comes from the process's application object.

// Reads a value of any type; false when the key or the value is missing.
bool ReadApplicationValue(const char16_t* name, QByteArray& data);
// Writes the value, creating the key when needed; false when that fails.
bool WriteApplicationValue(const char16_t* name, Platform::Registry::ValueType type, const QByteArray& data);

} // namespace Config::Windows
