/*
 * Builds and takes apart command lines in the Windows quoting form, and expands environment names
 * in a text. GetProcessCommandLine passes each argument of the process through
 * AppendCommandLineArgument, and SplitCommandLineArguments undoes that quoting. GetProgramPath
 * follows a simpler rule, in which a backslash does not escape a quote, so it suits the program
 * path and not the arguments after it.
 */
#include "DrawingD2D/CommandLine.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace Drawing::Windows {

StringBuffer GetProcessCommandLine()
{
    // If the file cannot be opened, the raw text and so the result are empty.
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
        // Two NULs in a row yield an empty argument, which is written as a pair of quotes and so
        // keeps its place.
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
            // The run of n backslashes is already in the text, so n + 1 more make 2n + 1 before
            // the quote: a\"b is written as "a\\\"b".
            if (unit == u'"')
                quoted.append(backslashes + 1, u'\\');
            backslashes = 0;
        }
        quoted.push_back(unit);
    }
    // Backslashes at the end are doubled, or the last one would escape the closing quote.
    quoted.append(backslashes, u'\\');
    quoted.push_back(u'"');
    commandLine.Append(quoted.data(), static_cast<uint32_t>(quoted.size()));
}

StringBuffer GetProgramPath(std::u16string_view commandLine)
{
    bool inQuotes = false;
    size_t end = 0;
    for (; end < commandLine.size(); ++end) {
        // A quote that is never closed makes the whole text the path; a tab does not end it.
        if (commandLine[end] == u'"')
            inQuotes = !inQuotes;
        else if (commandLine[end] == u' ' && !inQuotes)
            break;
    }
    std::u16string_view path = commandLine.substr(0, end);
    // Blanks can remain at the end only inside an unclosed quote.
    while (!path.empty() && path.back() == u' ')
        path.remove_suffix(1);
    if (!path.empty() && path.front() == u'"')
        path.remove_prefix(1);
    if (!path.empty() && path.back() == u'"')
        path.remove_suffix(1);
    return StringBuffer(path);
}

std::vector<std::u16string> SplitCommandLineArguments(std::u16string_view parameters)
{
    std::vector<std::u16string> arguments;
    std::u16string current;
    // Kept apart from the text being empty, so that "" still yields an empty argument.
    bool inArgument = false;
    bool quoted = false;
    size_t i = 0;
    while (i < parameters.size()) {
        const char16_t c = parameters[i];
        if ((c == u' ' || c == u'\t') && !quoted) {
            if (inArgument)
                arguments.push_back(std::move(current));
            // The string may have been moved from; clearing gives it a known state again.
            current.clear();
            inArgument = false;
            ++i;
            continue;
        }
        inArgument = true;
        if (c == u'\\') {
            size_t count = 0;
            while (i < parameters.size() && parameters[i] == u'\\') {
                ++count;
                ++i;
            }
            if (i < parameters.size() && parameters[i] == u'"') {
                current.append(count / 2, u'\\');
                // Three backslashes and a quote give one backslash and a literal quote. After an
                // even count the quote is left for the next pass, which opens or closes with it.
                if (count % 2 == 1) {
                    current.push_back(u'"');
                    ++i;
                }
            } else {
                current.append(count, u'\\');
            }
            continue;
        }
        if (c == u'"') {
            if (quoted && i + 1 < parameters.size() && parameters[i + 1] == u'"') {
                current.push_back(u'"');
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        current.push_back(c);
        ++i;
    }
    // The last argument has no blank after it; one with an unclosed quote is also taken here.
    if (inArgument)
        arguments.push_back(std::move(current));
    return arguments;
}

std::u16string ExpandEnvironmentStrings(std::u16string_view text)
{
    std::u16string expanded;
    size_t i = 0;
    while (i < text.size()) {
        const size_t open = text.find(u'%', i);
        if (open == std::u16string_view::npos) {
            expanded.append(text.substr(i));
            break;
        }
        expanded.append(text.substr(i, open - i));
        const size_t close = text.find(u'%', open + 1);
        if (close == std::u16string_view::npos) {
            expanded.append(text.substr(open));
            break;
        }
        const std::u16string_view name = text.substr(open + 1, close - open - 1);
        const std::string utf8Name = StringBuffer(name.data(), static_cast<uint32_t>(name.size())).ToUtf8();
        const char* value = name.empty() ? nullptr : std::getenv(utf8Name.c_str());
        // A variable that is set but empty is replaced by nothing; only an unset one counts as
        // unknown.
        if (value != nullptr) {
            const StringBuffer converted = StringBuffer::FromUtf8(value);
            expanded.append(converted.View());
            // Scanning goes on behind the inserted value, so percent signs within it are not
            // expanded.
            i = close + 1;
        } else {
            // Unknown: the text stays, and the closing percent sign may open the next name.
            expanded.append(text.substr(open, close - open));
            // With A unset and B=x, %A%B% becomes %Ax.
            i = close;
        }
    }
    return expanded;
}

} // namespace Drawing::Windows
