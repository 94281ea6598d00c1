// The shell scripts that set up and start KOVA, run with stand-ins for the programs they call, each inside a
// temporary folder.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs shell scripts as child processes and checks what they print, how they exit and which files
// they leave. The fixture makes a new folder for each test, holding a "bin" for replacement
// programs and a "home" for HOME; the folder goes when the test ends. A test first writes its
// replacement programs, then calls Run, and only then looks at the returned text, at the exit
// status Run left in the fixture and at the files in the folder.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so the file is closed at the end of that statement, before it is made
// executable and run. The folder of the path must exist already, since a stream does not create
// one.
void WriteProgram(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << "#!/usr/bin/env bash\n" << text;
    fs::permissions(path, fs::perms::owner_all);
}

class ScriptsTest : public testing::Test {
protected:
    ScriptsTest()
    {
        // mkdtemp writes the chosen name over the six X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char folderTemplate[] = "/tmp/kova-scripts-XXXXXX";
        folder = ::mkdtemp(folderTemplate);
        fs::create_directories(folder / "bin");
        fs::create_directories(folder / "home");
    }
    ~ScriptsTest() override { fs::remove_all(folder); }

    // Runs the command under bash with the stand-ins first on the path and HOME in the folder; answers what
    // it printed.
    std::string Run(const std::string& command)
    {
        // The two variables are unset so that the caller's own settings cannot change a result.
        // The command follows as operands of env, so it may begin with NAME=value assignments.
        // Standard error is merged into the output; a test that wants it apart wraps the command
        // in "bash -c" with a redirection of its own.
        const std::string line = "cd '" + folder.string() + "' && env -u ODBCINI -u CMAKE_BUILD_PARALLEL_LEVEL HOME='" +
                                 (folder / "home").string() + "' PATH='" + (folder / "bin").string() +
                                 ":/usr/bin:/bin' " + command + " 2>&1";
        std::string output;
        if (FILE* pipe = ::popen(line.c_str(), "r")) {
            std::array<char, 4096> buffer{};
            size_t n = 0;
            while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
                output.append(buffer.data(), n);
            // This is the raw wait status, not the exit code: 0 means a normal exit with 0, while
            // an exit with 1 shows as 256.
            status = ::pclose(pipe);
        }
        return output;
    }

    static std::string Script(const char* name) { return std::string(KOVA_SOURCE_DIR "/scripts/") + name; }

    fs::path folder;
    int status = -1;
};

// Looks for the driver by file name alone. With the error_code overloads, a root that does not
// exist or a failed step gives the end iterator, so the walk goes on to the next root instead of
// throwing.
bool SqliteDriverInstalled()
{
    for (const char* root : {"/usr/lib", "/usr/lib64"}) {
        std::error_code error;
        for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
             it != end; it.increment(error)) {
            if (!error && it->path().filename() == "libsqlite3odbc.so")
                return true;
        }
    }
    return false;
}

