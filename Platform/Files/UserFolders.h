#pragma once

#include <string>

// The user's folders by the XDG base-directory rules, as every program of KOVA finds them. A variable that is
// unset, empty or a relative path counts as unset, and its default below the home folder is taken. The home
// folder is HOME only when that is an absolute path, so that nothing a program writes lands relative to
// whatever folder it was started in. Native paths (UTF-8), read afresh at each call.
namespace Platform::Files {

// HOME when it is an absolute path; empty otherwise.
std::string HomeFolder();

// Why the home folder cannot be had (HOME unset or a relative path), for the user; empty when it can.
std::string HomeFolderProblem();

// XDG_DATA_HOME, else the home folder's ".local/share"; empty without either.
std::string DataHomeFolder();

// The path root when none is set: "Dorvik/System" in the data folder; empty without a data folder.
std::string DefaultPathRootFolder();

// XDG_CONFIG_HOME, else the home folder's ".config"; empty without either.
std::string ConfigHomeFolder();

// XDG_RUNTIME_DIR; empty when it is not set to an absolute path.
std::string RuntimeFolder();

// TMPDIR, else "/tmp".
std::string TemporaryFolder();

} // namespace Platform::Files
