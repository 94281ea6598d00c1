// kova-ioserverd: the simulated alarm server as a process of its own.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string_view>
#include <thread>

#include "ChannelNameDatabase.h"
#include "DaemonOptions.h"
#include "DrawingD2D/CommandLine.h"
#include "DrawingD2D/IoServer/Grpc/IoServerActivation.h"
#include "DrawingD2D/IoServer/Grpc/IoServerEndpoint.h"
#include "DrawingD2D/IoServer/IoServerSimulator.h"
#include "DrawingLib/Utf.h"

using namespace Drawing::Windows;

namespace {

constexpr char Usage[] = "usage: kova-ioserverd [--scenario FILE] [--port N] [--names-db FILE]\n"
                         "                      [--listen ADDR --tls-cert FILE --tls-key FILE --client-ca FILE]\n"
                         "                      [--register]\n";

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
        std::cerr << "kova-ioserverd: cannot write IoServerCommand\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Asking for help is no usage error.
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
            std::cout << Usage;
            return 0;
        }
    }
    IoServerDaemon::DaemonOptions options;
    const std::string usageError =
        IoServerDaemon::DaemonOptions::Parse(std::vector<std::string>(argv + 1, argv + argc), options);
    if (!usageError.empty()) {
        std::cerr << "kova-ioserverd: " << usageError << "\n" << Usage;
        return 2;
    }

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

    auto simulator = std::make_shared<IoServerSimulator>(std::move(scenario));
    const std::string address = options.UsesTls() ? options.listen : "127.0.0.1";
    std::string error;
    std::unique_ptr<IoServerEndpoint> endpoint = IoServerEndpoint::Start(
        simulator, address, options.port, options.UsesTls() ? &tls : nullptr,
        [simulator](uint32_t channel, double value) { return simulator->SetChannelValue(channel, value); }, error);
    if (!endpoint) {
        std::cerr << "kova-ioserverd: " << error << "\n";
        return 1;
    }
    // The ready line: whoever started the daemon reads the port from it.
    std::printf("kova-ioserverd listening on %s:%u\n", address.c_str(), unsigned{endpoint->GetPort()});
    std::fflush(stdout);

    std::thread stopper([&] {
        int signalNumber = 0;
        sigwait(&stopSignals, &signalNumber);
        endpoint->Shutdown();
    });
    endpoint->Wait();
    stopper.join();
    return 0;
}
