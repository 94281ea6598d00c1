#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "DrawingD2D/IoServer/IIoServer.h"

namespace Drawing::Windows {

// The certificates of a server that other hosts may reach, as PEM texts. Only clients that hold a certificate
// issued by clientAuthority are let in, because the calls carry no login.
struct IoServerTls {
    std::string certificate;
    std::string key;
    std::string clientAuthority;
};

// How long a connection may take to become a working one, and stay without calls.
struct IoServerConnectionLimits {
    // To finish the TLS handshake and the HTTP/2 preface; a connection that has not by then is closed, so
    // that silent connections cannot hold the room that working clients need.
    int handshakeMilliseconds = 10000;
    // A connection without a call for this long is closed (its client reconnects when it calls again).
    int idleMilliseconds = 60000;
};

// Serves an alarm server to other processes, one call per operation, on its own threads. The server is
// shared with the endpoint and called from several threads at once.
class IoServerEndpoint {
public:
    // Sets a channel's value while the server runs (test control): the HRESULT.
    using ChannelControl = std::function<int32_t(uint32_t channel, double value)>;

    // Listens on address:port (port 0: any free port) with mutual TLS; no other process may take the same
    // port. Connections are taken as on the local socket below: within the descriptor limit less a reserve,
    // and accepting goes on after descriptors ran out; one peer address holds at most a share of that room,
    // and has at most a few connections waiting for their first bytes, so that one host cannot keep all
    // others out. The TLS ends here, in IoServerConnectionGate, before gRPC: one address has at most a few
    // handshakes under way, when the room is full the handshake under way the longest is closed for a new
    // connection, and the bound on calls holds from a connection's first call, as on the local socket. Null
    // with the reason when it cannot listen or cannot use the certificates (also without tls: the calls carry
    // no login).
    //
    // On both kinds of endpoint, a new connection waits until its client speaks; when the room is full, the
    // one that has waited longest is closed for the new one. One connection carries a bounded number of calls
    // at once, and a call costs memory, not a thread: the memory of the calls under way and of the answers
    // not yet read is bounded below what the process can get, a call beyond that is refused at once
    // (RESOURCE_EXHAUSTED), and calls are answered again as soon as the load is gone. A connection whose
    // client stops answering the server's pings is closed with its calls.
    static std::unique_ptr<IoServerEndpoint> Start(std::shared_ptr<IIoServer> server, const std::string& address,
                                                   uint16_t port, const IoServerTls* tls, ChannelControl control,
                                                   std::string& error, const IoServerConnectionLimits& limits = {});
    // Listens on a Unix-domain socket at socketPath, in a folder private to this user, and serves only
    // peers of this user's id. A stale socket there is replaced; one that still answers, or a path another
    // endpoint holds, is refused. Connections are taken while the process's descriptors stay below its limit
    // less a reserve for the server's own work; one beyond that, or one that arrives while descriptors have
    // run out, is closed unless a connection that has not spoken yet can make room, and accepting goes on.
    // The bound on calls holds from a connection's first call, also before its client has acknowledged the
    // server's settings (IoServerConnectionGate). Null with the reason when it cannot listen.
    static std::unique_ptr<IoServerEndpoint> StartLocal(std::shared_ptr<IIoServer> server,
                                                        const std::string& socketPath, ChannelControl control,
                                                        std::string& error,
                                                        const IoServerConnectionLimits& limits = {});
    ~IoServerEndpoint();

    uint16_t GetPort() const;
    // Where it listens, as a gRPC target: "unix:PATH" or "ADDRESS:PORT".
    std::string GetTarget() const;
    // Blocks until Shutdown is called from another thread.
    void Wait();
    // Ends the calls under way and stops listening.
    void Shutdown();
    // The most calls one connection may carry at once.
    static constexpr int MaxCallsPerConnection = 16;

    struct Impl;

private:
    explicit IoServerEndpoint(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

// Reads a certificate or key file whole; false when it cannot be read.
bool ReadPemFile(const std::string& path, std::string& text);

} // namespace Drawing::Windows
