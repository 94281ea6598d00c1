#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace IoServerDaemon {

// The daemon's command line.
struct DaemonOptions {
    std::string scenario;   // --scenario FILE: empty serves an empty scenario
    uint16_t port;          // --port N: 0 takes any free port
    std::string listen;     // --listen ADDR: another address than 127.0.0.1, only with the three TLS files
    std::string tlsCertificate; // --tls-cert FILE
    std::string tlsKey;         // --tls-key FILE
    std::string clientAuthority; // --client-ca FILE: only clients with a certificate it issued connect
    std::string namesDatabase;   // --names-db FILE
    // --register: store this command line (without --register) as the per-user IoServerCommand and exit,
    // after writing the names database when one is asked for.
    bool registerCommand = false;
    // The arguments as given, without --register.
    std::vector<std::string> arguments;

    DaemonOptions();
    // Empty on success, otherwise what is wrong with the command line.
    static std::string Parse(const std::vector<std::string>& arguments, DaemonOptions& options);
    bool UsesTls() const { return !listen.empty(); }
};

} // namespace IoServerDaemon
