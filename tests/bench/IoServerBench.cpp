// Reads 10 000 channels in batches of 32 through the alarm-server daemon and, as the reference, from the
// simulator in this process; prints both and their ratio.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <fstream>
#include <string>
#include <vector>

#include "BenchIoServer.h"
#include "DrawingD2D/IoServer/IoServerSimulator.h"
#include "IoServerClient.h"

using namespace Drawing::Windows;

namespace {

constexpr uint32_t ChannelCount = 10000;
constexpr int Rounds = 5;
constexpr double Goal = 5.0;

// Milliseconds of the fastest of a few rounds of reading every channel.
double ReadAll(IoServerClient& client, const std::set<uint32_t>& channels)
{
    double best = 1e300;
    const std::atomic<bool> keepReading{true};
    for (int round = 0; round < Rounds; ++round) {
        uint32_t answered = 0;
        const auto start = std::chrono::steady_clock::now();
        client.ReadUpdateRecords(channels, keepReading, [&](int32_t result, uint32_t, const _CHANUPDATERECORD* record) {
            answered += result == 0 && record ? 1 : 0;
        });
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        if (answered != channels.size()) {
            std::fprintf(stderr, "bench-ioserver: %u of %zu channels answered\n", answered, channels.size());
            std::exit(1);
        }
        best = std::min(best, elapsed.count());
    }
    return best;
}

} // namespace

int main()
{
    char folder[] = "/tmp/bench-ioserver-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string scenarioPath = std::string(folder) + "/channels.scenario";
    {
        std::ofstream scenario(scenarioPath);
        for (uint32_t i = 0; i < ChannelCount; ++i)
            scenario << "channel " << 100000 + i << " value=" << i << " tag=C" << i << "\n";
    }
    std::set<uint32_t> channels;
    for (uint32_t i = 0; i < ChannelCount; ++i)
        channels.insert(100000 + i);

    IoServerScenario scenario;
    IoServerScenarioError error;
    if (!IoServerScenario::Load(scenarioPath, scenario, error))
        return 1;
    IoServerClient inProcess;
    inProcess.SetServer(std::make_shared<IoServerSimulator>(std::move(scenario)));

    const Bench::Daemon daemon = Bench::StartDaemon(KOVA_IOSERVERD_PATH, scenarioPath);
    if (!daemon.server) {
        std::fprintf(stderr, "bench-ioserver: the daemon did not start\n");
        return 1;
    }
    IoServerClient throughDaemon;
    throughDaemon.SetServer(daemon.server);

    const double reference = ReadAll(inProcess, channels);
    const double figure = ReadAll(throughDaemon, channels);
    std::printf("ioserver-read-10000-channels-in-batches-of-32: daemon %.3f ms, in-process %.3f ms, ratio %.2f, "
                "goal <= %.0f\n",
                figure, reference, figure / reference, Goal);
    std::remove(scenarioPath.c_str());
    rmdir(folder);
    return 0;
}
