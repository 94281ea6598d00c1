// The Qt ribbon with every registered handler over an edit area of 10 000 rectangles, offscreen: selecting
// all of them, applying a fill pattern from the ribbon and undoing it, each step timed with the ribbon's refresh
// and the canvas's repaint that follow. Printed beside the same step on an edit area of the same drawing
// without ribbon, the pattern set through the same undo action directly, timed in turn with it, and the spread
// of those pairs.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <QApplication>

#include "BenchRun.h"
#include "DrawingD2D/AppGraphicObjects.h"
#include "DrawingD2D/RegisterRuntimeTypes.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/FillPattern.h"
#include "EditActions/SetPropertyEA.h"
#include "EditArea.h"
#include "EditorProject.h"
#include "Ribbon/QtRibbon.h"
#include "Ribbon/RibbonMarkup.h"
#include "RibbonCommandHandlers/RegisterRibbonCommandHandlers.h"
#include "RibbonCommandHandlers/RibbonCommandHandlerTable.h"
#include "RibbonCommandIds.h"
#include "Selection.h"
#include "UndoRedo.h"
#include "support/RecordingHost.h"

// The markup resource lives in the editor library.
static void InitRibbonResource()
{
    Q_INIT_RESOURCE(Ribbon);
}

namespace {

using namespace Drawing;
using namespace Drawing::Windows::RibbonCommandIds;
using namespace Drawing::Windows;

constexpr int width = 1920, height = 1080;
constexpr int columns = 125, rows = 80;
using FillPatternPD = TypedValuePropertyDescriptor<FillPatternPDTraits>;

// One drawing with its history, selection and canvas; with a ribbon or without.
struct Window {
    Window(TestSupport::RecordingHost& host, const AppGraphicObjects& graphics, bool withRibbon)
    {
        project = MakeEditorProject(&host, history.Get());
        RootElement* root = project->GetRootElement();
        root->SetSize(false, width, height);
        const float cellWidth = float(width) / columns, cellHeight = float(height) / rows;
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column) {
                auto rectangle = MakeRefCounted<Rectangle>();
                rectangle->SetLocation(true, column * cellWidth + 2, row * cellHeight + 2);
                rectangle->SetSize(true, cellWidth - 4, cellHeight - 4);
                root->AsContainer()->AppendChild(rectangle.Get());
                elements.push_back(rectangle.Get());
            }
        if (withRibbon) {
            Platform::Ribbon::RibbonMarkup markup;
            std::string error;
            if (!markup.Load(QStringLiteral(":/ribbon/Ribbon.xml"), error)) {
                std::fprintf(stderr, "ribbon markup: %s\n", error.c_str());
                std::exit(1);
            }
            ribbon = new Platform::Ribbon::QtRibbon(std::move(markup), nullptr);
        }
        area = new EditArea(graphics, nullptr, QRect(0, 0, width, height), host, nullptr, project.Get(), nullptr,
                            history.Get(), selection.Get(), nullptr, ribbon, nullptr, nullptr);
        if (ribbon != nullptr) {
            RibbonCommandHandlerContext context;
            context.application = &host;
            context.project = project.Get();
            context.actionList = history.Get();
            context.framework = ribbon;
            context.selection = selection.Get();
            context.editArea = area;
            handlers = std::make_unique<RibbonCommandHandlerTable>(context);
            ribbon->Load(handlers.get());
            ribbon->show();
        }
    }
    ~Window()
    {
        if (ribbon != nullptr)
            ribbon->Unload();
        handlers.reset();
        delete ribbon;
        area->Release();
    }

    RefCountedPtr<UndoRedoActionList> history = CreateUndoRedoActionList();
    RefCountedPtr<EditorProject> project;
    RefCountedPtr<ISelection> selection = CreateSelection();
    std::vector<Element*> elements;
    Platform::Ribbon::QtRibbon* ribbon = nullptr;
    EditArea* area = nullptr;
    std::unique_ptr<RibbonCommandHandlerTable> handlers;
};

