/*
 * Checks the state that drags selected elements within their container and into others, covering
 * grid snapping, order among the children, undo, hints and refreshes. The elements change place
 * and container while the pointer moves, not just at the release, so a cancel has to restore
 * container, index and location. A release records one step if something differs from the start,
 * and nothing otherwise. Some tests drag through the canvas; others install the state and call its
 * mouse handlers directly, which lets them use fractional positions. The last test uses a second
 * fixture to read the caption shown over the target.
 */
#include <gtest/gtest.h>

#include "DrawingLib/Elements/Panel.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "DrawingLib/Elements/TabPage.h"
#include "DrawingLib/Elements/TabPanel.h"
#include "GraphicEditor/EditAreaPointerFixture.h"
#include "GraphicEditor/ViewStates/CanvasStateFixture.h"
#include "ViewStates/MouseButtons.h"
#include "ViewStates/MoveElementsVS.h"
#include "support/VirtualKeyCodes.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace TestSupport::VirtualKeyCodes;

namespace {

// Rectangles A, B and C on the root, then an unlocked panel with one child.
class MoveSelectedElementsTest : public TestSupport::EditAreaPointerFixture {
protected:
    void SetUp() override
    {
        Open(DrawingOf(400, 300));
        a = Add<Drawing::Rectangle>(RootContainer(), {10, 10, 20, 20});
        b = Add<Drawing::Rectangle>(RootContainer(), {50, 10, 20, 20});
        c = Add<Drawing::Rectangle>(RootContainer(), {90, 10, 20, 20});
        panel = Add<Panel>(RootContainer(), {100, 100, 200, 150});
        panel->SetLocked(false);
        inPanel = Add<Drawing::Rectangle>(panel->AsContainer(), {150, 100, 20, 20});
        // Snapping follows the grid of the container under the pointer, so both the root and the
        // panel need it switched off for exact places.
        RootContainer()->GetContainerElement().SetGridSpacing(0);
        panel->GetContainerElement().SetGridSpacing(0);
    }

    // Lists the children in container order, so that a comparison checks membership and index
    // together.
    std::vector<Element*> ChildrenOf(IContainer* container)
    {
        std::vector<Element*> children;
        for (uint32_t i = 0; i < container->GetChildCount(); ++i)
            children.push_back(container->GetChild(i));
        return children;
    }

    RefCountedPtr<Drawing::Rectangle> a, b, c, inPanel;
    RefCountedPtr<Panel> panel;
};

// With spacing 5, 12.4 / 5 = 2.48 goes down to 10 and 12.5 / 5 = 2.5 goes up to 15. A spacing of
// zero or less means no grid, and Alt turns snapping off; in both cases the element stays at the
// pointer's 12.4 or 12.5.
TEST_F(MoveSelectedElementsTest, ThePressedElementSnapsToTheTargetGridUnlessAltIsHeld)
{
    struct Case {
        float spacing;
        float pointerX;
        bool alt;
        float expectedX;
    };
    const Case cases[] = {{5, 12.4f, false, 10}, {5, 12.5f, false, 15}, {5, 12.4f, true, 12.4f},
                          {5, 12.5f, true, 12.5f}, {0, 12.4f, false, 12.4f}, {-5, 12.4f, false, 12.4f}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.spacing) + " at " + std::to_string(k.pointerX) + (k.alt ? " with Alt" : ""));
        // Element and press both start at (0, 0), so the unsnapped place equals the pointer
        // position.
        a->SetLocation(0, 0);
        RootContainer()->GetContainerElement().SetGridSpacing(k.spacing);
        selection->SetElement(a.Get());
        // The mouse calls below pass no Alt flag, so the state learns of the key through
        // modifiers.
        modifiers = k.alt ? AltKeyFlag : 0;
        Area().SetViewState(std::make_unique<MoveSelectedElements>(Context(), a.Get()));
        ViewState* state = Area().GetViewState();
        const PointF press = Area().DrawingToScreen(0, 0), to = Area().DrawingToScreen(k.pointerX, 0);
        state->MouseDown(LeftMouseButton, 0, 0, press.x, press.y, 0);
        state->MouseMove(0, 0, to.x, to.y, LeftButtonHeldFlag);
        EXPECT_NEAR(a->GetLocation().x, k.expectedX, 1e-4);
        Area().CancelViewState();
        EXPECT_EQ(a->GetLocation(), (PointF{0, 0}));
    }
}

