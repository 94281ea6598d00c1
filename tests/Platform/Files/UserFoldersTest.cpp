/*
 * Runs the folder lookups against tables of environment values and compares each result with the
 * one its row expects. A row first puts its variables in place through a scoped guard, then calls
 * the lookups, and the guard gives the old values back when the loop pass ends, so no row sees
 * another's settings. The environment belongs to the whole process, so these tests rely on nothing
 * else in the process changing it or reading it meanwhile.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "Files/UserFolders.h"

using namespace Platform::Files;

namespace {

// Sets (or, for nullopt, unsets) the variables for the test's scope, and gives the old values back after it.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::initializer_list<std::pair<const char*, std::optional<std::string>>> values)
    {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name);
            // The old value is copied before Set() runs, because a later setenv or unsetenv may
            // invalidate the pointer getenv returned.
            _saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
            Set(name, value);
        }
    }
    ~ScopedEnvironment()
    {
        // Undone in reverse: were a name listed twice, its first entry holds the value from before
        // the guard and must be written last.
        for (auto it = _saved.rbegin(); it != _saved.rend(); ++it)
            Set(it->first, it->second);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    static void Set(const char* name, const std::optional<std::string>& value)
    {
        // An empty string is set as an empty variable, which differs from an unset one; the table
        // has rows for both.
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    std::vector<std::pair<const char*, std::optional<std::string>>> _saved;
};

// A relative or empty XDG variable counts as unset, and a relative HOME gives no folder below it: no folder is
// ever relative to the folder a program was started in.
TEST(UserFolders, RelativeOrEmptyVariablesCountAsUnset)
{
    const std::nullopt_t unset = std::nullopt;
    const struct {
        const char* label;
        // The first five columns are what goes into the environment, the next four what the
        // lookups must return.
        std::optional<std::string> home, data, config, runtime, temporary;
        std::string dataFolder, configFolder, runtimeFolder, temporaryFolder;
    } cases[] = {
        {"all absolute", "/home/kova", "/x/data", "/x/config", "/run/user/1", "/x/tmp", "/x/data", "/x/config",
         "/run/user/1", "/x/tmp"},
        {"all unset", "/home/kova", unset, unset, unset, unset, "/home/kova/.local/share", "/home/kova/.config", "",
         "/tmp"},
        {"all empty", "/home/kova", "", "", "", "", "/home/kova/.local/share", "/home/kova/.config", "", "/tmp"},
        {"all relative", "/home/kova", "data", "./config", "run", "tmp", "/home/kova/.local/share",
         "/home/kova/.config", "", "/tmp"},
        {"a relative home", "kova", unset, unset, unset, unset, "", "", "", "/tmp"},
        {"a relative home, absolute XDG folders", "kova", "/x/data", "/x/config", unset, unset, "/x/data",
         "/x/config", "", "/tmp"},
        {"no home", unset, unset, unset, unset, unset, "", "", "", "/tmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const ScopedEnvironment environment{{"HOME", c.home},
                                            {"XDG_DATA_HOME", c.data},
                                            {"XDG_CONFIG_HOME", c.config},
                                            {"XDG_RUNTIME_DIR", c.runtime},
                                            {"TMPDIR", c.temporary}};
        EXPECT_EQ(DataHomeFolder(), c.dataFolder);
        EXPECT_EQ(ConfigHomeFolder(), c.configFolder);
        EXPECT_EQ(RuntimeFolder(), c.runtimeFolder);
        EXPECT_EQ(TemporaryFolder(), c.temporaryFolder);
        // The root hangs below the data folder, so "/x/data" gives "/x/data/Dorvik/System".
        // Without a data folder it must be empty too, not a path starting at "/Dorvik".
        EXPECT_EQ(DefaultPathRootFolder(), c.dataFolder.empty() ? "" : c.dataFolder + "/Dorvik/System");
    }
}

TEST(UserFolders, AHomeThatCannotServeIsNamedWithWhy)
{
    const struct {
        const char* label;
        std::optional<std::string> home;
        const char* said; // empty: no problem
    } cases[] = {
        {"absolute", "/home/kova", ""},
        {"relative", "kova", "HOME is the relative path \"kova\": "},
        {"empty", "", "HOME is not set: "},
        {"unset", std::nullopt, "HOME is not set: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const ScopedEnvironment environment{{"HOME", c.home}};
        const std::string problem = HomeFolderProblem();
        // Handled apart because an empty prefix matches every text, so the prefix check below
        // would pass whatever the problem said.
        if (*c.said == '\0') {
            EXPECT_EQ(problem, "");
            continue;
        }
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(problem.rfind(c.said, 0), 0u) << problem;
        EXPECT_NE(problem.find("Set HOME to the absolute path of your home folder"), std::string::npos) << problem;
    }
}

} // namespace
