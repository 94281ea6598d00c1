// The daemon under clients that hold what they take: calls whose answers are never read, connections that
// never speak, and what it leaves behind when it ends.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "DrawingD2D/IoServer/Grpc/GrpcIoServer.h"
#include "DrawingD2D/IoServer/Grpc/IoServerEndpoint.h"
#include "DrawingD2D/IoServer/Grpc/IoServerProtocol.h"
#include "IoServer.grpc.pb.h"
#include "support/ForeignListener.h"
#include "support/PrivateSocketFolder.h"
#include "support/Sanitized.h"
#include "support/TestCertificates.h"

extern char** environ;

using namespace Drawing::Windows;
using namespace IoServerResults;

// Named: these suites are built as one unit with the others.
namespace DaemonLoad {

using TestSupport::Sanitized;

using Clock = std::chrono::steady_clock;

// Waits up to a generous bound for the condition; whether it held.
bool Eventually(const std::function<bool()>& condition, int seconds = 300)
{
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// The threads gRPC's pools may add under load: a few per processor, whatever the number of calls or peers.
long ThreadPoolGrowth() { return 8 + 3 * static_cast<long>(std::thread::hardware_concurrency()); }

// The daemon, started through a shell that sets its limits first; its standard error goes to a file.
class Daemon {
public:
    Daemon(const std::string& limits, const std::vector<std::string>& arguments, const std::string& errors,
           const std::vector<std::string>& environment = {})
    {
        int output[2];
        if (pipe2(output, O_CLOEXEC) != 0)
            return;
        std::string script = limits + " exec \"$0\" \"$@\" 2>'" + errors + "'";
        std::vector<std::string> command{"sh", "-c", script, KOVA_IOSERVERD_PATH};
        command.insert(command.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : command)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::vector<std::string> variables = environment;
        for (char** variable = environ; *variable; ++variable)
            variables.push_back(*variable);
        std::vector<char*> envp;
        for (std::string& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        if (posix_spawnp(&_pid, "sh", &actions, nullptr, argv.data(), envp.data()) != 0)
            _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(output[1]);
        std::string line;
        char c = 0;
        pollfd wait{output[0], POLLIN, 0};
        while (poll(&wait, 1, 60000) == 1 && read(output[0], &c, 1) == 1 && c != '\n')
            line.push_back(c);
        close(output[0]);
        const std::string prefix = "kova-ioserverd listening on ";
        if (line.rfind(prefix, 0) == 0)
            _target = line.substr(prefix.size());
    }
    ~Daemon() { Stop(SIGKILL); }

    const std::string& Target() const { return _target; }
    uint16_t Port() const { return static_cast<uint16_t>(std::stoi(_target.substr(_target.rfind(':') + 1))); }
    pid_t Pid() const { return _pid; }
    bool Alive() const
    {
        int status = 0;
        return _pid > 0 && waitpid(_pid, &status, WNOHANG) == 0;
    }

    // A number from /proc/PID/status ("VmRSS" in kB, "Threads").
    long Status(const std::string& field) const
    {
        std::ifstream status("/proc/" + std::to_string(_pid) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind(field + ":", 0) == 0)
                return std::stol(line.substr(field.size() + 1));
        return -1;
    }

    // The exit status after the signal.
    int Stop(int signal)
    {
        int status = -1;
        if (_pid > 0) {
            kill(_pid, signal);
            waitpid(_pid, &status, 0);
            _pid = -1;
        }
        return status;
    }

private:
    pid_t _pid = -1;
    std::string _target;
};

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int ConnectUnix(const std::string& path)
{
    const int connection = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = TestSupport::AddressOf(path);
    if (connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        close(connection);
        return -1;
    }
    return connection;
}

// A TCP connection to the port on 127.0.0.1, from the given loopback address.
int ConnectTcp(const char* from, uint16_t port)
{
    const int connection = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(connection, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0 ||
        connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        close(connection);
        return -1;
    }
    return connection;
}

// Whether the daemon hung up on the connection (it reads the end, or the connection was reset).
bool HungUp(int connection)
{
    pollfd wait{connection, POLLIN, 0};
    if (poll(&wait, 1, 0) != 1)
        return false;
    char buffer[4096];
    const ssize_t n = recv(connection, buffer, sizeof(buffer), MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN);
}

bool SendAll(int connection, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

std::string Frame(uint8_t type, uint8_t flags, uint32_t stream, const std::string& payload)
{
    const uint32_t length = static_cast<uint32_t>(payload.size());
    std::string frame{char(length >> 16), char(length >> 8), char(length), char(type), char(flags),
                      char((stream >> 24) & 0x7f), char(stream >> 16), char(stream >> 8), char(stream)};
    return frame + payload;
}

// How a raw HTTP/2 client treats the daemon's settings and answers.
enum class Peer {
    Acknowledges,      // acknowledges the settings, with a receive window of 0
    NeverAcknowledges, // sends its calls at once and never reads the daemon's settings, window 0
    LeavesUnread,      // acknowledges with the windows open, then never reads the answers
};

// An HTTP/2 client that speaks first, as a gRPC client does; it then never reads.
int SpeakHttp2(int connection, Peer peer = Peer::Acknowledges)
{
    if (connection < 0)
        return -1;
    const std::string closed("\x00\x04\x00\x00\x00\x00", 6);     // the initial window: 0
    const std::string open("\x00\x04\x7f\xff\xff\xff", 6);       // the largest initial window
    const std::string growConnection("\x40\x00\x00\x00", 4);
    std::string hello = std::string("PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n") +
                        Frame(4, 0, 0, peer == Peer::LeavesUnread ? open : closed);
    if (peer == Peer::LeavesUnread)
        hello += Frame(8, 0, 0, growConnection);
    if (!SendAll(connection, hello) || peer == Peer::NeverAcknowledges)
        return connection;
    // The daemon's settings come first.
    unsigned char header[9];
    size_t got = 0;
    pollfd wait{connection, POLLIN, 0};
    while (got < sizeof(header) && poll(&wait, 1, 30000) == 1) {
        const ssize_t n = read(connection, header + got, sizeof(header) - got);
        if (n <= 0)
            return connection;
        got += static_cast<size_t>(n);
    }
    SendAll(connection, Frame(4, 1, 0, {}));
    return connection;
}

// Opens calls of the method whose answers it never reads.
void OpenCalls(int connection, int calls, const std::string& method, const google::protobuf::Message& request)
{
    const std::string body = request.SerializeAsString();
    const uint32_t size = static_cast<uint32_t>(body.size());
    const std::string message = std::string{'\0', char(size >> 24), char(size >> 16), char(size >> 8), char(size)} + body;
    const std::string path = "/kova.ioserver.IoServer/" + method;
    std::string headers = "\x83\x86";
    headers += '\x04';
    headers += char(path.size());
    headers += path;
    headers += "\x01\x09localhost";
    headers += std::string("\x00\x0c", 2) + "content-type" + "\x10" + "application/grpc";
    headers += std::string("\x00\x02", 2) + "te" + "\x08" + "trailers";
    std::string burst;
    for (int i = 0; i < calls; ++i) {
        const uint32_t stream = 1 + 2 * static_cast<uint32_t>(i);
        burst += Frame(1, 0x4, stream, headers);
        // Within the largest frame a peer must take.
        for (size_t at = 0; at < message.size(); at += 16384) {
            const bool last = at + 16384 >= message.size();
            burst += Frame(0, last ? 0x1 : 0x0, stream, message.substr(at, 16384));
        }
        if (burst.size() > (1 << 20) || i + 1 == calls) {
            if (!SendAll(connection, burst))
                return;
            burst.clear();
        }
    }
}

// Opens calls of GetChannelUpdateRecordBatches (64 batches of 32 channels each) whose answers it never reads.
void OpenUnreadCalls(int connection, int calls)
{
    kova::ioserver::Calls request;
    for (int batch = 0; batch < 64; ++batch) {
        kova::ioserver::Call* call = request.add_calls();
        call->set_present(IoServerProtocol::Given(0) | IoServerProtocol::Given(1) | IoServerProtocol::Given(2));
        call->add_numbers(32);
        std::string channels(32 * 4, '\0');
        for (uint32_t i = 0; i < 32; ++i) {
            const uint32_t channel = 101001 + i;
            std::memcpy(&channels[i * 4], &channel, 4);
        }
        call->set_data(channels);
    }
    OpenCalls(connection, calls, "GetChannelUpdateRecordBatches", request);
}

// Opens calls whose answers are large: the texts of 8192 channels each.
void OpenLargeCalls(int connection, int calls)
{
    kova::ioserver::Call request;
    request.set_present(IoServerProtocol::Given(0) | IoServerProtocol::Given(1));
    request.add_numbers(IoServerProtocol::MaxListCount);
    std::string channels(IoServerProtocol::MaxListCount * 4, '\0');
    for (uint32_t i = 0; i < IoServerProtocol::MaxListCount; ++i) {
        const uint32_t channel = 101001;
        std::memcpy(&channels[i * 4], &channel, 4);
    }
    request.set_data(channels);
    OpenCalls(connection, calls, "GetChannelRDTexts", request);
}

// Whether the daemon has closed the connection, read or not.
bool Closed(int connection)
{
    pollfd wait{connection, POLLRDHUP, 0};
    return poll(&wait, 1, 0) == 1 && (wait.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

// One call of a new client, within the deadline: its result.
int32_t CallOnce(const std::string& socketPath, uint32_t deadlineMilliseconds)
{
    std::shared_ptr<GrpcIoServer> client;
    const int32_t result = GrpcIoServer::ConnectLocal(socketPath, deadlineMilliseconds, client);
    if (result != S_OK)
        return result;
    uint32_t state = 0;
    return client->GetActiveServer(&state, nullptr, nullptr);
}

class DaemonLoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_dir.isValid());
        ASSERT_TRUE(_run.IsValid());
        std::ofstream(Path("ship.scenario")) << "channel 101001 tag=ME1_RPM value=85.5\n";
    }
    std::string Path(const std::string& name) const { return _dir.path().toStdString() + "/" + name; }

    // Where the daemon serves: the local socket in the private folder, or a TLS port on loopback.
    struct Listener {
        const char* name;
        std::vector<std::string> arguments;
        bool tls;
    };
    std::vector<Listener> Listeners() const
    {
        return {
            {"the local socket", {"--socket", _run.Path("kova-ioserverd")}, false},
            {"the TLS port",
             {"--listen", "127.0.0.1", "--port", "0", "--tls-cert", _certificates.Path("server.pem"), "--tls-key",
              _certificates.Path("server.key"), "--client-ca", _certificates.Path("ca.pem")},
             true},
        };
    }

    // One call of a new client with a valid certificate where the daemon serves, within the deadline.
    int32_t CallThrough(const Listener& listener, uint16_t port, uint32_t deadline) const
    {
        const IoServerClientTls tls{_certificates.Text("client.pem"), _certificates.Text("client.key"),
                                    _certificates.Text("ca.pem")};
        std::shared_ptr<GrpcIoServer> client;
        const int32_t result = listener.tls ? GrpcIoServer::Connect("127.0.0.1", port, deadline, &tls, client)
                                            : GrpcIoServer::ConnectLocal(_run.Path("kova-ioserverd"), deadline, client);
        uint32_t state = 0;
        return result != S_OK ? result : client->GetActiveServer(&state, nullptr, nullptr);
    }

    QTemporaryDir _dir;
    TestSupport::PrivateSocketFolder _run;
    TestSupport::TestCertificates _certificates;
};

TEST_F(DaemonLoadTest, ClientsThatNeverReadTheirAnswersAreBoundedAndTheDaemonAnswersAgainWhenTheyAreGone)
{
    // Below what the process can get: without a sanitizer (which needs the address space for itself), a
    // limit of 1.5 GB.
    const std::string limits = Sanitized ? "" : "ulimit -v 1572864 &&";
    const std::string socket = _run.Path("kova-ioserverd");
    struct Flood {
        const char* name;
        Peer peer;
        int connections;
        int callsPerConnection;
    };
    const Flood floods[] = {
        {"one connection with 3000 calls", Peer::Acknowledges, 1, 3000},
        {"one connection with 3000 calls that never acknowledges the settings", Peer::NeverAcknowledges, 1, 3000},
        {"ten connections with 3000 calls each that never acknowledge the settings", Peer::NeverAcknowledges, 10,
         3000},
        {"many connections, each with all the calls it may carry", Peer::Acknowledges, Sanitized ? 8 : 100, 16},
    };
    for (const Flood& flood : floods) {
        SCOPED_TRACE(flood.name);
        Daemon daemon(limits, {"--scenario", Path("ship.scenario"), "--socket", socket}, Path("err.txt"));
        ASSERT_EQ(daemon.Target(), "unix:" + socket) << ReadAll(Path("err.txt"));
        ASSERT_EQ(CallOnce(socket, 30000), S_OK);
        const long startMemory = daemon.Status("VmRSS");
        const long startThreads = daemon.Status("Threads");

        std::vector<int> connections;
        for (int i = 0; i < flood.connections; ++i) {
            const int connection = SpeakHttp2(ConnectUnix(socket), flood.peer);
            if (connection < 0)
                break;
            connections.push_back(connection);
            OpenUnreadCalls(connection, flood.callsPerConnection);
        }
        EXPECT_FALSE(connections.empty());
        // Meanwhile calls are answered within seconds, or refused at once (RESOURCE_EXHAUSTED): none waits
        // for the flood to end, and the daemon stays up.
        const int32_t during = CallOnce(socket, 10000);
        EXPECT_TRUE(during == S_OK || during == RPC_S_CALL_FAILED) << std::hex << during;
        EXPECT_LT(daemon.Status("Threads"), 600);
        if (flood.connections <= 10) {
            EXPECT_EQ(during, S_OK) << std::hex << during;
        }
        EXPECT_TRUE(daemon.Alive()) << ReadAll(Path("err.txt"));

        for (const int connection : connections)
            close(connection);
        EXPECT_TRUE(Eventually([&] { return CallOnce(socket, 5000) == S_OK; }));
        // The threads and memory of the flood are given back: gRPC's pools, sized by the processors, may have
        // grown, but no thread is left for a call or a peer.
        EXPECT_TRUE(Eventually([&] { return daemon.Status("Threads") <= startThreads + ThreadPoolGrowth(); }))
            << daemon.Status("Threads") << " threads, " << startThreads << " at the start";
        // A sanitizer keeps what was freed for its own checks: the memory is measured without one.
        if (!Sanitized) {
            EXPECT_TRUE(Eventually([&] { return daemon.Status("VmRSS") <= startMemory + 128 * 1024; }))
                << daemon.Status("VmRSS") << " kB, " << startMemory << " kB at the start";
        }
        EXPECT_EQ(CallOnce(socket, 30000), S_OK);
    }
}

TEST_F(DaemonLoadTest, AClientThatNeverReadsItsAnswersIsClosedAfterTheIdleTime)
{
    // The answers fill every buffer up to the client, and the daemon's pings wait behind them.
    const std::string socket = _run.Path("kova-ioserverd");
    Daemon daemon("", {"--scenario", Path("ship.scenario"), "--socket", socket, "--idle-seconds", "3"},
                  Path("err.txt"));
    ASSERT_EQ(daemon.Target(), "unix:" + socket) << ReadAll(Path("err.txt"));
    const long startThreads = daemon.Status("Threads");
    const int connection = SpeakHttp2(ConnectUnix(socket), Peer::LeavesUnread);
    ASSERT_GE(connection, 0);
    OpenLargeCalls(connection, IoServerEndpoint::MaxCallsPerConnection);
    EXPECT_EQ(CallOnce(socket, 5000), S_OK);
    EXPECT_TRUE(Eventually([&] { return Closed(connection); }, 60));
    close(connection);
    EXPECT_TRUE(daemon.Alive()) << ReadAll(Path("err.txt"));
    EXPECT_TRUE(Eventually([&] { return daemon.Status("Threads") <= startThreads + ThreadPoolGrowth(); }));
    EXPECT_EQ(CallOnce(socket, 5000), S_OK);
}

TEST_F(DaemonLoadTest, SilentPeersThatReconnectAtOnceCannotKeepAClientOut)
{
    ASSERT_TRUE(_certificates.IsValid());
    const std::string socket = _run.Path("kova-ioserverd");
    for (const Listener& listener : Listeners()) {
        SCOPED_TRACE(listener.name);
        std::vector<std::string> arguments = listener.arguments;
        arguments.insert(arguments.end(), {"--handshake-seconds", "2"});
        Daemon daemon("ulimit -n 200 &&", arguments, Path("err.txt"));
        ASSERT_FALSE(daemon.Target().empty()) << ReadAll(Path("err.txt"));
        // As many silent connections as the daemon has descriptors, over TCP from four other addresses; each
        // is opened again as soon as the daemon closes it.
        const char* const addresses[] = {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"};
        const uint16_t port = listener.tls ? daemon.Port() : 0;
        const auto open = [&](size_t i) {
            return listener.tls ? ConnectTcp(addresses[i % 4], port) : ConnectUnix(socket);
        };
        // The flood is another process, as a peer on the local socket would be.
        auto* reopened = static_cast<std::atomic<int>*>(
            mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
        ASSERT_NE(reopened, MAP_FAILED);
        new (reopened) std::atomic<int>(0);
        std::vector<pollfd> silent(200, pollfd{-1, POLLRDHUP, 0});
        const pid_t flood = fork();
        if (flood == 0) {
            // Only system calls from here on.
            while (true) {
                poll(silent.data(), silent.size(), 5);
                for (size_t i = 0; i < silent.size(); ++i) {
                    if (silent[i].fd >= 0 && !(silent[i].revents & (POLLRDHUP | POLLHUP | POLLERR)))
                        continue;
                    if (silent[i].fd >= 0)
                        close(silent[i].fd);
                    silent[i].fd = open(i);
                    silent[i].revents = 0;
                    reopened->fetch_add(1);
                }
            }
        }
        ASSERT_GT(flood, 0);
        // The flood runs: the daemon has closed some of its connections.
        EXPECT_TRUE(Eventually([&] { return reopened->load() > 400; }, 60));
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int32_t result = CallThrough(listener, port, 5000);
            EXPECT_EQ(result, S_OK) << "attempt " << attempt << ": " << std::hex << result;
        }
        kill(flood, SIGKILL);
        waitpid(flood, nullptr, 0);
        munmap(reopened, sizeof(std::atomic<int>));
        EXPECT_TRUE(daemon.Alive()) << ReadAll(Path("err.txt"));
    }
}

TEST_F(DaemonLoadTest, SilentConnectionsAreClosedAtTheHandshakeDeadlineAndOnePeerCannotFillThePort)
{
    ASSERT_TRUE(_certificates.IsValid());
    const std::string socket = _run.Path("kova-ioserverd");
    for (const Listener& listener : Listeners()) {
        SCOPED_TRACE(listener.name);
        std::vector<std::string> arguments = listener.arguments;
        arguments.insert(arguments.end(), {"--handshake-seconds", "2", "--idle-seconds", "3"});
        // A few dozen descriptors, and more silent connections than that.
        Daemon daemon("ulimit -n 64 &&", arguments, Path("err.txt"));
        ASSERT_FALSE(daemon.Target().empty()) << ReadAll(Path("err.txt"));
        const uint16_t port = listener.tls ? daemon.Port() : 0;
        const auto call = [&](uint32_t deadline) { return CallThrough(listener, port, deadline); };
        std::vector<int> silent;
        for (int i = 0; i < 80; ++i) {
            // Over TCP all from one other address, as one host would.
            const int connection = listener.tls ? ConnectTcp("127.0.0.2", daemon.Port()) : ConnectUnix(socket);
            if (connection < 0)
                break;
            silent.push_back(connection);
        }
        EXPECT_GT(silent.size(), 48u);
        // Over TCP the client of another address is served while one host holds its whole share.
        if (listener.tls) {
            EXPECT_EQ(call(30000), S_OK);
        }
        // Every silent one is hung up on at the deadline (or at once, beyond the room).
        std::vector<bool> closed(silent.size(), false);
        EXPECT_TRUE(Eventually([&] {
            bool all = true;
            for (size_t i = 0; i < silent.size(); ++i) {
                closed[i] = closed[i] || HungUp(silent[i]);
                all = all && closed[i];
            }
            return all;
        }));
        for (const int connection : silent)
            close(connection);
        EXPECT_TRUE(Eventually([&] { return call(5000) == S_OK; }));
        if (!listener.tls) {
            // A connection that spoke but makes no call is dropped once idle.
            const int idle = SpeakHttp2(ConnectUnix(socket));
            ASSERT_GE(idle, 0);
            EXPECT_TRUE(Eventually([&] { return HungUp(idle); }));
            close(idle);
        }
    }
}

TEST_F(DaemonLoadTest, TheSoftDescriptorLimitIsRaisedToTheHardOne)
{
    const std::string socket = _run.Path("kova-ioserverd");
    Daemon daemon("ulimit -S -n 64 &&", {"--socket", socket}, Path("err.txt"));
    ASSERT_EQ(daemon.Target(), "unix:" + socket) << ReadAll(Path("err.txt"));
    std::ifstream limits("/proc/" + std::to_string(daemon.Pid()) + "/limits");
    std::string line;
    bool found = false;
    while (std::getline(limits, line)) {
        if (line.rfind("Max open files", 0) != 0)
            continue;
        found = true;
        std::istringstream fields(line.substr(std::strlen("Max open files")));
        std::string soft;
        std::string hard;
        fields >> soft >> hard;
        EXPECT_EQ(soft, hard);
        EXPECT_NE(soft, "64");
    }
    EXPECT_TRUE(found);
}

TEST_F(DaemonLoadTest, TheDaemonRemovesWhatItMadeAndSaysWhyItRefusedTheDefault)
{
    const std::string temporary = _run.Path("tmp");
    ASSERT_EQ(mkdir(temporary.c_str(), 0700), 0);
    // The folder of the default socket is there, but others may enter it.
    const std::string squatted = temporary + "/kova-" + std::to_string(geteuid());
    ASSERT_EQ(mkdir(squatted.c_str(), 0755), 0);
    ASSERT_EQ(chmod(squatted.c_str(), 0755), 0);
    const std::string runtime = _run.Path("runtime-open");
    ASSERT_EQ(mkdir(runtime.c_str(), 0755), 0);
    ASSERT_EQ(chmod(runtime.c_str(), 0755), 0);
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const char* reason; // in the log, when the default was refused
    };
    const Case cases[] = {
        {"a socket given", {"--socket", _run.Path("kova-ioserverd")}, nullptr},
        {"the default refused", {}, "is open to other users"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Daemon daemon("", c.arguments, Path("err.txt"), {"TMPDIR=" + temporary, "XDG_RUNTIME_DIR=" + runtime});
        ASSERT_EQ(daemon.Target().rfind("unix:", 0), 0u) << ReadAll(Path("err.txt"));
        const std::string socket = daemon.Target().substr(5);
        const std::string folder = socket.substr(0, socket.rfind('/'));
        struct stat info {};
        EXPECT_EQ(lstat((socket + ".lock").c_str(), &info), 0);
        if (c.reason) {
            EXPECT_EQ(folder.rfind(temporary + "/kova-ioserverd-", 0), 0u) << folder;
            const std::string log = ReadAll(Path("err.txt"));
            EXPECT_NE(log.find(squatted), std::string::npos) << log;
            EXPECT_NE(log.find(c.reason), std::string::npos) << log;
            EXPECT_NE(log.find("listening in " + folder + " instead"), std::string::npos) << log;
        }
        const int status = daemon.Stop(SIGTERM);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_NE(lstat(socket.c_str(), &info), 0);
        EXPECT_NE(lstat((socket + ".lock").c_str(), &info), 0);
        if (c.reason) {
            EXPECT_NE(lstat(folder.c_str(), &info), 0) << "the private folder is left";
        }
    }
}

} // namespace DaemonLoad
