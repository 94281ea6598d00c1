// The alarm list and the alarm history list over the in-process alarm server with 100 000 rows, 1920 × 1080,
// offscreen, scrolled by line (the scroll bar's arrow), by page and by thumb drags across the whole range.
// Each step is what the operator waits for: the scroll, the list's query at the next tick with its rows rebuilt,
// and the repaint. Each step is followed by a plain QPainter loop drawing the same cells, the texts formatted on
// the fly; the 99th percentile of each kind of step is printed beside that of its loops, with the spread of the
// pairs.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "BenchRun.h"
#include "DrawingD2D/AppGraphicObjects.h"
#include "DrawingD2D/D2DTextLayout.h"
#include "DrawingD2D/IoServer/IoServerScenario.h"
#include "DrawingD2D/IoServer/IoServerSimulator.h"
#include "DrawingD2D/QtRenderer.h"
#include "DrawingD2D/RegisterRuntimeTypes.h"
#include "DrawingD2D/WindowsElements/AlarmHistoryList.h"
#include "DrawingD2D/WindowsElements/AlarmList.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/ListViewItem.h"
#include "support/ManualScheduler.h"
#include "support/RecordingHost.h"
#include "support/RecordingPlayWindow.h"
#include "support/TestPlayProject.h"

namespace {

using namespace Drawing;
using namespace Drawing::Windows;

constexpr int Width = 1920;
constexpr int Height = 1080;
constexpr uint32_t Rows = 100000;
constexpr uint32_t Channels = 1000;
constexpr int LineSteps = 300;
constexpr int PageSteps = 300;
constexpr int DragSteps = 300;

uint32_t ChannelOfRow(uint32_t row) { return 1000 + row % Channels; }

// Channels in alarm with their texts, one current alarm and one history row per row.
std::string ScenarioText()
{
    std::string text;
    text.reserve(Rows * 140);
    char line[256];
    for (uint32_t c = 0; c < Channels; ++c) {
        std::snprintf(line, sizeof line,
                      "channel %u tag=TG%05u description=Cooling_water_pump_%u kind=1 value=%u.5 units=bar "
                      "status=0x1 ack=0 colour-0=1 status-0=HIGH group=%u\n",
                      1000 + c, 1000 + c, c, c % 100, 1 + c % 200);
        text += line;
    }
    for (uint32_t r = 0; r < Rows; ++r) {
        std::snprintf(line, sizeof line, "alarm %u time=%lld\n", ChannelOfRow(r),
                      1700000000000LL + static_cast<long long>(r) * 1000);
        text += line;
    }
    for (uint32_t r = 0; r < Rows; ++r) {
        std::snprintf(line, sizeof line,
                      "history %u at=%lld tag=TG%05u date=2023-11-14 time=22:%02u:%02u description=Cooling_water_%u "
                      "value=%u.5 units=bar status=HIGH\n",
                      ChannelOfRow(r), 1700000000LL + r, ChannelOfRow(r), r / 60 % 60, r % 60, r % Channels,
                      r % 100);
        text += line;
    }
    return text;
}

double Percentile99(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[std::min(times.size() - 1, times.size() * 99 / 100)];
}

// The cells of the rows in view drawn by hand: alternating row fills, a header, the texts of each column
// formatted for the row and drawn left-aligned in their cells.
void DrawReference(QPainter& painter, uint32_t firstRow, int rowHeight, int columns)
{
    painter.fillRect(0, 0, Width, Height, Qt::white);
    painter.fillRect(0, 0, Width, rowHeight, QColor(0xD4, 0xD0, 0xC8));
    const int columnWidth = (Width - 20) / columns;
    for (int c = 0; c < columns; ++c)
        painter.drawText(QRect(c * columnWidth, 0, columnWidth, rowHeight), Qt::AlignVCenter,
                         QStringLiteral("Column %1").arg(c));
    const int visible = (Height - rowHeight) / rowHeight;
    for (int i = 0; i < visible && firstRow + static_cast<uint32_t>(i) < Rows; ++i) {
        const uint32_t r = firstRow + static_cast<uint32_t>(i);
        const int y = rowHeight * (i + 1);
        if (i % 2 == 1)
            painter.fillRect(0, y, Width - 20, rowHeight, QColor(0xF0, 0xF0, 0xF0));
        const uint32_t channel = ChannelOfRow(r);
        const QString cells[] = {QString::number(r),
                                 QStringLiteral("TG%1").arg(channel, 5, 10, QLatin1Char('0')),
                                 QStringLiteral("14.11.23"),
                                 QStringLiteral("22:%1:%2").arg(r / 60 % 60, 2, 10, QLatin1Char('0')).arg(r % 60, 2, 10, QLatin1Char('0')),
                                 QStringLiteral("Cooling_water_pump_%1").arg(channel - 1000),
                                 QString::asprintf("%.1f", channel % 100 + 0.5),
                                 QStringLiteral("bar"),
                                 QStringLiteral("HIGH")};
        for (int c = 0; c < columns; ++c) {
            painter.setPen(c == columns - 1 ? Qt::red : Qt::black);
            painter.drawText(QRect(c * columnWidth + 2, y, columnWidth - 4, rowHeight), Qt::AlignVCenter,
                             cells[c % std::size(cells)]);
        }
    }
}

// Each kind's step times and, pair by pair, the reference painted after each step.
struct Figures {
    std::vector<double> line, page, drag;
    std::vector<double> lineReference, pageReference, dragReference;
    size_t mostRows = 0;
    uint32_t visibleRows = 0;
};

// Drives one list through the three kinds of scrolling, timing each step and after it the reference cells from
// the row the step scrolled to.
template <typename List>
Figures Scroll(List& list, TestSupport::ManualScheduler& scheduler, TestSupport::RecordingHost& host,
               TestSupport::RecordingPlayWindow& window, QtRenderer& renderer, const DrawContext& context)
{
    QImage image = Bench::MakeImage(Width, Height);
    const auto paint = [&] {
        QPainter painter(&image);
        renderer.BeginDraw(painter, QRegion(0, 0, Width, Height));
        list.Draw(&renderer, context);
        renderer.EndDraw();
    };
    Figures figures;
    figures.visibleRows = list.GetVisibleRowCount();
    paint();
    ScrollBar& bar = list.GetScrollBar();
    const int rowHeight = std::max(1, static_cast<int>(list.GetRowHeight()));
    const int columns = static_cast<int>(list.GetColumns().size());
    QImage referenceImage = Bench::MakeImage(Width, Height);
    const auto step = [&](std::vector<double>& times, std::vector<double>& references, auto&& scroll) {
        auto start = std::chrono::steady_clock::now();
        scroll();
        scheduler.FireAll();
        paint();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        figures.mostRows = std::max(figures.mostRows, list.GetRowsInView().size());
        host.hostCalls.clear();
        const auto first = static_cast<uint32_t>(std::clamp<int64_t>(bar.GetPosition(), 0, Rows - 1));
        start = std::chrono::steady_clock::now();
        QPainter painter(&referenceImage);
        DrawReference(painter, first, rowHeight, columns);
        painter.end();
        references.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    };
    RefCountedPtr<Element> capture;
    for (int i = 0; i < LineSteps; ++i) {
        step(figures.line, figures.lineReference, [&] {
            const Rect arrow = bar.GetSecondArrowRect();
            list.OnMouseButtonDown(&window, true, arrow.x + arrow.width / 2, arrow.y + arrow.height / 2, capture);
            list.OnMouseButtonUp(&window, true, arrow.x + arrow.width / 2, arrow.y + arrow.height / 2);
        });
    }
    for (int i = 0; i < PageSteps; ++i)
        step(figures.page, figures.pageReference, [&] { bar.ScrollDown(static_cast<int64_t>(figures.visibleRows)); });
    // Thumb drags: from the top to the bottom of the track and back, a few pixels per step.
    for (int pass = 0; pass < 2; ++pass) {
        step(figures.drag, figures.dragReference, [&] {
            const Rect thumb = bar.GetThumbRect();
            list.OnMouseButtonDown(&window, true, thumb.x + thumb.width / 2, thumb.y + thumb.height / 2, capture);
        });
        const Rect track = bar.bounds;
        for (int i = 1; i <= DragSteps / 2; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(DragSteps / 2);
            const float along = pass == 0 ? t : 1 - t;
            step(figures.drag, figures.dragReference, [&] {
                list.OnMouseMove(&window, true, track.x + track.width / 2, track.y + along * track.height);
            });
        }
        const Rect thumb = bar.GetThumbRect();
        list.OnMouseButtonUp(&window, true, thumb.x + thumb.width / 2, thumb.y + thumb.height / 2);
    }
    return figures;
}

void Report(const char* name, const Figures& figures)
{
    const struct {
        const char* kind;
        const std::vector<double>& times;
        const std::vector<double>& references;
    } kinds[] = {{"line", figures.line, figures.lineReference},
                 {"page", figures.page, figures.pageReference},
                 {"thumb drag", figures.drag, figures.dragReference}};
    for (const auto& kind : kinds) {
        const std::string label = std::string(name) + ": 99th percentile of a step by " + kind.kind;
        const double p99 = Percentile99(kind.times);
        Bench::PrintFigure(label.c_str(), p99, "QPainter cells", Percentile99(kind.references), "ms", "< 16 ms",
                           p99 < 16, Bench::SpreadOf(kind.times, kind.references));
    }
    std::printf("%s: at most %zu row objects held, %u rows in view (%s)\n", name, figures.mostRows,
                figures.visibleRows, figures.mostRows <= figures.visibleRows ? "met" : "MISSED");
}

// One list alone in a playing drawing of the window's size, with the columns an operator would show.
template <typename List>
void Measure(const char* name, TestSupport::RecordingHost& host, TestSupport::ManualScheduler& scheduler,
             QtRenderer& renderer)
{
    TestSupport::TestPlayProject project;
    TestSupport::RecordingPlayWindow window("bench");
    window.project = &project;
    auto list = MakeRefCounted<List>();
    list->SetSize(true, Width, Height);
    list->SetShowIndex(true);
    list->SetShowDate(true);
    list->SetShowTime(true);
    list->SetShowValue(true);
    list->SetShowUnits(true);
    auto* root = static_cast<IContainer*>(project.root.Get());
    root->AppendChild(list.Get());
    project.StartPlaying();
    DrawContext context;
    context.colorTable = project.GetColorTable();
    context.project = &project;
    context.playWindow = &window;
    const Figures figures = Scroll(*list, scheduler, host, window, renderer, context);
    Report(name, figures);
    project.StopPlaying();
    root->RemoveChildElement(list.Get());
}

} // namespace

int main(int argc, char** argv)
{
    if (const int status = Bench::RunAtEveryPixelRatio(argv); status >= 0)
        return status;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    RegisterLibraryTypes();
    RegisterRuntimeTypes();
    TestSupport::RecordingHost host;
    TestSupport::ManualScheduler scheduler;
    host.library.scheduler = &scheduler;
    host.textLayouts = [](const char16_t* text, int32_t length, const Font& font, float maxWidth, bool multiLine) {
        return CreateD2DTextLayout(text, length, font, maxWidth, multiLine);
    };
    IoServerScenario scenario;
    IoServerScenarioError error;
    if (!IoServerScenario::Read(ScenarioText(), scenario, error)) {
        std::fprintf(stderr, "scenario: %s\n", error.ToText().ToUtf8().c_str());
        return 1;
    }
    IoServerSimulator server(std::move(scenario));
    host.ioServer = &server;
    const AppGraphicObjects graphics;
    QtRenderer renderer(graphics);
    Measure<AlarmList>("alarm list 100000 rows", host, scheduler, renderer);
    Measure<AlarmHistoryList>("alarm history list 100000 rows", host, scheduler, renderer);
    return 0;
}