// The grid that shows the moved elements takes each step's notices as one refresh, closed before the step
// returns, whether the step stays in the container or enters another.
TEST_F(MoveSelectedElementsTest, EachStepIsOneRefreshOfTheGrid)
{
    selection->SetElements(std::vector<Element*>{a.Get(), b.Get(), c.Get()});
    Area().SetViewState(std::make_unique<MoveSelectedElements>(Context(), a.Get()));
    ViewState* state = Area().GetViewState();
    const PointF press = Area().DrawingToScreen(15, 15);
    state->MouseDown(LeftMouseButton, 0, 0, press.x, press.y, 0);
    // The first two steps stay in the root; (155, 155) lies inside the panel, which spans (100,
    // 100) to (300, 250).
    const PointF steps[] = {{25, 15}, {35, 25}, {155, 155}};
    int expected = 0;
    for (const PointF& step : steps) {
        SCOPED_TRACE(std::to_string(step.x) + ", " + std::to_string(step.y));
        const PointF to = Area().DrawingToScreen(step.x, step.y);
        state->MouseMove(0, 0, to.x, to.y, LeftButtonHeldFlag);
        // Three elements move in each step, yet the count may rise by just one.
        EXPECT_EQ(grid->refreshBatches, ++expected);
        EXPECT_EQ(grid->openRefreshBatches, 0);
    }
    // Confirms that the last step really crossed into the panel, so the container change was
    // covered too.
    EXPECT_EQ(a->GetContainer(), panel->AsContainer());
    Area().CancelViewState();
    EXPECT_EQ(a->GetLocation(), (PointF{10, 10}));
}

TEST_F(MoveSelectedElementsTest, AltReplacesTheElementsAtOnce)
{
    RootContainer()->GetContainerElement().SetGridSpacing(5);
    a->SetLocation(0, 0);
    selection->SetElement(a.Get());
    Area().SetViewState(std::make_unique<MoveSelectedElements>(Context(), a.Get()));
    ViewState* state = Area().GetViewState();
    const PointF press = Area().DrawingToScreen(0, 0), to = Area().DrawingToScreen(12.4f, 0);
    state->MouseDown(LeftMouseButton, 0, 0, press.x, press.y, 0);
    state->MouseMove(0, 0, to.x, to.y, LeftButtonHeldFlag);
    EXPECT_EQ(a->GetLocation().x, 10);
    // No mouse move follows the key. The state has to place the element again from the last
    // pointer position, at 12.4 with Alt down and back at 10 once it is up.
    EXPECT_TRUE(Area().OnKeyDownCommand(VK_MENU, AltKeyFlag));
    EXPECT_NEAR(a->GetLocation().x, 12.4f, 1e-4);
    EXPECT_TRUE(Area().OnKeyUpCommand(VK_MENU, 0));
    EXPECT_EQ(a->GetLocation().x, 10);
    Area().CancelViewState();
}

TEST_F(MoveSelectedElementsTest, AMoveIntoAPanelIsOneStepThatUndoesToTheFormerOrderAndPlaces)
{
    // Selected C first and A second: put back in selection order, C would go to index 2 of a root that then
    // holds only B and the panel.
    const std::string before = Snapshot();
    selection->SetElements(std::vector<Element*>{c.Get(), a.Get()});
    Drag({95, 15}, {155, 155});
    // The arrivals go behind the child already there, in selection order: C before A, although A
    // came first in the root.
    EXPECT_EQ(ChildrenOf(panel->AsContainer()), (std::vector<Element*>{inPanel.Get(), c.Get(), a.Get()}));
    EXPECT_EQ(ChildrenOf(RootContainer()), (std::vector<Element*>{b.Get(), panel.Get()}));
    ASSERT_EQ(history->GetCurrentIndex(), 1u);
    EXPECT_EQ(history->Last()->GetDisplayName().ToUtf8(), "Move element(s)");
    const std::string after = Snapshot();
    // The root was A, B, C, panel. Going back by ascending index works: A at 0 gives A, B, panel,
    // and then C fits at 2.
    history->Undo();
    EXPECT_EQ(Snapshot(), before);
    history->Redo();
    EXPECT_EQ(Snapshot(), after);
    EXPECT_EQ(Selected(), (std::vector<Element*>{c.Get(), a.Get()}));
}

