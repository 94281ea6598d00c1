#include "DrawingD2D/IoServer/Grpc/IoServerConnectionGate.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "DrawingD2D/IoServer/Grpc/IoServerEndpoint.h"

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

using Clock = std::chrono::steady_clock;

struct FreeTls {
    void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
    void operator()(SSL* session) const { SSL_free(session); }
    void operator()(X509* certificate) const { X509_free(certificate); }
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    void operator()(BIO* bio) const { BIO_free(bio); }
};
template <typename T>
using TlsPointer = std::unique_ptr<T, FreeTls>;

// The first error OpenSSL queued, as text; the queue is emptied.
std::string TlsErrorText()
{
    const unsigned long error = ERR_get_error();
    char text[256] = "no reason given";
    if (error != 0)
        ERR_error_string_n(error, text, sizeof(text));
    ERR_clear_error();
    return text;
}

// The certificates of a PEM text, in order.
std::vector<TlsPointer<X509>> ReadCertificates(const std::string& text)
{
    std::vector<TlsPointer<X509>> certificates;
    const TlsPointer<BIO> bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
    while (bio) {
        TlsPointer<X509> certificate(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
        if (!certificate)
            break;
        certificates.push_back(std::move(certificate));
    }
    // The end of the text is queued as an error.
    ERR_clear_error();
    return certificates;
}

// gRPC's clients ask for HTTP/2 by ALPN and refuse a server that does not answer it.
int SelectHttp2(SSL*, const unsigned char** out, unsigned char* outLength, const unsigned char* in,
                unsigned int inLength, void*)
{
    static const unsigned char offered[] = {2, 'h', '2'};
    unsigned char* selected = nullptr;
    if (SSL_select_next_proto(&selected, outLength, offered, sizeof(offered), in, inLength) !=
        OPENSSL_NPN_NEGOTIATED)
        return SSL_TLSEXT_ERR_NOACK;
    *out = selected;
    return SSL_TLSEXT_ERR_OK;
}

// The server's side of mutual TLS: its certificate (with the chain after it) and key, and only clients with a
// certificate of the client authority; null with the reason.
TlsPointer<SSL_CTX> MakeTlsContext(const IoServerTls& tls, std::string& error)
{
    TlsPointer<SSL_CTX> context(SSL_CTX_new(TLS_server_method()));
    const std::vector<TlsPointer<X509>> certificates = ReadCertificates(tls.certificate);
    const std::vector<TlsPointer<X509>> authorities = ReadCertificates(tls.clientAuthority);
    const TlsPointer<BIO> keyText(BIO_new_mem_buf(tls.key.data(), static_cast<int>(tls.key.size())));
    const TlsPointer<EVP_PKEY> key(keyText ? PEM_read_bio_PrivateKey(keyText.get(), nullptr, nullptr, nullptr)
                                           : nullptr);
    ERR_clear_error();
    if (!context)
        error = "cannot set up TLS: " + TlsErrorText();
    else if (certificates.empty())
        error = "the TLS certificate holds no PEM certificate";
    else if (!key)
        error = "the TLS key holds no PEM private key";
    else if (authorities.empty())
        error = "the client authority holds no PEM certificate";
    else if (SSL_CTX_use_certificate(context.get(), certificates.front().get()) != 1 ||
             SSL_CTX_use_PrivateKey(context.get(), key.get()) != 1 || SSL_CTX_check_private_key(context.get()) != 1)
        error = "the TLS key does not go with the certificate: " + TlsErrorText();
    if (!error.empty())
        return nullptr;
    for (size_t i = 1; i < certificates.size(); ++i)
        SSL_CTX_add1_chain_cert(context.get(), certificates[i].get());
    X509_STORE* store = SSL_CTX_get_cert_store(context.get());
    for (const TlsPointer<X509>& authority : authorities) {
        X509_STORE_add_cert(store, authority.get());
        SSL_CTX_add_client_CA(context.get(), authority.get());
    }
    ERR_clear_error();
    SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION);
    SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
    // Nothing a client could make the server do again and again after its handshake: no renegotiation, and
    // no sessions to resume.
    SSL_CTX_set_options(context.get(), SSL_OP_NO_RENEGOTIATION | SSL_OP_NO_TICKET);
    SSL_CTX_set_num_tickets(context.get(), 0);
    SSL_CTX_set_session_cache_mode(context.get(), SSL_SESS_CACHE_OFF);
    SSL_CTX_set_alpn_select_cb(context.get(), SelectHttp2, nullptr);
    return context;
}

