#pragma once

#include <ctime>
#include <string_view>

#include "DrawingLib/StringBuffer.h"

namespace Drawing::Windows {

// The error log beside the executable: the program path with its extension replaced by ".error.log",
// or with ".error.log" appended when it has none. Empty for an empty program path.
StringBuffer GetErrorLogPath(std::u16string_view programPath);

// Appends one entry: two line breaks, the UTC date and time in the invariant forms ("12/15/2026  08:53:22"),
// a line break and the text, all UTF-16LE without byte-order mark. The log is created when missing;
// failures are ignored, since the reporter has nobody to tell.
void AppendErrorLogEntry(std::u16string_view logPath, std::u16string_view text, std::time_t now);

// Appends text to the last entry, as it stands.
void AppendErrorLogText(std::u16string_view logPath, std::u16string_view text);

} // namespace Drawing::Windows