TEST_F(MoveSelectedElementsTest, EscapePutsBackContainerIndexAndPlaceAndRecordsNothing)
{
    const std::string before = Snapshot();
    selection->SetElements(std::vector<Element*>{c.Get(), a.Get()});
    Press(95, 15);
    MoveTo(155, 155);
    // Makes sure that there is a container change for Escape to take back.
    ASSERT_EQ(a->GetContainer(), panel->AsContainer());
    EXPECT_TRUE(Area().OnKeyDownCommand(VK_ESCAPE, 0));
    Release(155, 155);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(history->IsEmpty());
}

TEST_F(MoveSelectedElementsTest, DraggingOutAndBackRestoresTheIndicesAndADragBackToTheStartRecordsNothing)
{
    // The drag ends one unit off its start, which puts C at (91, 11) before snapping. The grid of
    // 10 takes it back to (90, 10), so the release finds no change to record.
    RootContainer()->GetContainerElement().SetGridSpacing(10);
    const std::string before = Snapshot();
    selection->SetElements(std::vector<Element*>{c.Get(), a.Get()});
    Press(95, 15);
    MoveTo(155, 155);
    ASSERT_EQ(c->GetContainer(), panel->AsContainer());
    MoveTo(96, 16);
    // Checked before the release: the former indices must be restored as soon as the elements
    // re-enter the root, even though C was selected before A.
    EXPECT_EQ(ChildrenOf(RootContainer()), (std::vector<Element*>{a.Get(), b.Get(), c.Get(), panel.Get()}));
    Release(96, 16);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(history->IsEmpty());
}

TEST_F(MoveSelectedElementsTest, UndoAndRedoWriteBackTheRecordedPlacesExactly)
{
    // Fine placement at places whose sums with the offsets are not exact in floats.
    a->SetLocation(0.1f, 0.7f);
    b->SetLocation(33.3f, 0.2f);
    const std::string before = Snapshot();
    selection->SetElements(std::vector<Element*>{a.Get(), b.Get()});
    modifiers = AltKeyFlag;
    Area().SetViewState(std::make_unique<MoveSelectedElements>(Context(), a.Get()));
    ViewState* state = Area().GetViewState();
    const PointF press = Area().DrawingToScreen(5.3f, 5.9f), to = Area().DrawingToScreen(27.1f, 83.3f);
    state->MouseDown(LeftMouseButton, 0, 0, press.x, press.y, AltKeyFlag);
    state->MouseMove(0, 0, to.x, to.y, LeftButtonHeldFlag);
    // The cast drops the fraction of the release point, so the resulting places are taken from a
    // snapshot instead of being written out as numbers.
    Area().OnMouseUp(LeftMouseButton, AltKeyFlag, int32_t(to.x), int32_t(to.y));
    ASSERT_EQ(history->GetCurrentIndex(), 1u);
    const std::string after = Snapshot();
    // Undo and redo must write stored places. Adding and subtracting the offset would round each
    // time, and repeated rounds would let the error build up until the snapshots differ.
    for (int round = 0; round < 3; ++round) {
        history->Undo();
        EXPECT_EQ(Snapshot(), before);
        history->Redo();
        EXPECT_EQ(Snapshot(), after);
    }
}

TEST_F(MoveSelectedElementsTest, TheElementsNeverEnterAContainerInsideThemselvesNorOneThatRefusesThem)
{
    // The panel, dragged by its outline, lies under the pointer itself: it never moves into itself.
    selection->SetElement(panel.Get());
    // The press is one unit inside the left outline. After the move by (30, 30) the pointer at
    // (131, 160) is again over the panel itself, which must not be taken as its own target.
    Drag({101, 130}, {131, 160});
    EXPECT_EQ(panel->GetContainer(), RootContainer());
    EXPECT_EQ(panel->GetLocation(), (PointF{130, 130}));
    // A tab panel takes only pages: a rectangle dropped on its header stays where it was.
    RefCountedPtr<TabPage> page;
    auto tabs = Add<TabPanel>(RootContainer(), {10, 200, 80, 80});
    page = MakeRefCounted<TabPage>();
    tabs->AppendChild(page.Get());
    selection->SetElement(b.Get());
    // The tab panel starts at y = 200, so the drop at 202 is just below its top edge. The check
    // covers the container alone, not where the rectangle ends up.
    Drag({55, 15}, {50, 202});
    EXPECT_NE(b->GetContainer(), tabs->AsContainer());
}

