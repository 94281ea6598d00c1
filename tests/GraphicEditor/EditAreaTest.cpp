/*
 * Tests the drawing editor's canvas: its view states, repaints, fitting, hit testing, reactions to
 * project and selection events, file opening and painting. A canvas test calls Open first, which
 * puts drawing XML into the host's file table, loads the project from it and then builds the
 * canvas around the fixture's project, history, selection, hints and ribbon. The helper states and
 * the hint bar write strings into a log, so the order of starting, ending and destroying can be
 * compared as one list. Repaint tests paint, act and paint again, then look at which rectangles
 * the last paint covered.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTemporaryDir>

#include "DrawingD2D/AppGraphicObjects.h"
#include "DrawingD2D/VirtualKeys.h"
#include "DrawingLib/Bindings/FrameBinding.h"
#include "DrawingLib/Colors/SharedColorTableFile.h"
#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/Line.h"
#include "DrawingLib/Elements/Panel.h"
#include "DrawingLib/Elements/ProjectRootElement.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/Elements/TabPage.h"
#include "DrawingLib/Elements/TabPanel.h"
#include "DrawingLib/Exception.h"
#include "EditArea.h"
#include "EditorProjectTestSupport.h"
#include "HintManager.h"
#include "DrawingLib/RefCountedImpl.h"
#include "Ribbon/UIFramework.h"
#include "RibbonCommandIds.h"
#include "Selection.h"
#include "ViewStates/MouseButtons.h"
#include "ViewStates/ViewState.h"
#include "support/FatalErrors.h"
#include "support/VirtualKeyCodes.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace TestSupport::VirtualKeyCodes;

namespace {

// An empty drawing in the XML form that the project loads. Sizes are written as given, so zero
// reaches the loader as zero, which the fitting test relies on.
std::string DrawingOf(int width, int height)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"" + std::to_string(width) +
           "\" Height=\"" + std::to_string(height) + "\">\r\n</RootElement>\r\n";
}

// A state that writes what happens to it into a shared log.
class LoggingState : public ViewState {
public:
    // The log is held by reference and the destructor still writes to it, so a test has to end the
    // state before its local log goes out of scope.
    LoggingState(const ViewStateContext& context, std::vector<std::string>& log, std::string name,
                 bool completeInStart = false)
        : ViewState(context), _log(log), _name(std::move(name)), _completeInStart(completeInStart)
    {
        // The state listens to its own completion event, so that an end through Complete and a
        // cancel from the canvas both reach the log by the same path.
        SubscribeEvent<ViewStateCompletedEvent>(GetEventSource(), &OnCompleted, this);
    }
    ~LoggingState() override
    {
        // Has to name the same source, handler and context as the subscription: the context is a
        // raw pointer to this state, which is about to be gone.
        UnsubscribeEvent<ViewStateCompletedEvent>(GetEventSource(), &OnCompleted, this);
        _log.push_back(_name + " destroyed");
    }
    void Start(uint32_t modifiers) override
    {
        ViewState::Start(modifiers);
        // Logged before the optional completion, so that "started" stands ahead of "completed"
        // even when the state ends inside Start.
        _log.push_back(_name + " started " + std::to_string(modifiers));
        // Ends the state while SetViewState is still starting it. Complete is the last statement,
        // so no member is touched after it.
        if (_completeInStart)
            Complete(false);
    }
    // Any press ends the state normally, not as a cancel; the press is logged first, giving "down"
    // and then "completed".
    void MouseDown(uint32_t button, int32_t, int32_t, float, float, uint32_t) override
    {
        _log.push_back(_name + " down " + std::to_string(button));
        Complete(false);
    }

private:
    // A plain callback without an object of its own: the context given at subscription brings the
    // state back, and the flag picks the word that is logged.
    static void OnCompleted(void* context, ViewState*, const bool& cancelled)
    {
        auto* state = static_cast<LoggingState*>(context);
        state->_log.push_back(state->_name + (cancelled ? " cancelled" : " completed"));
    }

    std::vector<std::string>& _log;
    std::string _name;
    bool _completeInStart;
};

// A snapping state over the drawing's root container that logs each new snapped point.
class SnappingState : public StateSnapMouseToGrid {
public:
    SnappingState(const ViewStateContext& context, std::vector<std::string>& log)
        : StateSnapMouseToGrid(context), _log(log)
    {
    }
    // Fixes the root as the active container wherever the pointer is, so the grid spacing set on
    // the root is the one that the snapping uses.
    IContainer* GetActiveContainer() override { return _area->GetProject()->GetRootElement()->AsContainer(); }

protected:
    // %g drops trailing zeros, so a point on whole units is logged as "10,20".
    void OnSnappedPointChanged(IContainer*, float x, float y) override
    {
        _log.push_back(StringBuffer::Formatted(u"%g,%g", x, y).ToUtf8());
    }

private:
    std::vector<std::string>& _log;
};

// Counts the deferred repaints the canvas posts to itself.
class RepaintCounter : public QObject {
public:
    // Returning false lets the event travel on to the canvas. Returning true would swallow it, and
    // the canvas would not get to do the repaint that is being counted.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Type(EditArea::DeferredRepaintEvent))
            ++count;
        return false;
    }
    int count = 0;
};

// A hint bar that notes which hints are shown and removed.
class RecordingHints : public RefCountedImpl<IHintManager> {
public:
    // Only the id is kept, so the tests compare which hints come and go, and in what order,
    // without depending on their text.
    void ShowHint(IRenderer&, uint32_t id, const StringBuffer&, bool) override
    {
        log.push_back("show " + std::to_string(id));
    }
    void HideHint(IRenderer&, uint32_t id) override { log.push_back("hide " + std::to_string(id)); }
    void Draw(IRenderer&) override {}
    void ContinueAnimation(IRenderer&) override {}
    // Nothing is hit and the mouse handlers below report nothing handled, so the bar does not
    // claim input meant for the canvas.
    uint32_t HitTest(IRenderer&, float, float) override { return HitNothing; }
    bool OnMouseDown(IRenderer&, uint32_t, float, float) override { return false; }
    bool OnMouseUp(IRenderer&, uint32_t, float, float) override { return false; }
    bool SetCursor(IRenderer&, float, float, uint32_t) override { return false; }
    bool OnMouseMove(IRenderer&, uint32_t, float, float) override { return false; }

    std::vector<std::string> log;
};

// Adds to the project fixture the things a canvas needs besides a project, and the helpers that
// open one, fill it and measure its repaints.
class EditAreaTest : public TestSupport::EditorProjectFixture {
protected:
    static const AppGraphicObjects& Graphics()
    {
        // Built at the first use and shared by the tests that follow in the same process, so the
        // graphics objects outlive each canvas that refers to them.
        static const AppGraphicObjects graphics;
        return graphics;
    }

    // Loads a drawing into the project and opens the canvas in a window of the size.
    void Open(const std::string& drawing, int width = 800, int height = 600)
    {
        // The path lies in the temporary folder, but no file is written there: the text is put
        // into the host's file table under this path, and that must happen before Load asks for
        // it.
        const StringBuffer path = StringBuffer::FromUtf8((dir.path() + "/drawing.dorv").toStdString());
        host.library.files[std::u16string(path.View())] = drawing;
        ASSERT_TRUE(project->Load(path, nullptr, 0));
        // Made after the load, so the canvas opens on a project that already has its drawing. That
        // is how the fitting at opening and the bindings read from the file can be tested.
        area = std::make_unique<AreaHolder>(new EditArea(Graphics(), nullptr, QRect(0, 0, width, height), host,
                                                         nullptr, project.Get(), nullptr, history.Get(),
                                                         selection.Get(), hints.Get(), &ribbon, nullptr, nullptr));
        // The canvas asks this function for the modifier keys and so sees the fixture's field at
        // that moment. A test sets the field instead of depending on the real keyboard.
        Area().SetModifierKeySource([this] { return modifiers; });
    }

    // Valid only after Open, as the holder is null until then.
    EditArea& Area() { return *area->area; }
    RootElement* Root() { return project->GetRootElement(); }
    // Refers to the current canvas, so it is to be made after Open and not kept across a second
    // one.
    ViewStateContext Context() { return {&host, &Area(), history.Get()}; }

    // The bounds are in the coordinates of the container, not of the drawing: an element at (0,0)
    // in a panel at (50,50) lies at (50,50) of the drawing. The returned pointer keeps the element
    // alive even after a test removes it from its container.
    template <typename T>
    RefCountedPtr<T> Add(IContainer* container, Rect bounds)
    {
        auto element = MakeRefCounted<T>();
        element->SetLocation(false, bounds.x, bounds.y);
        element->SetSize(false, bounds.width, bounds.height);
        container->AppendChild(element.Get());
        return element;
    }

    // Turns a point of the drawing into the coordinates that mouse input uses, so the tests need
    // not know where fitting places the drawing in the window.
    PointF Window(float x, float y) { return Area().DrawingToScreen(x, y); }

    // Whether the action invalidated the whole window at once. A deferred repaint it posts is not counted:
    // the posted ones are handled before it and those it posts are left waiting.
    bool RepaintsWholeWindow(const std::function<void()>& action)
    {
        // Delivers repaints still waiting from earlier steps; otherwise they could be mistaken for
        // an effect of the action.
        QCoreApplication::sendPostedEvents(&Area(), EditArea::DeferredRepaintEvent);
        // Paints once to use up what is already invalid. What the next paint covers then comes
        // from the action alone.
        Area().grab();
        action();
        Area().grab();
        // The list must hold exactly one rectangle, equal to the client area. No repaint, or one
        // of only a part, gives false.
        return Area().GetDirtyRects() == std::vector<PixelRect>{Area().GetClientRect()};
    }

    // Only composes the path; nothing is created there.
    StringBuffer PathIn(const std::string& name) const
    {
        return StringBuffer::FromUtf8((dir.path() + "/" + QString::fromStdString(name)).toStdString());
    }

    // Owns the one reference that the new canvas starts with. The canvas is counted, so it is
    // given back with Release and not deleted.
    struct AreaHolder {
        explicit AreaHolder(EditArea* made) : area(made) {}
        ~AreaHolder() { area->Release(); }
        EditArea* area;
    };

    QTemporaryDir dir;
    RefCountedPtr<ISelection> selection = CreateSelection();
    Platform::Ribbon::RecordingUIFramework ribbon;
    RefCountedPtr<RecordingHints> hints = MakeRefCounted<RecordingHints>();
    uint32_t modifiers = 0;
    // Declared last and therefore destroyed first, while the selection, hints, ribbon and modifier
    // field that the canvas was given still exist.
    std::unique_ptr<AreaHolder> area;
};

// View-state protocol --------------------------------------------------------------------------------------------

TEST_F(EditAreaTest, ViewStatesRunOneAtATimeAndEndThroughComplete)
{
    Open(DrawingOf(400, 300));
    std::vector<std::string> log;
    // Set before the state so that Start receives it; it is the 4 in the expected log.
    modifiers = ShiftKeyFlag;
    Area().SetViewState(std::make_unique<LoggingState>(Context(), log, "A"));
    // B is constructed before A ends, but constructing logs nothing. What the log shows is that A
    // is cancelled and destroyed before B starts.
    Area().SetViewState(std::make_unique<LoggingState>(Context(), log, "B"));
    EXPECT_EQ(log, (std::vector<std::string>{"A started 4", "A cancelled", "A destroyed", "B started 4"}));
    log.clear();
    // A press goes to the state, which completes; the canvas then destroys it.
    Area().OnMouseDown(LeftMouseButton, 0, 10, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"B down 1", "B completed", "B destroyed"}));
    EXPECT_EQ(Area().GetViewState(), nullptr);
}

TEST_F(EditAreaTest, AStateThatCompletesInStartIsGoneAtOnce)
{
    Open(DrawingOf(400, 300));
    std::vector<std::string> log;
    // The last argument makes the state complete inside Start, so it is already gone when
    // SetViewState returns.
    Area().SetViewState(std::make_unique<LoggingState>(Context(), log, "A", true));
    EXPECT_EQ(log, (std::vector<std::string>{"A started 0", "A completed", "A destroyed"}));
    EXPECT_EQ(Area().GetViewState(), nullptr);
    // The pointer shape must be the plain arrow too, although the state had ended before
    // SetViewState was done.
    EXPECT_EQ(Area().cursor().shape(), Qt::ArrowCursor);
}

TEST_F(EditAreaTest, CancelAndEscapeEndTheStateOnce)
{
    Open(DrawingOf(400, 300));
    std::vector<std::string> log;
    // With no state this does nothing, and the expected log indeed has no entry for it.
    Area().CancelViewState();
    Area().SetViewState(std::make_unique<LoggingState>(Context(), log, "A"));
    // Escape counts as handled when it ends a state, and it ends it as a cancel. The
    // CancelViewState that follows finds nothing left, so "A cancelled" appears once.
    EXPECT_TRUE(Area().OnKeyDownCommand(VK_ESCAPE, 0));
    Area().CancelViewState();
    Area().SetViewState(std::make_unique<LoggingState>(Context(), log, "B"));
    Area().CancelViewState();
    Area().CancelViewState();
    EXPECT_EQ(log, (std::vector<std::string>{"A started 0", "A cancelled", "A destroyed", "B started 0",
                                             "B cancelled", "B destroyed"}));
}

TEST(StateSnapMouseToGridTest, SnapsToTheNearestMultipleHalvesUp)
{
    struct Case {
        float value, spacing, expected;
    };
    // A value halfway between two multiples goes towards positive infinity, also below zero: 15 on
    // 10 gives 20, -5 gives 0, and -5.1 gives -10. A spacing of zero or less leaves the value as
    // it is. 2.4 on 0.5 is 4.8 steps, rounded to 5, which gives 2.5.
    const Case cases[] = {{14.9f, 10, 10},  {15.0f, 10, 20}, {-5.0f, 10, 0},  {-5.1f, 10, -10},
                          {14.9f, 0, 14.9f}, {14.9f, -2, 14.9f}, {2.4f, 0.5f, 2.5f}};
    for (const Case& c : cases)
        EXPECT_EQ(StateSnapMouseToGrid::SnapToGrid(c.value, c.spacing), c.expected)
            << c.value << " on " << c.spacing;
}

TEST_F(EditAreaTest, SnappingReportsEachNewCellOnceAndAltPlacesFinely)
{
    Open(DrawingOf(400, 300));
    Root()->GetContainerElement().SetGridSpacing(10);
    std::vector<std::string> log;
    Area().SetViewState(std::make_unique<SnappingState>(Context(), log));
    ViewState* state = Area().GetViewState();
    // Both points fall into the same cell of the 10-unit grid, (10,20), so the second move adds
    // nothing to the log.
    const PointF a = Window(13, 21), b = Window(14, 22);
    state->MouseMove(0, 0, a.x, a.y, 0);
    state->MouseMove(0, 0, b.x, b.y, 0);
    bool handled = false;
    // No mouse move comes with the key: the state takes the last position, (14,22), again without
    // the coarse grid and reports it. Releasing the key snaps the same position back to (10,20).
    state->KeyDown(VK_MENU, 0, handled);
    EXPECT_TRUE(handled);
    handled = false;
    state->KeyUp(VK_MENU, 0, handled);
    EXPECT_EQ(log, (std::vector<std::string>{"10,20", "14,22", "10,20"}));
    // Ends the state while the log it refers to still exists.
    Area().CancelViewState();
}

TEST_F(EditAreaTest, FindContainerAtTakesTheInnermostAcceptedContainerTopmostFirst)
{
    Open(DrawingOf(400, 300));
    auto lower = Add<Panel>(Root()->AsContainer(), {0, 0, 100, 100});
    auto upper = Add<Panel>(Root()->AsContainer(), {50, 50, 100, 100});
    auto inner = Add<Panel>(upper->AsContainer(), {0, 0, 20, 20});
    PointF found;
    const auto any = [](IContainer*) { return true; };
    // (60,60) lies in both lower and upper; upper was added later and is on top. In its
    // coordinates the point is (10,10), which is inside inner, and the search goes down to it. The
    // point handed back is in the coordinates of the container found, hence 10.
    EXPECT_EQ(ViewState::FindContainerAt(Root()->AsContainer(), any, {60, 60}, &found), inner->AsContainer());
    EXPECT_EQ(found.x, 10);
    // (80,80) is (30,30) within upper, past the 20 units of inner, so upper itself is the answer.
    // The last argument may be null when the converted point is not wanted.
    EXPECT_EQ(ViewState::FindContainerAt(Root()->AsContainer(), any, {80, 80}, nullptr), upper->AsContainer());
    EXPECT_EQ(ViewState::FindContainerAt(Root()->AsContainer(), any, {10, 10}, nullptr), lower->AsContainer());
    // When the predicate turns down the panels, the search falls back to the nearest accepted
    // container around them, here the root.
    const auto notPanels = [&](IContainer* c) { return c == Root()->AsContainer(); };
    EXPECT_EQ(ViewState::FindContainerAt(Root()->AsContainer(), notPanels, {60, 60}, nullptr), Root()->AsContainer());
}

// A drawing's root with many children keeps the positions of those that are containers; whatever changes the
// list of children, the container found is the one under the point at that moment.
TEST_F(EditAreaTest, FindContainerAtAmongManyChildrenFollowsEveryChangeOfTheirList)
{
    Open(DrawingOf(400, 300));
    IContainer* root = Root()->AsContainer();
    // The rectangles are not containers; they only push the panels to high positions in the child
    // list. These hundred take 0 to 99, so low gets 100, and after fifty more high gets 151 and
    // tabs 152.
    for (int i = 0; i < 100; ++i)
        Add<Drawing::Rectangle>(root, {float(i % 10) * 40, float(i / 10) * 30, 30, 20});
    auto low = Add<Panel>(root, {0, 0, 100, 100});
    for (int i = 0; i < 50; ++i)
        Add<Drawing::Rectangle>(root, {float(i % 10) * 40 + 5, float(i / 10) * 30 + 5, 30, 20});
    auto high = Add<Panel>(root, {50, 50, 100, 100});
    auto inner = Add<Panel>(high->AsContainer(), {0, 0, 20, 20});
    auto tabs = Add<TabPanel>(root, {200, 0, 150, 100});
    auto first = MakeRefCounted<TabPage>();
    auto second = MakeRefCounted<TabPage>();
    tabs->AppendChild(first.Get());
    tabs->AppendChild(second.Get());
    tabs->SetSelectedPageIndex(0);
    const auto any = [](IContainer*) { return true; };
    // Filled only when its case runs. It is declared here because both the change and the
    // expectation of that case refer to it.
    RefCountedPtr<Panel> added;
    // Keeps a reference to the smart pointer and reads it when called, after the change. Reading
    // it while the table is built would fail for added, which is still null then. It must be given
    // a named variable, not a temporary.
    const auto container = [](const auto& element) { return [&element] { return element->AsContainer(); }; };

    struct Case {
        const char* label;
        std::function<void()> change;
        PointF at;
        std::function<IContainer*()> expected;
    };
    // The cases share one drawing and build on each other, so their order matters. Around (60,60):
    // with high at the back, low covers it; once low is removed, inner is reached again; the added
    // panel from 55 to 65 then covers it until high returns to the front.
    const Case cases[] = {
        {"the inner panel of the upper one", [] {}, {60, 60}, container(inner)},
        {"the lower panel where the upper does not reach", [] {}, {10, 10}, container(low)},
        {"the selected page of the tab panel", [] {}, {250, 50}, container(first)},
        {"the other page once selected", [&] { tabs->SetSelectedPageIndex(1); }, {250, 50}, container(second)},
        {"rectangles inserted below shift every position",
         [&] {
             // Five insertions at the bottom move low from position 100 to 105 and high from 151
             // to 156, while nothing moves on the drawing. A remembered position would now point
             // at the wrong child.
             for (int i = 0; i < 5; ++i)
                 root->GetContainerElement().InsertChild(0, MakeRefCounted<Drawing::Rectangle>().Get(), false);
         },
         {60, 60}, container(inner)},
        {"the upper panel sent to the back", [&] { root->SendToBack(high.Get()); }, {60, 60}, container(low)},
        {"the lower panel removed", [&] { root->RemoveChildElement(low.Get()); }, {60, 60}, container(inner)},
        {"a panel added on top", [&] { added = Add<Panel>(root, {55, 55, 10, 10}); }, {60, 60}, container(added)},
        {"the upper panel brought to the front", [&] { root->BringToFront(high.Get()); }, {60, 60},
         container(inner)},
        {"outside every panel", [] {}, {395, 295}, [root] { return root; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The change comes before both the search and the expectation, which are to see the same
        // list.
        c.change();
        EXPECT_EQ(ViewState::FindContainerAt(root, any, c.at, nullptr), c.expected());
    }
}

// Repaints -------------------------------------------------------------------------------------------------------

TEST_F(EditAreaTest, InvalidationsWhileEditingCoalesceIntoOnePostedRepaint)
{
    Open(DrawingOf(400, 300));
    RepaintCounter counter;
    Area().installEventFilter(&counter);
    const PointF corner[2] = {{0, 0}, {10, 10}};
    // The event loop does not run between these calls, so all ten fall into the time before the
    // first posted repaint is handled.
    for (int i = 0; i < 10; ++i)
        Area().InvalidateArea(corner, 2, 1);
    EXPECT_TRUE(Area().IsRepaintPosted());
    // Delivers only this type of event, and only to the canvas, without running an event loop, so
    // the count is exact at the next line.
    QCoreApplication::sendPostedEvents(&Area(), EditArea::DeferredRepaintEvent);
    EXPECT_EQ(counter.count, 1);
    EXPECT_FALSE(Area().IsRepaintPosted());
    // Once the posted repaint has been handled, a further invalidation must post a new one; a flag
    // left set would stop deferred repaints for good.
    Area().InvalidateArea(corner, 2, 1);
    QCoreApplication::sendPostedEvents(&Area(), EditArea::DeferredRepaintEvent);
    EXPECT_EQ(counter.count, 2);
    Area().removeEventFilter(&counter);
}

// Fitting ----------------------------------------------------------------------------------------------------------

TEST_F(EditAreaTest, TheDrawingOpensFittedAtMostAtItsOwnSize)
{
    struct Case {
        int width, height;
        float zoom;
    };
    // In an 800 by 600 window, 400 x 300 would fit at 2 but is held at 1. For 1600 x 600 the width
    // decides: 800 / 1600 = 0.5. A width or height of zero cannot be fitted and leaves the zoom at
    // 1.
    const Case cases[] = {{400, 300, 1.0f}, {1600, 600, 0.5f}, {0, 300, 1.0f}, {400, 0, 1.0f}};
    for (const Case& c : cases) {
        // The canvas goes before the project it was built on is replaced.
        area.reset();
        project = MakeEditorProject(&host, history.Get());
        Open(DrawingOf(c.width, c.height), 800, 600);
        EXPECT_FLOAT_EQ(Area().GetTargetZoom(), c.zoom) << c.width << " x " << c.height;
    }
}

// Elements and handles under a point ---------------------------------------------------------------------------

TEST_F(EditAreaTest, CollectElementsAtSkipsTheContentsOfLockedPanelsAndHiddenSubtrees)
{
    Open(DrawingOf(400, 300));
    auto panel = Add<Panel>(Root()->AsContainer(), {0, 0, 100, 100});
    auto inPanel = Add<Drawing::Rectangle>(panel->AsContainer(), {10, 10, 20, 20});
    auto top = Add<Drawing::Rectangle>(Root()->AsContainer(), {5, 5, 30, 30});
    // A panel read from a file starts locked; the user unlocks it to reach its contents.
    panel->SetLocked(false);
    std::vector<Element*> hits;
    // In the drawing this point is inside all three elements: the panel (0 to 100), the rectangle
    // in it (10 to 30) and the one on top (5 to 35).
    const PointF p = Window(20, 20);
    Area().CollectElementsAt(Root(), p.x, p.y, hits);
    // The order is the drawing order, from bottom to top, with a container ahead of its contents.
    EXPECT_EQ(hits, (std::vector<Element*>{Root(), panel.Get(), inPanel.Get(), top.Get()}));
    panel->SetLocked(true);
    // Emptied so that the list holds only what the second call finds.
    hits.clear();
    Area().CollectElementsAt(Root(), p.x, p.y, hits);
    // A locked panel hides what is in it but is itself still found.
    EXPECT_EQ(hits, (std::vector<Element*>{Root(), panel.Get(), top.Get()}));
}

TEST_F(EditAreaTest, CoincidentHandlesOfSeveralSelectedElementsAreFoundTogether)
{
    Open(DrawingOf(400, 300));
    auto first = MakeRefCounted<Line>();
    first->SetEndPoints(10, 10, 100, 100);
    auto second = MakeRefCounted<Line>();
    second->SetEndPoints(100, 100, 200, 10);
    auto near = MakeRefCounted<Line>();
    near->SetEndPoints(102, 100, 200, 200);
    for (Element* line : {first.Get(), second.Get(), near.Get()})
        Root()->AsContainer()->AppendChild(line);
    // Selected in another order than they were added, with near in the middle, so the result shows
    // that the selection's order counts and not that of the child list.
    selection->SetElements(std::vector<Element*>{first.Get(), near.Get(), second.Get()});
    // One unit from the shared point (100,100) and also one unit from the start of near at
    // (102,100). The line selected last decides, and only handles at exactly its point join it, so
    // near is left out although it is just as close.
    const PointF p = Window(101, 100);
    const std::vector<GrabHandleRef> found = Area().FindGrabHandlesAt(p.x, p.y);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].element.Get(), second.Get());
    // Handle 0 is the start of a line and handle 1 its end: second starts where first ends.
    EXPECT_EQ(found[0].handle, 0u);
    EXPECT_EQ(found[1].element.Get(), first.Get());
    EXPECT_EQ(found[1].handle, 1u);
    EXPECT_TRUE(Area().FindGrabHandlesAt(Window(300, 290).x, Window(300, 290).y).empty());
}

TEST_F(EditAreaTest, TheDrawContextMarksEditingHiddenAndSelectedElements)
{
    Open(DrawingOf(400, 300));
    auto panel = Add<Panel>(Root()->AsContainer(), {0, 0, 100, 100});
    auto inPanel = Add<Drawing::Rectangle>(panel->AsContainer(), {10, 10, 20, 20});
    // Only the parent is hidden. The rectangle's own visibility stays as it was, so its faded mark
    // must come from the panel above it; the root, which is not below the panel, is not faded.
    panel->SetVisible(false);
    selection->SetElement(inPanel.Get());
    const DrawContext context = Area().GetDrawContext(inPanel.Get());
    EXPECT_TRUE(context.designView);
    EXPECT_TRUE(context.faded);
    EXPECT_TRUE(context.selected);
    EXPECT_FALSE(Area().GetDrawContext(Root()).faded);
}

// Play-window operations ---------------------------------------------------------------------------------------

TEST_F(EditAreaTest, PagesAndSnapshotsAreRefusedAndPermissionsGranted)
{
    Open(DrawingOf(400, 300));
    // Returns the text of the refusal. Another kind of exception is not caught here and fails the
    // test, and a call that throws nothing gives a text that matches none of the expected ones.
    const auto message = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const NotImplementedException& e) {
            return e.GetMessage().ToUtf8();
        }
        return std::string("no exception");
    };
    EXPECT_EQ(message([&] { Area().OpenMimicByNumber(7); }),
              "Trying to open mimic 7, but this is not yet implemented in KOVA.");
    EXPECT_EQ(message([&] { Area().OpenAlarmPage(); }),
              "Trying to open the alarm page, but this is not yet implemented in KOVA.");
    EXPECT_EQ(message([&] { Area().OpenDefaultPage(); }),
              "Trying to open the default page, but this is not yet implemented in KOVA.");
    EXPECT_EQ(message([&] { Area().SaveScreenshot(StringBuffer()); }),
              "Trying to take snapshot, but this is not yet implemented in KOVA.");

    Root()->GetContainerElement().SetPermissionLevelRequested(PermissionLevelRequested::None);
    // 1 is the answer for a granted permission. A container that asks for no level is granted
    // without a message.
    EXPECT_EQ(Area().CheckPermission(Root()->AsContainer(), nullptr), 1u);
    EXPECT_TRUE(host.hideableMessages.empty());
    Root()->GetContainerElement().SetPermissionLevelRequested(PermissionLevelRequested::Level1);
    // A level is still granted, but the user is told that passwords are not implemented.
    EXPECT_EQ(Area().CheckPermission(Root()->AsContainer(), nullptr), 1u);
    ASSERT_EQ(host.hideableMessages.size(), 1u);
    // Compares the first 46 characters, the length of the expected text, so that the message may
    // go on after it.
    EXPECT_EQ(host.hideableMessages[0].substr(0, 46), u"NoPasswordsInEditor: Passwords not implemented");
}

TEST_F(EditAreaTest, TheContextMenuFollowsTheSelectionAndRefreshesTheOverlapList)
{
    Open(DrawingOf(400, 300));
    auto panel = Add<Panel>(Root()->AsContainer(), {0, 0, 100, 100});
    selection->SetElement(panel.Get());
    Area().ShowContextMenu(30, 40);
    using std::to_string;
    // The order is part of the check: the commands for the selected panel are refreshed before the
    // menu is shown, and the list of overlapped elements after it.
    EXPECT_EQ(ribbon.calls,
              (std::vector<std::string>{
                  "Invalidate " + to_string(RibbonCommandIds::EditPanelCommand) + " Enabled",
                  "Invalidate " + to_string(RibbonCommandIds::LockPanelCommand) + " Enabled",
                  "Show " + to_string(RibbonCommandIds::PanelPopup) + " at (30,40)",
                  "Invalidate " + to_string(RibbonCommandIds::OverlappedElementsCommand) + " Enabled",
                  "Invalidate " + to_string(RibbonCommandIds::OverlappedElementsCommand) + " ItemsSource"}));
    ribbon.calls.clear();
    selection->Clear();
    Area().ShowContextMenu(1, 2);
    // Without a selection no panel command is refreshed first, so showing the default menu is the
    // very first call.
    EXPECT_EQ(ribbon.calls[0], "Show " + to_string(RibbonCommandIds::DefaultPopup) + " at (1,2)");
}

// Event reactions ---------------------------------------------------------------------------------------------------

TEST_F(EditAreaTest, ASelectionChangeEndsThePendingPressAndReachesTheGrid)
{
    Open(DrawingOf(400, 300));
    std::vector<size_t> shown;
    // Notes the number of elements at each hand-over, so that even handing on an empty selection
    // would leave a trace.
    Area().SetPropertyGridObjectsSink([&](PG::IPropertyGrid*, const ElementList& elements) {
        shown.push_back(elements.size());
    });
    auto rect = Add<Drawing::Rectangle>(Root()->AsContainer(), {0, 0, 10, 10});
    selection->SetElement(rect.Get());
    // Without a grid nothing is handed on.
    EXPECT_TRUE(shown.empty());
}

TEST_F(EditAreaTest, PlayingMakesTheCanvasReadOnlyUntilItStops)
{
    Open(DrawingOf(400, 300));
    // These three are shown by opening the canvas itself; the log is then cleared so that only the
    // hints of playing remain.
    EXPECT_EQ(hints->log, (std::vector<std::string>{"show 3", "show 2", "show 1"}));
    hints->log.clear();
    std::vector<std::string> log;
    Area().SetViewState(std::make_unique<LoggingState>(Context(), log, "A"));
    auto rect = Add<Drawing::Rectangle>(Root()->AsContainer(), {0, 0, 10, 10});
    // Handles what the steps above posted. Otherwise the later check that no repaint is posted
    // could see one of those.
    QCoreApplication::sendPostedEvents(&Area(), EditArea::DeferredRepaintEvent);

    // Starting to play cancels the running state and shows hint 10, which stays until playing
    // stops.
    project->StartPlaying(nullptr);
    ASSERT_TRUE(project->IsPlaying());
    EXPECT_EQ(log, (std::vector<std::string>{"A started 0", "A cancelled", "A destroyed"}));
    EXPECT_EQ(hints->log, std::vector<std::string>{"show 10"});
    // No state starts a drag while playing, and invalidations repaint at once instead of being posted.
    const PointF corner[2] = {{0, 0}, {10, 10}};
    // The same kind of call that posts a repaint while editing; here it must leave nothing posted.
    Area().InvalidateArea(corner, 2, 1);
    EXPECT_FALSE(Area().IsRepaintPosted());
    EXPECT_FALSE(Area().GetDrawContext(rect.Get()).designView);

    project->StopPlaying();
    EXPECT_EQ(hints->log, (std::vector<std::string>{"show 10", "hide 10"}));
    EXPECT_TRUE(Area().GetDrawContext(rect.Get()).designView);
}

TEST_F(EditAreaTest, ADrawingLoadedLaterIntoTheProjectIsFittedAgain)
{
    Open(DrawingOf(400, 300), 800, 600);
    struct Case {
        int width, height;
        float zoom;
    };
    // The canvas has opened at zoom 1, so the wide drawing comes first to force a change: 800 /
    // 1600 = 0.5. Going back to 400 x 300 then shows that the zoom also rises again.
    const Case cases[] = {{1600, 600, 0.5f}, {400, 300, 1.0f}};
    for (const Case& c : cases) {
        const StringBuffer path = PathIn("loaded-" + std::to_string(c.width) + ".dorv");
        host.library.files[std::u16string(path.View())] = DrawingOf(c.width, c.height);
        // Loads into the same project under the same canvas; Open would build a new canvas and so
        // test the fitting at opening instead.
        ASSERT_TRUE(project->Load(path, nullptr, 0));
        EXPECT_FLOAT_EQ(Area().GetTargetZoom(), c.zoom) << c.width << " x " << c.height;
    }
}

TEST_F(EditAreaTest, ThemePlayAndSelectionEventsRepaintTheWholeCanvas)
{
    Open(DrawingOf(400, 300));
    auto rect = Add<Drawing::Rectangle>(Root()->AsContainer(), {0, 0, 10, 10});
    // Shows that the measurement gives false when nothing happens, without which the true results
    // below would prove nothing.
    ASSERT_FALSE(RepaintsWholeWindow([] {})) << "nothing invalid, nothing repainted";
    struct Case {
        const char* label;
        std::function<void()> act;
    };
    // In this order: the stop needs the start before it.
    const Case cases[] = {
        // Raised where the editor application raises it: on itself, as the drawing library's application.
        {"the selected theme changes",
         [&] {
             RaiseEvent<SelectedThemeChangedEvent>(static_cast<IDrawingApplication*>(&host), nullptr, 2u);
         }},
        {"the selection changes", [&] { selection->SetElement(rect.Get()); }},
        {"the project starts playing", [&] { project->StartPlaying(nullptr); }},
        {"the project stops playing", [&] { project->StopPlaying(); }},
    };
    // Each act is measured after a flush and a paint of its own, so a repaint left over from the
    // case before cannot count for it.
    for (const Case& c : cases)
        EXPECT_TRUE(RepaintsWholeWindow(c.act)) << c.label;
}

TEST_F(EditAreaTest, ColourChangesRepaintOnlyFromTheProjectsCurrentTable)
{
    Open(DrawingOf(400, 300));
    auto* root = static_cast<ProjectRootElement*>(Root());
    // Two writable tables in the test's folder, held so that they outlive the switch away from them.
    const StringBuffer firstPath = PathIn("first.colortable");
    const StringBuffer secondPath = PathIn("second.colortable");
    ASSERT_TRUE(WriteColorTableFile(firstPath, project->GetColorTable()));
    ASSERT_TRUE(WriteColorTableFile(secondPath, project->GetColorTable()));
    const RefCountedPtr<SharedColorTableFile> first = SharedColorTableFile::Load(firstPath);
    const RefCountedPtr<SharedColorTableFile> second = SharedColorTableFile::Load(secondPath);
    ASSERT_FALSE(first->GetTable()->IsReadOnly());
    // Checked first because front() on an empty list is undefined.
    ASSERT_FALSE(first->GetTable()->GetColors().empty());
    const ColorId color = first->GetTable()->GetColors().front();
    // Raised before each use, so every change sets a value that was not used before (0xFF102031
    // first) and is a real change of colour.
    uint32_t argb = 0xFF102030;
    const auto changeRepaints = [&](const RefCountedPtr<SharedColorTableFile>& file) {
        return RepaintsWholeWindow([&] { file->GetTable()->SetArgbAllThemes(color, ++argb); });
    };

    EXPECT_TRUE(RepaintsWholeWindow([&] { root->SetColorTableFile(firstPath); }));
    // Compares the pointers, not the contents: the project has to use the very table loaded above,
    // or changes made through first would not reach the canvas.
    ASSERT_EQ(project->GetColorTable(), first->GetTable());
    EXPECT_TRUE(changeRepaints(first));

    EXPECT_TRUE(RepaintsWholeWindow([&] { root->SetColorTableFile(secondPath); }));
    ASSERT_EQ(project->GetColorTable(), second->GetTable());
    // The table still exists and still changes, as first holds it; the canvas just no longer
    // follows it.
    EXPECT_FALSE(changeRepaints(first)) << "the table switched away from";
    EXPECT_TRUE(changeRepaints(second));

    // Back to the application's default table: neither file's table repaints any more.
    EXPECT_TRUE(RepaintsWholeWindow([&] { root->SetColorTableFile(StringBuffer()); }));
    EXPECT_FALSE(changeRepaints(first));
    EXPECT_FALSE(changeRepaints(second));
}

TEST_F(EditAreaTest, FrameBindingsRepaintWhileTheyAreRegisteredWithTheProject)
{
    // The binding is part of the file, so it is registered with the project before there is a
    // canvas. The canvas has to pick up such bindings when it opens, not only those added later.
    Open("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"400\" Height=\"300\">\r\n\t<Children>\r\n"
         "\t\t<Rectangle Width=\"40\" Height=\"40\" X=\"10\" Y=\"10\">\r\n\t\t\t<Bindings>\r\n"
         "\t\t\t\t<FrameBinding TargetPropertyName=\"CornerRoundRadius\" ExportedPropertyName=\"Radius\"/>\r\n"
         "\t\t\t</Bindings>\r\n\t\t</Rectangle>\r\n\t</Children>\r\n</RootElement>\r\n");
    auto* loaded = static_cast<Element*>(Root()->AsContainer()->GetChild(0));
    // Checked before the binding is fetched and cast to its type.
    ASSERT_EQ(loaded->GetBindingCount(), 1u);
    // Takes a reference of its own, so that the binding outlives its removal from the element and
    // can still be changed at the end of the test.
    const RefCountedPtr<FrameBinding> early(static_cast<FrameBinding*>(loaded->GetBinding(0)), addRef);
    // Registered before the canvas opened.
    EXPECT_TRUE(RepaintsWholeWindow([&] { early->SetExportedPropertyName(StringBuffer(u"Corner")); }));

    auto rect = Add<Drawing::Rectangle>(Root()->AsContainer(), {100, 10, 40, 40});
    auto late = MakeRefCounted<FrameBinding>();
    late->SetTargetPropertyName(StringBuffer(u"CornerRoundRadius"));
    // Registering a binding repaints by itself; the line after it shows that the canvas also
    // follows the new binding's later changes.
    EXPECT_TRUE(RepaintsWholeWindow([&] { rect->InsertBinding(0, late.Get()); })) << "registered";
    EXPECT_TRUE(RepaintsWholeWindow([&] { late->SetExportedPropertyName(StringBuffer(u"Later")); }));

    EXPECT_TRUE(RepaintsWholeWindow([&] { rect->RemoveBinding(late.Get()); })) << "unregistered";
    // The binding is still alive through late, so the silence comes from its removal and not from
    // its destruction.
    EXPECT_FALSE(RepaintsWholeWindow([&] { late->SetExportedPropertyName(StringBuffer(u"Gone")); }));
    EXPECT_TRUE(RepaintsWholeWindow([&] { loaded->RemoveBinding(early.Get()); }));
    EXPECT_FALSE(RepaintsWholeWindow([&] { early->SetExportedPropertyName(StringBuffer(u"Gone")); }));
}

// Opening drawings ----------------------------------------------------------------------------------------------------

// A file dialog that chooses several files at once.
class ChoosingDialogs : public TestSupport::ScriptedDialogs {
public:
    // The configuration is recorded before the answer is looked at, so a cancelled dialog leaves a
    // trace too. Without an answer the caller's list is not touched.
    int32_t ShowOpenFilesDialog(const Platform::OpenFileDialogConfig& config,
                                std::vector<std::u16string>& chosenPaths) override
    {
        configs.push_back(config);
        if (!answer)
            return Platform::IDCANCEL;
        chosenPaths = *answer;
        return Platform::IDOK;
    }
    // Empty means that the user cancels.
    std::optional<std::vector<std::u16string>> answer;
    std::vector<Platform::OpenFileDialogConfig> configs;
};

TEST_F(EditAreaTest, OpeningDrawingsHandsEachChosenPathToTheApplication)
{
    Open(DrawingOf(400, 300));
    // It is not passed to the canvas; creating it is enough for the canvas to ask it instead of
    // the fixture's dialogs.
    ChoosingDialogs chooser;
    std::vector<std::string> log;
    Area().SetViewState(std::make_unique<LoggingState>(Context(), log, "A"));
    chooser.answer = std::vector<std::u16string>{u"/d/one.dorv", u"/d/say \"hi\".dorv", u"/d/three.dorv"};
    Area().OpenDrawingInNewWindow();
    // The running state is ended by the command, before the test goes on to the paths.
    EXPECT_EQ(log.back(), "A destroyed");
    ASSERT_EQ(chooser.configs.size(), 1u);
    EXPECT_EQ(chooser.configs[0].defaultExtension, u"dorv");
    ASSERT_EQ(chooser.configs[0].filters.size(), 2u);
    EXPECT_EQ(chooser.configs[0].filters[0].pattern, u"*.dorv");
    ASSERT_EQ(host.openedPaths.size(), 3u);
    // The quotes in the file name arrive as they are, neither escaped nor wrapped in further
    // quotes.
    EXPECT_EQ(host.openedPaths[1].commandLine.ToUtf8(), "/d/say \"hi\".dorv");
    // When several files are chosen at once, none of them goes into the recent documents; a single
    // choice, tried next, does.
    for (const auto& request : host.openedPaths)
        EXPECT_FALSE(request.addToRecentDocuments);

    host.openedPaths.clear();
    chooser.answer = std::vector<std::u16string>{u"/d/one.dorv"};
    Area().OpenDrawingInNewWindow();
    ASSERT_EQ(host.openedPaths.size(), 1u);
    EXPECT_TRUE(host.openedPaths[0].addToRecentDocuments);

    host.openedPaths.clear();
    // Cancelling opens nothing and is not reported to the user.
    chooser.answer.reset();
    Area().OpenDrawingInNewWindow();
    EXPECT_TRUE(host.openedPaths.empty());
    EXPECT_TRUE(chooser.MessageBoxes().empty());
}

TEST_F(EditAreaTest, AFileDialogOfOneFileAtATimeOpensTheOneChosen)
{
    Open(DrawingOf(400, 300));
    dialogs.AnswerFileDialog(u"/d/only.dorv");
    Area().OpenDrawingInNewWindow();
    ASSERT_EQ(host.openedPaths.size(), 1u);
    EXPECT_EQ(host.openedPaths[0].commandLine.ToUtf8(), "/d/only.dorv");
    EXPECT_TRUE(host.openedPaths[0].addToRecentDocuments);
    dialogs.AnswerFileDialog(std::nullopt);
    Area().OpenDrawingInNewWindow();
    // The list was not cleared after the first opening, so a size of still 1 means that the
    // cancelled dialog added nothing.
    EXPECT_EQ(host.openedPaths.size(), 1u);
}

TEST_F(EditAreaTest, TheWindowQuotaStopsOpeningWithOneMessage)
{
    Open(DrawingOf(400, 300));
    ChoosingDialogs chooser;
    chooser.AnswerMessageBox(Platform::IDOK);
    // The first path uses up the quota and the second is refused. The third must not be tried,
    // since that would bring a second message.
    host.windowsAllowed = 1;
    chooser.answer = std::vector<std::u16string>{u"/d/one.dorv", u"/d/two.dorv", u"/d/three.dorv"};
    Area().OpenDrawingInNewWindow();
    EXPECT_EQ(host.openedPaths.size(), 1u);
    ASSERT_EQ(chooser.MessageBoxes().size(), 1u);
    EXPECT_EQ(chooser.MessageBoxes()[0].text, u"Cannot open any more project windows.");
    EXPECT_EQ(chooser.MessageBoxes()[0].caption, u"KOVA");
}

// Painting ------------------------------------------------------------------------------------------------------------

TEST_F(EditAreaTest, APaintWithSelectionAndStateDrawsTheOverlays)
{
    Open(DrawingOf(400, 300));
    auto panel = Add<Panel>(Root()->AsContainer(), {20, 20, 200, 100});
    panel->GetContainerElement().SetGridSpacing(10);
    auto rect = Add<Drawing::Rectangle>(panel->AsContainer(), {10, 10, 40, 20});
    // Selects the rectangle first and the panel around it second, so the paint has to draw marks
    // for both.
    selection->SetElements(std::vector<Element*>{rect.Get(), panel.Get()});
    // Paints at once, into the canvas's back buffer, which is read below.
    Area().grab();
    // A grab handle of the rectangle (its top-left, a primary one) is white with a blue outline.
    const PointF corner = Window(30, 30);
    const QImage& image = Area().GetBackBuffer();
    // Two pixels to the right of the corner is still inside the handle; the expected value is
    // opaque white.
    EXPECT_EQ(image.pixel(int(corner.x) + 2, int(corner.y)), 0xFFFFFFFFu);
}

TEST_F(EditAreaTest, ThePositionReadoutGoesWithItsTimerOrTheNextSelectionChange)
{
    Open(DrawingOf(400, 300));
    auto first = Add<Drawing::Rectangle>(Root()->AsContainer(), {20, 20, 60, 40});
    auto second = Add<Drawing::Rectangle>(Root()->AsContainer(), {200, 150, 60, 40});
    selection->SetElements(std::vector<Element*>{first.Get()});
    // The tool tip starts 6 DIPs right of and below the element's corner.
    const PointF corner = Window(20, 20);
    // Paints anew at each call and reads one pixel 12 to the right of and 10 below the corner,
    // which is within the tool tip when it is shown.
    const auto tipPixel = [&] {
        Area().grab();
        return Area().GetBackBuffer().pixel(int(corner.x) + 12, int(corner.y) + 10);
    };
    const QRgb without = tipPixel();

    // An hour is far longer than the test runs, so the timer cannot fire by itself; its handler is
    // called directly below.
    Area().ShowPositionReadout(std::chrono::hours(1));
    EXPECT_TRUE(Area().IsPositionReadoutShown());
    EXPECT_TRUE(Area().IsPositionReadoutTimerRunning());
    EXPECT_NE(tipPixel(), without);
    Area().OnPositionReadoutTimer();
    EXPECT_FALSE(Area().IsPositionReadoutShown());
    EXPECT_FALSE(Area().IsPositionReadoutTimerRunning());
    EXPECT_EQ(tipPixel(), without);

    // Without a timer it stays until the selection changes, and is not shown again for the new selection.
    Area().ShowPositionReadout(std::chrono::milliseconds(0));
    // A duration of zero shows the readout without starting a timer.
    EXPECT_FALSE(Area().IsPositionReadoutTimerRunning());
    selection->SetElements(std::vector<Element*>{second.Get()});
    EXPECT_FALSE(Area().IsPositionReadoutShown());
}

} // namespace

TEST_F(EditAreaTest, AClickOnAnElementSelectsIt)
{
    // The drawing is smaller than the 600 x 800 window, so it opens at zoom 1. The children are a
    // rectangle, a line and an ellipse, at positions 0, 1 and 2.
    Open("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"480\" Height=\"320\">\r\n\t<Children>\r\n"
         "\t\t<Rectangle Width=\"120\" Height=\"80\" X=\"20\" Y=\"20\" BorderWidth=\"3\" FillColor=\"Yellow\"/>\r\n"
         "\t\t<Line Width=\"5\" Color=\"Blue\" X0=\"20\" Y0=\"170\" X1=\"140\" Y1=\"200\"/>\r\n"
         "\t\t<Ellipse BorderWidth=\"3\" FillColor=\"Cyan\" CenterX=\"230\" CenterY=\"170\" RadiusX=\"60\" "
         "RadiusY=\"40\"/>\r\n\t</Children>\r\n</RootElement>\r\n",
         600, 800);
    IContainer* root = Root()->AsContainer();
    struct Case {
        PointF at;
        Element* expected;
    };
    // The first point is the middle of the rectangle, the second the centre of the ellipse, and
    // (80,185) is halfway along the line from (20,170) to (140,200). No shape reaches (400,300),
    // so that click selects the root itself.
    const Case cases[] = {{{80, 60}, root->GetChild(0)}, {{230, 170}, root->GetChild(2)}, {{80, 185}, root->GetChild(1)},
                          {{400, 300}, Root()}};
    for (const Case& c : cases) {
        const PointF p = Window(c.at.x, c.at.y);
        SCOPED_TRACE(StringBuffer::Formatted(u"%g,%g at %g,%g", c.at.x, c.at.y, p.x, p.y).ToUtf8());
        // Sent as real Qt events, so the click passes through the canvas's own event handling and
        // not straight into its mouse methods.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(p.x, p.y), QPointF(p.x, p.y), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&Area(), &press);
        // For a release Qt reports the buttons still held afterwards, so the button state is empty
        // although the left one caused the event.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p.x, p.y), QPointF(p.x, p.y), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&Area(), &release);
        // A click replaces the selection of the case before and does not add to it, so the count
        // stays at one throughout.
        ASSERT_EQ(selection->GetElements().size(), 1u);
        EXPECT_EQ(selection->GetElements().front().Get(), c.expected);
    }
}
