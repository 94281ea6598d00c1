// The daemon program's command line, run as a process.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

// Starts the daemon binary through a shell once per argument string and checks the exit code and
// the first bytes of the merged output, which RunDaemon hands back together in a DaemonRun.
struct DaemonRun {
    int exitCode = -1;
    std::string output; // standard output and error
};

DaemonRun RunDaemon(const std::string& arguments)
{
    DaemonRun run;
    const std::string command = std::string("'") + KOVA_IOSERVERD_PATH + "' " + arguments + " 2>&1";
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer{};
        size_t n = 0;
        // Reads to the end before pclose, so that a long output cannot fill the pipe and hold up
        // the daemon while we wait for it.
        while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
            run.output.append(buffer.data(), n);
        const int status = ::pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

// Help is asked for, not a mistake: the usage, nothing else, and success.
TEST(IoServerDaemonCommandLineTest, HelpPrintsTheUsageAndSucceeds)
{
    for (const char* arguments : {"--help", "-h", "--scenario x.scenario --help"}) {
        SCOPED_TRACE(arguments);
        const DaemonRun run = RunDaemon(arguments);
        EXPECT_EQ(run.exitCode, 0);
        // rfind from position 0 matches only at the very start, so a warning printed ahead of the
        // usage fails here.
        EXPECT_EQ(run.output.rfind("usage: kova-ioserverd ", 0), 0u) << run.output;
        EXPECT_EQ(run.output.find("needs a value"), std::string::npos) << run.output;
    }
}

TEST(IoServerDaemonCommandLineTest, AnUnknownArgumentIsAUsageError)
{
    const DaemonRun run = RunDaemon("--frobnicate 1");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.output.rfind("kova-ioserverd: unknown option --frobnicate\nusage: ", 0), 0u) << run.output;
}

} // namespace
