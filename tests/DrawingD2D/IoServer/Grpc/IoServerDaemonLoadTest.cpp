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

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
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

// A client's side of mutual TLS, with a certificate and key in PEM and the authority it trusts.
std::shared_ptr<SSL_CTX> ClientTls(const std::string& certificate, const std::string& key,
                                   const std::string& authority)
{
    std::shared_ptr<SSL_CTX> context(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
    const auto read = [](const std::string& text, auto reader) {
        BIO* bio = BIO_new_mem_buf(text.data(), static_cast<int>(text.size()));
        auto* item = reader(bio, nullptr, nullptr, nullptr);
        BIO_free(bio);
        return item;
    };
    X509* own = read(certificate, PEM_read_bio_X509);
    EVP_PKEY* ownKey = read(key, PEM_read_bio_PrivateKey);
    X509* trusted = read(authority, PEM_read_bio_X509);
    if (own && ownKey) {
        SSL_CTX_use_certificate(context.get(), own);
        SSL_CTX_use_PrivateKey(context.get(), ownKey);
    }
    if (trusted)
        X509_STORE_add_cert(SSL_CTX_get_cert_store(context.get()), trusted);
    X509_free(own);
    EVP_PKEY_free(ownKey);
    X509_free(trusted);
    SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);
    static const unsigned char http2[] = {2, 'h', '2'};
    SSL_CTX_set_alpn_protos(context.get(), http2, sizeof(http2));
    ERR_clear_error();
    return context;
}

// A raw client's connection, plain or over TLS, that it encrypts itself, so that it can send what no gRPC
// client would. The socket is written with send, so that a daemon that hangs up raises no SIGPIPE here.
class Wire {
public:
    Wire() = default;
    // Takes the connection; over TLS (context not null) it does the handshake, and is closed when that fails.
    Wire(int connection, const std::shared_ptr<SSL_CTX>& context) : _connection(connection)
    {
        if (connection < 0 || !context)
            return;
        _tls.reset(SSL_new(context.get()));
        SSL_set_bio(_tls.get(), BIO_new(BIO_s_mem()), BIO_new(BIO_s_mem()));
        SSL_set_connect_state(_tls.get());
        while (true) {
            const int done = SSL_do_handshake(_tls.get());
            if (!Flush())
                break;
            if (done == 1)
                return;
            if (SSL_get_error(_tls.get(), done) != SSL_ERROR_WANT_READ || !Take(30000))
                break;
        }
        ERR_clear_error();
        close(_connection);
        _connection = -1;
    }
    Wire(Wire&& other) noexcept : _connection(std::exchange(other._connection, -1)), _tls(std::move(other._tls)) {}
    Wire& operator=(Wire&& other) noexcept
    {
        std::swap(_connection, other._connection);
        std::swap(_tls, other._tls);
        return *this;
    }
    ~Wire()
    {
        if (_connection >= 0)
            close(_connection);
    }

    bool IsOpen() const { return _connection >= 0; }
    int Descriptor() const { return _connection; }

    bool Send(const std::string& bytes)
    {
        if (!_tls)
            return SendAll(_connection, bytes);
        for (size_t at = 0; at < bytes.size(); at += 16384) {
            const int size = static_cast<int>(std::min<size_t>(16384, bytes.size() - at));
            if (SSL_write(_tls.get(), bytes.data() + at, size) != size || !Flush())
                return false;
        }
        return true;
    }

    // Reads up to size bytes within the time; 0 at the end or after the time.
    size_t Read(unsigned char* into, size_t size, int milliseconds)
    {
        if (!_tls) {
            pollfd wait{_connection, POLLIN, 0};
            const ssize_t n = poll(&wait, 1, milliseconds) == 1 ? read(_connection, into, size) : 0;
            return n > 0 ? static_cast<size_t>(n) : 0;
        }
        while (true) {
            const int n = SSL_read(_tls.get(), into, static_cast<int>(size));
            if (n > 0)
                return static_cast<size_t>(n);
            if (SSL_get_error(_tls.get(), n) != SSL_ERROR_WANT_READ || !Take(milliseconds))
                return 0;
        }
    }

private:
    // Sends what the session wrote.
    bool Flush()
    {
        char chunk[16384];
        int n = 0;
        while ((n = BIO_read(SSL_get_wbio(_tls.get()), chunk, sizeof(chunk))) > 0)
            if (!SendAll(_connection, std::string(chunk, static_cast<size_t>(n))))
                return false;
        return true;
    }
    // Gives the session what arrives within the time.
    bool Take(int milliseconds)
    {
        char chunk[16384];
        pollfd wait{_connection, POLLIN, 0};
        const ssize_t n = poll(&wait, 1, milliseconds) == 1 ? recv(_connection, chunk, sizeof(chunk), 0) : 0;
        return n > 0 && BIO_write(SSL_get_rbio(_tls.get()), chunk, static_cast<int>(n)) == n;
    }

