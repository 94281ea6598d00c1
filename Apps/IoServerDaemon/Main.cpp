// kova-ioserverd: the simulated alarm server as a process of its own.
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>

#include "ChannelNameDatabase.h"
#include "DaemonOptions.h"
#include "DrawingD2D/CommandLine.h"
#include "DrawingD2D/IoServer/Grpc/IoServerActivation.h"
#include "DrawingD2D/IoServer/Grpc/IoServerEndpoint.h"
#include "DrawingD2D/IoServer/Grpc/IoServerLocalSocket.h"
#include "DrawingD2D/IoServer/IoServerSimulator.h"
#include "DrawingLib/Utf.h"
#include "Files/UserFolders.h"

using namespace Drawing::Windows;

namespace {

// One line an option, with the defaults the options start with.
std::string Usage()
{
    const IoServerDaemon::DaemonOptions defaults;
    return std::string(
        "usage: kova-ioserverd [OPTION...]\n"
        "Serves the simulated alarm server (ZA Ridoza) to the editor over gRPC, on this user's local socket or, with\n"
        "--listen, on TCP with mutual TLS.\n"
        "  --scenario FILE          the scenario whose channels, alarms and values are served (default: none, an\n"
        "                           empty server)\n"
        "  --names-db FILE          also write the scenario's tag names into this SQLite database, the ZOLT-VERN_QN\n"
        "                           data source's\n"
        "  --socket PATH            listen on this socket (default: $XDG_RUNTIME_DIR/kova-ioserverd, else\n"
        "                           $TMPDIR/kova-UID/kova-ioserverd, in a folder only this user may use)\n"
        "  --test-control           also serve SetChannelValue, with which tests change values while it runs\n"
        "  --listen ADDR            listen on TCP at this address instead of the local socket; needs the three\n"
        "                           TLS files\n"
        "  --port N                 the TCP port of --listen (default: ") + std::to_string(defaults.port) +
        "; 0 takes a free one)\n"
        "  --tls-cert FILE          the server's certificate (PEM), with --listen\n"
        "  --tls-key FILE           the server's private key (PEM), with --listen\n"
        "  --client-ca FILE         only clients with a certificate this authority issued connect, with --listen\n"
        "  --handshake-seconds N    how long a new connection may take to finish its handshake (default: " +
        std::to_string(defaults.handshakeSeconds) + ")\n"
        "  --idle-seconds N         how long a connection may stay without calls before it is closed (default: " +
        std::to_string(defaults.idleSeconds) + ")\n"
        "  --register               do not serve: write --names-db, then store this command line without\n"
        "                           --register as the one the editor starts on Connect (IoServerCommand in\n"
        "                           $XDG_CONFIG_HOME/Dorvik/registry-user.ini, else ~/.config/Dorvik/...)\n"
        "  --help, -h               print this and exit\n";
}

// The read end of the pipe whose other end the editor that started us holds, or -1. Taken from the
// environment, which then forgets it, so that no program we might start inherits the meaning.
int TakeLifeline()
{
    const char* text = getenv(IoServerActivation::LifelineVariable);
    const int descriptor = text ? atoi(text) : -1;
    unsetenv(IoServerActivation::LifelineVariable);
    struct stat info{};
    if (descriptor < 0 || fstat(descriptor, &info) != 0 || !S_ISFIFO(info.st_mode))
        return -1;
    fcntl(descriptor, F_SETFD, FD_CLOEXEC);
    return descriptor;
}

// Where to listen on this host: the given socket, or the per-user default. When another user's listener
// holds the default (or the default folder cannot be had), a fresh private folder serves instead, the
// ready line names it and privateFolder is set to it, for the daemon to remove at its end.
std::string LocalSocketPath(const IoServerDaemon::DaemonOptions& options, std::string& privateFolder,
                            std::string& error)
{
    if (!options.socket.empty())
        return options.socket;
    std::string reason;
    std::string path = DefaultIoServerSocketPath(reason);
    if (!path.empty() && ProbeLocalListener(path, reason) != LocalListener::Foreign)
        return path;
    std::string folder = Platform::Files::TemporaryFolder() + "/" + PrivateSocketFolderPrefix + "XXXXXX";
    if (!mkdtemp(folder.data())) {
        error = "cannot listen: no private folder for the socket";
        return {};
    }
    privateFolder = folder;
    std::cerr << "kova-ioserverd: refused the default "
              << (path.empty() ? "folder: " + reason : "listener at " + path + ": " + reason)
              << "; listening in " << folder << " instead\n";
    return folder + "/kova-ioserverd";
}

// A daemon may be given many connections: the soft descriptor limit goes up to the hard one.
void RaiseDescriptorLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// This program's own path, so the registered command works from any folder.
std::string OwnPath(const char* argv0)
{
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string(argv0);
}

int Register(const IoServerDaemon::DaemonOptions& options, const char* argv0)
{
    Drawing::StringBuffer commandLine;
    AppendCommandLineArgument(commandLine, Drawing::Utf8ToUtf16(OwnPath(argv0)));
    for (const std::string& argument : options.arguments) {
        commandLine.Append(u" ");
        AppendCommandLineArgument(commandLine, Drawing::Utf8ToUtf16(argument));
    }
    if (RegisterIoServerCommand(commandLine.View()) != 0) {
        const std::string problem = Platform::Files::ConfigHomeFolder().empty() ? Platform::Files::HomeFolderProblem()
                                                                              : std::string();
        std::cerr << "kova-ioserverd: cannot write IoServerCommand" << (problem.empty() ? "" : ": " + problem) << "\n";
        return 1;
    }
    std::cerr << "kova-ioserverd: registered IoServerCommand: " << commandLine.ToUtf8() << "\n";
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The threads share a few heaps: a heap per thread reserves 64 MB of address space each, which would
    // take what a daemon under an address-space limit needs for the calls it serves.
    mallopt(M_ARENA_MAX, 2);
    // Asking for help is no usage error.
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
            std::cout << Usage();
            return 0;
        }
    }
    IoServerDaemon::DaemonOptions options;
    const std::string usageError =
        IoServerDaemon::DaemonOptions::Parse(std::vector<std::string>(argv + 1, argv + argc), options);
    if (!usageError.empty()) {
        std::cerr << "kova-ioserverd: " << usageError << "\n" << Usage();
        return 2;
    }
    if (options.help) {
        std::cout << Usage();
        return 0;
    }
    const int lifeline = TakeLifeline();

    IoServerScenario scenario;
    if (!options.scenario.empty()) {
        IoServerScenarioError error;
        if (!IoServerScenario::Load(options.scenario, scenario, error)) {
            std::cerr << options.scenario << ": " << error.ToText().ToUtf8() << "\n";
            return 1;
        }
    }
    if (!options.namesDatabase.empty()) {
        std::string error;
        if (!IoServerDaemon::WriteChannelNameDatabase(scenario, options.namesDatabase, error)) {
            std::cerr << "kova-ioserverd: " << options.namesDatabase << ": " << error << "\n";
            return 1;
        }
    }
    if (options.registerCommand)
        return Register(options, argv[0]);

    IoServerTls tls;
    if (options.UsesTls() && (!ReadPemFile(options.tlsCertificate, tls.certificate) ||
                              !ReadPemFile(options.tlsKey, tls.key) || !ReadPemFile(options.clientAuthority, tls.clientAuthority))) {
        std::cerr << "kova-ioserverd: cannot read the TLS files\n";
        return 1;
    }

    // The stop signals are taken by one thread of our own, before gRPC starts its threads.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);
    const int stopDescriptor = signalfd(-1, &stopSignals, SFD_CLOEXEC);

    auto simulator = std::make_shared<IoServerSimulator>(std::move(scenario));
    // Setting values is for tests only, and only when asked for at start.
    IoServerEndpoint::ChannelControl control;
    if (options.testControl)
        control = [simulator](uint32_t channel, double value) { return simulator->SetChannelValue(channel, value); };
    RaiseDescriptorLimit();
    IoServerConnectionLimits limits;
    limits.handshakeMilliseconds = options.handshakeSeconds * 1000;
    limits.idleMilliseconds = options.idleSeconds * 1000;
    std::string error;
    std::unique_ptr<IoServerEndpoint> endpoint;
    // A private folder made for this daemon goes with it.
    std::string privateFolder;
    if (options.UsesTls()) {
        endpoint = IoServerEndpoint::Start(simulator, options.listen, options.port, &tls, control, error, limits);
    } else {
        // The folders of daemons that were killed before they could remove theirs.
        RemoveLeftPrivateSocketFolders(Platform::Files::TemporaryFolder());
        const std::string socketPath = LocalSocketPath(options, privateFolder, error);
        if (!socketPath.empty())
            endpoint = IoServerEndpoint::StartLocal(simulator, socketPath, control, error, limits);
    }
    if (!endpoint) {
        if (!privateFolder.empty())
            rmdir(privateFolder.c_str());
        std::cerr << "kova-ioserverd: " << error << "\n";
        return 1;
    }
    // The ready line: whoever started the daemon reads where to connect from it.
    std::printf("kova-ioserverd listening on %s\n", endpoint->GetTarget().c_str());
    std::fflush(stdout);

    // Ends on a stop signal, or when the editor that started us is gone (its end of the lifeline closed).
    std::thread stopper([&] {
        pollfd waits[2] = {{stopDescriptor, POLLIN, 0}, {lifeline, POLLIN, 0}};
        while (poll(waits, lifeline >= 0 ? 2 : 1, -1) < 0 && errno == EINTR) {
        }
        endpoint->Shutdown();
    });
    endpoint->Wait();
    stopper.join();
    // The socket and its lock file are gone with the endpoint.
    endpoint.reset();
    if (!privateFolder.empty())
        rmdir(privateFolder.c_str());
    return 0;
}