// One client's connection and gRPC's side of it, with the client's frames read up to its acknowledgement.
struct Relay {
    int listener = -1;
    int client = -1;
    // gRPC's side; with TLS made once the handshake is done.
    int server = -1;
    std::string peer;
    Clock::time_point since;
    // With TLS: the session, over memory buffers, so that the sockets are read and written here; the
    // encrypted bytes for the client; whether decrypting stopped with more to read.
    TlsPointer<SSL> tls;
    bool handshaking = false;
    std::string encrypted;
    bool decryptingHeld = false;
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
    Impl(int maxCalls, HandOver handOver, TlsPointer<SSL_CTX> tls, int handshakeMilliseconds)
        : maxCalls(maxCalls), handOver(std::move(handOver)), tls(std::move(tls)),
          handshakeTime(std::chrono::milliseconds(std::max(1, handshakeMilliseconds)))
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
        evicted.notify_all();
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

    void Close(Relay& relay)
    {
        EndHandshake(relay);
        relay.tls.reset();
        for (int* descriptor : {&relay.client, &relay.server}) {
            if (*descriptor >= 0)
                close(*descriptor);
            *descriptor = -1;
        }
    }

    void EndHandshake(Relay& relay)
    {
        if (!relay.handshaking)
            return;
        relay.handshaking = false;
        const std::lock_guard<std::mutex> lock(mutex);
        --handshakes;
    }

    // Whether the relay has work without waiting for either socket: decrypted bytes held back until gRPC's
    // side had room, or answers to encrypt now that there is room for them.
    static bool Ready(const Relay& relay)
    {
        return relay.tls && !relay.handshaking &&
               ((relay.decryptingHeld && relay.toServer.size() < BufferBytes) ||
                (!relay.toClient.empty() && relay.encrypted.size() < BufferBytes));
    }