    int _connection = -1;
    std::unique_ptr<SSL, decltype(&SSL_free)> _tls{nullptr, SSL_free};
};

// The first bytes of a TLS client, made once: a peer that sends them and then stalls leaves the daemon
// half-way through its handshake.
std::string ClientHello()
{
    const std::shared_ptr<SSL_CTX> context = ClientTls("", "", "");
    SSL* session = SSL_new(context.get());
    SSL_set_bio(session, BIO_new(BIO_s_mem()), BIO_new(BIO_s_mem()));
    SSL_set_connect_state(session);
    SSL_do_handshake(session);
    std::string hello;
    char chunk[4096];
    int n = 0;
    while ((n = BIO_read(SSL_get_wbio(session), chunk, sizeof(chunk))) > 0)
        hello.append(chunk, static_cast<size_t>(n));
    SSL_free(session);
    ERR_clear_error();
    return hello;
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

// An HTTP/2 client that speaks first, as a gRPC client does; it then never reads. Whether it could.
bool SpeakHttp2(Wire& connection, Peer peer = Peer::Acknowledges)
{
    if (!connection.IsOpen())
        return false;
    const std::string closed("\x00\x04\x00\x00\x00\x00", 6);     // the initial window: 0
    const std::string open("\x00\x04\x7f\xff\xff\xff", 6);       // the largest initial window
    const std::string growConnection("\x40\x00\x00\x00", 4);
    std::string hello = std::string("PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n") +
                        Frame(4, 0, 0, peer == Peer::LeavesUnread ? open : closed);
    if (peer == Peer::LeavesUnread)
        hello += Frame(8, 0, 0, growConnection);
    if (!connection.Send(hello))
        return false;
    if (peer == Peer::NeverAcknowledges)
        return true;
    // The daemon's settings come first.
    unsigned char header[9];
    size_t got = 0;
    while (got < sizeof(header)) {
        const size_t n = connection.Read(header + got, sizeof(header) - got, 30000);
        if (n == 0)
            return true;
        got += n;
    }
    connection.Send(Frame(4, 1, 0, {}));
    return true;
}

// Opens calls of the method whose answers it never reads.
void OpenCalls(Wire& connection, int calls, const std::string& method, const google::protobuf::Message& request)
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
            if (!connection.Send(burst))
                return;
            burst.clear();
        }
    }
}

// Opens calls of GetChannelUpdateRecordBatches (64 batches of 32 channels each) whose answers it never reads.
void OpenUnreadCalls(Wire& connection, int calls)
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
void OpenLargeCalls(Wire& connection, int calls)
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

// Peers that hold a connection without finishing it: they send nothing, or only the first bytes of a TLS
// handshake (its ClientHello).
struct Holder {
    const char* name;
    std::string first;
};
std::vector<Holder> Holders() { return {{"silent", ""}, {"stalling after its ClientHello", ClientHello()}}; }

// A holder from a number of hosts (over TCP; the local socket's peers are processes): each from a few, and
// the stalled handshakes also from so many that their few each fill the room, so that a handshake of the host
// with the most under way makes room for a new connection.
struct Spread {
    Holder holder;
    size_t hosts;
};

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

    // Each listener with each holder from few hosts, and over TCP the stalled handshakes also from many.
    std::vector<std::pair<Listener, Spread>> Spreads(size_t few, size_t many) const
    {
        const std::vector<Holder> holders = Holders();
        std::vector<std::pair<Listener, Spread>> spreads;
        for (const Listener& listener : Listeners()) {
            spreads.push_back({listener, {holders[0], few}});
            spreads.push_back({listener, {holders[1], few}});
            if (listener.tls)
                spreads.push_back({listener, {holders[1], many}});
        }
        return spreads;
    }
    static std::string Name(const Listener& listener, const Spread& spread)
    {
        return std::string(listener.name) + ", " + spread.holder.name + ", from " + std::to_string(spread.hosts) +
               " hosts";
    }

    // A raw client's connection where the daemon serves, over TLS with a valid certificate.
    Wire Open(const Listener& listener, uint16_t port) const
    {
        if (!listener.tls)
            return Wire(ConnectUnix(_run.Path("kova-ioserverd")), nullptr);
        return Wire(ConnectTcp("127.0.0.1", port), ClientTls(_certificates.Text("client.pem"),
                                                             _certificates.Text("client.key"),
                                                             _certificates.Text("ca.pem")));
    }

    QTemporaryDir _dir;
    TestSupport::PrivateSocketFolder _run;
    TestSupport::TestCertificates _certificates;
};

