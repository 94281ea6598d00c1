// The files the daemon writes under the user's folders, as `kova-ioserverd --register` writes them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "support/ForeignListener.h"
#include "support/ScopedUmask.h"

namespace {

// Runs the daemon with --register on settings folders laid out in a temporary directory, then
// looks at what is left on disk: modes, owners, inode numbers and contents. Register picks the
// folder through XDG_CONFIG_HOME, returns the exit code and leaves the daemon's messages in
// err.txt. ModeOf and ReadAll examine the result afterwards. The cases with a file of another user
// need root, because they give the file away with chown.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Looks at the path itself, so for a link it gives the link's mode, not the target's. A path that
// cannot be examined gives 0, which matches none of the expected modes.
mode_t ModeOf(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

class DaemonFilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(_dir.isValid()); }

    std::string Path(const std::string& name) const { return _dir.path().toStdString() + "/" + name; }

    // Runs `--register` with the settings under configHome; the exit code.
    int Register(const std::string& configHome) const
    {
        // The variable is set for this one command only. The redirection empties err.txt on each
        // run, so the file holds the messages of the last run alone.
        const std::string command = "XDG_CONFIG_HOME='" + configHome + "' '" + KOVA_IOSERVERD_PATH +
                                    "' --register 2>'" + Path("err.txt") + "'";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // New for each test, and removed with its contents when the fixture is destroyed.
    QTemporaryDir _dir;
};

TEST_F(DaemonFilesTest, TheSettingsAndTheFoldersMadeForThemArePrivateToTheUser)
{
    // A new account: a home others may enter, no configuration folder yet, the usual mask.
    const TestSupport::ScopedUmask mask(022);
    ASSERT_EQ(::mkdir(Path("home").c_str(), 0755), 0);
    const std::string config = Path("home/.config");
    const std::string hive = config + "/Dorvik/registry-user.ini";
    ASSERT_EQ(Register(config), 0) << ReadAll(Path("err.txt"));
    // The mask 022 alone would turn 0777 into 0755 and 0666 into 0644, so 0700 and 0600 show that
    // the daemon asks for the tighter modes itself.
    EXPECT_EQ(ModeOf(config), 0700u);
    EXPECT_EQ(ModeOf(config + "/Dorvik"), 0700u);
    EXPECT_EQ(ModeOf(hive), 0600u);
    EXPECT_NE(ReadAll(hive).find("IoServerCommand"), std::string::npos);
    // A file made readable by hand is private again after the next save; the home is left as it was.
    ASSERT_EQ(::chmod(hive.c_str(), 0644), 0);
    ASSERT_EQ(Register(config), 0) << ReadAll(Path("err.txt"));
    EXPECT_EQ(ModeOf(hive), 0600u);
    EXPECT_EQ(ModeOf(Path("home")), 0755u);
}

TEST_F(DaemonFilesTest, TheSettingsAreWrittenThroughALinkOnlyToARegularFileOfTheUsersOwn)
{
    const bool root = ::geteuid() == 0;
    const std::string before = "; by hand\n[Software\\Other]\nKept=dword:00000001\n";
    struct Case {
        const char* name;
        bool needsRoot;
        // Makes what the link (or the file) at the hive's place stands for; the path the link points at.
        std::function<std::string(const std::string& folder)> make;
        // Whether registering must succeed and change the target; otherwise the exit code is 1 and
        // the target stays as it was.
        bool written;
    };
    const Case cases[] = {
        {"a link to a file of our own", false,
         [&](const std::string& folder) {
             // The unnamed stream is closed at the end of this statement, so the text is on disk
             // before the daemon runs.
             std::ofstream(folder + "/own.ini") << before;
             return folder + "/own.ini";
         },
         true},
        {"a link to a file of another user", true,
         [&](const std::string& folder) {
             std::ofstream(folder + "/theirs.ini") << before;
             EXPECT_EQ(::chown((folder + "/theirs.ini").c_str(), TestSupport::Nobody, TestSupport::Nobody), 0);
             return folder + "/theirs.ini";
         },
         false},
        {"a link to nothing", false, [](const std::string& folder) { return folder + "/missing.ini"; }, false},
        {"a link to a folder", false,
         [](const std::string& folder) {
             ::mkdir((folder + "/folder").c_str(), 0700);
             return folder + "/folder";
         },
         false},
        {"a link to a pipe", false,
         [](const std::string& folder) {
             ::mkfifo((folder + "/pipe").c_str(), 0600);
             return folder + "/pipe";
         },
         false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !root)
            continue;
        // Each case that runs gets its own pair of folders, so nothing from an earlier case can
        // affect it.
        const std::string config = Path("config" + std::to_string(++index));
        const std::string elsewhere = Path("elsewhere" + std::to_string(index));
        ASSERT_EQ(::mkdir(config.c_str(), 0700), 0);
        ASSERT_EQ(::mkdir((config + "/Dorvik").c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(elsewhere.c_str(), 0755), 0);
        const std::string target = c.make(elsewhere);
        const std::string hive = config + "/Dorvik/registry-user.ini";
        ASSERT_EQ(::symlink(target.c_str(), hive.c_str()), 0);
        struct stat old {};
        // Taken before the daemon runs, to compare with afterwards; false only for the link to
        // nothing.
        const bool existed = ::lstat(target.c_str(), &old) == 0;

        EXPECT_EQ(Register(config), c.written ? 0 : 1) << ReadAll(Path("err.txt"));
        struct stat link {};
        ASSERT_EQ(::lstat(hive.c_str(), &link), 0);
        EXPECT_TRUE(S_ISLNK(link.st_mode)) << "the link stays a link";
        struct stat now {};
        const bool exists = ::lstat(target.c_str(), &now) == 0;
        // For the link to nothing, this checks that the daemon does not create the missing target
        // through the link.
        EXPECT_EQ(exists, existed);
        if (c.written) {
            // The old text must still stand at the very start, with the new entry somewhere in the
            // file: saving keeps the settings it did not write.
            EXPECT_EQ(ReadAll(target).rfind(before, 0), 0u);
            EXPECT_NE(ReadAll(target).find("IoServerCommand"), std::string::npos);
            EXPECT_EQ(now.st_mode & 07777, 0600u);
        } else if (existed) {
            EXPECT_EQ(now.st_uid, old.st_uid);
            // The same inode means the target was not swapped for a new file of the same name.
            EXPECT_EQ(now.st_ino, old.st_ino);
            // Only a regular file is read back: opening the pipe for reading would block, as
            // nobody has it open for writing.
            if (S_ISREG(old.st_mode)) {
                EXPECT_EQ(ReadAll(target), before);
            }
        }
        if (!c.written) {
            EXPECT_EQ(ReadAll(Path("err.txt")), "kova-ioserverd: cannot write IoServerCommand\n");
        }
    }
}

TEST_F(DaemonFilesTest, ANamesDatabaseOfAnotherUserIsNotTakenOver)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file of another user needs root to make";
    std::ofstream(Path("ship.scenario")) << "channel 101001 tag=ME1_RPM value=85.5\n";
    const std::string theirs = Path("theirs.db");
    std::ofstream(theirs) << "their names";
    ASSERT_EQ(::chown(theirs.c_str(), TestSupport::Nobody, TestSupport::Nobody), 0);
    ASSERT_EQ(::symlink(theirs.c_str(), Path("linked.db").c_str()), 0);
    // The file is named once directly and once through a link, and both must be refused alike.
    for (const std::string& names : {theirs, Path("linked.db")}) {
        SCOPED_TRACE(names);
        const std::string command = "XDG_CONFIG_HOME='" + Path("config") + "' '" + KOVA_IOSERVERD_PATH +
                                    "' --scenario '" + Path("ship.scenario") + "' --names-db '" + names +
                                    "' --register 2>'" + Path("err.txt") + "'";
        const int status = std::system(command.c_str());
        // Exit code 1 is a refusal; a daemon ended by a signal does not count as one.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << ReadAll(Path("err.txt"));
        struct stat info {};
        ASSERT_EQ(::stat(theirs.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, TestSupport::Nobody);
        EXPECT_EQ(ReadAll(theirs), "their names");
        // The configuration folder did not exist before, so the file would be there if the daemon
        // had saved the settings before it refused the database.
        EXPECT_FALSE(std::ifstream(Path("config/Dorvik/registry-user.ini")).good()) << "nothing registered";
    }
}

TEST_F(DaemonFilesTest, ASettingsFileOfAnotherUserIsNotTakenOver)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file of another user needs root to make";
    // As root with another user's settings folder named: the file is theirs and stays so.
    const std::string config = Path("config");
    ASSERT_EQ(::mkdir(config.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((config + "/Dorvik").c_str(), 0700), 0);
    const std::string hive = config + "/Dorvik/registry-user.ini";
    const std::string before = "[Software\\Other]\nKept=dword:00000001\n";
    std::ofstream(hive) << before;
    // Only the file changes hands. The folders stay root's, so the case turns on the owner of the
    // file.
    ASSERT_EQ(::chown(hive.c_str(), TestSupport::Nobody, TestSupport::Nobody), 0);
    // Permission bits do not stop root from writing, so the refusal has to come from the daemon
    // itself.
    EXPECT_EQ(Register(config), 1);
    struct stat info {};
    ASSERT_EQ(::stat(hive.c_str(), &info), 0);
    // A save that put a new file in this place would leave root as the owner, even with the old
    // text kept.
    EXPECT_EQ(info.st_uid, TestSupport::Nobody);
    EXPECT_EQ(ReadAll(hive), before);
}

} // namespace
