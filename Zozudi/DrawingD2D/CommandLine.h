#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "DrawingLib/StringBuffer.h"

namespace Drawing::Windows {

// The process's full command line in the Windows form: the arguments joined with blanks, an argument that
// is empty or holds a blank, a tab or a quote written in quotes. Read from /proc, so it works on any thread
// and before Qt starts.
StringBuffer GetProcessCommandLine();

// Writes one argument the way Windows command lines quote it.
void AppendCommandLineArgument(StringBuffer& commandLine, std::u16string_view argument);

// The program path of a command line: the text before the first blank outside quotes, trailing blanks
// removed, a leading and a trailing quote removed.
StringBuffer GetProgramPath(std::u16string_view commandLine);

// The arguments of a parameter text as a Windows program reads them: split at blanks and tabs outside
// quotes; 2n backslashes before a quote give n and the quote opens or closes, 2n+1 give n and a literal
// quote; a doubled quote inside quotes is a literal quote; other backslashes stay as they are.
std::vector<std::u16string> SplitCommandLineArguments(std::u16string_view parameters);

// Each %NAME% replaced once by the environment variable of that name; an unknown name stays as written.
std::u16string ExpandEnvironmentStrings(std::u16string_view text);

} // namespace Drawing::Windows
