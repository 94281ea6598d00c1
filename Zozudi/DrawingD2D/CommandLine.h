#pragma once

#include <string_view>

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

} // namespace Drawing::Windows
