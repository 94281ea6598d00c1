// The editor at scale: a project window as the program opens it (edit area, the real property grid, the
// properties pane, the ribbon and the hint bar) over generated drawings of 1 500, 2 000 and 60 000 elements, the
// largest with fractional coordinates. Each operation is timed with the repaints and refreshes that follow it
// and printed as a ratio to a whole repaint of the same drawing, or to the same operation on a smaller drawing,
// both measured in this run: Ctrl+A, Delete and Cut of everything with their undo and redo, a repaint of one
// element, and drag steps of a small and of a whole selection. A dense drawing of 60 000 small plain shapes over
// the area of a screen is dragged at 2 and 4 times, with steps past the snapping grid, beside a whole repaint at
// the same zoom, and its one-element repaint is weighed per shape in the repainted area against the same
// generator's 2 000. An idle window over 240 000 elements is weighed against one over none. A stand-in grid that
// costs nothing is measured beside the real one, to show what the grid adds.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QThread>
#include <QTimer>
#include <QTemporaryDir>
#include <QWidget>

#include "BenchApplication.h"
#include "BenchRun.h"
#include "DrawingD2D/AppGraphicObjects.h"
#include "DrawingD2D/MouseButtons.h"
#include "DrawingD2D/RegisterRuntimeTypes.h"
#include "DrawingD2D/VirtualKeys.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/RefCountedImpl.h"
#include "EditArea.h"
#include "EditorProject.h"
#include "HintManager.h"
#include "FramePropertyWindowManager.h"
#include "PG/IPropertyGrid.h"
#include "PG/PropertyGrid.h"
#include "ProgressBarWindowManager.h"
#include "ProjectWindow.h"
#include "PropertiesWindow.h"
#include "RibbonCommandHandlers/RegisterRibbonCommandHandlers.h"
#include "Selection.h"
#include "ViewStates/DragThreshold.h"
#include "UndoRedo.h"
#include "support/AddElement.h"
#include "support/ObjectXml.h"
#include "support/RecordingHost.h"
#include "support/ScriptedDialogs.h"

namespace {

using namespace Drawing;
using namespace Drawing::Windows;

constexpr uint32_t DeleteKey = 46;

const AppGraphicObjects& Graphics()
{
    static const AppGraphicObjects graphics;
    return graphics;
}

// The editor's host, reading files, laying out text and loading images as the program does.
class BenchHost : public TestSupport::RecordingHost {
public:
    bool ReadWholeFile(const StringBuffer& path, std::vector<uint8_t>& bytes, StringBuffer* errorText) override
    {
        return reader.ReadWholeFile(path, bytes, errorText);
    }
    RefCountedPtr<ITextLayout> CreateTextLayout(const char16_t* text, int32_t length, const Font& font, float maxWidth,
                                                bool multiLine) override
    {
        return reader.CreateTextLayout(text, length, font, maxWidth, multiLine);
    }
    int32_t LoadImageFile(const StringBuffer& path, RefCountedPtr<IImage>& image) override
    {
        return reader.LoadImageFile(path, image);
    }
    // The real clock: a hint sliding in on a clock that stands would repaint the canvas at every paint.
    uint64_t GetAnimationTime() const override
    {
        return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count());
    }
    Bench::BenchApplication reader;
};

// The stand-in grid: takes the objects and does nothing with them.
class StandInGrid : public RefCountedImpl<PG::IPropertyGrid> {
public:
    QWidget* GetHWnd() override { return nullptr; }
    bool Commit() override { return true; }
    void SetReadOnly(bool) override {}
    void SetObjects(std::vector<RefCountedPtr<Object>>) override {}
};

// The deferred refreshes (repaint, ribbon, grid), then the paint they ask for.
void Settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

