// 2 500 simulated channels that change every read cycle (10 000 channel updates a second) go through the
// channel reader and the collector into a value binding and a flash-state binding each, on plain objects.
// Over 30 s it prints the channel updates delivered per second, and the GUI thread's busy share (its CPU
// time over the wall time) beside the goal.
#include <unistd.h>

#include <QCoreApplication>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchIoServer.h"
#include "BenchRun.h"
#include "DrawingD2D/IoServer/IoServerSimulator.h"
#include "DrawingD2D/RegisterRuntimeTypes.h"
#include "DrawingD2D/WindowsBindings/ChannelBindings.h"
#include "DrawingD2D/WindowsBindings/ChannelCollector.h"
#include "DrawingD2D/WindowsBindings/ChannelValueBindings.h"
#include "DrawingLib/Bindings/BindingTestObjects.h"
#include "IoServerClient.h"
#include "support/RecordingHost.h"

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

constexpr uint32_t ChannelCount = 2500;
constexpr int Seconds = 30;
constexpr double GoalPercent = 50.0;

// Counts the deliveries, so that the figure counts what reached the bindings.
void CountDelivery(void* context, ChannelCollector*, const NoEventArgument&)
{
    // The context is the address of main's counter, given at subscription. One event adds one,
    // however many channels it brought; main multiplies by the channel count afterwards.
    ++*static_cast<uint64_t*>(context);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    RegisterLibraryTypes();
    RegisterRuntimeTypes();
    TestSupport::RegisterBindingTestTypes();
    TestSupport::RecordingHost host;

    char folder[] = "/tmp/bench-collector-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so folder has to be a writable array, not a
    // pointer to a literal.
    if (!mkdtemp(folder))
        return 1;
    const std::string scenarioPath = std::string(folder) + "/channels.scenario";
    // The same 100000 and ChannelCount number the bindings below, 100000 to 102499; change them
    // together.
    Bench::WriteMovingChannelsScenario(scenarioPath, 100000, ChannelCount);
    IoServerScenario scenario;
    IoServerScenarioError error;
    if (!IoServerScenario::Load(scenarioPath, scenario, error)) {
        std::fprintf(stderr, "bench-collector: the scenario does not load\n");
        return 1;
    }
    // The scenario is loaded by now, so the file can go. It goes before the folder, since rmdir
    // takes only an empty one.
    std::remove(scenarioPath.c_str());
    rmdir(folder);
    IoServerClient reader;
    reader.SetServer(std::make_shared<IoServerSimulator>(std::move(scenario)));

    // Holds the references to the gauges for the whole run; the pairs in bindings are raw pointers
    // and own nothing.
    std::vector<RefCountedPtr<TestSupport::TestGauge>> gauges;
    std::vector<std::pair<Object*, IBindingToIoServerChannel*>> bindings;
    for (uint32_t i = 0; i < ChannelCount; ++i) {
        auto gauge = MakeRefCounted<TestSupport::TestGauge>();
        auto* value = TestSupport::Bind<ChannelValueBinding>(gauge.Get(), u"Level");
        value->SetChannelNumber(100000 + i);
        auto* flash = TestSupport::Bind<ChannelFlashStateBinding>(gauge.Get(), u"FlashState");
        flash->SetChannelNumber(100000 + i);
        // One binding object stored twice, converted to each of the two base types that
        // RegisterBinding takes.
        bindings.emplace_back(value, value);
        bindings.emplace_back(flash, flash);
        gauges.push_back(std::move(gauge));
    }

    uint64_t deliveries = 0;
    Bench::ThreadBusy busy{};
    {
        // The inner scope ends the collector before the reader it refers to and before the gauges,
        // while deliveries and busy stay for the figures.
        ChannelCollector collector(reader);
        SubscribeEvent<ChannelCollector::AfterWriteToIoServerBindingsEvent>(&collector, &CountDelivery, &deliveries);
        for (const auto& [object, binding] : bindings)
            collector.RegisterBinding(object, binding);

        busy = Bench::RunEventLoopFor(Seconds);

        // Every binding registered above is taken out again while its gauge still lives.
        for (const auto& [object, binding] : bindings)
            collector.UnregisterBinding(object, binding);
        UnsubscribeEvent<ChannelCollector::AfterWriteToIoServerBindingsEvent>(&collector, &CountDelivery, &deliveries);
    }

    // Each event counts as one update of every channel: 120 events in 30 s give 120 × 2500 / 30 =
    // 10 000 a second. The divisor is the measured wall time, not Seconds.
    const double updatesPerSecond = static_cast<double>(deliveries) * ChannelCount / busy.wallSeconds;
    const double busyPercent = busy.Percent();
    // The offered figure takes four read cycles a second, 2500 × 4 = 10 000. A busy share of 25 %
    // prints a ratio of 0.50; below 1 meets the goal.
    std::printf("collector-2500-moving-channels: %.0f channel updates/s delivered (offered %u/s), GUI thread busy "
                "%.1f%% (CPU %.2f s over %.2f s), ratio to goal %.2f, goal < %.0f%%\n",
                updatesPerSecond, ChannelCount * 4, busyPercent, busy.cpuSeconds, busy.wallSeconds,
                busyPercent / GoalPercent, GoalPercent);
    // A missed goal shows only in the printed line, not in the exit status.
    return 0;
}
