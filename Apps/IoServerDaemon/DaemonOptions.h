#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace IoServerDaemon {

// The daemon's command line.
struct DaemonOptions {
    std::string scenario;   // --scenario FILE: empty serves an empty scenario
    std::string socket;     // --socket PATH: this user's socket, in a folder private to the user; empty: the default
    uint16_t port;          // --port N: the port of --listen; 0 takes any free port
    std::string listen;     // --listen ADDR: TCP instead of the local socket, only with the three TLS files
    std::string tlsCertificate; // --tls-cert FILE
    std::string tlsKey;         // --tls-key FILE
    std::string clientAuthority; // --client-ca FILE: only clients with a certificate it issued connect
    std::string namesDatabase;   // --names-db FILE
    // --register: store this command line (without --register) as the per-user IoServerCommand and exit,
    // after writing the names database when one is asked for.
    bool registerCommand = false;
    // --test-control: serve SetChannelValue, which tests use to change values while the daemon runs.
    bool testControl = false;
    // --handshake-seconds N: how long a new connection may take to finish its TLS handshake and HTTP/2 preface.
    int handshakeSeconds = 10;
    // --idle-seconds N: how long a connection may stay without calls before it is closed.
    int idleSeconds = 60;
    // --help: print the usage and exit.
    bool help = false;
    // The arguments as given, without --register.
    std::vector<std::string> arguments;

    DaemonOptions();
    // Empty on success, otherwise what is wrong with the command line.
    static std::string Parse(const std::vector<std::string>& arguments, DaemonOptions& options);
    bool UsesTls() const { return !listen.empty(); }
};

} // namespace IoServerDaemon