double Time(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    Settle();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// A figure and its reference measured in turn, one value of each a round: a load that comes and goes slows
// both alike, and the rounds' ratios give the spread.
struct Rounds {
    std::vector<double> work, reference;
    void Add(double w, double r)
    {
        work.push_back(w);
        reference.push_back(r);
    }
    double Work() const { return Median(work); }
    double Reference() const { return Median(reference); }
    Bench::Spread Spread() const { return Bench::SpreadOf(work, reference); }
};

constexpr int dragRounds = 3;

// The operations after which a drawing that should be as it began saved other bytes, each named once.
std::vector<std::string>& ChangedBy()
{
    static std::vector<std::string> operations;
    return operations;
}

void NoteChangedBy(const std::string& operation)
{
    if (std::find(ChangedBy().begin(), ChangedBy().end(), operation) == ChangedBy().end())
        ChangedBy().push_back(operation);
}

// Off for a profiler's run, whose saves would be most of what it sees.
bool checkBytes = true;

// One project window over one generated drawing.
class Window {
public:
    Window(BenchHost& host, const QString& folder, const Bench::DrawingSize& size, bool realGrid)
        : Window(host, folder, Bench::GenerateDrawing(size), realGrid)
    {
    }
    Window(BenchHost& host, const QString& folder, const Bench::BenchDrawing& drawing, bool realGrid)
    {
        path = Bench::PlaceDrawing(folder, drawing);
        history = CreateUndoRedoActionList();
        project = MakeEditorProject(&host, history.Get());
        if (!project->Load(path, nullptr, 0)) {
            std::fprintf(stderr, "bench-editscale: the drawing did not load\n");
            std::exit(1);
        }
        const EditAreaFactory editAreaFactory =
            [](QWidget* parent, const QRect& rect, IEditorApplication& application, IEditorProjectWindow* window,
               IEditorProject* shown, PG::IPropertyGrid* grid, UndoRedoActionList* actionList, ISelection* selection,
               IHintManager* hints, Platform::Ribbon::IUIFramework* ribbon, IFramePropertyWindowManager* frameProperties,
               IProgressBarWindowManager* progress) {
                return CreateEditArea(Graphics(), parent, rect, application, window, shown, grid, actionList,
                                      selection, hints, ribbon, frameProperties, progress);
            };
        ProjectPropertyGridFactory gridFactory = PG::CreateProjectPropertyGrid;
        if (!realGrid)
            gridFactory = [](IEditorApplication&, IEditorProject*, UndoRedoActionList*, const QRect&, QWidget*,
                             QWidget*) { return RefCountedPtr<PG::IPropertyGrid>(new StandInGrid(), adoptRef); };
        window = RefCountedPtr<ProjectWindow>(
            new ProjectWindow(&host, Graphics(), project.Get(), history.Get(), nullptr, u"APPLICATION_RIBBON",
                              editAreaFactory, CreatePropertiesWindow, gridFactory, CreateSelection, CreateHintManager,
                              CreateFramePropertyWindowManager, CreateProgressBarWindowManager),
            adoptRef);
        Settle();
        window->GetHWnd()->setGeometry(0, 0, 1920, 1200);
        Settle();
        area = dynamic_cast<EditArea*>(window->GetEditArea());
        selection = area->GetSelection();
        // Fitted anew to the canvas's size.
        const Rect all = project->GetRootElement()->GetBounds();
        area->ZoomToRect(&all, 0, 1, false);
        // The hints slide in, then the canvas is still.
        QThread::msleep(600);
        Settle();
        for (const RefCountedPtr<Element>& child : project->GetRootElement()->GetContainerElement().GetChildren())
            elements.push_back(child.Get());
        // What a save writes now: the drawing as opened, with the version of the editor that saves it.
        BeginsAsItIs();
    }
    ~Window()
    {
        area->CancelViewState();
        window->Close();
        Settle();
        delete window->GetHWnd();
        window.Reset();
        project.Reset();
    }

    void Key(uint32_t key, uint32_t modifiers = 0) { area->OnKeyDownCommand(key, modifiers); }
    double WholeRepaint(int runs)
    {
        std::vector<double> times;
        for (int i = 0; i < runs; ++i)
            times.push_back(Time([&] { area->InvalidateRect(nullptr); }));
        return Median(times);
    }
    PixelPoint Pixel(PointF p) const
    {
        const PointF dip = area->DrawingToScreen(p.x, p.y);
        return area->DipsToPixels(dip.x, dip.y);
    }
    size_t ChildCount() const { return project->GetRootElement()->AsContainer()->GetChildCount(); }
    // The bytes a save of the drawing writes.
    std::string Saved() const { return TestSupport::WriteProjectDocument(project->GetRootElement(), path); }
    // After an operation that should leave the drawing as it began: a change names the operation, and the
    // changed drawing is what the next operation begins with.
    void ExpectAsItBegan(const char* operation)
    {
        if (!checkBytes)
            return;
        std::string now = Saved();
        if (now == began)
            return;
        NoteChangedBy(operation);
        began = std::move(now);
    }
    // What a save writes reads back to the same drawing: saved again, it changes no byte.
    void ExpectSaveReadsBack()
    {
        if (!checkBytes)
            return;
        const RefCountedPtr<ProjectRootElement> again = TestSupport::ReadProjectDocument(began, path);
        if (TestSupport::WriteProjectDocument(again.Get(), path) != began)
            NoteChangedBy("a save read back and saved again");
    }
    // After an operation meant to change the drawing: what it begins with from now on.
    void BeginsAsItIs()
    {
        if (checkBytes)
            began = Saved();
    }
    // An operation meant to leave the drawing without elements.
    void ExpectEmpty(const char* operation)
    {
        if (ChildCount() != 0)
            NoteChangedBy(operation);
    }

    RefCountedPtr<UndoRedoActionList> history;
    RefCountedPtr<EditorProject> project;
    RefCountedPtr<ProjectWindow> window;
    EditArea* area = nullptr;
    ISelection* selection = nullptr;
    std::vector<Element*> elements;
    StringBuffer path;
    std::string began; // the saved bytes the drawing began with
};

// Ctrl+A, then an operation on everything with its undo and redo, each with what follows it; the drawing ends
// as it began.
struct WholeOperation {
    double operation = 0, undo = 0, redo = 0;
};

// Each undo gives back the drawing's bytes, and the operation and its redo leave no element.
WholeOperation OnEverything(Window& w, const std::string& name, uint32_t key, uint32_t modifiers, int runs)
{
    std::vector<double> operations, undos, redos;
    for (int run = 0; run < runs; ++run) {
        w.Key('A', ControlKeyFlag);
        Settle();
        w.ExpectAsItBegan("Ctrl+A");
        operations.push_back(Time([&] { w.Key(key, modifiers); }));
        w.ExpectEmpty(name.c_str());
        undos.push_back(Time([&] { w.Key('Z', ControlKeyFlag); }));
        w.ExpectAsItBegan(("undo " + name).c_str());
        redos.push_back(Time([&] { w.Key('Y', ControlKeyFlag); }));
        w.ExpectEmpty(("redo " + name).c_str());
        w.Key('Z', ControlKeyFlag);
        Settle();
        w.ExpectAsItBegan(("undo " + name + " after its redo").c_str());
    }
    return {Median(operations), Median(undos), Median(redos)};
}

// One Delete and one Cut of everything, each with its undo and redo, added to the six lists in that order.
void DeleteAndCut(Window& w, std::vector<double> (&times)[6])
{
    const WholeOperation deleted = OnEverything(w, "Delete", DeleteKey, 0, 1);
    const WholeOperation cut = OnEverything(w, "Cut", 'X', ControlKeyFlag, 1);
    const double each[6] = {deleted.operation, deleted.undo, deleted.redo, cut.operation, cut.undo, cut.redo};
    for (size_t k = 0; k < 6; ++k)
        times[k].push_back(each[k]);
}

double SelectAll(Window& w, int runs)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        w.selection->Clear();
        Settle();
        times.push_back(Time([&] { w.Key('A', ControlKeyFlag); }));
    }
    return Median(times);
}

