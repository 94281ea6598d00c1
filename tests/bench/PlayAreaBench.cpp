// One changed element among 2 500 channel-bound rectangles in a playing play area of 1920 × 1080: its
// channel's new value goes through its binding into its border width, and the window repaints that element
// alone. Printed beside a full repaint of the same window.
#include <cstdio>
#include <cstring>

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
    const double full = Bench::MedianMilliseconds(15, [&] {
        window->InvalidateRect(nullptr);
        QApplication::processEvents();
    });

    OneChannel channel;
    ChannelValueBinding* changed = bindings[bindings.size() / 2 + columns / 2];
    auto* target = static_cast<Rectangle*>(changed->GetTargetObject());
    bool flip = false;
    const double partial = Bench::MedianMilliseconds(201, [&] {
        flip = !flip;
        channel.SetValue(flip ? 1 : 3);
        changed->OnCollected(channel);
        QApplication::processEvents();
    });
    const bool wrote = target->GetBorderWidth() == 1 || target->GetBorderWidth() == 3;
    const bool alone = window->GetDirtyRects().size() == 1 && window->GetDirtyRects().front() != window->GetClientRect();
    if (!wrote || !alone) {
        std::fprintf(stderr, "bench-playarea: the channel value did not repaint its element alone (border %g, %zu rects)\n",
                     double(target->GetBorderWidth()), window->GetDirtyRects().size());
        return 1;
    }
    Bench::PrintFigure("play area, 1 of 2500 channel-bound elements changed", partial, "full repaint", full, "ms",
                       "< 1 ms", partial < 1);
    project.StopPlaying();
    window->Release();
    return 0;
}
