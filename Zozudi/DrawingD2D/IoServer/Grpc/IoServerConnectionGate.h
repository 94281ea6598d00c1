#pragma once

#include <cstddef>
#include <memory>

namespace Drawing::Windows {

// Stands between the clients of a plain (unencrypted) endpoint and gRPC: relays each connection through a
// socket pair, on a thread of its own, and reads the client's HTTP/2 frames until the client has
// acknowledged the server's settings. gRPC bounds the calls of one connection only from that acknowledgement
// on, so until then the gate passes at most maxCallsBeforeSettings calls; a client that opens more before
// acknowledging is held back, and closed once what it sent meanwhile passes a small bound. From the
// acknowledgement on the bytes pass as they are.
class IoServerConnectionGate {
public:
    explicit IoServerConnectionGate(int maxCallsBeforeSettings);
    ~IoServerConnectionGate();

    // Takes the client's connection (and owns it from then on): the descriptor for gRPC's side, which the
    // caller hands to gRPC, or -1 when none could be made (the client's connection is closed then).
    // Called from one thread at a time.
    int Add(int client);

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

} // namespace Drawing::Windows
