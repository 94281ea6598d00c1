#include "DrawingD2D/IoServer/Grpc/IoServerConnectionGate.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Drawing::Windows {

namespace {

constexpr char Preface[] = "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n";
constexpr size_t PrefaceSize = sizeof(Preface) - 1;
constexpr size_t FrameHeaderSize = 9;
constexpr uint8_t HeadersFrame = 0x1;
constexpr uint8_t SettingsFrame = 0x4;
constexpr uint8_t AcknowledgeFlag = 0x1;
// What one direction of a connection buffers before it stops reading from its source.
constexpr size_t BufferBytes = 64 * 1024;
// What a client may send after the calls it may open before acknowledging: a client of gRPC sends its first
// calls at once, a flood that does not acknowledge is closed.
constexpr size_t HeldBytes = 256 * 1024;
// How long a client whose connection gRPC has closed may take to read what was sent before.
constexpr auto EndingTime = std::chrono::seconds(2);

// One client's connection and gRPC's side of it, with the client's frames read up to its acknowledgement.
struct Relay {
    int client = -1;
    int server = -1;
    std::string toServer;
    std::string toClient;
    // The frames read: the preface, then frame by frame until the acknowledgement; then none.
    size_t prefaceLeft = PrefaceSize;
    bool passing = false;
    unsigned char header[FrameHeaderSize] = {};
    size_t headerRead = 0;
    size_t payloadLeft = 0;
    int calls = 0;
    bool holding = false;
    std::string held;
    bool serverEnded = false;
    std::chrono::steady_clock::time_point endedAt;

    // Reads what the client sent; false when the client is to be closed.
    bool FromClient(const char* data, size_t size, int maxCalls)
    {
        while (size > 0) {
            if (passing) {
                toServer.append(data, size);
                return true;
            }
            size_t take = 0;
            if (prefaceLeft > 0) {
                take = std::min(size, prefaceLeft);
                // Not HTTP/2: gRPC refuses it, the gate reads no further.
                if (std::memcmp(data, Preface + (PrefaceSize - prefaceLeft), take) != 0)
                    passing = true;
                toServer.append(data, take);
                prefaceLeft -= take;
            } else if (payloadLeft > 0) {
                take = std::min(size, payloadLeft);
                (holding ? held : toServer).append(data, take);
                payloadLeft -= take;
            } else {
                take = std::min(size, FrameHeaderSize - headerRead);
                std::memcpy(header + headerRead, data, take);
                headerRead += take;
                if (headerRead == FrameHeaderSize)
                    FrameHeader(maxCalls);
            }
            data += take;
            size -= take;
            if (held.size() > HeldBytes)
                return false;
        }
        return true;
    }

    void FrameHeader(int maxCalls)
    {
        headerRead = 0;
        payloadLeft = (size_t{header[0]} << 16) | (size_t{header[1]} << 8) | header[2];
        const std::string frame(reinterpret_cast<const char*>(header), FrameHeaderSize);
        if (header[3] == SettingsFrame && (header[4] & AcknowledgeFlag)) {
            // The acknowledgement goes ahead of the calls held back, so that gRPC's bound covers them.
            toServer += frame;
            toServer += held;
            held.clear();
            held.shrink_to_fit();
            holding = false;
            passing = true;
            return;
        }
        if (header[3] == HeadersFrame && !holding && ++calls > maxCalls)
            holding = true;
        (holding ? held : toServer) += frame;
    }
};

// Writes what is buffered; false when the socket failed.
bool Flush(int descriptor, std::string& buffer)
{
    while (!buffer.empty()) {
        const ssize_t n = send(descriptor, buffer.data(), buffer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        buffer.erase(0, static_cast<size_t>(n));
    }
    return true;
}

// Reads what there is into buffer, up to its bound; false at the end or on failure.
template <typename Take>
bool Fill(int descriptor, Take take)
{
    char chunk[16 * 1024];
    const ssize_t n = recv(descriptor, chunk, sizeof(chunk), MSG_DONTWAIT);
    if (n == 0)
        return false;
    if (n < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    return take(chunk, static_cast<size_t>(n));
}

} // namespace

struct IoServerConnectionGate::Impl {
    explicit Impl(int maxCalls) : maxCalls(maxCalls)
    {
        if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0)
            wake[0] = wake[1] = -1;
        thread = std::thread([this] { Run(); });
    }

    ~Impl()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        Wake();
        thread.join();
        for (Relay& relay : relays)
            Close(relay);
        for (Relay& relay : added)
            Close(relay);
        for (const int descriptor : wake)
            if (descriptor >= 0)
                close(descriptor);
    }