// Under sudo, in containers and in CI the driver manager reads the account's own home, not $HOME: the data
// source goes where `odbcinst -j` says, once, and the script names that file for the editor's ODBCINI.
TEST_F(ScriptsTest, TheNamesDataSourceGoesWhereTheDriverManagerReads)
{
    if (!SqliteDriverInstalled())
        GTEST_SKIP() << "the SQLite ODBC driver is not installed";
    const fs::path account = folder / "account" / ".odbc.ini";
    // The printed path lies outside "home", which tells a script that follows odbcinst from one
    // that uses $HOME. Its folder is not created here, so the script has to do that itself.
    WriteProgram(folder / "bin" / "odbcinst",
                 "echo 'unixODBC 2.3.11'\necho 'DRIVERS............: /etc/odbcinst.ini'\n"
                 "echo 'USER DATA SOURCES..: " + account.string() + "'\n");
    const std::string names = (folder / "names.db").string();
    // The second run meets the entry the first one wrote and must not add another.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(Run("bash -c \"'" + Script("odbc-names-source") + "' '" + names + "' 2>/dev/null\""), account.string() + "\n");
        EXPECT_EQ(status, 0);
    }
    const std::string written = ReadText(account);
    // The two searches also agree when the section is missing altogether; the next check rules
    // that out.
    EXPECT_EQ(written.find("[ZOLT-VERN_QN]"), written.rfind("[ZOLT-VERN_QN]")) << "registered once";
    EXPECT_NE(written.find("[ZOLT-VERN_QN]\nDescription=KOVA simulated alarm server tag names\nDriver="),
              std::string::npos);
    EXPECT_NE(written.find("\nDatabase=" + names + "\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder / "home" / ".odbc.ini"));
}

// A data source the script wrote follows the names database of the checkout that runs it; one the user set
// up is never changed. A run that writes, or keeps a user's entry that reads another database, says so in
// one line. A file of CR LF line ends reads and keeps them alike.
TEST_F(ScriptsTest, TheNamesDataSourceFollowsTheCheckoutButAUsersOwnIsKept)
{
    if (!SqliteDriverInstalled())
        GTEST_SKIP() << "the SQLite ODBC driver is not installed";
    const fs::path account = folder / "account" / ".odbc.ini";
    fs::create_directories(account.parent_path());
    WriteProgram(folder / "bin" / "odbcinst", "echo 'USER DATA SOURCES..: " + account.string() + "'\n");
    const std::string names = (folder / "names.db").string();
    const std::string other = "[Other]\nDatabase=/elsewhere/other.db\n";
    // Neither this entry nor the user's has a Database line, so each case can append its own. The
    // user's section name is in lower case and is still expected to be recognised as the same data
    // source.
    const std::string ours = "[ZOLT-VERN_QN]\nDescription=KOVA simulated alarm server tag names\nDriver=/old/driver.so\n";
    const std::string users = "[zolt-vern_qn]\nDescription=the ship's own\nDriver=/their/driver.so\n";
    struct Case {
        const char* name;
        std::string before; // empty: no file
        std::string said;   // the start of the line on standard error; empty: nothing said
        bool rewritten;
    };
    const Case cases[] = {
        {"none yet", "",
         "odbc-names-source: added the ZOLT-VERN_QN data source for " + names + " to " + account.string(), true},
        {"ours, for this checkout", other + ours + "Database=" + names + "\n", "", false},
        {"ours, for another checkout", other + ours + "Database=/old/checkout/names.db\n" + other,
         "odbc-names-source: pointed the ZOLT-VERN_QN data source in " + account.string() + " at " + names +
             " (it read /old/checkout/names.db)",
         true},
        {"the user's own", other + users + "Database=/ship/names.db\n",
         "odbc-names-source: kept the ZOLT-VERN_QN data source in " + account.string() +
             ", which was not written by KOVA: it reads /ship/names.db, not " + names,
         false},
    };
    const auto crlf = [](std::string text) {
        // After the insertion the line feed sits at at + 1, so the search resumes at at + 2; from
        // at + 1 it would find the same one forever. In "a\nb\n" the first is found at 1, moves to
        // 2, and the search from 3 finds the next at 4.
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
            text.insert(at, 1, '\r');
        return text;
    };
    for (const bool crlfEnds : {false, true})
    for (Case c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << (crlfEnds ? ", CR LF line ends" : ""));
        // Without a file there are no line ends to vary.
        if (crlfEnds && c.before.empty())
            continue;
        if (crlfEnds)
            c.before = crlf(c.before);
        fs::remove(account);
        if (!c.before.empty())
            std::ofstream(account, std::ios::binary) << c.before;
        const std::string output =
            Run("bash -c \"'" + Script("odbc-names-source") + "' '" + names + "' 2>'" + (folder / "said").string() + "'\"");
        EXPECT_EQ(status, 0);
        EXPECT_EQ(output, account.string() + "\n");
        const std::string said = ReadText(folder / "said");
        if (c.said.empty()) {
            EXPECT_EQ(said, "");
        } else {
            EXPECT_EQ(said.rfind(c.said, 0), 0u) << said;
            // The first line feed must be the last character, so a second line or a missing end
            // fails.
            EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line";
        }
        std::string written = ReadText(account);
        if (!c.rewritten) {
            EXPECT_EQ(written, c.before);
            continue;
        }
        // Turned back to LF so that the checks below serve both kinds of file. A line feed reached
        // here without a carriage return before it is a line the script wrote with the wrong end.
        if (crlfEnds) {
            std::string lf;
            for (size_t at = 0; at < written.size(); ++at) {
                if (written[at] == '\r' && at + 1 < written.size() && written[at + 1] == '\n') {
                    lf += '\n';
                    ++at;
                    continue;
                }
                EXPECT_NE(written[at], '\n') << "every line keeps its CR LF: " << written;
                lf += written[at];
            }
            written = lf;
        }
        EXPECT_EQ(written.find("ZOLT-VERN_QN]"), written.rfind("ZOLT-VERN_QN]")) << "one entry";
        EXPECT_NE(written.find("Description=KOVA simulated alarm server tag names\nDriver="), std::string::npos);
        EXPECT_NE(written.find("\nDatabase=" + names + "\n"), std::string::npos) << written;
        // Both the old driver and the old database path contain this text, so neither may survive
        // the rewrite.
        EXPECT_EQ(written.find("/old/"), std::string::npos) << written;
        if (!c.before.empty()) {
            EXPECT_EQ(written.rfind(other, 0), 0u) << "the other entries stay";
        }
    }
}

// The build takes its job count from CMAKE_BUILD_PARALLEL_LEVEL, else one job per processor.
TEST_F(ScriptsTest, TheBuildTakesItsJobCountFromTheEnvironment)
{
    // Appends its arguments, so that several calls within one run are all kept.
    WriteProgram(folder / "bin" / "cmake", "echo \"cmake $*\" >> '" + (folder / "calls").string() + "'\n");
    std::string processors = Run("nproc");
    // Drops the line end: "8\n" becomes "8".
    processors.erase(processors.find_last_not_of("\n") + 1);
    struct Case {
        const char* environment;
        std::string jobs;
    };
    for (const Case& c : {Case{"", processors}, Case{"CMAKE_BUILD_PARALLEL_LEVEL=2 ", "2"}}) {
        SCOPED_TRACE(c.environment);
        // The log is appended to, so a line from the previous case could otherwise satisfy this
        // one.
        fs::remove(folder / "calls");
        Run(std::string(c.environment) + "'" + Script("build") + "' '" + (folder / "tree").string() + "'");
        EXPECT_EQ(status, 0);
        const std::string calls = ReadText(folder / "calls");
        // The closing line feed makes the whole number count: a wanted 2 does not match
        // "--parallel 24".
        EXPECT_NE(calls.find("cmake --build " + (folder / "tree").string() + " --parallel " + c.jobs + "\n"),
                  std::string::npos)
            << calls;
    }
}

} // namespace