TEST_F(DaemonLoadTest, ClientsThatNeverReadTheirAnswersAreBoundedAndTheDaemonAnswersAgainWhenTheyAreGone)
{
    ASSERT_TRUE(_certificates.IsValid());
    // Below what the process can get: without a sanitizer (which needs the address space for itself), a
    // limit of 1.5 GB.
    const std::string limits = Sanitized ? "" : "ulimit -v 1572864 &&";
    struct Flood {
        const char* name;
        Peer peer;
        int connections;
        int callsPerConnection;
        // What the daemon may hold meanwhile beyond its start, in kB (0: bounded by the quota only): a few
        // connections' calls, with the calls beyond the bound not taken in.
        long heldDuring;
    };
    const Flood floods[] = {
        {"one connection with 3000 calls", Peer::Acknowledges, 1, 3000, 64 * 1024},
        {"one connection with 3000 calls that never acknowledges the settings", Peer::NeverAcknowledges, 1, 3000,
         64 * 1024},
        {"ten connections with 3000 calls each that never acknowledge the settings", Peer::NeverAcknowledges, 10,
         3000, 64 * 1024},
        {"many connections, each with all the calls it may carry", Peer::Acknowledges, Sanitized ? 8 : 100, 16, 0},
    };
    // On the TLS port the clients hold valid certificates.
    for (const Listener& listener : Listeners()) {
        for (const Flood& flood : floods) {
            SCOPED_TRACE(std::string(listener.name) + ": " + flood.name);
            std::vector<std::string> arguments{"--scenario", Path("ship.scenario")};
            arguments.insert(arguments.end(), listener.arguments.begin(), listener.arguments.end());
            Daemon daemon(limits, arguments, Path("err.txt"));
            ASSERT_FALSE(daemon.Target().empty()) << ReadAll(Path("err.txt"));
            const uint16_t port = listener.tls ? daemon.Port() : 0;
            const auto call = [&](uint32_t deadline) { return CallThrough(listener, port, deadline); };
            ASSERT_EQ(call(30000), S_OK);
            const long startMemory = daemon.Status("VmRSS");
            const long startThreads = daemon.Status("Threads");

            std::vector<Wire> connections;
            for (int i = 0; i < flood.connections; ++i) {
                Wire connection = Open(listener, port);
                if (!SpeakHttp2(connection, flood.peer))
                    break;
                OpenUnreadCalls(connection, flood.callsPerConnection);
                connections.push_back(std::move(connection));
            }
            EXPECT_FALSE(connections.empty());
            // Meanwhile calls are answered within seconds, or refused at once (RESOURCE_EXHAUSTED): none waits
            // for the flood to end, and the daemon stays up.
            const int32_t during = call(10000);
            EXPECT_TRUE(during == S_OK || during == RPC_S_CALL_FAILED) << std::hex << during;
            EXPECT_LT(daemon.Status("Threads"), 600);
            if (!Sanitized && flood.heldDuring > 0) {
                EXPECT_LE(daemon.Status("VmRSS"), startMemory + flood.heldDuring)
                    << startMemory << " kB at the start";
            }
            if (flood.connections <= 10) {
                EXPECT_EQ(during, S_OK) << std::hex << during;
            }
            EXPECT_TRUE(daemon.Alive()) << ReadAll(Path("err.txt"));

            connections.clear();
            EXPECT_TRUE(Eventually([&] { return call(5000) == S_OK; }));
            // The threads and memory of the flood are given back: gRPC's pools, sized by the processors, may
            // have grown, but no thread is left for a call or a peer.
            EXPECT_TRUE(Eventually([&] { return daemon.Status("Threads") <= startThreads + ThreadPoolGrowth(); }))
                << daemon.Status("Threads") << " threads, " << startThreads << " at the start";
            // A sanitizer keeps what was freed for its own checks: the memory is measured without one.
            if (!Sanitized) {
                EXPECT_TRUE(Eventually([&] { return daemon.Status("VmRSS") <= startMemory + 128 * 1024; }))
                    << daemon.Status("VmRSS") << " kB, " << startMemory << " kB at the start";
            }
            EXPECT_EQ(call(30000), S_OK);
        }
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
    Wire connection(ConnectUnix(socket), nullptr);
    ASSERT_TRUE(SpeakHttp2(connection, Peer::LeavesUnread));
    OpenLargeCalls(connection, IoServerEndpoint::MaxCallsPerConnection);
    EXPECT_EQ(CallOnce(socket, 5000), S_OK);
    EXPECT_TRUE(Eventually([&] { return Closed(connection.Descriptor()); }, 60));
    connection = Wire();
    EXPECT_TRUE(daemon.Alive()) << ReadAll(Path("err.txt"));
    EXPECT_TRUE(Eventually([&] { return daemon.Status("Threads") <= startThreads + ThreadPoolGrowth(); }));
    EXPECT_EQ(CallOnce(socket, 5000), S_OK);
}

TEST_F(DaemonLoadTest, SilentPeersThatReconnectAtOnceCannotKeepAClientOut)
{
    ASSERT_TRUE(_certificates.IsValid());
    const std::string socket = _run.Path("kova-ioserverd");
    // Few: four other addresses, each holding a quarter of the room.
    for (const auto& [listener, spread] : Spreads(4, 64)) {
        SCOPED_TRACE(Name(listener, spread));
        const Holder& holder = spread.holder;
        std::vector<std::string> arguments = listener.arguments;
        arguments.insert(arguments.end(), {"--handshake-seconds", "2"});
        Daemon daemon("ulimit -n 200 &&", arguments, Path("err.txt"));
        ASSERT_FALSE(daemon.Target().empty()) << ReadAll(Path("err.txt"));
        // As many such connections as the daemon has descriptors, over TCP from other addresses than the
        // client's; each is opened again as soon as the daemon closes it.
        std::vector<std::string> hosts;
        for (size_t i = 0; i < spread.hosts; ++i)
            hosts.push_back("127.0.0." + std::to_string(2 + i));
        const uint16_t port = listener.tls ? daemon.Port() : 0;
        const auto open = [&](size_t i) {
            const int connection =
                listener.tls ? ConnectTcp(hosts[i % hosts.size()].c_str(), port) : ConnectUnix(socket);
            if (connection >= 0 && !holder.first.empty())
                send(connection, holder.first.data(), holder.first.size(), MSG_NOSIGNAL);
            return connection;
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
    // Few: one other host.
    for (const auto& [listener, spread] : Spreads(1, 20)) {
        SCOPED_TRACE(Name(listener, spread));
        const Holder& holder = spread.holder;
        std::vector<std::string> arguments = listener.arguments;
        arguments.insert(arguments.end(), {"--handshake-seconds", "2", "--idle-seconds", "3"});
        // A few dozen descriptors, and more silent connections than that.
        Daemon daemon("ulimit -n 64 &&", arguments, Path("err.txt"));
        ASSERT_FALSE(daemon.Target().empty()) << ReadAll(Path("err.txt"));
        const uint16_t port = listener.tls ? daemon.Port() : 0;
        const auto call = [&](uint32_t deadline) { return CallThrough(listener, port, deadline); };
        std::vector<int> silent;
        for (int i = 0; i < 80; ++i) {
            // Over TCP from other addresses than the client's.
            const std::string host = "127.0.0." + std::to_string(2 + i % spread.hosts);
            const int connection = listener.tls ? ConnectTcp(host.c_str(), daemon.Port()) : ConnectUnix(socket);
            if (connection < 0)
                break;
            if (!holder.first.empty())
                send(connection, holder.first.data(), holder.first.size(), MSG_NOSIGNAL);
            silent.push_back(connection);
        }
        EXPECT_GT(silent.size(), 48u);
        // Over TCP the client of another address is served while the hosts hold their whole share.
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
            Wire idle(ConnectUnix(socket), nullptr);
            ASSERT_TRUE(SpeakHttp2(idle));
            EXPECT_TRUE(Eventually([&] { return HungUp(idle.Descriptor()); }));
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
