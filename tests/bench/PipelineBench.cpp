// The whole live-data road of a playing drawing: 2 500 panels of one project, each with its X bound to its
// own channel, fed by the alarm-server daemon over loopback, every channel changing at every read cycle
// (10 000 channel updates a second). Over 30 s it prints the channel updates delivered per second and the GUI
// thread's busy share (its CPU time over the wall time) beside the goal: first with no window showing the
// drawing, then with the drawing shown in a play area of 1920 × 1080 whose repaints are part of the figure.
#include <unistd.h>

#include <QApplication>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchIoServer.h"
#include "BenchRun.h"
#include "DrawingD2D/AppGraphicObjects.h"
#include "DrawingD2D/RegisterRuntimeTypes.h"
#include "DrawingD2D/WindowsBindings/ChannelCollector.h"
#include "DrawingD2D/WindowsBindings/ChannelValueBindings.h"
#include "DrawingD2D/WindowsBindings/PlayArea.h"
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
constexpr double ShownGoalPercent = 10.0;
// The shown drawing: the panels in a grid over the window, each walking along its own cell's width.
constexpr int Columns = 50, Rows = 50;
constexpr float WindowWidth = 1920, WindowHeight = 1080;
constexpr float CellWidth = WindowWidth / Columns, CellHeight = WindowHeight / Rows;
constexpr float PanelWidth = 10, PanelHeight = CellHeight - 4;

// The play area with the operations only a real window supplies answered as no-ops; it counts its paints.
class BenchPlayArea : public PlayArea {
public:
    using PlayArea::PlayArea;
    uint32_t CheckPermission(IContainer*, Element*) override { return 1; }
    void OpenMimicByNumber(uint32_t) override {}
    void OpenAlarmPage() override {}
    void OpenDefaultPage() override {}
    uint64_t paints = 0;

protected:
    void OnAfterPaint() override
    {
        ++paints;
        PlayArea::OnAfterPaint();
    }
};

// As the moving channels, each walking within the X range of its panel's cell, so that the panels move over
// the whole window rather than all within the first hundred pixels.
void WriteSpreadChannelsScenario(const std::string& path)
{
    std::ofstream scenario(path);
    for (uint32_t i = 0; i < ChannelCount; ++i) {
        const float low = float(i % Columns) * CellWidth + 2;
        scenario << "channel " << FirstChannel + i << " value=" << low << " description=Channel" << i << "\n";
    }
    for (uint32_t i = 0; i < ChannelCount; ++i) {
        const float low = float(i % Columns) * CellWidth + 2;
        scenario << "motion " << FirstChannel + i << " walk step=100 seed=" << i + 1 << " low=" << low
                 << " high=" << low + CellWidth - PanelWidth - 4 << "\n";
    }
}

// Counts the batches the project announced, so that the figure counts what reached the drawing.
void CountDelivery(void* context, IDataProvider*, const NoEventArgument&)
{
    ++*static_cast<uint64_t*>(context);
}

struct PipelineFigure {
    double updatesPerSecond = 0;
    Bench::ThreadBusy busy{};
    uint64_t paints = 0;
    bool ran = false;
};

