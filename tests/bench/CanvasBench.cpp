// The edit area over a 1920 × 1080 drawing of 2 000 elements (rounded rectangles, lines, ellipses and
// polylines in equal shares) at zoom 1: a whole-window repaint with 1 000 elements selected, then selecting
// 1 000 elements, deleting them through the undo history, undoing and redoing, each with the repaint that
// follows; then a rubber band over the left half and a drag of those 1 000 elements 200 DIPs to the right in 50
// pointer moves through the canvas's input entry points, each move with its repaint (and the share of the window
// it covers), with a recording property grid attached. Then 1 000 elements copied, pasted with Ctrl+V, placed
// with a click and the placement undone, with its repaint. Each figure is printed beside whole-window repaints of a
// copy of the drawing in a play area, timed in turn with its runs, and the spread of those pairs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <QApplication>
#include <QEvent>

#include "BenchRun.h"
#include "DrawingD2D/AppGraphicObjects.h"
#include "DrawingD2D/MouseButtons.h"
#include "DrawingD2D/RegisterRuntimeTypes.h"
#include "DrawingD2D/VirtualKeys.h"
#include "DrawingLib/Elements/Ellipse.h"
#include "DrawingLib/Elements/Line.h"
#include "DrawingLib/Elements/PolyLine.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "DrawingLib/Elements/RootElement.h"
#include "EditActions/EditActions.h"
#include "EditArea.h"
#include "EditorProject.h"
#include "PG/IPropertyGrid.h"
#include "Selection.h"
#include "UndoRedo.h"
#include "support/RecordingHost.h"

namespace {

using namespace Drawing;
using namespace Drawing::Windows;

constexpr int width = 1920, height = 1080;
constexpr int columns = 50, rows = 40;

class ReferencePlayArea : public PlayArea {
public:
    using PlayArea::PlayArea;
    uint32_t CheckPermission(IContainer*, Element*) override { return 1; }
    void OpenMimicByNumber(uint32_t) override {}
    void OpenAlarmPage() override {}
    void OpenDefaultPage() override {}
};

// Counts the rebuilds a selection change asks of the grid.
class CountingGrid : public RefCountedImpl<PG::IPropertyGrid> {
public:
    QWidget* GetHWnd() override { return nullptr; }
    bool Commit() override { return true; }
    void SetReadOnly(bool) override {}
    void SetObjects(std::vector<RefCountedPtr<Object>>) override { ++rebuilds; }
    int rebuilds = 0;
};

// Counts the paints the canvas receives.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
    int count = 0;
};

RefCountedPtr<Element> MakeElement(int index, float x, float y, float w, float h)
{
    switch (index % 4) {
    case 0: {
        auto rectangle = MakeRefCounted<Rectangle>();
        rectangle->SetLocation(true, x, y);
        rectangle->SetSize(true, w, h);
        rectangle->SetCornerRoundRadius(4);
        return rectangle;
    }
    case 1: {
        auto line = MakeRefCounted<Line>();
        line->SetEndPoints(x, y, x + w, y + h);
        return line;
    }
    case 2: {
        auto ellipse = MakeRefCounted<Ellipse>();
        ellipse->SetCenterVector({x + w / 2, y + h / 2});
        ellipse->SetRadius({w / 2, h / 2});
        return ellipse;
    }
    default: {
        auto polyline = MakeRefCounted<PolyLine>();
        polyline->AddPoint(x, y + h);
        polyline->AddPoint(x + w / 3, y);
        polyline->AddPoint(x + 2 * w / 3, y + h);
        polyline->AddPoint(x + w, y);
        return polyline;
    }
    }
}

