#include "DrawingD2D/CommandLine.h"

#include <fstream>
#include <iterator>
#include <string>

namespace Drawing::Windows {

StringBuffer GetProcessCommandLine()
{
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    StringBuffer commandLine;
    size_t start = 0;
    while (start < raw.size()) {
        size_t end = raw.find('\0', start);
        if (end == std::string::npos)
            end = raw.size();
        if (!commandLine.IsEmpty())
            commandLine.Append(u" ");
        AppendCommandLineArgument(commandLine, StringBuffer::FromUtf8(raw.substr(start, end - start)).View());
        start = end + 1;
    }
    return commandLine;
}

void AppendCommandLineArgument(StringBuffer& commandLine, std::u16string_view argument)
{
    if (!argument.empty() && argument.find_first_of(u" \t\"") == std::u16string_view::npos) {
        commandLine.Append(argument.data(), static_cast<uint32_t>(argument.size()));
        return;
    }
    // Backslashes count only before a quote: there they are doubled, and the quote escaped.
    std::u16string quoted = u"\"";
    size_t backslashes = 0;
    for (char16_t unit : argument) {
        if (unit == u'\\') {
            ++backslashes;
        } else {
            if (unit == u'"')
                quoted.append(backslashes + 1, u'\\');
            backslashes = 0;
        }
        quoted.push_back(unit);
    }
    quoted.append(backslashes, u'\\');
    quoted.push_back(u'"');
    commandLine.Append(quoted.data(), static_cast<uint32_t>(quoted.size()));
}

StringBuffer GetProgramPath(std::u16string_view commandLine)
{
    bool inQuotes = false;
    size_t end = 0;
    for (; end < commandLine.size(); ++end) {
        if (commandLine[end] == u'"')
            inQuotes = !inQuotes;
        else if (commandLine[end] == u' ' && !inQuotes)
            break;
    }
    std::u16string_view path = commandLine.substr(0, end);
    while (!path.empty() && path.back() == u' ')
        path.remove_suffix(1);
    if (!path.empty() && path.front() == u'"')
        path.remove_prefix(1);
    if (!path.empty() && path.back() == u'"')
        path.remove_suffix(1);
    return StringBuffer(path);
}

} // namespace Drawing::Windows