    void Wake() const
    {
        if (wake[1] >= 0) {
            const char c = 1;
            (void)!write(wake[1], &c, 1);
        }
    }

    static void Close(Relay& relay)
    {
        for (int* descriptor : {&relay.client, &relay.server}) {
            if (*descriptor >= 0)
                close(*descriptor);
            *descriptor = -1;
        }
    }

    void Run()
    {
        std::vector<pollfd> waits;
        while (true) {
            {
                const std::lock_guard<std::mutex> lock(mutex);
                if (stopping)
                    return;
                relays.splice(relays.end(), added);
            }
            waits.clear();
            waits.push_back({wake[0], POLLIN, 0});
            for (const Relay& relay : relays) {
                const short fromClient = relay.toServer.size() < BufferBytes ? POLLIN : 0;
                const short toClient = relay.toClient.empty() ? 0 : POLLOUT;
                const short fromServer = relay.toClient.size() < BufferBytes && !relay.serverEnded ? POLLIN : 0;
                const short toServer = relay.toServer.empty() ? 0 : POLLOUT;
                waits.push_back({relay.client, static_cast<short>(fromClient | toClient), 0});
                waits.push_back({relay.serverEnded ? -1 : relay.server, static_cast<short>(fromServer | toServer), 0});
            }
            const bool ending =
                std::any_of(relays.begin(), relays.end(), [](const Relay& relay) { return relay.serverEnded; });
            if (poll(waits.data(), waits.size(), ending ? 500 : -1) < 0 && errno != EINTR)
                return;
            if (waits[0].revents != 0) {
                char drain[64];
                while (read(wake[0], drain, sizeof(drain)) > 0) {
                }
            }
            size_t index = 1;
            for (auto relay = relays.begin(); relay != relays.end(); index += 2) {
                if (Serve(*relay, waits[index].revents, waits[index + 1].revents)) {
                    ++relay;
                } else {
                    Close(*relay);
                    relay = relays.erase(relay);
                }
            }
        }
    }

    // Moves what each side has for the other; false when the connection ends.
    bool Serve(Relay& relay, short clientEvents, short serverEvents)
    {
        if (clientEvents & (POLLIN | POLLHUP | POLLERR)) {
            const bool open = Fill(relay.client, [&](const char* data, size_t size) {
                if (relay.FromClient(data, size, maxCalls))
                    return true;
                Report("a client opened too many calls before acknowledging the settings: it was closed");
                return false;
            });
            if (!open)
                return false;
        }
        if (serverEvents & (POLLIN | POLLHUP | POLLERR)) {
            if (!Fill(relay.server, [&](const char* data, size_t size) {
                    relay.toClient.append(data, size);
                    return true;
                })) {
                relay.serverEnded = true;
                relay.endedAt = std::chrono::steady_clock::now();
            }
        }
        if (!Flush(relay.server, relay.toServer) || !Flush(relay.client, relay.toClient))
            return false;
        // gRPC closed the connection: it ends once the client has what was sent before, or has left it
        // unread for a while.
        return !relay.serverEnded ||
               (!relay.toClient.empty() && std::chrono::steady_clock::now() - relay.endedAt < EndingTime);
    }

    // Once per spell of closings, so that a flood does not flood the log.
    void Report(const char* text)
    {
        const auto now = std::chrono::steady_clock::now();
        if (now - reported < std::chrono::seconds(10))
            return;
        reported = now;
        std::fprintf(stderr, "kova-ioserverd: %s\n", text);
    }

    const int maxCalls;
    int wake[2] = {-1, -1};
    std::mutex mutex;
    bool stopping = false;
    // Taken by Add, moved to relays by the thread; relays belong to the thread.
    std::list<Relay> added;
    std::list<Relay> relays;
    std::chrono::steady_clock::time_point reported{};
    std::thread thread;
};

IoServerConnectionGate::IoServerConnectionGate(int maxCallsBeforeSettings)
    : _impl(std::make_unique<Impl>(maxCallsBeforeSettings))
{
}

IoServerConnectionGate::~IoServerConnectionGate() = default;

int IoServerConnectionGate::Add(int client)
{
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair) != 0) {
        close(client);
        return -1;
    }
    const int flags = fcntl(client, F_GETFL);
    fcntl(client, F_SETFL, flags | O_NONBLOCK);
    Relay relay;
    relay.client = client;
    relay.server = pair[0];
    {
        const std::lock_guard<std::mutex> lock(_impl->mutex);
        _impl->added.push_back(std::move(relay));
    }
    _impl->Wake();
    return pair[1];
}

} // namespace Drawing::Windows
