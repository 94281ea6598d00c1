/*
 * Turns the argument list into a DaemonOptions in one pass, then checks that the options fit
 * together. Each argument is a flag, or a name that takes the next argument as its value; anything
 * else ends the pass with a message. Values are stored as they are met, so after an error the
 * options are partly filled. Apart from --register and the help flags, what is accepted is also
 * copied to options.arguments, from which Main.cpp builds the registered command line.
 */
#include "DaemonOptions.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "DrawingD2D/IoServer/Grpc/IoServerProtocol.h"

namespace IoServerDaemon {

DaemonOptions::DaemonOptions() : port(Drawing::Windows::IoServerProtocol::DefaultPort) {}

std::string DaemonOptions::Parse(const std::vector<std::string>& arguments, DaemonOptions& options)
{
    // Options whose value is stored as plain text, each with the member it goes to. A new one
    // needs only a line here, since both the name check and the assignment in Parse read this
    // table.
    const std::pair<const char*, std::string DaemonOptions::*> valued[] = {
        {"--scenario", &DaemonOptions::scenario},     {"--listen", &DaemonOptions::listen},
        {"--socket", &DaemonOptions::socket},
        {"--tls-cert", &DaemonOptions::tlsCertificate}, {"--tls-key", &DaemonOptions::tlsKey},
        {"--client-ca", &DaemonOptions::clientAuthority}, {"--names-db", &DaemonOptions::namesDatabase},
    };
    // Kept apart from options.port, which starts with a default: --port without --listen is
    // refused even when it repeats that default.
    bool portGiven = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--register") {
            options.registerCommand = true;
            continue;
        }
        // Help ends the pass at once, so later arguments and the combination checks are not looked
        // at.
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            return {};
        }
        const bool testControl = argument == "--test-control";
        options.testControl = options.testControl || testControl;
        if (testControl) {
            options.arguments.push_back(argument);
            continue;
        }
        const bool numbered = argument == "--port" || argument == "--handshake-seconds" || argument == "--idle-seconds";
        const bool named = std::any_of(std::begin(valued), std::end(valued),
                                       [&](const auto& entry) { return argument == entry.first; });
        if (!numbered && !named)
            return (argument.rfind("-", 0) == 0 ? "unknown option " : "unknown argument ") + argument;
        options.arguments.push_back(argument);
        if (i + 1 >= arguments.size())
            return argument + " needs a value";
        // The value is taken as it stands, even with a leading dash: "--scenario --register" names
        // a file "--register" and registers nothing.
        const std::string& value = arguments[++i];
        options.arguments.push_back(value);
        if (argument == "--port") {
            unsigned port = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
            // from_chars stops at the first character that is no digit, so "80x" is caught by end
            // and "-1" by error, while 70000 parses and fails the range.
            if (value.empty() || error != std::errc() || end != value.data() + value.size() || port > 65535)
                return "--port takes a number from 0 to 65535";
            options.port = static_cast<uint16_t>(port);
            portGiven = true;
            continue;
        }
        if (argument == "--handshake-seconds" || argument == "--idle-seconds") {
            unsigned seconds = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
            // The upper bound also keeps Main.cpp's conversion to milliseconds within an int:
            // 86400 * 1000 is 86400000.
            if (value.empty() || error != std::errc() || end != value.data() + value.size() || seconds < 1 ||
                seconds > 86400)
                return argument + " takes a number of seconds from 1 to 86400";
            (argument == "--handshake-seconds" ? options.handshakeSeconds : options.idleSeconds) =
                static_cast<int>(seconds);
            continue;
        }
        for (const auto& [name, member] : valued)
            if (argument == name)
                options.*member = value;
    }
    // The calls carry no login: a server others can reach must know its clients by their certificates.
    const bool anyTls = !options.tlsCertificate.empty() || !options.tlsKey.empty() || !options.clientAuthority.empty();
    const bool allTls = !options.tlsCertificate.empty() && !options.tlsKey.empty() && !options.clientAuthority.empty();
    // Past this check and the next, --listen and the three TLS files are either all set or all
    // empty, which is why UsesTls can look at listen alone.
    if (!options.listen.empty() && !allTls)
        return "--listen needs --tls-cert, --tls-key and --client-ca";
    if (anyTls && options.listen.empty())
        return "--tls-cert, --tls-key and --client-ca go with --listen";
    if (portGiven && options.listen.empty())
        return "--port goes with --listen: this host's clients use the local socket";
    if (!options.socket.empty() && !options.listen.empty())
        return "--socket and --listen exclude each other";
    return {};
}

} // namespace IoServerDaemon
