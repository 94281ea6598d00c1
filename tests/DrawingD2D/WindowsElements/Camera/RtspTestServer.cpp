/*
 * Runs the RTSP test server as a child process and controls it through signals. The constructor
 * forks and executes the script with its output sent to a log file, then polls that file until the
 * line with the port appears. The port stays zero on any failure, which is how callers learn that
 * the server is not listening. The process id is the shared state: it is positive while there is a
 * child to signal and becomes -1 once the child is reaped, so later calls do nothing.
 */
#include "RtspTestServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QFile>

namespace TestSupport {

namespace {

// Generous: starting GStreamer the first time loads every plugin.
constexpr int StartWaitMs = 60000;
// Limits one Reap call; the destructor can wait this long twice, after SIGTERM and again after
// SIGKILL.
constexpr int StopWaitMs = 10000;
constexpr std::chrono::milliseconds PollInterval{20};
constexpr char ListeningLine[] = "listening on 127.0.0.1:";

// A file that cannot be opened reads as empty, so a log that does not exist yet simply has no
// content.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

RtspTestServer::RtspTestServer(const Options& options)
{
    if (!_dir.isValid())
        return;
    // Everything the child needs is made before the fork: after it only async-signal-safe calls are made.
    std::vector<std::string> arguments{KOVA_SYSTEM_PYTHON,
                                       KOVA_RTSP_TEST_SERVER,
                                       "--log",
                                       _dir.filePath(QStringLiteral("clients.log")).toStdString(),
                                       "--width",
                                       std::to_string(options.width),
                                       "--height",
                                       std::to_string(options.height)};
    if (!options.user.empty())
        arguments.insert(arguments.end(), {"--user", options.user, "--password", options.password});
    // These pointers refer to the strings in arguments, which must not change from here until
    // execv.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const std::string logPath = _dir.filePath(QStringLiteral("server.log")).toStdString();
    // Close-on-exec applies to these descriptors but not to the copies dup2 makes, so the server
    // inherits only its standard streams from them.
    const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (log < 0 || input < 0) {
        if (log >= 0)
            ::close(log);
        if (input >= 0)
            ::close(input);
        return;
    }
    const pid_t parent = ::getpid();
    _pid = ::fork();
    if (_pid == 0) {
        // The server ends with the thread that started it, even when the test process dies without
        // running destructors; a parent already gone before the request took effect ends it at once.
        if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent)
            ::_exit(127);
        if (::dup2(input, STDIN_FILENO) < 0 || ::dup2(log, STDOUT_FILENO) < 0 || ::dup2(log, STDERR_FILENO) < 0)
            ::_exit(127);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(log);
    ::close(input);
    if (_pid < 0)
        return;

    // On a timeout the port stays zero and the child is left for the destructor to end.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(StartWaitMs);
    while (std::chrono::steady_clock::now() < deadline) {
        const QByteArray output = ReadFile(QString::fromStdString(logPath));
        const qsizetype at = output.indexOf(ListeningLine);
        if (at >= 0) {
            const qsizetype end = output.indexOf('\n', at);
            // Waits for the end of the line, since a partly written log could show 85 where the
            // port is 8554.
            if (end >= 0) {
                // The array size counts the terminating null, hence the minus one: the text has 23
                // characters, so a match at 0 puts the port at 23.
                const qsizetype from = at + qsizetype(sizeof ListeningLine) - 1;
                _port = static_cast<uint16_t>(output.mid(from, end - from).trimmed().toUInt());
                return;
            }
        }
        int status = 0;
        if (::waitpid(_pid, &status, WNOHANG) == _pid) {
            // The child ended before listening and is now reaped, so its id must not be signalled
            // again.
            _pid = -1;
            return;
        }
        std::this_thread::sleep_for(PollInterval);
    }
}

RtspTestServer::~RtspTestServer()
{
    if (_pid <= 0)
        return;
    // A stopped process would leave SIGTERM pending until the wait ran out.
    Thaw();
    ::kill(_pid, SIGTERM);
    if (!Reap(StopWaitMs)) {
        ::kill(_pid, SIGKILL);
        Reap(StopWaitMs);
    }
}

bool RtspTestServer::Reap(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(_pid, &status, WNOHANG);
        // Zero from waitpid means still running and EINTR means try again; any other error means
        // there is no child left to wait for.
        if (ended == _pid || (ended < 0 && errno != EINTR)) {
            _pid = -1;
            return true;
        }
        // The process id is kept on a timeout, so the caller can send a stronger signal and reap
        // again.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(PollInterval);
    }
}

std::string RtspTestServer::Address(const std::string& path) const
{
    return "rtsp://127.0.0.1:" + std::to_string(_port) + path;
}

int RtspTestServer::GetClientCount() const
{
    // Counts line ends, so a line still being written is not included and a missing log gives 0.
    return static_cast<int>(ReadFile(_dir.filePath(QStringLiteral("clients.log"))).count('\n'));
}

std::string RtspTestServer::Output() const
{
    return ReadFile(_dir.filePath(QStringLiteral("server.log"))).toStdString();
}

void RtspTestServer::Kill()
{
    if (_pid <= 0)
        return;
    ::kill(_pid, SIGKILL);
    // A killed process ends even while stopped; the wait only guards against a hang.
    Reap(StopWaitMs);
}

void RtspTestServer::Freeze()
{
    if (_pid > 0)
        ::kill(_pid, SIGSTOP);
}

void RtspTestServer::Thaw()
{
    if (_pid > 0)
        ::kill(_pid, SIGCONT);
}

uint16_t RtspTestServer::ClosedPort()
{
    // Binding to port 0 lets the system pick a free port, which getsockname then reads back. The
    // socket never listens and is closed before the return; the result is 0 if either call fails.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    uint16_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

} // namespace TestSupport
