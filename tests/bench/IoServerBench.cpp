// Reads 10 000 channels in batches of 32 through the alarm-server daemon and, as the reference, from the
// simulator in this process, the two in turn; prints both medians, their ratio and the goal.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "BenchIoServer.h"
#include "BenchRun.h"
#include "DrawingD2D/IoServer/IoServerSimulator.h"
#include "IoServerClient.h"

using namespace Drawing::Windows;

namespace {

constexpr uint32_t ChannelCount = 10000;
constexpr int Rounds = 11;
constexpr double Goal = 5.0;

// Reads every channel once; a channel left unanswered ends the benchmark.
void ReadAll(IoServerClient& client, const std::set<uint32_t>& channels)
{
    const std::atomic<bool> keepReading{true};
    uint32_t answered = 0;
    client.ReadUpdateRecords(channels, keepReading, [&](int32_t result, uint32_t, const _CHANUPDATERECORD* record) {
        answered += result == 0 && record ? 1 : 0;
    });
    if (answered != channels.size()) {
        std::fprintf(stderr, "bench-ioserver: %u of %zu channels answered\n", answered, channels.size());
        std::exit(1);
    }
}

} // namespace

int main()
{
    const TestSupport::PrivateSocketFolder folder("bench-ioserver");
    if (!folder.IsValid())
        return 1;
    const std::string scenarioPath = folder.Path("channels.scenario");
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

    // The first read of each sets up what later reads reuse (the connection, the allocator's memory).
    ReadAll(inProcess, channels);
    ReadAll(throughDaemon, channels);
    const auto [figure, reference, spread] = Bench::MedianMillisecondsSideBySide(
        Rounds, [&] { ReadAll(throughDaemon, channels); }, [&] { ReadAll(inProcess, channels); });
    Bench::PrintFigure("ioserver-read-10000-channels", figure, "in-process read", reference, "ms", "<= 5x in-process",
                       figure <= Goal * reference, spread);
    return 0;
}