    void Run()
    {
        std::vector<pollfd> waits;
        // Where each relay's two sockets stand in waits; a socket not waited for has none, since poll takes no
        // more entries than the process may have descriptors (a handshake has only the client's).
        std::vector<std::pair<size_t, size_t>> slots;
        const auto slotOf = [&](int descriptor, short events) {
            if (descriptor < 0)
                return size_t(0);
            waits.push_back({descriptor, events, 0});
            return waits.size() - 1;
        };
        while (true) {
            size_t asked = 0;
            size_t evictions = 0;
            std::list<Relay> arrived;
            {
                const std::lock_guard<std::mutex> lock(mutex);
                if (stopping)
                    return;
                arrived.splice(arrived.end(), added);
                asked = evictionsAsked;
                evictions = evictionsAsked - evictionsDone;
            }
            Arrive(arrived);
            if (evictions > 0) {
                for (; evictions > 0 && EvictHandshake(); --evictions) {
                }
                {
                    const std::lock_guard<std::mutex> lock(mutex);
                    evictionsDone = asked;
                }
                evicted.notify_all();
            }
            waits.clear();
            slots.clear();
            // The wake pipe's entry, which is also where a socket not waited for reads its events: none.
            waits.push_back({wake[0], POLLIN, 0});
            bool ready = false;
            bool timed = false;
            for (const Relay& relay : relays) {
                const short fromClient =
                    (relay.tls ? BIO_ctrl_pending(SSL_get_rbio(relay.tls.get())) : relay.toServer.size()) < BufferBytes
                        ? POLLIN
                        : 0;
                const short toClient = (relay.tls ? relay.encrypted : relay.toClient).empty() ? 0 : POLLOUT;
                const short fromServer = relay.toClient.size() < BufferBytes && !relay.serverEnded ? POLLIN : 0;
                const short toServer = relay.toServer.empty() ? 0 : POLLOUT;
                const size_t client = slotOf(relay.client, static_cast<short>(fromClient | toClient));
                const size_t server =
                    slotOf(relay.serverEnded ? -1 : relay.server, static_cast<short>(fromServer | toServer));
                slots.emplace_back(client, server);
                ready = ready || Ready(relay);
                timed = timed || relay.serverEnded || relay.handshaking;
            }
            if (poll(waits.data(), waits.size(), ready ? 0 : timed ? 500 : -1) < 0) {
                // Out of memory for the wait, or interrupted: the relays go on at the next turn.
                if (errno != EINTR)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            if (waits[0].revents != 0) {
                char drain[64];
                while (read(wake[0], drain, sizeof(drain)) > 0) {
                }
                waits[0].revents = 0;
            }
            const Clock::time_point now = Clock::now();
            size_t index = 0;
            for (auto relay = relays.begin(); relay != relays.end(); ++index) {
                const bool late = relay->handshaking && now - relay->since >= handshakeTime;
                if (late)
                    Report("a TLS handshake was not finished in time: it was closed");
                if (!late && Serve(*relay, waits[slots[index].first].revents, waits[slots[index].second].revents)) {
                    ++relay;
                } else {
                    Close(*relay);
                    relay = relays.erase(relay);
                }
            }
        }
    }

    // New connections join the relays; a peer address with its most handshakes under way loses its oldest.
    void Arrive(std::list<Relay>& arrived)
    {
        while (!arrived.empty()) {
            Relay& relay = arrived.front();
            if (relay.handshaking) {
                const auto samePeer = [&](const Relay& other) { return other.handshaking && other.peer == relay.peer; };
                if (static_cast<size_t>(std::count_if(relays.begin(), relays.end(), samePeer)) >= HandshakesPerPeer) {
                    const auto oldest = std::find_if(relays.begin(), relays.end(), samePeer);
                    Close(*oldest);
                    relays.erase(oldest);
                    Report("too many TLS handshakes from " + relay.peer + ": the oldest was closed");
                }
            }
            relays.splice(relays.end(), arrived, arrived.begin());
        }
    }

    // Closes the oldest handshake of the address with the most under way, so that the many handshakes of a few
    // hosts make room before a client's one; false when there is none.
    bool EvictHandshake()
    {
        std::map<std::string_view, size_t> counts;
        size_t most = 0;
        for (const Relay& relay : relays)
            if (relay.handshaking)
                most = std::max(most, ++counts[relay.peer]);
        const auto evicted = std::find_if(relays.begin(), relays.end(), [&](const Relay& relay) {
            return relay.handshaking && counts[relay.peer] == most;
        });
        if (evicted == relays.end())
            return false;
        Close(*evicted);
        relays.erase(evicted);
        return true;
    }

    // Moves what each side has for the other; false when the connection ends.
    bool Serve(Relay& relay, short clientEvents, short serverEvents)
    {
        if (clientEvents & (POLLIN | POLLHUP | POLLERR)) {
            const bool open = Fill(relay.client, [&](const char* data, size_t size) {
                if (relay.tls)
                    return BIO_write(SSL_get_rbio(relay.tls.get()), data, static_cast<int>(size)) ==
                           static_cast<int>(size);
                return FromClient(relay, data, size);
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
                relay.endedAt = Clock::now();
            }
        }
        if (relay.tls && (clientEvents != 0 || serverEvents != 0 || Ready(relay)) && !Pump(relay))
            return false;
        if (!Flush(relay.server, relay.toServer) || !Flush(relay.client, relay.tls ? relay.encrypted : relay.toClient))
            return false;
        // gRPC closed the connection: it ends once the client has what was sent before, or has left it
        // unread for a while.
        const bool unsent = !relay.toClient.empty() || !relay.encrypted.empty();
        return !relay.serverEnded || (unsent && Clock::now() - relay.endedAt < EndingTime);
    }

    bool FromClient(Relay& relay, const char* data, size_t size)
    {
        if (relay.FromClient(data, size, maxCalls))
            return true;
        Report("a client opened too many calls before acknowledging the settings: it was closed");
        return false;
    }

    // The TLS session's work: the handshake, then the client's bytes decrypted for gRPC and gRPC's encrypted
    // for the client, each within its buffer's bound; false when the connection ends.
    bool Pump(Relay& relay)
    {
        SSL* session = relay.tls.get();
        ERR_clear_error();
        if (relay.handshaking) {
            const int done = SSL_do_handshake(session);
            if (done != 1) {
                const bool waits = SSL_get_error(session, done) == SSL_ERROR_WANT_READ;
                if (!waits)
                    Report("a TLS handshake failed: " + TlsErrorText());
                // The alert, when the handshake failed.
                Encrypted(relay);
                if (!waits)
                    (void)Flush(relay.client, relay.encrypted);
                return waits;
            }
            int pair[2];
            if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair) != 0)
                return false;
            relay.server = pair[0];
            EndHandshake(relay);
            handOver(relay.listener, pair[1]);
        }
        relay.decryptingHeld = false;
        while (true) {
            if (relay.toServer.size() >= BufferBytes) {
                relay.decryptingHeld = true;
                break;
            }
            char chunk[16 * 1024];
            const int n = SSL_read(session, chunk, sizeof(chunk));
            if (n <= 0) {
                // A close from the client, or bytes that are no TLS record of this session.
                if (SSL_get_error(session, n) != SSL_ERROR_WANT_READ)
                    return false;
                break;
            }
            if (!FromClient(relay, chunk, static_cast<size_t>(n)))
                return false;
        }
        while (!relay.toClient.empty() && relay.encrypted.size() < BufferBytes) {
            const int n = SSL_write(session, relay.toClient.data(),
                                    static_cast<int>(std::min<size_t>(relay.toClient.size(), 16 * 1024)));
            if (n <= 0)
                return false;
            relay.toClient.erase(0, static_cast<size_t>(n));
            Encrypted(relay);
        }
        Encrypted(relay);
        return true;
    }