// Copies the elements, pastes them with Ctrl+V and places them with a click through the canvas's input entry
// points; answers the median time of undoing the placement with the repaint that follows, beside the reference
// timed after each undo.
template <typename Settle, typename Reference>
Bench::SideBySide PastePlaceAndUndo(EditArea* area, ISelection* selection, IActionList* history,
                                    const std::vector<Element*>& elements, Settle settle, Reference reference,
                                    bool& placed)
{
    selection->SetElements(elements);
    settle();
    area->OnKeyDownCommand('C', ControlKeyFlag);
    area->OnKeyDownCommand('V', ControlKeyFlag);
    area->OnMouseMove(0, 300, 200);
    area->OnMouseDown(LeftMouseButton, 0, 300, 200);
    area->OnMouseUp(LeftMouseButton, 0, 300, 200);
    settle();
    placed = area->GetViewState() == nullptr && selection->GetElements().size() == elements.size() &&
             history->Last() != nullptr && history->Last()->GetDisplayName() == u"Paste elements";
    std::vector<double> undos, references;
    for (int run = 0; run < 7; ++run) {
        undos.push_back(Bench::MedianMilliseconds(1, [&] {
            history->Undo();
            settle();
        }));
        references.push_back(reference());
        history->Redo();
        settle();
    }
    history->Undo();
    settle();
    const Bench::Spread spread = Bench::SpreadOf(undos, references);
    std::sort(undos.begin(), undos.end());
    std::sort(references.begin(), references.end());
    return {undos[undos.size() / 2], references[references.size() / 2], spread};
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
    RefCountedPtr<UndoRedoActionList> history = CreateUndoRedoActionList();
    RefCountedPtr<EditorProject> project = MakeEditorProject(&host, history.Get());
    RootElement* root = project->GetRootElement();
    root->SetSize(false, width, height);

    // The reference play area shows a drawing of its own with the same elements, so that it can be timed beside
    // every figure without the edits under test reaching it.
    RefCountedPtr<UndoRedoActionList> referenceHistory = CreateUndoRedoActionList();
    RefCountedPtr<EditorProject> referenceProject = MakeEditorProject(&host, referenceHistory.Get());
    referenceProject->GetRootElement()->SetSize(false, width, height);

    std::vector<Element*> elements;
    const float cellWidth = float(width) / columns, cellHeight = float(height) / rows;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int index = int(elements.size());
            const float x = column * cellWidth + 4, y = row * cellHeight + 4;
            RefCountedPtr<Element> element = MakeElement(index, x, y, cellWidth - 8, cellHeight - 8);
            root->AsContainer()->AppendChild(element.Get());
            elements.push_back(element.Get());
            referenceProject->GetRootElement()->AsContainer()->AppendChild(
                MakeElement(index, x, y, cellWidth - 8, cellHeight - 8).Get());
        }
    }
    std::vector<Element*> half;
    for (size_t i = 0; i < elements.size(); i += 2)
        half.push_back(elements[i]);

    const AppGraphicObjects graphics;
    RefCountedPtr<ISelection> selection = CreateSelection();
    auto* area = new EditArea(graphics, nullptr, QRect(0, 0, width, height), host, nullptr, project.Get(), nullptr,
                              history.Get(), selection.Get(), nullptr, nullptr, nullptr, nullptr);
    auto* reference = new ReferencePlayArea(graphics, &host, referenceProject.Get());
    reference->resize(width, height);
    reference->show();
    QApplication::processEvents();
    // The deferred repaint, then the paint it asks for.
    const auto settle = [] {
        QApplication::processEvents();
        QApplication::processEvents();
    };
    // One whole repaint of the reference, timed beside a figure's run.
    const auto referenceRepaint = [&] {
        return Bench::MedianMilliseconds(1, [&] {
            reference->InvalidateRect(nullptr);
            settle();
        });
    };
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };

    selection->SetElements(half);
    settle();
    const auto [repaint, plain, repaintSpread] = Bench::MedianMillisecondsSideBySide(
        15,
        [&] {
            area->InvalidateRect(nullptr);
            settle();
        },
        [&] {
            reference->InvalidateRect(nullptr);
            settle();
        });
    Bench::PrintFigure("edit area, whole repaint, 1000 of 2000 selected", repaint, "play-area repaint", plain, "ms",
                       "< 33 ms", repaint < 33, repaintSpread);

    std::vector<double> selects, selectReferences;
    for (int run = 0; run < 9; ++run) {
        selection->Clear();
        settle();
        selects.push_back(Bench::MedianMilliseconds(1, [&] {
            selection->SetElements(half);
            settle();
        }));
        selectReferences.push_back(referenceRepaint());
    }
    const double select = median(selects);
    Bench::PrintFigure("edit area, select 1000 with the repaint", select, "play-area repaint",
                       median(selectReferences), "ms", "< 100 ms", select < 100,
                       Bench::SpreadOf(selects, selectReferences));

    std::vector<double> d, u, r, deleteReferences;
    {
        for (int run = 0; run < 7; ++run) {
            selection->SetElements(half);
            settle();
            d.push_back(Bench::MedianMilliseconds(1, [&] {
                history->DoAndRecord(std::make_unique<UndoRedoDeleteElements>(half));
                settle();
            }));
            u.push_back(Bench::MedianMilliseconds(1, [&] {
                history->Undo();
                settle();
            }));
            r.push_back(Bench::MedianMilliseconds(1, [&] {
                history->Redo();
                settle();
            }));
            history->Undo();
            settle();
            deleteReferences.push_back(referenceRepaint());
        }
    }
    const double deleted = median(d), undone = median(u), redone = median(r);
    const bool intact = root->AsContainer()->GetChildCount() == elements.size();

    // The band over the left half and the drag, on a canvas with a grid attached, as a user does them.
    // Only the canvas under test paints from here on.
    area->hide();
    auto grid = MakeRefCounted<CountingGrid>();
    auto* dragArea = new EditArea(graphics, nullptr, QRect(0, 0, width, height), host, nullptr, project.Get(),
                                  grid.Get(), history.Get(), selection.Get(), nullptr, nullptr, nullptr, nullptr);
    selection->Clear();
    settle();
    grid->rebuilds = 0;
    const auto pixel = [&](float x, float y) {
        const PointF dip = dragArea->DrawingToScreen(x, y);
        return dragArea->DipsToPixels(dip.x, dip.y);
    };
    const PixelPoint bandStart = pixel(1, 1), bandEnd = pixel(width / 2 - 2, height - 2);
    dragArea->OnMouseDown(LeftMouseButton, 0, bandStart.x, bandStart.y);
    dragArea->OnMouseMove(LeftButtonHeldFlag, bandEnd.x, bandEnd.y);
    dragArea->OnMouseMove(LeftButtonHeldFlag, bandEnd.x, bandEnd.y);
    dragArea->OnMouseUp(LeftMouseButton, 0, bandEnd.x, bandEnd.y);
    settle();
    const size_t banded = selection->GetElements().size();
    const int bandRebuilds = grid->rebuilds;
    Bench::PrintFigure("edit area, grid rebuilds for the band over 1000", bandRebuilds, "elements caught",
                       double(banded), "rebuilds", "<= 4, one per change", bandRebuilds <= 4 && banded == elements.size() / 2);

    Element* grabbed = elements.front();
    const PointF grabAt{grabbed->GetLocation().x + 10, grabbed->GetLocation().y + 10};
    const PixelPoint press = pixel(grabAt.x, grabAt.y);
    dragArea->OnMouseDown(LeftMouseButton, 0, press.x, press.y);
    // Each step is also split into the move (the elements relocated) and the repaint that follows, with the
    // paints counted, so that a miss shows where its time goes.
    std::vector<double> steps, movesAlone, repaints, shares, stepReferences;
    PaintCounter paints;
    dragArea->installEventFilter(&paints);
    constexpr int moves = 50;
    constexpr float distance = 200;
    for (int i = 1; i <= moves; ++i) {
        const PixelPoint to = pixel(grabAt.x + distance * float(i) / moves, grabAt.y);
        const int paintsBefore = paints.count;
        const auto start = std::chrono::steady_clock::now();
        dragArea->OnMouseMove(LeftButtonHeldFlag, to.x, to.y);
        const auto moved = std::chrono::steady_clock::now();
        settle();
        const auto painted = std::chrono::steady_clock::now();
        if (paints.count != paintsBefore) {
            double covered = 0;
            for (const PixelRect& r : dragArea->GetDirtyRects())
                covered += double(r.right - r.left) * double(r.bottom - r.top);
            const PixelRect client = dragArea->GetClientRect();
            shares.push_back(covered / (double(client.right - client.left) * double(client.bottom - client.top)));
        }
        movesAlone.push_back(std::chrono::duration<double, std::milli>(moved - start).count());
        repaints.push_back(std::chrono::duration<double, std::milli>(painted - moved).count());
        steps.push_back(std::chrono::duration<double, std::milli>(painted - start).count());
        stepReferences.push_back(referenceRepaint());
    }
    dragArea->removeEventFilter(&paints);
    const PixelPoint end = pixel(grabAt.x + distance, grabAt.y);
    dragArea->OnMouseUp(LeftMouseButton, 0, end.x, end.y);
    settle();
    const bool moved = history->CanUndo() && grabbed->GetLocation().x >= grabAt.x - 10 + distance - 20;
    // The first step also starts the drag and shows the container's highlight.
    const double firstMove = movesAlone.front(), firstRepaint = repaints.front();
    const double stepReference = median(stepReferences);
    const double step = median(steps);
    const size_t slowestAt = size_t(std::max_element(steps.begin(), steps.end()) - steps.begin());
    const double slowest = steps[slowestAt];
    // The slowest step and the first are one pair each: their spread is that pair's ratio.
    const auto onePair = [&](double figure, size_t at) {
        return Bench::SpreadOf({figure}, {stepReferences[at]});
    };
    Bench::PrintFigure("edit area, one of 50 drag steps of 1000 elements", step, "play-area repaint", stepReference,
                       "ms", "< 16 ms", step < 16 && moved, Bench::SpreadOf(steps, stepReferences));
    Bench::PrintFigure("edit area, slowest drag step", slowest, "play-area repaint", stepReference, "ms", "< 16 ms",
                       slowest < 16 && moved, onePair(slowest, slowestAt));
    Bench::PrintFigure("edit area, drag step: the move alone", median(movesAlone), "play-area repaint",
                       stepReference, "ms", "< 16 ms with the repaint", step < 16 && moved,
                       Bench::SpreadOf(movesAlone, stepReferences));
    Bench::PrintFigure("edit area, drag step: its repaint", median(repaints), "play-area repaint", stepReference,
                       "ms", "< 16 ms with the move", step < 16 && moved, Bench::SpreadOf(repaints, stepReferences));
    Bench::PrintFigure("edit area, first drag step: the move, starting the drag", firstMove, "play-area repaint",
                       stepReference, "ms", "< 16 ms with the repaint", firstMove + firstRepaint < 16 && moved,
                       onePair(firstMove, 0));
    Bench::PrintFigure("edit area, first drag step: its repaint", firstRepaint, "play-area repaint", stepReference,
                       "ms", "< 16 ms with the move", firstMove + firstRepaint < 16 && moved,
                       onePair(firstRepaint, 0));
    // The elements dragged lie in the left half of the window and move 200 DIPs: their step repaints that much.
    const double share = shares.empty() ? 1 : median(shares);
    Bench::PrintFigure("edit area, drag step: share of the window repainted", share, "whole window", 1, "",
                       "< 0.75, what changed", share < 0.75);
    // A step that the grid snaps onto the same place moves nothing and paints nothing.
    Bench::PrintFigure("edit area, paints per drag step", double(paints.count) / moves, "drag steps", moves, "paints",
                       "<= 1, coalesced", paints.count <= moves);
    history->Undo();
    settle();
    dragArea->CancelViewState();
    dragArea->Release();
    const double deleteReference = median(deleteReferences);
    Bench::PrintFigure("edit area, delete 1000 through the history", deleted, "play-area repaint", deleteReference,
                       "ms", "< 100 ms", deleted < 100 && intact, Bench::SpreadOf(d, deleteReferences));
    Bench::PrintFigure("edit area, undo the delete", undone, "play-area repaint", deleteReference, "ms", "< 100 ms",
                       undone < 100 && intact, Bench::SpreadOf(u, deleteReferences));
    Bench::PrintFigure("edit area, redo the delete", redone, "play-area repaint", deleteReference, "ms", "< 100 ms",
                       redone < 100 && intact, Bench::SpreadOf(r, deleteReferences));

    bool placed = false;
    const std::size_t before = root->AsContainer()->GetChildCount();
    const Bench::SideBySide placeUndone =
        PastePlaceAndUndo(area, selection.Get(), history.Get(), half, settle, referenceRepaint, placed);
    placed = placed && root->AsContainer()->GetChildCount() == before;
    Bench::PrintFigure("edit area, undo placing 1000 pasted elements", placeUndone.work, "play-area repaint",
                       placeUndone.reference, "ms", "< 100 ms", placeUndone.work < 100 && placed,
                       placeUndone.spread);

    reference->Release();
    area->CancelViewState();
    area->Release();
    selection.Reset();
    project.Reset();
    referenceProject.Reset();
    return intact && placed ? 0 : 1;
}
