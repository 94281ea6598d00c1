// 1 000 selected elements of two classes in the property grid: showing them (rows built, categories open),
// typing one value for all of them with the grid's repaint, and undoing it. Printed beside a repaint of the
// grid with the same rows.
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

    // Showing: each run replaces the selection, so the rows are built anew.
    const double show = Bench::MedianMilliseconds(11, [&] {
        grid->SetObjects({});
        grid->SetObjects(objects);
    });
    const double repaint = Bench::MedianMilliseconds(11, [&] { grid->GetArea()->repaint(); });

    PG::ValueItem* row = FindRow(grid->GetRootItem(), u"BorderWidth");
    if (row == nullptr) {
        std::fprintf(stderr, "bench-propertygrid: no common BorderWidth row\n");
        return 1;
    }
    bool flip = false;
    std::vector<double> types, undos;
    for (int i = 0; i < 11; ++i) {
        flip = !flip;
        row = FindRow(grid->GetRootItem(), u"BorderWidth");
        StringBuffer error;
        const double typed = Bench::MedianMilliseconds(1, [&] {
            row->CommitText(StringBuffer(flip ? u"3" : u"4"), error);
            grid->GetArea()->repaint();
        });
        const double undone = Bench::MedianMilliseconds(1, [&] {
            history->Undo();
            grid->GetArea()->repaint();
        });
        types.push_back(typed);
        undos.push_back(undone);
    }
    std::sort(types.begin(), types.end());
    std::sort(undos.begin(), undos.end());
    const double type = types[types.size() / 2];
    const double undo = undos[undos.size() / 2];
    Bench::PrintFigure("property grid, 1000 mixed elements shown", show, "grid repaint", repaint, "ms", "< 50 ms",
                       show < 50);
    Bench::PrintFigure("property grid, one value typed for 1000 elements", type, "grid repaint", repaint, "ms",
                       "< 100 ms", type < 100);
    Bench::PrintFigure("property grid, that value undone", undo, "grid repaint", repaint, "ms", "< 100 ms", undo < 100);
    grid.Reset();
    return 0;
}
