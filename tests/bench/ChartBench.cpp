// The charts with four runs of 100 000 samples each in their window, 1600 × 600, offscreen: a repaint after a
// zoom (every point rebuilt) and one while the window moves, each beside a plain QPainter drawing the same
// curves point by point. Each under every clip the window paints with: none, and regions of several
// rectangles (an opaque window over part of the chart, two strips, more dirty rectangles than are painted
// one by one).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "../DrawingD2D/WindowsElements/TestValueHistory.h"
#include "BenchRun.h"
#include "DrawingD2D/AppGraphicObjects.h"
#include "DrawingD2D/D2DTextLayout.h"
#include "DrawingD2D/QtRenderer.h"
#include "DrawingD2D/RegisterRuntimeTypes.h"
#include "DrawingD2D/WindowsElements/LogChart.h"
#include "DrawingD2D/WindowsElements/RunChart.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Object.h"
#include "support/ManualScheduler.h"
#include "support/RecordingHost.h"
#include "support/RecordingPlayWindow.h"
#include "support/TestPlayProject.h"

namespace {

using Drawing::Windows::QtRenderer;

constexpr int Width = 1600;
constexpr int Height = 600;
constexpr int Runs = 4;
constexpr int Samples = 100000;
// Repaints measured per figure; --repeats N takes fewer, for a run under an instruction counter.
int Repeats = 100;
// With --snapshot DIR, the last frame of each chart is kept as DIR/<name>.png, to look at.
const char* snapshotDir = nullptr;
// With --without-reference 1, the reference is not drawn (its figure reads 0): for a profile of the charts alone.
bool withoutReference = false;

float Wave(int run, int k)
{
    return 50.0f * std::sin(static_cast<float>(k) * 0.001f * static_cast<float>(run + 1)) + 10.0f * static_cast<float>(run);
}

// The same curves as polylines of every sample on a plain painter.
void DrawReference(QPainter& painter)
{
    for (int run = 0; run < Runs; ++run) {
        QPainterPath path;
        for (int k = 0; k < Samples; ++k) {
            const QPointF p(static_cast<double>(k) * Width / Samples, Height / 2 - Wave(run, k) * 2);
            if (k == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
        painter.setPen(QPen(Qt::red, 1));
        painter.drawPath(path);
    }
}

struct Clip {
    const char* name;
    QRegion region; // none when empty
};

std::vector<Clip> Clips()
{
    const QRegion all(0, 0, Width, Height);
    QRegion dirty;
    for (int i = 0; i < 12; ++i)
        dirty += QRect(40 + (i % 4) * 400, 30 + (i / 4) * 200, 240, 120);
    return {
        {"", QRegion()},
        {", clipped to all but 300 x 120 at the bottom left", all - QRegion(0, Height - 120, 300, 120)},
        {", clipped to two bands 10 px apart", QRegion(0, 0, Width, 295) + QRegion(0, 305, Width, 295)},
        {", clipped to 12 dirty rectangles", dirty},
    };
}

template <typename Chart>
void Measure(const char* chartName, const Clip& clip, Chart& chart, QtRenderer& renderer,
             const Drawing::DrawContext& context, int64_t& clock, int64_t step)
{
    const std::string name = std::string(chartName) + clip.name;
    QImage image = Bench::MakeImage(Width, Height);
    const auto paint = [&] {
        QPainter painter(&image);
        if (!clip.region.isEmpty())
            painter.setClipRegion(clip.region);
        renderer.BeginDraw(painter, clip.region.isEmpty() ? QRegion(0, 0, Width, Height) : clip.region);
        // The window's background first, as the play area lays it.
        const Drawing::Rect all{0, 0, Width, Height};
        renderer.FillRectangle(0xFFFFFFFF, Drawing::LightingStyle::None, 0, Drawing::FillPattern::Solid, 0, &all, 0);
        chart.Draw(&renderer, context);
        renderer.EndDraw();
    };
    const auto reference = [&] {
        if (withoutReference)
            return;
        image.fill(Qt::white);
        QPainter painter(&image);
        if (!clip.region.isEmpty())
            painter.setClipRegion(clip.region);
        DrawReference(painter);
    };
    // The processor time of the chart's repaints, Qt's worker threads included, beside the wall time: on a
    // busy machine it is the steadier figure.
    double cpuMs = 0;
    const auto cpuNow = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
    };
    const auto timed = [&](auto work) {
        return [&cpuMs, &cpuNow, work] {
            const double from = cpuNow();
            work();
            cpuMs += cpuNow() - from;
        };
    };
    paint();
    const auto [zoomed, zoomReference, zoomSpread] = Bench::MedianMillisecondsSideBySide(Repeats, timed([&] {
        chart.MarkRunsForRebuild();
        paint();
    }), reference);
    std::string label = name + ": repaint after a zoom";
    Bench::PrintFigure(label.c_str(), zoomed, "QPainter polylines", zoomReference, "ms", "< 16 ms", zoomed < 16,
                       zoomSpread);
    std::printf("  processor time per repaint: %.2f ms\n", cpuMs / Repeats);
    cpuMs = 0;
    const auto [moving, moveReference, moveSpread] = Bench::MedianMillisecondsSideBySide(Repeats, timed([&] {
        clock += step;
        paint();
    }), reference);
    label = name + ": repaint while the window moves";
    Bench::PrintFigure(label.c_str(), moving, "QPainter polylines", moveReference, "ms", "< 16 ms", moving < 16,
                       moveSpread);
    std::printf("  processor time per repaint: %.2f ms\n", cpuMs / Repeats);
    if (snapshotDir != nullptr && clip.region.isEmpty()) {
        paint();
        image.save(QString::fromUtf8(snapshotDir) + "/" + QString::fromUtf8(chartName).section(' ', 0, 1).replace(' ', '-') +
                   ".png");
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (const int status = Bench::RunAtEveryPixelRatio(argv); status >= 0)
        return status;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--snapshot")
            snapshotDir = argv[i + 1];
        else if (std::string(argv[i]) == "--repeats")
            Repeats = std::max(1, std::atoi(argv[i + 1]));
        else if (std::string(argv[i]) == "--without-reference")
            withoutReference = std::atoi(argv[i + 1]) != 0;
    }
    Drawing::RegisterLibraryTypes();
    Drawing::Windows::RegisterRuntimeTypes();
    TestSupport::RecordingHost host;
    TestSupport::ManualScheduler scheduler;
    host.library.scheduler = &scheduler;
    host.textLayouts = [](const char16_t* text, int32_t length, const Drawing::Font& font, float maxWidth,
                          bool multiLine) {
        return Drawing::Windows::CreateD2DTextLayout(text, length, font, maxWidth, multiLine);
    };
    TestSupport::TestValueHistories histories;
    host.valueHistories = [&](uint32_t channel, uint64_t spanMs) { return histories.Get(channel, spanMs); };
    TestSupport::TestPlayProject project;
    TestSupport::RecordingPlayWindow window("bench");
    window.project = &project;

    // 100 000 samples 10 ms apart: 1000 s, the charts' window.
    constexpr int64_t Ticks = 10000; // per ms
    constexpr int64_t Ns = 1000000;  // per ms
    int64_t logNow = 1700000000LL * 10000000;
    int64_t runNow = 5000000LL * Ns;
    auto log = Drawing::MakeRefCounted<Drawing::Windows::LogChart>();
    log->SetSize(true, Width, Height);
    log->SetClock([&] { return logNow; });
    log->SetStartEndInstants(1, logNow / 10000000 + 100000);
    auto run = Drawing::MakeRefCounted<Drawing::Windows::RunChart>();
    run->SetSize(true, Width, Height);
    run->SetClocks([&] { return runNow; }, [&] { return logNow; });
    run->SetDurationStored(1000);
    run->SetDurationShown(1000);
    auto* root = static_cast<Drawing::IContainer*>(project.root.Get());
    root->AppendChild(log.Get());
    root->AppendChild(run.Get());
    log->OnAddedToPlayWindow(&window);
    run->OnAddedToPlayWindow(&window);
    project.StartPlaying();
    for (uint32_t r = 0; r < Runs; ++r) {
        log->AddChannelFromClick(100 + r, false, 150, false, true, -100);
        run->AddChannelFromClick(200 + r, false, 150, false, true, -100);
        auto* logHistory =
            static_cast<Drawing::Windows::TrendChart::LogValueHistory*>(log->GetChannelHistory(100 + r).Get());
        for (int k = 0; k < Samples; ++k) {
            logHistory->GetSamplesForWriting().push_back(
                {logNow - static_cast<int64_t>(Samples - 1 - k) * 10 * Ticks, Wave(static_cast<int>(r), k)});
            histories[200 + r].samples.push_back(
                {runNow - static_cast<int64_t>(Samples - 1 - k) * 10 * Ns, Wave(static_cast<int>(r), k)});
        }
    }
    log->OnAnimationTick();
    run->OnAnimationTick();

    const Drawing::Windows::AppGraphicObjects graphics;
    QtRenderer renderer(graphics);
    Drawing::DrawContext context;
    context.colorTable = project.GetColorTable();
    context.project = &project;
    context.playWindow = &window;
    for (const Clip& clip : Clips()) {
        Measure("log chart 4 x 100000", clip, *log, renderer, context, logNow, 10 * Ticks);
        Measure("run chart 4 x 100000", clip, *run, renderer, context, runNow, 10 * Ns);
    }
    project.StopPlaying();
    return 0;
}