TEST_F(MoveSelectedElementsTest, TheMoveShowsItsHintsAndSuspendsPropertyForwarding)
{
    selection->SetElement(a.Get());
    hints->log.clear();
    Press(15, 15);
    MoveTo(35, 35);
    EXPECT_EQ(hints->log, (std::vector<std::string>{"show 23", "show 22"}));
    int forwarded = 0;
    // The lambda captures nothing, so it can serve as a plain callback; the counter reaches it
    // through the context pointer.
    const auto count = [](void* context, Element*, PropertyDescriptor* const&) { ++*static_cast<int*>(context); };
    SubscribeEvent<SelectedElementPropertyChangedEvent>(selection->GetPropertyChangedEventSource(), count, &forwarded);
    // The location changes here, but the selection must not pass the notice on until the drag is
    // over.
    MoveTo(45, 45);
    EXPECT_EQ(forwarded, 0);
    Release(45, 45);
    a->SetLocation(0, 0);
    EXPECT_GT(forwarded, 0);
    // Unsubscribes with the same callback and context, as the counter is a local that ends with
    // the test.
    UnsubscribeEvent<SelectedElementPropertyChangedEvent>(selection->GetPropertyChangedEventSource(), count,
                                                          &forwarded);
}

TEST_F(MoveSelectedElementsTest, ClosingTheCanvasDuringAMovePutsTheElementsBackAndResumesForwarding)
{
    const std::string before = Snapshot();
    selection->SetElements(std::vector<Element*>{c.Get(), a.Get()});
    Press(95, 15);
    MoveTo(155, 155);
    ASSERT_NE(Area().GetViewState(), nullptr);
    // Destroys the canvas in mid-drag, with neither Escape nor a release. The running state has to
    // undo its move as it goes, because the drawing, selection and history live on.
    area.reset();
    EXPECT_EQ(Snapshot(), before);
    int forwarded = 0;
    const auto count = [](void* context, Element*, PropertyDescriptor* const&) { ++*static_cast<int*>(context); };
    SubscribeEvent<SelectedElementPropertyChangedEvent>(selection->GetPropertyChangedEventSource(), count, &forwarded);
    a->SetLocation(1, 1);
    // If the suspension outlasted the canvas, the selection would stay silent for good and this
    // count would remain 0.
    EXPECT_GT(forwarded, 0);
    UnsubscribeEvent<SelectedElementPropertyChangedEvent>(selection->GetPropertyChangedEventSource(), count,
                                                          &forwarded);
    EXPECT_TRUE(history->IsEmpty());
}

// The caption over the target says whether the elements change container, at every step of one drag.
class MoveSelectedElementsCaptionTest : public TestSupport::CanvasStateFixture {};

// The pointer goes from the root to (300, 170), inside the target panel, and back out. Each check
// expects exactly one caption, so a new text has to replace the former one rather than join it.
TEST_F(MoveSelectedElementsCaptionTest, TheCaptionFollowsTheTargetThereAndBack)
{
    auto moved = Add<Drawing::Rectangle>(Root(), {20, 20, 30, 30});
    auto target = Add<Panel>(Root(), {200, 100, 200, 150});
    target->SetLocked(false);
    selection->SetElement(moved.Get());
    Install(std::make_unique<MoveSelectedElements>(Context(), moved.Get()));
    Down(30, 30);
    Move(40, 40);
    EXPECT_EQ(Captions(), std::vector<std::string>{"Keep in this container"});
    Move(300, 170);
    // The caption is worth checking only if the element has really entered the panel.
    ASSERT_EQ(moved->GetContainer(), target->AsContainer());
    EXPECT_EQ(Captions(), std::vector<std::string>{"Move to this container"});
    Move(45, 45);
    EXPECT_EQ(Captions(), std::vector<std::string>{"Keep in this container"});
}

} // namespace