// Plays the 2 500 panels, fed by a daemon of their own, for Seconds; when shown, in a play area.
PipelineFigure RunPipeline(bool shown)
{
    TestSupport::RecordingHost host;
    PipelineFigure figure;
    const TestSupport::PrivateSocketFolder folder("bench-pipeline");
    if (!folder.IsValid())
        return figure;
    const std::string scenarioPath = folder.Path("channels.scenario");
    if (shown)
        WriteSpreadChannelsScenario(scenarioPath);
    else
        Bench::WriteMovingChannelsScenario(scenarioPath, FirstChannel, ChannelCount);
    const Bench::Daemon daemon = Bench::StartDaemon(KOVA_IOSERVERD_PATH, scenarioPath);
    if (!daemon.server) {
        std::fprintf(stderr, "bench-pipeline: the daemon did not start\n");
        return figure;
    }
    IoServerClient reader;
    reader.SetServer(daemon.server);

    uint64_t deliveries = 0;
    {
        ChannelCollector collector(reader);
        host.connectResult = &collector;
        auto history = CreateUndoRedoActionList();
        auto project = MakeEditorProject(&host, history.Get());
        RootElement* root = project->GetRootElement();
        root->SetSize(false, WindowWidth, WindowHeight);
        for (uint32_t i = 0; i < ChannelCount; ++i) {
            auto panel = MakeRefCounted<Panel>();
            panel->SetLocation(true, float(i % Columns) * CellWidth + 2, float(i / Columns) * CellHeight + 2);
            panel->SetSize(true, PanelWidth, PanelHeight);
            auto binding = MakeRefCounted<ChannelValueBinding>();
            binding->SetTargetPropertyName(StringBuffer(u"X"));
            binding->SetChannelNumber(FirstChannel + i);
            panel->InsertBinding(0, binding.Get());
            root->GetContainerElement().InsertChild(i, panel.Get(), false);
        }
        const AppGraphicObjects graphics;
        BenchPlayArea* window = nullptr;
        if (shown) {
            window = new BenchPlayArea(graphics, &host, project.Get());
            window->resize(int(WindowWidth), int(WindowHeight));
            window->show();
            QApplication::processEvents();
        }
        SubscribeEvent<IDataProvider::AfterWriteToBindingsEvent>(project->GetAfterWriteEventSource(), &CountDelivery,
                                                                 &deliveries);
        project->StartPlaying(nullptr);
        const uint64_t paintsBefore = window ? window->paints : 0;

        figure.busy = Bench::RunEventLoopFor(Seconds);

        figure.paints = window ? window->paints - paintsBefore : 0;
        project->StopPlaying();
        UnsubscribeEvent<IDataProvider::AfterWriteToBindingsEvent>(project->GetAfterWriteEventSource(), &CountDelivery,
                                                                   &deliveries);
        if (window)
            window->Release();
    }
    figure.updatesPerSecond = static_cast<double>(deliveries) * ChannelCount / figure.busy.wallSeconds;
    figure.ran = true;
    return figure;
}

} // namespace

int main(int argc, char** argv)
{
    if (const int status = Bench::RunAtEveryPixelRatio(argv); status >= 0)
        return status;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    RegisterLibraryTypes();
    RegisterRuntimeTypes();

    // With no window nothing is drawn: measured once, at ratio 1.
    if (Bench::PixelRatio() == 1) {
        const PipelineFigure hidden = RunPipeline(false);
        if (!hidden.ran)
            return 1;
        std::printf("pipeline-2500-elements-from-the-daemon: %.0f channel updates/s delivered (offered %u/s), GUI "
                    "thread busy %.1f%% (CPU %.2f s over %.2f s), ratio to goal %.2f, goal < %.0f%% %s\n",
                    hidden.updatesPerSecond, ChannelCount * 4, hidden.busy.Percent(), hidden.busy.cpuSeconds,
                    hidden.busy.wallSeconds, hidden.busy.Percent() / GoalPercent, GoalPercent,
                    hidden.busy.Percent() < GoalPercent ? "met" : "MISSED");
        std::fflush(stdout);
    }

    const PipelineFigure shown = RunPipeline(true);
    if (!shown.ran)
        return 1;
    if (shown.paints == 0) {
        std::fprintf(stderr, "bench-pipeline: the play area never repainted\n");
        return 1;
    }
    const double percent = shown.busy.Percent();
    std::printf("%s: %.0f channel updates/s delivered (offered %u/s), %.1f repaints/s, GUI thread busy %.1f%% "
                "(CPU %.2f s over %.2f s), ratio to goal %.2f, goal < %.0f%% %s\n",
                Bench::FigureName("pipeline-2500-elements-shown-in-a-play-area").c_str(), shown.updatesPerSecond, ChannelCount * 4, double(shown.paints) / shown.busy.wallSeconds, percent,
                shown.busy.cpuSeconds, shown.busy.wallSeconds, percent / ShownGoalPercent, ShownGoalPercent,
                percent < ShownGoalPercent ? "met" : "MISSED");
    return 0;
}