// The first count elements copied, pasted and placed at the middle of the window, then the placement undone;
// the time of the undo with what follows it.
double UndoPastePlacement(Window& w, size_t count, bool& placed)
{
    const std::vector<Element*> copied(w.elements.begin(), w.elements.begin() + std::min(count, w.elements.size()));
    w.selection->SetElements(copied);
    w.Key('C', ControlKeyFlag);
    w.Key('V', ControlKeyFlag);
    Settle();
    const QRect client = w.area->rect();
    const int32_t x = client.width() / 2, y = client.height() / 2;
    w.area->OnMouseMove(0, x, y);
    w.area->OnMouseDown(LeftMouseButton, 0, x, y);
    w.area->OnMouseUp(LeftMouseButton, 0, x, y);
    Settle();
    placed = w.ChildCount() == w.elements.size() + copied.size();
    const double time = Time([&] { w.Key('Z', ControlKeyFlag); });
    w.ExpectAsItBegan("undo of a placed paste");
    w.selection->Clear();
    Settle();
    return time;
}

// A repaint of the area of one element in the middle of the window, as a change of that element alone asks;
// the children of the root that it painted.
double OneElementRepaint(Window& w, size_t* painted = nullptr)
{
    w.selection->Clear();
    Settle();
    const QRect client = w.area->rect();
    Element* chosen = nullptr;
    for (Element* e : w.elements) {
        const PixelPoint at = w.Pixel(e->GetCenter());
        if (at.x > client.width() / 3 && at.x < 2 * client.width() / 3 && at.y > client.height() / 3 &&
            at.y < 2 * client.height() / 3) {
            chosen = e;
            break;
        }
    }
    const PointF c = chosen->GetCenter();
    const Rect area{c.x - 30, c.y - 20, 60, 40};
    std::vector<double> times;
    for (int run = 0; run < 101; ++run) {
        times.push_back(Time([&] { w.area->InvalidateDrawingRect(&area); }));
    }
    if (painted != nullptr)
        *painted = w.area->LastPaintUsedAreaIndex() ? w.area->GetLastPaintedChildren().size() : w.ChildCount();
    return Median(times);
}

// One press on the element, steps to the right and the release; the times of the steps. The element moved
// when its location changed.
std::vector<double> TryDrag(Window& w, Element* grabbed, int steps, int32_t stepPixels, bool& moved,
                            const std::function<void()>& pause)
{
    const PointF from = grabbed->GetLocation();
    const PixelPoint press = w.Pixel(grabbed->GetCenter());
    w.area->OnMouseDown(LeftMouseButton, 0, press.x, press.y);
    std::vector<double> times;
    for (int i = 1; i <= steps; ++i) {
        // The pause before a step (after the first, which starts the drag) is not timed.
        if (pause && i > 1)
            pause();
        times.push_back(Time([&] { w.area->OnMouseMove(LeftButtonHeldFlag, press.x + stepPixels * i, press.y); }));
    }
    w.area->OnMouseUp(LeftMouseButton, 0, press.x + stepPixels * steps, press.y);
    Settle();
    w.area->CancelViewState();
    const PointF to = grabbed->GetLocation();
    moved = to.x != from.x || to.y != from.y;
    return times;
}

// Whether a press at the element's centre would start a move of the selection: the element is what the pointer
// finds there, movable, not a container that starts a rubber band, and no grab handle or selected text lies under
// the press.
bool TakesDragAtCentre(Window& w, Element* element)
{
    if (!element->IsMovable())
        return false;
    if (IContainer* container = element->AsContainer(); container != nullptr && container->GetChildCount() > 0)
        return false;
    const PointF c = element->GetCenter();
    const PointF dip = w.area->DrawingToScreen(c.x, c.y);
    const QRect client = w.area->rect();
    const PixelPoint at = w.area->DipsToPixels(dip.x, dip.y);
    if (at.x < 0 || at.y < 0 || at.x >= client.width() - 200 || at.y >= client.height())
        return false;
    return w.area->FindElementAt(nullptr, dip) == element && w.area->FindGrabHandlesAt(dip.x, dip.y).empty();
}

