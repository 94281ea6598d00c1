/*
 * Runs the kova-ioserverd daemon as a real process and checks how it is started, reached, replaced
 * and stopped, and what it prints. Most cases use a fixture that gives the daemon its own
 * configuration and runtime folders through environment variables; a case puts a command line into
 * the settings, IoServerActivation starts it in CreateInstance, and the server returned is then
 * called over the socket. Other cases start the daemon through ChildProcess or the shell, so as to
 * read its ready line, exit code or error text. The environment belongs to the whole process, so
 * two cases must not run at the same time in one process.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <sqlite3.h>

#include <QTemporaryDir>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "ChannelNameDatabase.h"
#include "DaemonOptions.h"
#include "DrawingD2D/IoServer/Grpc/IoServerProtocol.h"
#include "DrawingD2D/IoServer/Grpc/GrpcIoServer.h"
#include "DrawingD2D/IoServer/Grpc/IoServerActivation.h"
#include "DrawingD2D/IoServer/Grpc/IoServerEndpoint.h"
#include "DrawingD2D/IoServer/Grpc/IoServerLocalSocket.h"
#include "DrawingD2D/IoServer/IoServerSimulator.h"
#include "DrawingLib/Utf.h"
#include "support/ForeignListener.h"
#include "support/PrivateSocketFolder.h"
#include "support/TestCertificates.h"

// Handed to the spawned program, which so sees the XDG and TMPDIR values that the test has set by
// then.
extern char** environ;

using namespace Drawing;
using namespace Drawing::Windows;
using namespace IoServerResults;

namespace {

// Later checks depend on these numbers: 85.5 is what a started daemon must return for channel
// 101001, and both tags must turn up in the names database.
const char Scenario[] = "channel 101001 tag=ME1_RPM value=85.5\nchannel 101002 tag=ME1_LOT value=70\n";

// A program run by a test, its standard output read line by line; ended with SIGKILL at the end unless it
// ended before.
class ChildProcess {
public:
    // Takes the arguments by value because argv needs writable pointers into the strings. A
    // failure is not reported here: a failed pipe leaves both members at -1, a failed spawn only
    // _pid, and in both cases ReadLine returns an empty line.
    explicit ChildProcess(std::vector<std::string> arguments)
    {
        int output[2];
        // Close-on-exec keeps the pipe out of every program started later. The copy made on
        // standard output loses the flag, so the child keeps just that one.
        if (pipe2(output, O_CLOEXEC) != 0)
            return;
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        // The list must end in a null pointer; the strings behind the other pointers live until
        // the constructor returns, which is after the spawn.
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        // Looks the program up in PATH, so a bare "sh" works. The process id is unspecified after
        // a failure, so it is put back to -1, which Kill takes as nothing to end.
        if (posix_spawnp(&_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // Without this the pipe would still have a writer after the child's end, and ReadLine
        // would wait out its minute instead of seeing the end of the output.
        close(output[1]);
        _output = output[0];
    }
    ~ChildProcess()
    {
        Kill();
        if (_output >= 0)
            close(_output);
    }

    // The next line of its output without the line end; empty when it ended or stayed silent a minute.
    std::string ReadLine()
    {
        std::string line;
        char c = 0;
        pollfd wait{_output, POLLIN, 0};
        // The minute runs anew for each byte, not for the whole line. Reading byte by byte leaves
        // everything after the line end in the pipe for the next call. At the end of the output
        // poll reports the hang-up and read gives 0, so a last line without a line end is returned
        // as far as it came.
        while (poll(&wait, 1, 60000) == 1 && read(_output, &c, 1) == 1 && c != '\n')
            line.push_back(c);
        return line;
    }
    // Returns only when the process is gone and reaped, so its sockets are closed and a caller can
    // look at what it left behind. Setting _pid to -1 makes the destructor's call do nothing after
    // an explicit one and keeps a reused process id from being signalled.
    void Kill()
    {
        if (_pid > 0) {
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
            _pid = -1;
        }
    }

private:
    pid_t _pid = -1;
    int _output = -1;
};

// Waits up to a time for the socket to stop answering.
bool StopsAnswering(const std::string& socketPath, int seconds)
{
    // Twenty probes a second: 30 seconds make 600 probes with 50 ms between them, plus the time
    // the probes take. Only None counts as stopped; any other answer keeps the wait going.
    for (int i = 0; i < seconds * 20; ++i) {
        std::string reason;
        if (ProbeLocalListener(socketPath, reason) == LocalListener::None)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Each test gets new folders and new settings. The variables are not restored afterwards; the next
// SetUp overwrites them.
class IoServerActivationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_dir.isValid());
        ASSERT_TRUE(_run.IsValid());
        // An empty configuration folder, so that a command registered by the user who runs the
        // tests is not picked up and the one registered by a test does not reach that user's
        // settings.
        setenv("XDG_CONFIG_HOME", (_dir.path() + "/config").toUtf8().constData(), 1);
        // The daemons of these tests listen in the test's own runtime folder, where the activation looks.
        setenv("XDG_RUNTIME_DIR", _run.Path().c_str(), 1);
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before a daemon reads it.
        std::ofstream(Path("ship.scenario")) << Scenario;
        // Generous: these tests are about starting the daemon, not about slow calls.
        _settings.deadlineMilliseconds = 30000;
        _settings.startTimeoutMilliseconds = 60000;
    }

    // Only builds the name; the file need not exist, as with the missing daemon below.
    std::string Path(const char* name) const { return (_dir.path() + "/" + name).toStdString(); }
    // Where a daemon listens when it is given no --socket and the place is free.
    std::string SocketPath() const { return _run.Path("kova-ioserverd"); }

    QTemporaryDir _dir;
    TestSupport::PrivateSocketFolder _run;
    IoServerConnectionSettings _settings;
};

// The settings keep no command, so there is nothing to start, and the failure must leave the
// server pointer empty.
TEST_F(IoServerActivationTest, NothingAnsweringAndNoDaemonRegisteredIsClassNotRegistered)
{
    IoServerActivation activation(_settings);
    std::shared_ptr<IIoServer> server;
    EXPECT_EQ(activation.CreateInstance("localhost", server), REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(server);
    EXPECT_FALSE(activation.HasStartedDaemon());
}

TEST_F(IoServerActivationTest, TheRegisteredDaemonIsStartedConnectedAndStoppedOnlyByItsStarter)
{
    _settings.command = std::vector<std::string>{KOVA_IOSERVERD_PATH, "--scenario", Path("ship.scenario")};
    IoServerActivation activation(_settings);
    std::shared_ptr<IIoServer> server;
    ASSERT_EQ(activation.CreateInstance("localhost", server), S_OK);
    ASSERT_TRUE(server);
    EXPECT_TRUE(activation.HasStartedDaemon());
    const uint32_t channel = 101001;
    _CHANUPDATERECORD record;
    uint32_t returned = 0;
    // The value comes from the scenario file, which shows that the daemon was started with all of
    // its arguments and not just the program.
    EXPECT_EQ(server->GetChannelUpdateRecords(1, &channel, &record, &returned), S_OK);
    EXPECT_EQ(record.value(), 85.5);

    // Another editor's activation did not start it and has nothing to stop.
    EXPECT_FALSE(IoServerActivation(_settings).StopStartedDaemon(2000));
    EXPECT_TRUE(activation.StopStartedDaemon(2000));
    EXPECT_FALSE(activation.HasStartedDaemon());
    EXPECT_EQ(server->GetChannelUpdateRecords(1, &channel, &record, &returned), RPC_S_SERVER_UNAVAILABLE);
}

// A daemon that ends by itself (killed, crashed) is reaped, and the server given before goes on with a new
// daemon at its next call; a stop on purpose starts none again.
TEST_F(IoServerActivationTest, AServerWhoseDaemonEndedGoesOnWithANewOne)
{
    // The same activation and server objects are used throughout; only the process behind them
    // changes.
    _settings.command = std::vector<std::string>{KOVA_IOSERVERD_PATH, "--scenario", Path("ship.scenario")};
    IoServerActivation activation(_settings);
    std::shared_ptr<IIoServer> server;
    ASSERT_EQ(activation.CreateInstance("localhost", server), S_OK);
    const uint32_t channel = 101001;
    _CHANUPDATERECORD record;
    uint32_t returned = 0;
    // The second round kills the replacement, so a daemon started by a reconnect must be replaced
    // just like the first one.
    for (int daemon = 0; daemon < 2; ++daemon) {
        SCOPED_TRACE(daemon);
        // Taken before the kill, since the id is needed afterwards to tell the new daemon from the
        // old one and to look for a zombie.
        const pid_t ended = TestSupport::ListenerProcess(SocketPath());
        ASSERT_GT(ended, 0);
        kill(ended, SIGKILL);
        // kill returns before the process has ended. Without this wait the next call could still
        // reach the old daemon.
        ASSERT_TRUE(StopsAnswering(SocketPath(), 60));
        // The first attempt is made at once; a second one waits for the pause after the first.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Begins as a failure so that the loop makes at least one call.
        int32_t result = RPC_S_SERVER_UNAVAILABLE;
        while (result != S_OK && std::chrono::steady_clock::now() < giveUp) {
            result = server->GetChannelUpdateRecords(1, &channel, &record, &returned);
            if (result != S_OK)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_EQ(result, S_OK);
        EXPECT_EQ(record.value(), 85.5);
        EXPECT_TRUE(activation.HasStartedDaemon());
        const pid_t started = TestSupport::ListenerProcess(SocketPath());
        EXPECT_GT(started, 0);
        EXPECT_NE(started, ended);
        // -1 means that this process has no such child any more, so it was reaped already. A
        // zombie would give its own process id here, and a child still running would give 0.
        EXPECT_EQ(waitpid(ended, nullptr, WNOHANG), -1) << "the ended daemon is left a zombie";
    }

    EXPECT_TRUE(activation.StopStartedDaemon(2000));
    // Made before the two checks below, so that they would also notice a daemon started by this
    // call.
    EXPECT_EQ(server->GetChannelUpdateRecords(1, &channel, &record, &returned), RPC_S_SERVER_UNAVAILABLE);
    EXPECT_FALSE(activation.HasStartedDaemon());
    EXPECT_TRUE(StopsAnswering(SocketPath(), 1));
}

TEST_F(IoServerActivationTest, ADaemonThatGivesNoReadyLineHasNotStarted)
{
    // The first command cannot be run at all. The second runs, prints a line that is not the ready
    // line and exits with 3. Both must give the same result and leave no daemon counted as
    // started.
    for (const std::vector<std::string>& command : {std::vector<std::string>{Path("missing-daemon")},
                                                    std::vector<std::string>{"sh", "-c", "echo starting; exit 3"}}) {
        _settings.command = command;
        IoServerActivation activation(_settings);
        std::shared_ptr<IIoServer> server;
        EXPECT_EQ(activation.CreateInstance("localhost", server), IoServerActivation::CO_E_SERVER_EXEC_FAILURE)
            << command[0];
        EXPECT_FALSE(activation.HasStartedDaemon());
    }
}

TEST_F(IoServerActivationTest, SettingsAreReadFromTheUsersRegistry)
{
    // Checked before registering, so that the command read below can only come from the
    // registration.
    EXPECT_FALSE(IoServerConnectionSettings::Read().command);
    // The quotes keep the path with a space as one argument: three arguments come back, the last
    // being /home/a b/ship.scenario.
    ASSERT_EQ(RegisterIoServerCommand(u"\"/opt/kova/kova-ioserverd\" --scenario \"/home/a b/ship.scenario\""), 0);
    const IoServerConnectionSettings settings = IoServerConnectionSettings::Read();
    ASSERT_TRUE(settings.command);
    EXPECT_EQ(*settings.command,
              (std::vector<std::string>{"/opt/kova/kova-ioserverd", "--scenario", "/home/a b/ship.scenario"}));
    // Nothing set a deadline, so this is the default.
    EXPECT_EQ(settings.deadlineMilliseconds, 5000u);
}

TEST(SplitCommandLine, FollowsTheWindowsQuotingRules)
{
    // Backslashes count only before a quote. In a\\"b c" the two become one and the quote opens a
    // quoted part, giving a\b c; in a\"b the single one makes the quote a plain character, giving
    // a"b. Those in C:\dir\x.exe stay as they are. An empty pair of quotes is an argument of its
    // own, while an empty line has none.
    const struct {
        std::u16string_view line;
        std::vector<std::string> arguments;
    } cases[] = {
        {u"", {}},
        {u"  a\tb  ", {"a", "b"}},
        {u"\"a b\" c", {"a b", "c"}},
        {u"a\\\\\"b c\"", {"a\\b c"}},
        {u"a\\\"b", {"a\"b"}},
        {u"C:\\dir\\x.exe \"\"", {"C:\\dir\\x.exe", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitCommandLine(c.line), c.arguments) << Utf16ToUtf8(c.line);
}

TEST_F(IoServerActivationTest, TheDaemonRefusesABadScenarioWithItsLine)
{
    // The first line is valid, so the message must count lines from 1 and name the second.
    std::ofstream(Path("bad.scenario")) << "channel 1\nchannel 2 colour=red\n";
    const std::string command = std::string(KOVA_IOSERVERD_PATH) + " --scenario " + Path("bad.scenario") +
                                " 2>" + Path("stderr.txt");
    // The shell splits this command, so the paths in it must be free of spaces. The return value
    // is a wait status, which is enough to tell success from failure.
    EXPECT_NE(std::system(command.c_str()), 0);
    std::ifstream file(Path("stderr.txt"));
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("line 2: unknown attribute \"colour\" for \"channel\""), std::string::npos) << text.str();
}

TEST(DaemonOptions, AnotherAddressOnlyWithMutualTls)
{
    // An empty error means that the arguments are accepted. Some cases also fix which message
    // wins: --port 70000 without --listen is reported for its range, while --port 0, which is in
    // range, is reported for the missing --listen. With --listen and the three TLS files port 0 is
    // accepted.
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{"--scenario", "s", "--socket", "/run/user/1000/kova-ioserverd", "--test-control"}, ""},
        {{"--port", "70000"}, "--port takes a number from 0 to 65535"},
        {{"--port", "0"}, "--port goes with --listen: this host's clients use the local socket"},
        {{"--listen", "0.0.0.0", "--port", "0", "--tls-cert", "c", "--tls-key", "k", "--client-ca", "a"}, ""},
        {{"--listen", "0.0.0.0", "--socket", "s", "--tls-cert", "c", "--tls-key", "k", "--client-ca", "a"},
         "--socket and --listen exclude each other"},
        {{"--help"}, ""},
        {{"--listen", "0.0.0.0"}, "--listen needs --tls-cert, --tls-key and --client-ca"},
        {{"--listen", "0.0.0.0", "--tls-cert", "c", "--tls-key", "k"}, "--listen needs --tls-cert, --tls-key and --client-ca"},
        {{"--tls-cert", "c"}, "--tls-cert, --tls-key and --client-ca go with --listen"},
        {{"--listen", "0.0.0.0", "--tls-cert", "c", "--tls-key", "k", "--client-ca", "a"}, ""},
        {{"--scenario"}, "--scenario needs a value"},
        {{"--colour", "red"}, "unknown option --colour"},
        {{"--bogus"}, "unknown option --bogus"},
        {{"--scenario", "s", "-x"}, "unknown option -x"},
        {{"stray"}, "unknown argument stray"},
        {{"--handshake-seconds", "2", "--idle-seconds", "3"}, ""},
        {{"--handshake-seconds", "0"}, "--handshake-seconds takes a number of seconds from 1 to 86400"},
        {{"--idle-seconds", "ten"}, "--idle-seconds takes a number of seconds from 1 to 86400"},
    };
    for (const auto& c : cases) {
        // New for each case, so that no option carries over from the one before.
        IoServerDaemon::DaemonOptions options;
        // The label reads the first argument, so a case needs at least one.
        EXPECT_EQ(IoServerDaemon::DaemonOptions::Parse(c.arguments, options), c.error) << c.arguments[0];
    }
}

// A file that cannot be opened reads as empty text.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Help is the usage with a line that says what each option does; an unknown option is named as one.
TEST_F(IoServerActivationTest, TheDaemonAnswersHelpWithItsUsage)
{
    // Runs the daemon to its end through the shell and replaces both output files each time. The
    // exit code is -1 when the shell did not exit normally.
    const auto run = [&](const char* arguments, int& exitCode) {
        const std::string command = std::string(KOVA_IOSERVERD_PATH) + " " + arguments + " >" + Path("out.txt") +
                                    " 2>" + Path("err.txt");
        const int status = std::system(command.c_str());
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    int exitCode = -1;
    run("--help", exitCode);
    EXPECT_EQ(exitCode, 0);
    const std::string usage = ReadFile(Path("out.txt"));
    // rfind with position 0 compares only at the start of the text, so this asks whether the usage
    // begins with these words.
    EXPECT_EQ(usage.rfind("usage: kova-ioserverd", 0), 0u) << usage;
    for (const char* option : {"--scenario FILE", "--names-db FILE", "--socket PATH", "--test-control", "--listen ADDR",
                               "--port N", "--tls-cert FILE", "--tls-key FILE", "--client-ca FILE",
                               "--handshake-seconds N", "--idle-seconds N", "--register", "--help, -h"}) {
        // "  OPTION   what it does", the text starting in the column after the options.
        const std::string line = std::string("\n  ") + option + std::string(25 - std::strlen(option), ' ');
        // Two blanks, then the option padded to 25 columns: "--port N" has 8 characters and gets
        // 17 blanks. The character after that must not be a blank, so the description has to start
        // in exactly that column. An option text longer than 25 characters would make the unsigned
        // subtraction wrap.
        const size_t at = usage.find(line);
        ASSERT_NE(at, std::string::npos) << option << " has a line of its own:\n" << usage;
        EXPECT_NE(usage[at + line.size()], ' ') << option << " says what it does";
    }
    EXPECT_NE(usage.find("default: " + std::to_string(Drawing::Windows::IoServerProtocol::DefaultPort)),
              std::string::npos);
    EXPECT_NE(usage.find("registry-user.ini"), std::string::npos) << "where --register writes";

    run("--bogus", exitCode);
    // Bad arguments end with 2, whereas a socket that cannot be listened on ends with 1, as a
    // later test checks.
    EXPECT_EQ(exitCode, 2);
    EXPECT_EQ(ReadFile(Path("err.txt")).rfind("kova-ioserverd: unknown option --bogus\nusage: kova-ioserverd", 0), 0u)
        << ReadFile(Path("err.txt"));
}

TEST_F(IoServerActivationTest, TheTestControlIsServedOnlyWhenTheDaemonIsStartedForIt)
{
    const struct {
        std::vector<std::string> command;
        int32_t result;
    } cases[] = {
        {{KOVA_IOSERVERD_PATH, "--scenario", Path("ship.scenario")}, E_NOINTERFACE},
        {{KOVA_IOSERVERD_PATH, "--scenario", Path("ship.scenario"), "--test-control"}, S_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command.back());
        _settings.command = c.command;
        IoServerActivation activation(_settings);
        std::shared_ptr<IIoServer> server;
        ASSERT_EQ(activation.CreateInstance("localhost", server), S_OK);
        std::shared_ptr<GrpcIoServer> control;
        // A second connection to the daemon just started, made as a GrpcIoServer for the call of
        // SetChannelValue.
        ASSERT_EQ(GrpcIoServer::ConnectLocal(SocketPath(), 30000, control), S_OK);
        EXPECT_EQ(control->SetChannelValue(101001, 42), c.result);
        // Both cases use the same socket. A daemon left over from the first would answer the
        // second case's CreateInstance, and it was started without --test-control.
        ASSERT_TRUE(activation.StopStartedDaemon(2000));
    }
}

TEST_F(IoServerActivationTest, ASecondDaemonOnABusySocketCannotListenAndExitsWithOne)
{
    _settings.command = std::vector<std::string>{KOVA_IOSERVERD_PATH};
    IoServerActivation activation(_settings);
    std::shared_ptr<IIoServer> server;
    ASSERT_EQ(activation.CreateInstance("localhost", server), S_OK);

    // Started without --socket in the same environment, so it goes for the socket that the first
    // daemon holds.
    const std::string command =
        std::string(KOVA_IOSERVERD_PATH) + " >" + Path("out.txt") + " 2>" + Path("err.txt");
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // No ready line may appear, since a starter reads that line as the sign that the daemon has
    // started.
    EXPECT_EQ(ReadFile(Path("out.txt")), "");
    EXPECT_EQ(ReadFile(Path("err.txt")),
              "kova-ioserverd: cannot listen on unix:" + SocketPath() + ": another daemon listens there\n");
    // The first one still serves.
    uint32_t state = 0;
    EXPECT_EQ(server->GetActiveServer(&state, nullptr, nullptr), S_OK);
}

TEST_F(IoServerActivationTest, AListenerOfAnotherUserIsRefusedAndADaemonOfOurOwnStarted)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a listener of another user needs root to make";
    // Takes the default socket first, so that the activation finds a listener there that does not
    // belong to this user.
    TestSupport::ForeignListener foreign(SocketPath());
    ASSERT_TRUE(foreign.IsListening());
    // The daemon makes its own folder under the temporary folder: the test's own here.
    const char* temporary = getenv("TMPDIR");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string savedTemporary = temporary ? temporary : "";
    setenv("TMPDIR", _run.Path().c_str(), 1);

    _settings.command = std::vector<std::string>{KOVA_IOSERVERD_PATH, "--scenario", Path("ship.scenario")};
    IoServerActivation activation(_settings);
    std::shared_ptr<IIoServer> server;
    EXPECT_EQ(activation.CreateInstance("localhost", server), S_OK);
    EXPECT_TRUE(activation.HasStartedDaemon());
    const uint32_t channel = 101001;
    _CHANUPDATERECORD record;
    uint32_t returned = 0;
    // Fatal, unlike the checks before it, because the next lines use the pointer.
    ASSERT_TRUE(server);
    EXPECT_EQ(server->GetChannelUpdateRecords(1, &channel, &record, &returned), S_OK);
    EXPECT_EQ(record.value(), 85.5);
    // The next connection asks the daemon it started, in its own folder, rather than stopping it to start
    // another.
    std::shared_ptr<IIoServer> again;
    EXPECT_EQ(activation.CreateInstance("localhost", again), S_OK);
    EXPECT_EQ(server->GetChannelUpdateRecords(1, &channel, &record, &returned), S_OK)
        << "the daemon that served the first connection was stopped";
    // An empty saved value stands for a variable that was not set, so it is removed rather than
    // set to nothing.
    savedTemporary.empty() ? unsetenv("TMPDIR") : setenv("TMPDIR", savedTemporary.c_str(), 1);
}

// While another user holds the default socket, each daemon listens in a private folder of its own. One
// that is killed cannot remove its folder: the next daemon started removes it, and keeps those of daemons
// that still run.
TEST_F(IoServerActivationTest, TheFoldersOfKilledDaemonsGoAtTheNextStart)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a listener of another user needs root to make";
    TestSupport::ForeignListener foreign(SocketPath());
    ASSERT_TRUE(foreign.IsListening());
    // Makes the daemons create their private folders inside _run, where privateFolders looks for
    // them.
    const TestSupport::ScopedVariable temporary("TMPDIR", _run.Path());
    const auto privateFolders = [&] {
        std::vector<std::string> folders;
        for (const auto& entry : std::filesystem::directory_iterator(_run.Path()))
            if (entry.path().filename().string().rfind(PrivateSocketFolderPrefix, 0) == 0)
                folders.push_back(entry.path().string());
        // Directory entries come in no fixed order; sorting lets the result be compared with a
        // list sorted the same way.
        std::sort(folders.begin(), folders.end());
        return folders;
    };
    // The folder of a daemon's ready line.
    const auto folderOf = [](const std::string& ready) {
        // Cuts the folder out of the line: "listening on unix:/tmp/x/kova-ioserverd" gives /tmp/x,
        // 5 being the length of "unix:". A line without that mark gives an empty folder, which
        // then matches none of those found.
        const size_t at = ready.find("unix:");
        const std::string socket = at == std::string::npos ? std::string() : ready.substr(at + 5);
        return socket.substr(0, socket.rfind('/'));
    };
    for (int kill = 0; kill < 3; ++kill) {
        ChildProcess daemon({KOVA_IOSERVERD_PATH, "--scenario", Path("ship.scenario")});
        ASSERT_NE(daemon.ReadLine().find("listening on unix:"), std::string::npos);
        daemon.Kill();
        // The one folder left is that of the daemon just killed. If a start did not remove its
        // predecessor's, the second round would find 2 and the third 3.
        EXPECT_EQ(privateFolders().size(), 1u) << "the folders of the daemons killed before stay";
    }
    ChildProcess running({KOVA_IOSERVERD_PATH, "--scenario", Path("ship.scenario")});
    const std::string runningFolder = folderOf(running.ReadLine());
    // The ready line has been read, so the start is over: the folder of the third killed daemon
    // must be gone and only the running one's be left.
    EXPECT_EQ(privateFolders(), std::vector<std::string>{runningFolder});
    // Started while the first still runs, so its clean-up meets a folder in use, which it must
    // keep.
    ChildProcess second({KOVA_IOSERVERD_PATH, "--scenario", Path("ship.scenario")});
    std::vector<std::string> both{runningFolder, folderOf(second.ReadLine())};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(privateFolders(), both) << "the folder of a running daemon was removed";
    std::shared_ptr<GrpcIoServer> client;
    // Connects as well, since the folder could still be there with a socket that no longer
    // answers.
    EXPECT_EQ(GrpcIoServer::ConnectLocal(runningFolder + "/kova-ioserverd", 30000, client), S_OK);
}

// Holds the connections until the daemon has dealt with each (taken, or hung up on when beyond its room):
// until no more are hung up on for a while, or a few seconds at most.
void WaitWhileTheDaemonTakesTheBurst(const std::vector<int>& burst)
{
    std::vector<pollfd> waits;
    for (const int connection : burst)
        waits.push_back({connection, POLLIN, 0});
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Ends after 300 ms without a new event, or after 5 seconds in all. A hang-up is reported even
    // though only POLLIN was asked for.
    while (std::chrono::steady_clock::now() < end && poll(waits.data(), waits.size(), 300) > 0) {
        for (pollfd& wait : waits) {
            // poll skips negative descriptors, so each connection counts once; otherwise one that
            // was hung up on would make every poll return at once. Only the copy here changes, and
            // the caller still closes the real descriptors.
            if (wait.revents != 0)
                wait.fd = -1;
        }
    }
}

TEST_F(IoServerActivationTest, RunningOutOfDescriptorsOnceDoesNotStopTheDaemonAccepting)
{
    TestSupport::TestCertificates certificates;
    ASSERT_TRUE(certificates.IsValid());
    const IoServerClientTls clientTls{certificates.Text("client.pem"), certificates.Text("client.key"),
                                      certificates.Text("ca.pem")};
    const struct {
        const char* name;
        std::vector<std::string> arguments;
    } listeners[] = {
        {"the local socket", {"--socket", SocketPath()}},
        {"the TLS port",
         {"--listen", "127.0.0.1", "--port", "0", "--tls-cert", certificates.Path("server.pem"), "--tls-key",
          certificates.Path("server.key"), "--client-ca", certificates.Path("ca.pem")}},
    };
    for (const auto& listener : listeners) {
        SCOPED_TRACE(listener.name);
        // A daemon with room for a few dozen descriptors, and a burst of connections far beyond that.
        std::vector<std::string> command{"sh", "-c", "ulimit -n 48 && exec \"$0\" \"$@\"", KOVA_IOSERVERD_PATH};
        // In the script the daemon's path is "$0" and these are "$@". exec puts the daemon in the
        // shell's place with the limit kept, so the process that ChildProcess kills is the daemon
        // itself.
        command.insert(command.end(), listener.arguments.begin(), listener.arguments.end());
        ChildProcess daemon(command);
        // Waiting for the ready line makes sure that the daemon listens before the burst begins.
        const std::string ready = daemon.ReadLine();
        const std::string prefix = "kova-ioserverd listening on ";
        ASSERT_EQ(ready.rfind(prefix, 0), 0u) << ready;
        const std::string target = ready.substr(prefix.size());
        const bool local = target.rfind("unix:", 0) == 0;
        const uint16_t port = local ? 0 : static_cast<uint16_t>(std::stoi(target.substr(target.rfind(':') + 1)));

        std::vector<int> burst;
        // 200 connections against a limit of 48 descriptors. A refused one ends the burst early,
        // which is why the number reached is checked afterwards.
        for (int i = 0; i < 200; ++i) {
            const int connection = socket(local ? AF_UNIX : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            int connected = -1;
            if (local) {
                const sockaddr_un address = TestSupport::AddressOf(SocketPath());
                connected = connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
            } else {
                sockaddr_in address{};
                address.sin_family = AF_INET;
                address.sin_port = htons(port);
                address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                connected = connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
            }
            if (connected != 0) {
                close(connection);
                break;
            }
            burst.push_back(connection);
        }
        EXPECT_GT(burst.size(), 48u);
        // The connections must stay open until the daemon has dealt with them; closed at once,
        // they could free its descriptors before it ran out.
        WaitWhileTheDaemonTakesTheBurst(burst);
        for (const int connection : burst)
            close(connection);

        std::shared_ptr<GrpcIoServer> client;
        // The daemon needs a moment to notice the closed connections and get its descriptors back,
        // so a failed connection is tried again, up to ten times.
        for (int attempt = 0; attempt < 10 && !client; ++attempt) {
            const int32_t result = local ? GrpcIoServer::ConnectLocal(SocketPath(), 3000, client)
                                         : GrpcIoServer::Connect("127.0.0.1", port, 3000, &clientTls, client);
            if (result != S_OK)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ASSERT_TRUE(client);
        uint32_t state = 0;
        EXPECT_EQ(client->GetActiveServer(&state, nullptr, nullptr), S_OK);
    }
}

#ifdef KOVA_ACTIVATIONPROBE_PATH
TEST_F(IoServerActivationTest, ADaemonTheEditorStartedEndsWhenTheEditorIsKilled)
{
    // A separate program plays the editor, because the test process itself cannot be killed to see
    // what becomes of the daemon.
    ChildProcess editor({KOVA_ACTIVATIONPROBE_PATH, KOVA_IOSERVERD_PATH, "--scenario", Path("ship.scenario")});
    ASSERT_EQ(editor.ReadLine(), "connected");
    std::string reason;
    // Shows that the daemon is up before the kill; otherwise the wait below would succeed without
    // proving anything.
    ASSERT_EQ(ProbeLocalListener(SocketPath(), reason), LocalListener::Own);
    editor.Kill();
    if (!StopsAnswering(SocketPath(), 30)) {
        ADD_FAILURE() << "the daemon outlived the editor that started it";
        // Not left running: the listener's process id as the kernel saw it.
        const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = TestSupport::AddressOf(SocketPath());
        ucred credentials{};
        socklen_t length = sizeof credentials;
        // The id must be above 0, since kill with 0 would signal the test's own process group.
        if (connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
            getsockopt(probe, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && credentials.pid > 0)
            kill(credentials.pid, SIGKILL);
        close(probe);
    }
}
#endif

TEST_F(IoServerActivationTest, TheNamesDatabaseHoldsEveryTaggedChannel)
{
    IoServerScenario scenario;
    IoServerScenarioError error;
    // Channel 5 has no tag, so it must be missing from the table compared at the end.
    ASSERT_TRUE(IoServerScenario::Read(std::string(Scenario) + "channel 5\n", scenario, error));
    std::string failure;
    ASSERT_TRUE(IoServerDaemon::WriteChannelNameDatabase(scenario, Path("names.db"), failure)) << failure;

    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(Path("names.db").c_str(), &database), SQLITE_OK);
    sqlite3_stmt* rows = nullptr;
    // The fixed order lets the rows be compared as one string.
    ASSERT_EQ(sqlite3_prepare_v2(database, "SELECT ChannelName, ChannelNr FROM ChannelName ORDER BY ChannelNr", -1,
                                 &rows, nullptr),
              SQLITE_OK);
    std::string table;
    // SQLite keeps the column text only until the next step, so each row is copied into the string
    // at once.
    while (sqlite3_step(rows) == SQLITE_ROW)
        table += std::string(reinterpret_cast<const char*>(sqlite3_column_text(rows, 0))) + "=" +
                 std::to_string(sqlite3_column_int64(rows, 1)) + ";";
    // Finalized before the close, because sqlite3_close refuses to close a database that still has
    // a prepared statement.
    sqlite3_finalize(rows);
    sqlite3_close(database);
    EXPECT_EQ(table, "ME1_RPM=101001;ME1_LOT=101002;");
}

} // namespace
