// 1 000 selected elements of two classes in the property grid: showing them (rows built, categories open),
// typing one value for all of them with the grid's repaint, and undoing it. Each printed beside repaints of the
// grid with the same rows, timed in turn with its runs, and the spread of those pairs.
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QWidget>

#include "BenchRun.h"
#include "DrawingLib/Elements/Ellipse.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "PG/PGGroupItem.h"
#include "PG/PGRootItem.h"
#include "PG/PGValueItem.h"
#include "PG/PropertyGrid.h"
#include "UndoRedo.h"
#include "support/RecordingHost.h"

namespace {

using namespace Drawing;

constexpr int count = 1000;

PG::ValueItem* FindRow(PG::ExpandableItem* parent, const char16_t* name)
{
    for (auto& child : parent->_childItems) {
        if (auto* value = dynamic_cast<PG::ValueItem*>(child.get()); value != nullptr && value->_pd->GetName() == name)
            return value;
        if (auto* group = dynamic_cast<PG::ExpandableItem*>(child.get()); group != nullptr && group->_expanded)
            if (PG::ValueItem* found = FindRow(group, name))
                return found;
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    RegisterLibraryTypes();
    TestSupport::RecordingHost host;

    std::vector<RefCountedPtr<Object>> objects;
    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0)
            objects.emplace_back(new Drawing::Rectangle(), adoptRef);
        else
            objects.emplace_back(new Drawing::Ellipse(), adoptRef);
    }
    auto history = CreateUndoRedoActionList();
    QWidget window;
    window.resize(400, 900);
    auto grid = PG::CreatePropertyGrid(&host, nullptr, history.Get(), QRect(0, 0, 400, 900), &window, nullptr);
    window.show();
    QApplication::processEvents();

    // Showing: each run replaces the selection, so the rows are built anew; the repaint of those rows is timed
    // after each.
    const auto [show, repaint, showSpread] = Bench::MedianMillisecondsSideBySide(
        11,
        [&] {
            grid->SetObjects({});
            grid->SetObjects(objects);
        },
        [&] { grid->GetArea()->repaint(); });

    PG::ValueItem* row = FindRow(grid->GetRootItem(), u"BorderWidth");
    if (row == nullptr) {
        std::fprintf(stderr, "bench-propertygrid: no common BorderWidth row\n");
        return 1;
    }
    // A repaint of the grid is timed after the typing and after the undo of each run, so each has its pair.
    const auto repaintTime = [&] { return Bench::MedianMilliseconds(1, [&] { grid->GetArea()->repaint(); }); };
    bool flip = false;
    std::vector<double> types, undos, typeRepaints, undoRepaints;
    for (int i = 0; i < 11; ++i) {
        flip = !flip;
        row = FindRow(grid->GetRootItem(), u"BorderWidth");
        StringBuffer error;
        types.push_back(Bench::MedianMilliseconds(1, [&] {
            row->CommitText(StringBuffer(flip ? u"3" : u"4"), error);
            grid->GetArea()->repaint();
        }));
        typeRepaints.push_back(repaintTime());
        undos.push_back(Bench::MedianMilliseconds(1, [&] {
            history->Undo();
            grid->GetArea()->repaint();
        }));
        undoRepaints.push_back(repaintTime());
    }
    const Bench::Spread typeSpread = Bench::SpreadOf(types, typeRepaints);
    const Bench::Spread undoSpread = Bench::SpreadOf(undos, undoRepaints);
    const auto median = [](std::vector<double> times) {
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    };
    const double type = median(types), undo = median(undos);
    Bench::PrintFigure("property grid, 1000 mixed elements shown", show, "grid repaint", repaint, "ms", "< 50 ms",
                       show < 50, showSpread);
    Bench::PrintFigure("property grid, one value typed for 1000 elements", type, "grid repaint",
                       median(typeRepaints), "ms", "< 100 ms", type < 100, typeSpread);
    Bench::PrintFigure("property grid, that value undone", undo, "grid repaint", median(undoRepaints), "ms",
                       "< 100 ms", undo < 100, undoSpread);
    grid.Reset();
    return 0;
}