// Drag steps of the given selection, pressed on the topmost of its elements that takes a drag; the move is undone
// after. Elements are tried in turn until one drag moves the selection (a press can still land on selected text
// or be taken by the element), at most a few.
// Each step well past the drag threshold, so that the first one starts the move, and, unless given, past the
// snapping grid at the window's zoom, so that every step moves the elements.
// A pause, when given, comes before each step but the first.
double DragStep(Window& w, const std::vector<Element*>& dragged, int steps, bool& moved, int32_t stepPixels = 0,
                const std::function<void()>& pause = {})
{
    if (stepPixels == 0) {
        const float spacing = w.project->GetRootElement()->GetContainerElement().GetGridSpacing();
        stepPixels = std::max(2 * DragThreshold::DragDistanceX,
                              int32_t(std::ceil(1.5f * spacing * w.area->GetZoom())));
    }
    moved = false;
    w.selection->SetElements(dragged);
    Settle();
    int tries = 0;
    for (auto it = dragged.rbegin(); it != dragged.rend() && tries < 20; ++it) {
        if (!TakesDragAtCentre(w, *it))
            continue;
        ++tries;
        const size_t undoable = w.history->GetCurrentIndex();
        std::vector<double> times = TryDrag(w, *it, steps, stepPixels, moved, pause);
        while (w.history->GetCurrentIndex() > undoable) {
            w.Key('Z', ControlKeyFlag);
            Settle();
        }
        w.ExpectAsItBegan(moved ? "undo of a drag" : "a drag that moved nothing");
        if (w.selection->GetElements().size() != dragged.size()) {
            w.selection->SetElements(dragged);
            Settle();
        }
        if (moved) {
            // The first step starts the drag: the steps after it are what the user feels while dragging.
            times.erase(times.begin());
            return Median(times);
        }
    }
    return 0;
}

// About count elements lying together at the top left of the drawing.
std::vector<Element*> ElementsTogether(const Window& w, size_t count)
{
    std::vector<Element*> near;
    for (Element* e : w.elements) {
        const PointF at = e->GetLocation();
        if (at.x < 1600 && at.y < 1100)
            near.push_back(e);
        if (near.size() == count)
            break;
    }
    return near;
}

// About count elements in a block around the middle of the window, twice as wide as high, in the drawing's
// order.
std::vector<Element*> BlockAtMiddle(const Window& w, size_t count)
{
    const QRect client = w.area->rect();
    const double cx = client.width() / 2.0, cy = client.height() / 2.0;
    std::vector<std::pair<double, size_t>> byDistance;
    for (size_t i = 0; i < w.elements.size(); ++i) {
        const PixelPoint at = w.Pixel(w.elements[i]->GetCenter());
        byDistance.emplace_back(std::max(std::fabs(at.x - cx) / 2, std::fabs(at.y - cy)), i);
    }
    count = std::min(count, byDistance.size());
    std::partial_sort(byDistance.begin(), byDistance.begin() + ptrdiff_t(count), byDistance.end());
    std::vector<size_t> chosen;
    for (size_t k = 0; k < count; ++k)
        chosen.push_back(byDistance[k].second);
    std::sort(chosen.begin(), chosen.end());
    std::vector<Element*> block;
    for (const size_t i : chosen)
        block.push_back(w.elements[i]);
    return block;
}

// Shows the middle of the drawing at the zoom.
void ZoomAtMiddle(Window& w, float zoom)
{
    const Rect all = w.project->GetRootElement()->GetBounds();
    const QRect client = w.area->rect();
    w.area->SetZoomAndOrigin(false, zoom, float(client.width()) / 2 - (all.x + all.width / 2) * zoom,
                             float(client.height()) / 2 - (all.y + all.height / 2) * zoom);
    Settle();
    w.ExpectAsItBegan("a zoom");
}

// One small alarm on top of the drawing that flashes, as alarm mimics have them.
void AddFlashingAlarm(Window& w)
{
    const RefCountedPtr<Drawing::Rectangle> alarm =
        TestSupport::AddElement<Drawing::Rectangle>(w.project->GetRootElement()->AsContainer(), Rect{100, 100, 3, 2});
    alarm->SetFillColor(Element::GetPredefinedColorId(u"AlarmRed"));
    alarm->SetBorderWidth(1);
    alarm->SetFlash(true);
    Settle();
    w.BeginsAsItIs();
}

// A drag's figures on the dense drawing at one zoom, with how its paints were served.
struct DenseDrag {
    float zoom = 0;
    // Each beside the whole repaint of its round.
    Rounds small, all;
    // The same with a pause before each step, in which the flash phases turn and an alarm elsewhere flashes.
    Rounds smallPaused, allPaused;
    bool smallMoved = true, allMoved = true;
    size_t smallCount = 0;
    struct Served {
        uint32_t paints = 0, fromSprite = 0, overPicture = 0;
    } smallServed, allServed;
};

// Counts the paints a widget takes.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
    uint32_t paints = 0;
};

