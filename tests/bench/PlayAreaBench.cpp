// One changed element among 2 500 channel-bound rectangles in a playing play area of 1920 × 1080: its
// channel's new value goes through its binding into its border width, and the window repaints that element
// alone. Printed beside full repaints of the same window, one after each change, and the spread of those pairs.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <QApplication>

#include "BenchRun.h"
#include "DrawingD2D/AppGraphicObjects.h"
#include "DrawingD2D/ChannelRecords.h"
#include "DrawingD2D/RegisterRuntimeTypes.h"
#include "DrawingD2D/WindowsBindings/ChannelValueBindings.h"
#include "DrawingD2D/WindowsBindings/ICollectedChannelCollection.h"
#include "DrawingD2D/WindowsBindings/PlayArea.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "support/RecordingHost.h"
#include "support/TestPlayProject.h"

namespace {

using namespace Drawing;
using namespace Drawing::Windows;

constexpr int columns = 50, rows = 50;
constexpr int width = 1920, height = 1080;

// The play area with the operations only a real window supplies answered as no-ops.
class BenchPlayArea : public PlayArea {
public:
    using PlayArea::PlayArea;
    uint32_t CheckPermission(IContainer*, Element*) override { return 1; }
    void OpenMimicByNumber(uint32_t) override {}
    void OpenAlarmPage() override {}
    void OpenDefaultPage() override {}
};

// The records of one configured channel whose value the benchmark sets.
class OneChannel : public ICollectedChannelCollection {
public:
    OneChannel()
    {
        _update.bytes[8] = 1; // a sample is present
        _text.bytes[22] = 'S'; // a short text: the channel is configured
    }
    void SetValue(double value) { std::memcpy(_update.bytes.data(), &value, sizeof value); }
    const _CHANUPDATERECORD* GetUpdateRecord(uint32_t) override { return &_update; }
    const _CHANTEXTRECORD* GetTextRecord(uint32_t) override { return &_text; }
    const _CHANNELRDTEXT* GetRDText(uint32_t) override { return nullptr; }

private:
    _CHANUPDATERECORD _update{};
    _CHANTEXTRECORD _text{};
};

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
    TestSupport::TestPlayProject project;
    project.root->SetSize(false, width, height);

    std::vector<ChannelValueBinding*> bindings;
    const float cellWidth = float(width) / columns, cellHeight = float(height) / rows;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            auto rectangle = MakeRefCounted<Rectangle>();
            rectangle->SetLocation(true, column * cellWidth + 2, row * cellHeight + 2);
            rectangle->SetSize(true, cellWidth - 4, cellHeight - 4);
            auto binding = MakeRefCounted<ChannelValueBinding>();
            binding->SetTargetPropertyName(StringBuffer(u"BorderWidth"));
            binding->SetChannelNumber(uint32_t(1000 + bindings.size()));
            rectangle->InsertBinding(0, binding.Get());
            bindings.push_back(binding.Get());
            project.root->AppendChild(rectangle.Get());
        }
    }
    project.StartPlaying();

    const AppGraphicObjects graphics;
    auto* window = new BenchPlayArea(graphics, &host, &project);
    window->resize(width, height);
    window->show();
    QApplication::processEvents();
    OneChannel channel;
    ChannelValueBinding* changed = bindings[bindings.size() / 2 + columns / 2];
    auto* target = static_cast<Rectangle*>(changed->GetTargetObject());
    // Each run changes the value (the first from the default border of 1 to 3) and is followed by a full repaint
    // timed beside it; whether the change repainted its element alone is read before that repaint.
    bool flip = true, alone = true;
    size_t rects = 0;
    std::vector<double> partials, fulls;
    for (int run = 0; run < 201; ++run) {
        partials.push_back(Bench::MedianMilliseconds(1, [&] {
            flip = !flip;
            channel.SetValue(flip ? 1 : 3);
            changed->OnCollected(channel);
            QApplication::processEvents();
        }));
        if (alone) {
            rects = window->GetDirtyRects().size();
            alone = rects == 1 && window->GetDirtyRects().front() != window->GetClientRect();
        }
        fulls.push_back(Bench::MedianMilliseconds(1, [&] {
            window->InvalidateRect(nullptr);
            QApplication::processEvents();
        }));
    }
    const Bench::Spread spread = Bench::SpreadOf(partials, fulls);
    std::sort(partials.begin(), partials.end());
    std::sort(fulls.begin(), fulls.end());
    const double partial = partials[partials.size() / 2], full = fulls[fulls.size() / 2];
    const bool wrote = target->GetBorderWidth() == 1 || target->GetBorderWidth() == 3;
    if (!wrote || !alone) {
        std::fprintf(stderr, "bench-playarea: the channel value did not repaint its element alone (border %g, %zu rects)\n",
                     double(target->GetBorderWidth()), rects);
        return 1;
    }
    Bench::PrintFigure("play area, 1 of 2500 channel-bound elements changed", partial, "full repaint", full, "ms",
                       "< 1 ms", partial < 1, spread);
    project.StopPlaying();
    window->Release();
    return 0;
}
