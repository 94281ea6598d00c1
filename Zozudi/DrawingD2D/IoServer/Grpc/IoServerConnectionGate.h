#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace Drawing::Windows {

struct IoServerTls;

// Stands between the clients of an endpoint and gRPC: relays each connection through a socket pair, on a
// thread of its own, and reads the client's HTTP/2 frames until the client has acknowledged the server's
// settings. gRPC bounds the calls of one connection only from that acknowledgement on, so until then the gate
// passes at most maxCallsBeforeSettings calls; a client that opens more before acknowledging is held back, and
// closed once what it sent meanwhile passes a small bound. From the acknowledgement on the bytes pass as they
// are.
//
// With TLS the gate ends the encryption itself, so that it can read the frames of TLS clients too: it does the
// handshake (TLS 1.2 or later, a client certificate of the client authority required), and only a connection
// that has finished it reaches gRPC, as a plain one. Each peer address has at most a few handshakes under way
// (a new one closes that address's oldest), and a handshake not finished within the handshake time is closed.
class IoServerConnectionGate {
public:
    // Hands a connection on to gRPC (which owns it from then on). Called on the thread of Add without TLS,
    // on the gate's own thread with it.
    using HandOver = std::function<void(int listener, int connection)>;

    // Null with the reason when the certificate, its key or the client authority cannot be used.
    static std::unique_ptr<IoServerConnectionGate> Make(int maxCallsBeforeSettings, HandOver handOver,
                                                        const IoServerTls* tls, int handshakeMilliseconds,
                                                        std::string& error);
    ~IoServerConnectionGate();

    // Takes the client's connection from the listener (and owns it from then on); peer names its address.
    // Called from one thread at a time.
    void Add(int listener, int client, const std::string& peer);
    // Closes a handshake under way to make room for a new connection: the oldest of the peer address with the
    // most under way, so that a client's one goes after a flood's; false when there is none. Thread-safe; waits
    // until the gate's thread has closed it.
    bool CloseOldestHandshake();

    // The most handshakes one peer address may have under way.
    static constexpr size_t HandshakesPerPeer = 4;

    struct Impl;

private:
    explicit IoServerConnectionGate(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

} // namespace Drawing::Windows