DenseDrag DragDense(Window& w, float zoom, const std::function<void()>& pause)
{
    PaintCounter counter;
    w.area->installEventFilter(&counter);
    DenseDrag d;
    d.zoom = zoom;
    ZoomAtMiddle(w, zoom);
    const auto served = [&](auto&& drag, DenseDrag::Served& out) {
        const Drawing::Windows::DragPictures& pictures = w.area->GetDragPictures();
        const uint32_t sprite = pictures.GetPaintsFromSprite(), over = pictures.GetPaintsOverPicture();
        const uint32_t paints = counter.paints;
        drag();
        out = {counter.paints - paints, pictures.GetPaintsFromSprite() - sprite,
               pictures.GetPaintsOverPicture() - over};
    };
    const std::vector<Element*> block = BlockAtMiddle(w, 500);
    d.smallCount = block.size();
    for (int round = 0; round < dragRounds; ++round) {
        const double whole = w.WholeRepaint(3);
        bool smallMoved = false, allMoved = false;
        // The paints of the first round's drags are counted.
        DenseDrag::Served smallServed, allServed;
        served([&] { d.small.Add(DragStep(w, block, 11, smallMoved), whole); }, smallServed);
        served([&] { d.all.Add(DragStep(w, w.elements, 6, allMoved), whole); }, allServed);
        bool smallPausedMoved = false, allPausedMoved = false;
        d.smallPaused.Add(DragStep(w, block, 11, smallPausedMoved, 0, pause), whole);
        d.allPaused.Add(DragStep(w, w.elements, 6, allPausedMoved, 0, pause), whole);
        smallMoved = smallMoved && smallPausedMoved;
        allMoved = allMoved && allPausedMoved;
        if (round == 0) {
            d.smallServed = smallServed;
            d.allServed = allServed;
        }
        d.smallMoved = d.smallMoved && smallMoved;
        d.allMoved = d.allMoved && allMoved;
    }
    w.area->removeEventFilter(&counter);
    return d;
}

// The GUI thread's CPU time, in milliseconds, of a project window over the drawing left alone for the seconds,
// the flash ticking as the application's timer ticks it.
double IdleCpu(BenchHost& host, const Bench::BenchDrawing& drawing, int seconds, bool flashingAlarm = false)
{
    QTemporaryDir folder;
    // Nothing is done to the drawing that a save would show.
    const bool checking = std::exchange(checkBytes, false);
    Window w(host, folder.path(), drawing, true);
    if (flashingAlarm)
        AddFlashingAlarm(w);
    checkBytes = checking;
    QTimer flash;
    QObject::connect(&flash, &QTimer::timeout, [&host] { host.RaiseFlashTick(); });
    flash.start(500);
    // The window left alone after its first second, in which it measures where every element lies, a few at a
    // time.
    Bench::RunEventLoopFor(1);
    return 1000 * Bench::RunEventLoopFor(seconds).cpuSeconds;
}

// What Qt alone costs for the same: the GUI thread's CPU time, in milliseconds, of a bare widget of the
// window's size left alone for the seconds, repainting a rectangle of the alarm's size at each flash tick when
// flashing. No program of Qt widgets flashes for less.
double BareWidgetIdleCpu(int seconds, bool flashing)
{
    struct Bare : QWidget {
        bool on = false;
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            painter.fillRect(rect(), Qt::white);
            painter.fillRect(100, 100, 3, 2, on ? Qt::red : Qt::darkRed);
        }
    } bare;
    bare.setGeometry(0, 0, 1920, 1200);
    bare.show();
    QTimer flash;
    QObject::connect(&flash, &QTimer::timeout, [&] {
        if (!flashing)
            return;
        bare.on = !bare.on;
        bare.update(99, 99, 5, 4);
    });
    flash.start(500);
    Bench::RunEventLoopFor(1);
    return 1000 * Bench::RunEventLoopFor(seconds).cpuSeconds;
}

const char* Goal(bool met)
{
    return met ? "met" : "MISSED";
}

} // namespace

