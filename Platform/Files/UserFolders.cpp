/*
 * Works out the user's folders from environment variables. The folder lookups go through
 * AbsoluteVariable, which drops relative values before a path is built, and BelowHome adds the
 * defaults under HOME. Callers must check for an empty result before appending to it.
 */
#include "Files/UserFolders.h"

#include <cstdlib>

namespace Platform::Files {

namespace {

// The variable when it holds an absolute path; empty when it is unset, empty or relative.
std::string AbsoluteVariable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

// With HOME at "/home/u" and the variable unset, "/.config" gives "/home/u/.config"; a set
// variable is returned without the fallback. The fallback needs its leading slash, as it is joined
// unchanged.
std::string BelowHome(const char* variable, const char* fallback)
{
    std::string folder = AbsoluteVariable(variable);
    if (!folder.empty())
        return folder;
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + fallback;
}

} // namespace

std::string HomeFolder()
{
    return AbsoluteVariable("HOME");
}

// Reads HOME directly, since HomeFolder returns empty for both problems.
std::string HomeFolderProblem()
{
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0')
        return "HOME is not set: KOVA keeps its settings, logs and drawings below the home folder. Set HOME to "
               "the absolute path of your home folder and start it again.";
    if (home[0] != '/')
        return "HOME is the relative path \"" + std::string(home) +
               "\": KOVA keeps its settings, logs and drawings below the home folder and needs its absolute path. "
               "Set HOME to the absolute path of your home folder and start it again.";
    return {};
}

std::string DataHomeFolder()
{
    return BelowHome("XDG_DATA_HOME", "/.local/share");
}

std::string DefaultPathRootFolder()
{
    const std::string data = DataHomeFolder();
    // Without this test an empty data folder would yield "/Dorvik/System" at the file system's
    // root.
    return data.empty() ? std::string() : data + "/Dorvik/System";
}

std::string ConfigHomeFolder()
{
    return BelowHome("XDG_CONFIG_HOME", "/.config");
}

std::string RuntimeFolder()
{
    return AbsoluteVariable("XDG_RUNTIME_DIR");
}

std::string TemporaryFolder()
{
    const std::string folder = AbsoluteVariable("TMPDIR");
    return folder.empty() ? std::string("/tmp") : folder;
}

} // namespace Platform::Files
