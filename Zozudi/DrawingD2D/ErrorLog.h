#pragma once

#include <ctime>
#include <string_view>

#include "DrawingLib/StringBuffer.h"

namespace Drawing::Windows {

// The error log beside the executable: the program path with its extension replaced by ".error.log",
// or with ".error.log" appended when it has none. Empty for an empty program path.
StringBuffer GetErrorLogPath(std::u16string_view programPath);

// Where the program's error log goes: beside the program (GetErrorLogPath) when its folder can be written
// and the log there is a file of this user's own, otherwise "<name>.error.log" in the user's data folder
// ($XDG_DATA_HOME, else ~/.local/share, then Dorvik/logs, made 0700), so that an installed, read-only
// program still keeps its log. Empty for an empty program path.
StringBuffer ResolveErrorLogPath(std::u16string_view programPath);

// Appends one entry: two line breaks, the UTC date and time in the invariant forms ("12/15/2026  08:53:22"),
// a line break and the text, all UTF-16LE without byte-order mark. The log is created when missing (0600
// in the user's data folder); a link, or a file of another user, in its place is never written through.
// Failures are ignored, since the reporter has nobody to tell.
void AppendErrorLogEntry(std::u16string_view logPath, std::u16string_view text, std::time_t now);

// Appends text to the last entry, as it stands.
void AppendErrorLogText(std::u16string_view logPath, std::u16string_view text);

} // namespace Drawing::Windows