int main(int argc, char** argv)
{
    if (const int status = Bench::RunAtEveryPixelRatio(argv); status >= 0)
        return status;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    TestSupport::ScriptedDialogs dialogs;
    RegisterLibraryTypes();
    RegisterRuntimeTypes();
    RegisterRibbonCommandHandlers();
    BenchHost host;
    Drawing::SetDrawingApplication(&host);
    // Whether each paste of the figure was placed; whether every operation left the drawings as they began is
    // ChangedBy().
    bool pasted = true;
    (void)Goal;

    struct Figures {
        double whole = 0, selectAll = 0, oneElement = 0, undoPaste = 0;
        WholeOperation deleted, cut;
    };
    // For a profiler: only the given operation, repeated, on the large drawing.
    if (const char* only = std::getenv("EDITSCALE_PROFILE")) {
        checkBytes = false;
        QTemporaryDir folder;
        // idle, idleflash, idleempty, idleemptyflash: the idle window for EDITSCALE_SECONDS (20), from two seconds
        // after "idle" on standard error, for a profiler attached or switched on then.
        if (const std::string what(only); what.rfind("idle", 0) == 0) {
            const bool empty = what.find("empty") != std::string::npos;
            const char* secondsText = std::getenv("EDITSCALE_SECONDS");
            const int seconds = secondsText != nullptr ? std::atoi(secondsText) : 20;
            Window w(host, folder.path(),
                     Bench::GenerateDenseDrawing(empty ? Bench::DenseSize{0, 0, 1920, 1080}
                                                       : Bench::DenseSize{500, 480, 1920, 1080}),
                     true);
            if (what.find("flash") != std::string::npos)
                AddFlashingAlarm(w);
            // EDITSCALE_FLASH_MS: the flash tick's interval (500), shorter for more ticks in a profile.
            const char* intervalText = std::getenv("EDITSCALE_FLASH_MS");
            QTimer flash;
            QObject::connect(&flash, &QTimer::timeout, [&host] { host.RaiseFlashTick(); });
            flash.start(intervalText != nullptr ? std::atoi(intervalText) : 500);
            Bench::RunEventLoopFor(1);
            std::fprintf(stderr, "idle\n");
            QThread::sleep(2);
            std::fprintf(stderr, "%.2f ms\n", 1000 * Bench::RunEventLoopFor(seconds).cpuSeconds);
            return 0;
        }
        // densesmall4, denseall2, ...: the drag of the dense drawing at the zoom.
        if (const std::string what(only); what.rfind("dense", 0) == 0) {
            Window w(host, folder.path(), Bench::GenerateDenseDrawing(Bench::denseShipDrawing), true);
            ZoomAtMiddle(w, float(what.back() - '0'));
            const std::vector<Element*> dragged =
                what.find("small") != std::string::npos ? BlockAtMiddle(w, 500) : w.elements;
            for (int i = 0; i < 5; ++i) {
                bool moved = false;
                DragStep(w, dragged, 11, moved);
            }
            return 0;
        }
        const std::string what(only);
        // onescreen: the one-element repaint of the 2 000-element drawing.
        if (what == "onescreen") {
            Window screen(host, folder.path(), Bench::screenDrawing, true);
            // Each round's median repaint, for a time figure besides the profile.
            for (int i = 0; i < 5; ++i)
                std::fprintf(stderr, "%.3f ms\n", OneElementRepaint(screen));
            return 0;
        }
        Window w(host, folder.path(), Bench::fractionalShipDrawing, true);
        for (int i = 0; i < 5; ++i) {
            if (what == "selectall")
                SelectAll(w, 1);
            else if (what == "delete")
                OnEverything(w, "Delete", DeleteKey, 0, 1);
            else if (what == "cut")
                OnEverything(w, "Cut", 'X', ControlKeyFlag, 1);
            else if (what == "one")
                OneElementRepaint(w);
            else if (what == "drag" || what == "dragall") {
                w.area->SetZoomAndOrigin(false, 0.5f, 0, 0);
                Settle();
                bool moved = false;
                DragStep(w, what == "drag" ? ElementsTogether(w, 500) : w.elements, 21, moved);
            }
        }
        return 0;
    }
    // EDITSCALE_ONLY=drag: the drag figures alone, for work on the drag; =idle: the idle figure alone.
    const char* onlyWhat = std::getenv("EDITSCALE_ONLY");
    const bool dragsOnly = onlyWhat != nullptr && std::string(onlyWhat) == "drag";
    const bool idleOnly = onlyWhat != nullptr && std::string(onlyWhat) == "idle";
    // An idle window over 240 000 elements beside one over none: the flash ticks visit nothing that does not
    // flash.
    const auto printIdle = [&] {
        constexpr int seconds = 10;
        const double empty = IdleCpu(host, Bench::GenerateDenseDrawing({0, 0, 1920, 1080}), seconds);
        const Bench::BenchDrawing dense = Bench::GenerateDenseDrawing({500, 480, 1920, 1080});
        const double large = IdleCpu(host, dense, seconds);
        const double flashing = IdleCpu(host, dense, seconds, true);
        Bench::PrintFigure("idle GUI thread, 240000, 10 s", large, "the same, empty drawing", empty, "ms",
                           "<= 2 times", large <= 2 * empty, Bench::Spread{large / empty, large / empty, 1});
        Bench::PrintFigure("idle GUI thread, 240000 with one flashing alarm, 10 s", flashing,
                           "the same without the alarm", large, "ms", "<= 1.2 times", flashing <= 1.2 * large,
                           Bench::Spread{flashing / large, flashing / large, 1});
        const double bareStill = BareWidgetIdleCpu(seconds, false);
        const double bareFlashing = BareWidgetIdleCpu(seconds, true);
        std::printf("  a bare Qt widget repainting the alarm's area at each tick: %.2f ms, %.2f ms without, ratio %.3f\n",
                    bareFlashing, bareStill, bareStill > 0 ? bareFlashing / bareStill : 0.0);
        std::fflush(stdout);
    };
    if (idleOnly) {
        printIdle();
        return 0;
    }
    Figures ship;
    // The operations on the 60 000 drawing, a value of each a round beside the round's whole repaint.
    struct InRepaints {
        struct Figure {
            const char* name;
            std::vector<double> times;
            double limit;
        };
        std::vector<double> whole;
        std::vector<Figure> figures;
    } shipInRepaints;
    // Beside the 1 500 drawing's, and the one-element repaint beside the 2 000 drawing's, round by round.
    std::vector<double> linearFigures[6], linearReference[6];
    Rounds oneElement;
    Rounds smallDrag, wholeDrag; // beside the whole repaint at 50 % of their round
    bool smallMoved = true, wholeMoved = true;
    size_t smallCount = 0;
    {
        QTemporaryDir folder;
        Window w(host, folder.path(), Bench::fractionalShipDrawing, true);
        w.ExpectSaveReadsBack();
        ship.whole = w.WholeRepaint(5);
        if (!dragsOnly) {
            // The drawings of 1 500 and 2 000 open beside it, their operations and repaints taken in turn with its.
            QTemporaryDir smallFolder, screenFolder;
            Window small(host, smallFolder.path(), Bench::DrawingSize{1500, 1920, 1080}, true);
            small.ExpectSaveReadsBack();
            Window screen(host, screenFolder.path(), Bench::screenDrawing, true);
            // Each round beside a whole repaint of its own.
            std::vector<double> selectAlls, operations[6], undoPastes;
            for (int round = 0; round < 3; ++round) {
                const double whole = w.WholeRepaint(3);
                shipInRepaints.whole.push_back(whole);
                selectAlls.push_back(SelectAll(w, 1));
                DeleteAndCut(w, operations);
                bool placed = false;
                undoPastes.push_back(UndoPastePlacement(w, 1000, placed));
                pasted = pasted && placed;
                DeleteAndCut(small, linearReference);
                oneElement.Add(OneElementRepaint(w), OneElementRepaint(screen));
            }
            ship.selectAll = Median(selectAlls);
            ship.deleted = {Median(operations[0]), Median(operations[1]), Median(operations[2])};
            ship.cut = {Median(operations[3]), Median(operations[4]), Median(operations[5])};
            ship.undoPaste = Median(undoPastes);
            shipInRepaints.figures = {{"Delete all 60000 selected", operations[0], 3},
                                      {"undo Delete of 60000", operations[1], 3},
                                      {"redo Delete of 60000", operations[2], 3},
                                      {"Cut all 60000 selected", operations[3], 3},
                                      {"undo Cut of 60000", operations[4], 3},
                                      {"redo Cut of 60000", operations[5], 3},
                                      {"Ctrl+A on 60000", selectAlls, 2},
                                      {"undo paste of 1000 placed in 60000", undoPastes, 3}};
            for (size_t k = 0; k < 6; ++k)
                linearFigures[k] = operations[k];
        }
        // Drags at half size, where an element is large enough to take a press clear of its handles; the
        // whole repaint they compare with is at the same zoom.
        w.area->SetZoomAndOrigin(false, 0.5f, 0, 0);
        Settle();
        w.ExpectAsItBegan("a zoom");
        const std::vector<Element*> together = ElementsTogether(w, 500);
        smallCount = together.size();
        for (int round = 0; round < dragRounds; ++round) {
            const double whole = w.WholeRepaint(3);
            bool moved = false;
            smallDrag.Add(DragStep(w, together, 21, moved), whole);
            smallMoved = smallMoved && moved;
            wholeDrag.Add(DragStep(w, w.elements, 6, moved), whole);
            wholeMoved = wholeMoved && moved;
        }
    }
    // The dense drawing: 60 000 small plain shapes over the area of a screen, dragged at 2 and 4 times; its
    // one-element repaint beside the same generator's 2 000, per shape in the repainted area.
    std::vector<DenseDrag> dense;
    Rounds perShape; // in microseconds a shape in the repainted area, 60 000 beside 2 000
    size_t denseOneShapes = 0, denseScreenOneShapes = 0;
    {
        QTemporaryDir folder, screenFolder;
        Window w(host, folder.path(), Bench::GenerateDenseDrawing(Bench::denseShipDrawing), true);
        w.ExpectSaveReadsBack();
        // Both windows open, their repaints taken in turn.
        std::unique_ptr<Window> screenWindow;
        if (!dragsOnly)
            screenWindow = std::make_unique<Window>(host, screenFolder.path(),
                                                    Bench::GenerateDenseDrawing(Bench::denseScreenDrawing), true);
        for (int round = 0; screenWindow && round < 5; ++round) {
            const double one = OneElementRepaint(w, &denseOneShapes);
            const double screenOne = OneElementRepaint(*screenWindow, &denseScreenOneShapes);
            perShape.Add(1000 * one / double(std::max<size_t>(denseOneShapes, 1)),
                         1000 * screenOne / double(std::max<size_t>(denseScreenOneShapes, 1)));
        }
        screenWindow.reset();
        // The pause before a step: the flash phases turn twice, and the alarm flashes.
        AddFlashingAlarm(w);
        const auto pause = [&host] {
            for (int tick = 0; tick < 2; ++tick) {
                host.RaiseFlashTick();
                Settle();
            }
        };
        for (const float zoom : {2.0f, 4.0f})
            dense.push_back(DragDense(w, zoom, pause));
    }
    const auto printDrags = [&] {
        Bench::PrintFigure("drag step of ~500 in 60000", smallDrag.Work(), "whole repaint at 50 %",
                           smallDrag.Reference(), "ms", "<= 0.1 whole repaint",
                           smallMoved && smallDrag.Work() <= 0.1 * smallDrag.Reference(), smallDrag.Spread());
        Bench::PrintFigure("drag step of all 60000", wholeDrag.Work(), "whole repaint at 50 %", wholeDrag.Reference(),
                           "ms", "<= 1 whole repaint", wholeMoved && wholeDrag.Work() <= wholeDrag.Reference(),
                           wholeDrag.Spread());
    };
    const auto printDense = [&] {
        for (const DenseDrag& d : dense) {
            char reference[48], small[48], all[48];
            std::snprintf(reference, sizeof reference, "whole repaint at %g times", double(d.zoom));
            std::snprintf(small, sizeof small, "dense: step of ~500 at %g times", double(d.zoom));
            std::snprintf(all, sizeof all, "dense: step of all 60000 at %g", double(d.zoom));
            std::printf("   (dense drag of %zu at %g times: %u paints, %u from the dragged ones' picture, %u over the "
                        "picture of the rest; of all: %u paints, %u, %u)\n",
                        d.smallCount, double(d.zoom), d.smallServed.paints, d.smallServed.fromSprite,
                        d.smallServed.overPicture, d.allServed.paints, d.allServed.fromSprite,
                        d.allServed.overPicture);
            Bench::PrintFigure(small, d.small.Work(), reference, d.small.Reference(), "ms", "<= 0.1 whole repaint",
                               d.smallMoved && d.small.Work() <= 0.1 * d.small.Reference(), d.small.Spread());
            Bench::PrintFigure(all, d.all.Work(), reference, d.all.Reference(), "ms", "<= 1 whole repaint",
                               d.allMoved && d.all.Work() <= d.all.Reference(), d.all.Spread());
            std::snprintf(small, sizeof small, "dense: paused step of ~500 at %g", double(d.zoom));
            std::snprintf(all, sizeof all, "dense: paused step of all at %g", double(d.zoom));
            Bench::PrintFigure(small, d.smallPaused.Work(), reference, d.smallPaused.Reference(), "ms",
                               "<= 0.1 whole repaint",
                               d.smallMoved && d.smallPaused.Work() <= 0.1 * d.smallPaused.Reference(),
                               d.smallPaused.Spread());
            Bench::PrintFigure(all, d.allPaused.Work(), reference, d.allPaused.Reference(), "ms",
                               "<= 1 whole repaint", d.allMoved && d.allPaused.Work() <= d.allPaused.Reference(),
                               d.allPaused.Spread());
        }
    };
    // A drag that moved nothing, a paste not placed or a drawing left changed shows as MISSED above; the run
    // itself succeeded.
    const auto printIntact = [&] {
        std::string changed;
        for (const std::string& operation : ChangedBy())
            changed += (changed.empty() ? "" : ", ") + operation;
        if (!changed.empty() || !pasted || !smallMoved || !wholeMoved)
            std::printf("   (operations that did not leave the drawing as it began: %s; pastes placed: %s; drags "
                        "moved: small %s, all %s)\n",
                        changed.empty() ? "none" : changed.c_str(), pasted ? "yes" : "no", smallMoved ? "yes" : "no",
                        wholeMoved ? "yes" : "no");
    };
    if (dragsOnly) {
        printDense();
        std::printf("   (drag of %zu elements)\n", smallCount);
        printDrags();
        printIntact();
        return 0;
    }
    Figures standIn;
    {
        QTemporaryDir folder;
        Window w(host, folder.path(), Bench::fractionalShipDrawing, false);
        standIn.whole = w.WholeRepaint(3);
        standIn.deleted = OnEverything(w, "Delete", DeleteKey, 0, 1);
    }

    const bool intact = pasted && ChangedBy().empty();
    const double roundWhole = Median(shipInRepaints.whole);
    const auto inRepaints = [&](const InRepaints::Figure& f) {
        const double figure = Median(f.times);
        Bench::PrintFigure(f.name, figure, "whole repaint, 60000", roundWhole, "ms",
                           f.limit == 3 ? "<= 3 whole repaints" : "<= 2 whole repaints",
                           figure <= f.limit * roundWhole && intact, Bench::SpreadOf(f.times, shipInRepaints.whole));
    };
    for (size_t k = 0; k < 6; ++k)
        inRepaints(shipInRepaints.figures[k]);
    const char* const linearNames[6] = {"Delete of 60000", "undo Delete of 60000", "redo Delete of 60000",
                                        "Cut of 60000",    "undo Cut of 60000",    "redo Cut of 60000"};
    for (size_t k = 0; k < 6; ++k) {
        const double large = Median(linearFigures[k]), reference = Median(linearReference[k]);
        Bench::PrintFigure(linearNames[k], large, "the same of 1500", reference, "ms", "<= 40 times, linear",
                           large <= 40 * reference && intact, Bench::SpreadOf(linearFigures[k], linearReference[k]));
    }
    for (size_t k = 6; k < shipInRepaints.figures.size(); ++k)
        inRepaints(shipInRepaints.figures[k]);
    Bench::PrintFigure("one-element repaint in 60000", oneElement.Work(), "the same in 2000", oneElement.Reference(),
                       "ms", "<= 3 times", oneElement.Work() <= 3 * oneElement.Reference(), oneElement.Spread());
    std::printf("   (drag of %zu elements)\n", smallCount);
    printDrags();
    printDense();
    {
        std::printf("   (one-element repaint: %zu shapes in the area in 60000, %zu in 2000)\n", denseOneShapes,
                    denseScreenOneShapes);
        Bench::PrintFigure("dense one-element repaint per shape", perShape.Work(), "the same in 2000",
                           perShape.Reference(), "us", "<= 3 times", perShape.Work() <= 3 * perShape.Reference(),
                           perShape.Spread());
    }
    printIdle();
    Bench::PrintFigure("Delete all 60000, stand-in grid (beside the real grid)", standIn.deleted.operation,
                       "the same with the real grid", ship.deleted.operation, "ms", "shows what the grid adds", true);
    printIntact();
    return 0;
}