    // What the session wrote for the client.
    static void Encrypted(Relay& relay)
    {
        BIO* out = SSL_get_wbio(relay.tls.get());
        char chunk[16 * 1024];
        int n = 0;
        while ((n = BIO_read(out, chunk, sizeof(chunk))) > 0)
            relay.encrypted.append(chunk, static_cast<size_t>(n));
    }

    // Once per spell of closings, so that a flood does not flood the log.
    void Report(const std::string& text)
    {
        const auto now = Clock::now();
        if (now - reported < std::chrono::seconds(10))
            return;
        reported = now;
        std::fprintf(stderr, "kova-ioserverd: %s\n", text.c_str());
    }

    const int maxCalls;
    const HandOver handOver;
    // Null without TLS.
    const TlsPointer<SSL_CTX> tls;
    const Clock::duration handshakeTime;
    int wake[2] = {-1, -1};
    std::mutex mutex;
    bool stopping = false;
    // The handshakes under way, those added included, and how many were asked to be closed and have been.
    size_t handshakes = 0;
    size_t evictionsAsked = 0;
    size_t evictionsDone = 0;
    std::condition_variable evicted;
    // Taken by Add, moved to relays by the thread; relays belong to the thread.
    std::list<Relay> added;
    std::list<Relay> relays;
    Clock::time_point reported{};
    std::thread thread;
};

std::unique_ptr<IoServerConnectionGate> IoServerConnectionGate::Make(int maxCallsBeforeSettings, HandOver handOver,
                                                                     const IoServerTls* tls,
                                                                     int handshakeMilliseconds, std::string& error)
{
    TlsPointer<SSL_CTX> context;
    if (tls) {
        context = MakeTlsContext(*tls, error);
        if (!context)
            return nullptr;
    }
    return std::unique_ptr<IoServerConnectionGate>(new IoServerConnectionGate(std::make_unique<Impl>(
        maxCallsBeforeSettings, std::move(handOver), std::move(context), handshakeMilliseconds)));
}

IoServerConnectionGate::IoServerConnectionGate(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

IoServerConnectionGate::~IoServerConnectionGate() = default;

void IoServerConnectionGate::Add(int listener, int client, const std::string& peer)
{
    const int flags = fcntl(client, F_GETFL);
    fcntl(client, F_SETFL, flags | O_NONBLOCK);
    Relay relay;
    relay.listener = listener;
    relay.client = client;
    relay.peer = peer;
    relay.since = Clock::now();
    int inner = -1;
    if (_impl->tls) {
        relay.tls.reset(SSL_new(_impl->tls.get()));
        BIO* in = BIO_new(BIO_s_mem());
        BIO* out = BIO_new(BIO_s_mem());
        if (!relay.tls || !in || !out) {
            BIO_free(in);
            BIO_free(out);
            ERR_clear_error();
            relay.tls.reset();
            close(client);
            return;
        }
        SSL_set_bio(relay.tls.get(), in, out);
        SSL_set_accept_state(relay.tls.get());
        relay.handshaking = true;
    } else {
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair) != 0) {
            close(client);
            return;
        }
        relay.server = pair[0];
        inner = pair[1];
    }
    {
        const std::lock_guard<std::mutex> lock(_impl->mutex);
        if (relay.handshaking)
            ++_impl->handshakes;
        _impl->added.push_back(std::move(relay));
    }
    _impl->Wake();
    if (inner >= 0)
        _impl->handOver(listener, inner);
}

bool IoServerConnectionGate::CloseOldestHandshake()
{
    std::unique_lock<std::mutex> lock(_impl->mutex);
    if (_impl->handshakes <= _impl->evictionsAsked - _impl->evictionsDone)
        return false;
    const size_t ticket = ++_impl->evictionsAsked;
    _impl->Wake();
    // Its descriptor is free when this returns, so that connections never take the reserve meanwhile; the
    // accepting waits for the gate, as long as a flood keeps the room full.
    _impl->evicted.wait_for(lock, std::chrono::seconds(1),
                            [&] { return _impl->evictionsDone >= ticket || _impl->stopping; });
    return true;
}

} // namespace Drawing::Windows