double Median(std::vector<double>& times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The state of the pattern on every element.
bool AllHave(const std::vector<Element*>& elements, FillPattern pattern)
{
    return std::all_of(elements.begin(), elements.end(),
                       [&](Element* e) { return static_cast<Rectangle*>(e)->GetFillPattern() == pattern; });
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    RegisterLibraryTypes();
    RegisterRuntimeTypes();
    RegisterRibbonCommandHandlers();
    InitRibbonResource();
    TestSupport::RecordingHost host;
    const AppGraphicObjects graphics;
    Window withRibbon(host, graphics, true);
    Window direct(host, graphics, false);
    // The ribbon refreshes once per turn of the event loop; the canvas repaints on the next.
    const auto settle = [] {
        QApplication::processEvents();
        QApplication::processEvents();
    };
    settle();

    std::vector<double> select, selectDirect, apply, applyDirect, undo, undoDirect;
    bool applied = true, undone = true;
    for (int run = 0; run < 7; ++run) {
        withRibbon.selection->Clear();
        direct.selection->Clear();
        settle();
        select.push_back(Bench::MedianMilliseconds(1, [&] {
            withRibbon.selection->SetElements(withRibbon.elements);
            settle();
        }));
        selectDirect.push_back(Bench::MedianMilliseconds(1, [&] {
            direct.selection->SetElements(direct.elements);
            settle();
        }));

        apply.push_back(Bench::MedianMilliseconds(1, [&] {
            withRibbon.ribbon->Execute(SmallCheckerboardCommand);
            settle();
        }));
        applyDirect.push_back(Bench::MedianMilliseconds(1, [&] {
            std::vector<SetPropertyTarget<FillPatternPD>> targets;
            for (Element* e : direct.elements)
                targets.push_back({e, static_cast<FillPatternPD*>(e->GetFillPatternPD())});
            direct.history->DoAndRecord(std::make_unique<UndoRedoSetProperty<FillPatternPD>>(
                u"Change fill style", targets, FillPattern::SmallCheckerboard));
            settle();
        }));
        applied = applied && AllHave(withRibbon.elements, FillPattern::SmallCheckerboard) &&
                  AllHave(direct.elements, FillPattern::SmallCheckerboard);

        undo.push_back(Bench::MedianMilliseconds(1, [&] {
            withRibbon.history->Undo();
            settle();
        }));
        undoDirect.push_back(Bench::MedianMilliseconds(1, [&] {
            direct.history->Undo();
            settle();
        }));
        undone = undone && AllHave(withRibbon.elements, FillPattern::Solid) && AllHave(direct.elements, FillPattern::Solid);
    }
    // Each run timed the ribbon and the direct path in turn: the spread of those pairs, before the medians sort them.
    const Bench::Spread selectSpread = Bench::SpreadOf(select, selectDirect);
    const Bench::Spread applySpread = Bench::SpreadOf(apply, applyDirect);
    const Bench::Spread undoSpread = Bench::SpreadOf(undo, undoDirect);
    const double s = Median(select), sd = Median(selectDirect);
    const double a = Median(apply), ad = Median(applyDirect);
    const double u = Median(undo), ud = Median(undoDirect);
    Bench::PrintFigure("ribbon, select 10000 rectangles", s, "without ribbon", sd, "ms", "< 100 ms, <= 3x",
                       s < 100 && s <= 3 * sd, selectSpread);
    Bench::PrintFigure("ribbon, apply a fill pattern to 10000", a, "directly", ad, "ms", "< 100 ms, <= 3x",
                       a < 100 && a <= 3 * ad && applied, applySpread);
    Bench::PrintFigure("ribbon, undo the fill pattern on 10000", u, "directly", ud, "ms", "< 100 ms, <= 3x",
                       u < 100 && u <= 3 * ud && undone, undoSpread);
    if (!applied || !undone)
        std::printf("  the pattern did not reach every rectangle\n");
    return 0;
}
