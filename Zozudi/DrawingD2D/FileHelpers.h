#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "DrawingLib/StringBuffer.h"

namespace Drawing::Windows {

// The whole-file helpers that the application object offers the drawing library. Paths are stored paths
// (see ToNativePath). Each returns false on failure and, when errorText is given, puts the system's text of
// the failure there.

// Saving never leaves a half-written file: the bytes go to a temporary file in the same folder, which then
// replaces the file in one rename.
bool WriteWholeFile(const char16_t* path, const void* data, size_t byteCount, StringBuffer* errorText);

// Files of 4 GB or more are refused.
bool ReadWholeFile(const char16_t* path, std::vector<uint8_t>& data, StringBuffer* errorText);

// Reads one entry of a zip archive in memory. The entry path may use backslashes and is looked up without
// regard to case, as in a zip folder of the Windows shell.
bool ExtractFromZip(const char16_t* archivePath, const char16_t* entryPath, std::vector<uint8_t>& data,
                    StringBuffer* errorText);

// The modes a file created with 0666 gets under the process's umask, for files first written under a
// temporary name (which is made for its owner only). Read without changing the umask, so any thread may ask.
uint32_t GetNewFileMode();

} // namespace Drawing::Windows
