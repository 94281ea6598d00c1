#pragma once

#include <string>
#include <vector>

namespace TestSupport {

// A whole document around one element, as the object writer writes it.
inline std::string Document(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n" + body;
}

inline bool StartsWith(const std::string& line, const std::string& prefix)
{
    return line.rfind(prefix, 0) == 0;
}

// The recording renderer's calls that begin with the prefix.
inline std::vector<std::string> CallsStartingWith(const std::vector<std::string>& calls, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& call : calls) {
        if (StartsWith(call, prefix))
            found.push_back(call);
    }
    return found;
}

// What was painted: the calls without the dirty-area questions.
inline std::vector<std::string> Painted(std::vector<std::string> calls)
{
    std::erase_if(calls, [](const std::string& call) { return StartsWith(call, "IsRectDirty"); });
    return calls;
}

} // namespace TestSupport
