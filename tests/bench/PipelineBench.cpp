// The whole live-data road of a playing drawing: 2 500 panels of one project, each with its X bound to its
// own channel, fed by the alarm-server daemon over loopback, every channel changing at every read cycle
// (10 000 channel updates a second). Over 30 s it prints the channel updates delivered per second and the GUI
// thread's busy share (its CPU time over the wall time) beside the goal. No window shows the drawing, so the
// repaint of a changed element is not part of the figure.
#include <unistd.h>

#include <QCoreApplication>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchIoServer.h"
#include "BenchRun.h"
#include "DrawingD2D/RegisterRuntimeTypes.h"
#include "DrawingD2D/WindowsBindings/ChannelCollector.h"
#include "DrawingD2D/WindowsBindings/ChannelValueBindings.h"
#include "DrawingLib/Elements/Panel.h"
#include "EditorProject.h"
#include "IoServerClient.h"
#include "support/RecordingHost.h"

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

constexpr uint32_t ChannelCount = 2500;
constexpr uint32_t FirstChannel = 100000;
constexpr int Seconds = 30;
constexpr double GoalPercent = 50.0;

// Counts the batches the project announced, so that the figure counts what reached the drawing.
void CountDelivery(void* context, IDataProvider*, const NoEventArgument&)
{
    ++*static_cast<uint64_t*>(context);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    RegisterLibraryTypes();
    RegisterRuntimeTypes();
    TestSupport::RecordingHost host;

    char folder[] = "/tmp/bench-pipeline-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string scenarioPath = std::string(folder) + "/channels.scenario";
    Bench::WriteMovingChannelsScenario(scenarioPath, FirstChannel, ChannelCount);
    const Bench::Daemon daemon = Bench::StartDaemon(KOVA_IOSERVERD_PATH, scenarioPath);
    std::remove(scenarioPath.c_str());
    rmdir(folder);
    if (!daemon.server) {
        std::fprintf(stderr, "bench-pipeline: the daemon did not start\n");
        return 1;
    }
    IoServerClient reader;
    reader.SetServer(daemon.server);

    uint64_t deliveries = 0;
    Bench::ThreadBusy busy{};
    {
        ChannelCollector collector(reader);
        host.connectResult = &collector;
        auto history = CreateUndoRedoActionList();
        auto project = MakeEditorProject(&host, history.Get());
        RootElement* root = project->GetRootElement();
        for (uint32_t i = 0; i < ChannelCount; ++i) {
            auto panel = MakeRefCounted<Panel>();
            auto binding = MakeRefCounted<ChannelValueBinding>();
            binding->SetTargetPropertyName(StringBuffer(u"X"));
            binding->SetChannelNumber(FirstChannel + i);
            panel->InsertBinding(0, binding.Get());
            root->GetContainerElement().InsertChild(i, panel.Get(), false);
        }
        SubscribeEvent<IDataProvider::AfterWriteToBindingsEvent>(project->GetAfterWriteEventSource(), &CountDelivery,
                                                                 &deliveries);
        project->StartPlaying(nullptr);

        busy = Bench::RunEventLoopFor(Seconds);

        project->StopPlaying();
        UnsubscribeEvent<IDataProvider::AfterWriteToBindingsEvent>(project->GetAfterWriteEventSource(), &CountDelivery,
                                                                   &deliveries);
    }

    const double updatesPerSecond = static_cast<double>(deliveries) * ChannelCount / busy.wallSeconds;
    const double busyPercent = busy.Percent();
    std::printf("pipeline-2500-elements-from-the-daemon: %.0f channel updates/s delivered (offered %u/s), GUI thread "
                "busy %.1f%% (CPU %.2f s over %.2f s), ratio to goal %.2f, goal < %.0f%%\n",
                updatesPerSecond, ChannelCount * 4, busyPercent, busy.cpuSeconds, busy.wallSeconds,
                busyPercent / GoalPercent, GoalPercent);
    return 0;
}
