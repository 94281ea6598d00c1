#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DrawingD2D/IoServer/Grpc/IoServerActivation.h"
#include "DrawingD2D/IoServer/Grpc/IoServerEndpoint.h"
#include "DrawingD2D/IoServer/IIoServer.h"
#include "DrawingD2D/IoServer/IoServerSimulator.h"
#include "support/PrivateSocketFolder.h"

// The alarm server of the live-data benchmarks: a scenario file and the daemon that serves it.
namespace Bench {

// count channels from first whose values walk with a step shorter than the read cycle, so that every
// channel has a new value at every cycle.
inline void WriteMovingChannelsScenario(const std::string& path, uint32_t first, uint32_t count)
{
    std::ofstream scenario(path);
    for (uint32_t i = 0; i < count; ++i)
        scenario << "channel " << first + i << " value=50 description=Channel" << i << "\n";
    for (uint32_t i = 0; i < count; ++i)
        scenario << "motion " << first + i << " walk step=100 seed=" << i + 1 << "\n";
}

// The daemon as the editor starts it, on a socket in the scenario's folder (which must be private to the
// user), serving the scenario file; it runs while the activation lives. No server when it did not start.
struct Daemon {
    std::unique_ptr<Drawing::Windows::IoServerActivation> activation;
    std::shared_ptr<IIoServer> server;
};

inline Daemon StartDaemon(const std::string& daemonPath, const std::string& scenarioPath)
{
    using namespace Drawing::Windows;
    IoServerConnectionSettings settings;
    const std::string folder = scenarioPath.substr(0, scenarioPath.rfind('/'));
    settings.socketPath = folder + "/kova-ioserverd";
    settings.command =
        std::vector<std::string>{daemonPath, "--socket", settings.socketPath, "--scenario", scenarioPath};
    Daemon daemon{std::make_unique<IoServerActivation>(settings), nullptr};
    if (daemon.activation->CreateInstance("localhost", daemon.server) != 0)
        daemon.server.reset();
    return daemon;
}

} // namespace Bench
