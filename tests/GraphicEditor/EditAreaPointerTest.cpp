/*
 * Drives an open canvas with presses, moves, releases and keys at drawing coordinates, then checks
 * the selection, the view state, the property grid and the undo history. Each test calls Open
 * before it takes element pointers or sends input, because both need the loaded drawing and its
 * canvas. A press on an element selects at once, but a move or rubber band begins only when a
 * later move passes the drag distance; a press on a grab handle or on editable text installs its
 * state immediately. Escape, a release or CancelViewState ends a state, and the tests check that
 * no stale press outlives it.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMouseEvent>

#include "DrawingLib/Elements/Line.h"
#include "DrawingLib/Elements/NavFrame.h"
#include "DrawingLib/Elements/Panel.h"
#include "DrawingLib/Elements/PolyLine.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "DrawingLib/Elements/TextBox.h"
#include "EditAreaPointerFixture.h"
#include "FramePropertyWindowManager.h"
#include "ViewStates/AreaSelectionVS.h"
#include "ViewStates/EditTextVS.h"
#include "ViewStates/MouseButtons.h"
#include "ViewStates/MoveGrabHandlesVS.h"
#include "ViewStates/MoveLineGrabHandleVS.h"
#include "ViewStates/MoveElementsVS.h"
#include "support/FatalErrors.h"
#include "support/FixedTextLayout.h"
#include "support/VirtualKeyCodes.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace TestSupport::VirtualKeyCodes;

namespace {

// Three rectangles on the root, a locked panel with one child and an unlocked panel with two.
const std::string threeAndPanels =
    "\t\t<Rectangle Width=\"40\" Height=\"40\" X=\"10\" Y=\"10\"/>\r\n"
    "\t\t<Rectangle Width=\"40\" Height=\"40\" X=\"30\" Y=\"30\"/>\r\n"
    "\t\t<Rectangle Width=\"40\" Height=\"40\" X=\"200\" Y=\"10\"/>\r\n"
    "\t\t<Panel Width=\"100\" Height=\"100\" X=\"10\" Y=\"150\" Locked=\"True\">\r\n\t\t\t<Children>\r\n"
    "\t\t\t\t<Rectangle Width=\"20\" Height=\"20\" X=\"10\" Y=\"10\"/>\r\n\t\t\t</Children>\r\n\t\t</Panel>\r\n"
    "\t\t<Panel Width=\"100\" Height=\"100\" X=\"200\" Y=\"150\" Locked=\"False\">\r\n\t\t\t<Children>\r\n"
    "\t\t\t\t<Rectangle Width=\"20\" Height=\"20\" X=\"10\" Y=\"10\"/>\r\n"
    "\t\t\t\t<Rectangle Width=\"20\" Height=\"20\" X=\"50\" Y=\"10\"/>\r\n\t\t\t</Children>\r\n\t\t</Panel>\r\n";

// Adds shortcuts for the drawing in threeAndPanels to the pointer fixture. The panel accessors
// rely on the order of the children in that text, so adding or moving an element there shifts what
// they return.
class EditAreaPointerTest : public TestSupport::EditAreaPointerFixture {
protected:
    // Texts 8 DIPs a character wide, so that a text box's text has an area to press on.
    void UseFixedTextLayouts()
    {
        // A negative length means the text is null-terminated; otherwise exactly that many
        // characters are copied. The two unnamed arguments are ignored, so the layout depends on
        // the text and font alone.
        host.textLayouts = [](const char16_t* text, int32_t length, const Font& font, float, bool) {
            const std::u16string copy = length < 0 ? std::u16string(text) : std::u16string(text, length);
            return RefCountedPtr<ITextLayout>(new TestSupport::FixedTextLayout(copy.c_str(), font), adoptRef);
        };
    }
    // Index 3 follows the three rectangles, and the unlocked panel comes next at 4.
    Element* LockedPanel() { return Child(3); }
    Element* OpenPanel() { return Child(4); }
    // Counts within the panel's own container. The panel must have children at that index; the
    // locked one holds one, the open one two.
    Element* InPanel(Element* panel, uint32_t index) { return panel->AsContainer()->GetChild(index); }
};

// What a press selects ---------------------------------------------------------------------------------------------

TEST_F(EditAreaPointerTest, APressSelectsTheTopmostElementUnderThePointer)
{
    // The pointers in the table below come from the loaded tree, so the drawing has to be open
    // before the table is built.
    Open(DrawingOf(400, 300, threeAndPanels));
    struct Case {
        const char* label;
        PointF at;
        Element* expected;
    };
    // Panel children are placed relative to their panel: (220, 170) is (20, 20) inside the open
    // panel and so in its first child, which spans 10 to 30 both ways. (30, 170) is the same spot
    // in the locked panel, yet the panel is expected. (40, 40) lies in both overlapping
    // rectangles, and the later child wins.
    const Case cases[] = {
        {"empty drawing: the root", {350, 280}, Root()},
        {"outside the drawing: nothing", {500, 400}, nullptr},
        {"the upper of two overlapping", {40, 40}, Child(1)},
        {"the lower where only it lies", {15, 15}, Child(0)},
        {"child of a locked panel: the panel", {30, 170}, LockedPanel()},
        {"child of an unlocked panel: the child", {220, 170}, InPanel(OpenPanel(), 0)},
        {"inside an unlocked panel beside its children", {280, 230}, OpenPanel()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Starting from an empty selection keeps one case's result from passing for the next
        // one's.
        selection->Clear();
        Press(c.at.x, c.at.y);
        Release(c.at.x, c.at.y);
        // A null expectation stands for an empty selection, which differs from selecting the root.
        EXPECT_EQ(Selected(), c.expected != nullptr ? std::vector<Element*>{c.expected} : std::vector<Element*>{});
    }
}

TEST_F(EditAreaPointerTest, CtrlAddsAndRemovesWithinOneContainerOnly)
{
    Open(DrawingOf(400, 300, threeAndPanels));
    struct Case {
        const char* label;
        std::vector<Element*> before;
        PointF at;
        std::vector<Element*> after;
    };
    // The third case presses a panel's child while a child of the root is selected. A selection
    // does not mix containers, so the old element is dropped instead of joined.
    const Case cases[] = {
        {"adds a sibling", {Child(0)}, {220, 20}, {Child(0), Child(2)}},
        {"removes a selected one", {Child(0), Child(2)}, {220, 20}, {Child(0)}},
        {"another container: only the new one", {Child(0)}, {220, 170}, {InPanel(OpenPanel(), 0)}},
        {"nothing selected: the one pressed", {}, {220, 20}, {Child(2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        selection->SetElements(c.before);
        Press(c.at.x, c.at.y, ControlKeyFlag);
        Release(c.at.x, c.at.y, ControlKeyFlag);
        // The vectors are compared in order, so an added element must come after those already
        // selected.
        EXPECT_EQ(Selected(), c.after);
    }
}

TEST_F(EditAreaPointerTest, AClickOnOneOfSeveralKeepsOnlyItButADragMovesThemAll)
{
    Open(DrawingOf(400, 300, threeAndPanels));
    // With grid spacing 0 nothing snaps, so the elements move by exactly the pointer's distance,
    // which the locations below depend on.
    Root()->GetContainerElement().SetGridSpacing(0);
    const std::vector<Element*> both{Child(0), Child(2)};
    selection->SetElements(both);
    Press(220, 20);
    // Reducing the selection to the pressed element has to wait for the release. Doing it on the
    // press would leave a following drag with only one element to move.
    EXPECT_EQ(Selected(), both);
    // Under the drag distance the release is a click.
    MoveTo(221, 22);
    EXPECT_EQ(Area().GetViewState(), nullptr);
    Release(221, 22);
    EXPECT_EQ(Selected(), std::vector<Element*>{Child(2)});
    // A click changes the selection only, so there is nothing to undo.
    EXPECT_TRUE(history->IsEmpty());

    selection->SetElements(both);
    // The pointer travels (20, 40), so (10, 10) becomes (30, 50) and (200, 10) becomes (220, 50).
    Drag({220, 20}, {240, 60});
    EXPECT_EQ(Selected(), both);
    EXPECT_EQ(Child(0)->GetLocation(), (PointF{30, 50}));
    EXPECT_EQ(Child(2)->GetLocation(), (PointF{220, 50}));
    // Moving two elements in one drag makes a single undo step.
    EXPECT_EQ(history->GetCurrentIndex(), 1u);
}

// The distance is not symmetric: offsets from -4 to 3 count as still in place on each axis, so 4
// to the right starts a drag while it takes 5 to the left. Moving (3, -4) stays within both ranges
// and starts nothing.
TEST_F(EditAreaPointerTest, TheDragStartsFourPixelsAwayInEachDirection)
{
    Open(DrawingOf(400, 300, threeAndPanels));
    struct Case {
        int dx, dy;
        bool starts;
    };
    const Case cases[] = {{3, 0, false}, {-4, 0, false}, {0, 3, false}, {0, -4, false}, {3, -4, false},
                          {4, 0, true},  {-5, 0, true},  {0, 4, true},  {0, -5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        selection->SetElement(Child(2));
        // The limit is measured in client pixels, so the point is converted once and the offsets
        // are added to the pixels, not to the drawing coordinates.
        const QPoint p = Pixel(220, 20);
        Area().OnMouseDown(LeftMouseButton, AltKeyFlag, p.x(), p.y());
        Area().OnMouseMove(LeftButtonHeldFlag, p.x() + c.dx, p.y() + c.dy);
        EXPECT_EQ(dynamic_cast<MoveSelectedElements*>(Area().GetViewState()) != nullptr, c.starts);
        // Escape must come before the release, which would otherwise complete the move. It puts
        // the element back, so the next case starts from (200, 10) again.
        Area().OnKeyDownCommand(VK_ESCAPE, 0);
        Area().OnMouseUp(LeftMouseButton, 0, p.x() + c.dx, p.y() + c.dy);
        EXPECT_EQ(Child(2)->GetLocation(), (PointF{200, 10}));
    }
}

TEST_F(EditAreaPointerTest, DragsFromEmptySpaceOrAPanelsInsideStartTheBand)
{
    Open(DrawingOf(400, 300, threeAndPanels));
    struct Case {
        const char* label;
        PointF from, to;
        std::vector<Element*> selected;
    };
    // Touching an element is enough to catch it. The second band runs from (255, 165) to (450,
    // 350) and covers only part of the panel's second child, which spans 250 to 270 across. It
    // also overlaps the panel itself, yet only the child is selected.
    const Case cases[] = {
        {"inside the drawing", {100, 5}, {260, 60}, {Child(2)}},
        {"outside the drawing", {450, 350}, {255, 165}, {InPanel(OpenPanel(), 1)}},
        {"over an unlocked panel's inside", {280, 230}, {205, 165}, {InPanel(OpenPanel(), 0), InPanel(OpenPanel(), 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        selection->Clear();
        Press(c.from.x, c.from.y);
        MoveTo(c.to.x, c.to.y);
        // In the third case the press has selected the unlocked panel, but dragging from its
        // inside still draws a band and does not move the panel.
        EXPECT_NE(dynamic_cast<AreaSelection*>(Area().GetViewState()), nullptr);
        // The first move catches the topmost element; the next selects among its siblings.
        MoveTo(c.to.x, c.to.y);
        Release(c.to.x, c.to.y);
        EXPECT_EQ(Area().GetViewState(), nullptr);
        EXPECT_EQ(Selected(), c.selected);
    }
    EXPECT_TRUE(history->IsEmpty());
}

TEST_F(EditAreaPointerTest, ADragFromALockedPanelOrAnUnselectedElementStartsNothingButMovesTheSelected)
{
    Open(DrawingOf(400, 300, threeAndPanels));
    // The written document is the reference for both halves of the test, so any leftover change in
    // the tree shows up, not just a changed location.
    const std::string before = Snapshot();
    // A locked panel is pressed and so selected; the drag moves it as a whole.
    Press(80, 230);
    MoveTo(90, 240);
    EXPECT_NE(dynamic_cast<MoveSelectedElements*>(Area().GetViewState()), nullptr);
    Area().OnKeyDownCommand(VK_ESCAPE, 0);
    Release(90, 240);
    EXPECT_EQ(Snapshot(), before);
    // Ctrl takes the pressed element out of the selection; dragging it then starts nothing.
    selection->SetElements(std::vector<Element*>{Child(0), Child(2)});
    // The pointer then goes 40 units each way, far past the drag distance, so a missing state is
    // due to the element no longer being selected.
    Press(220, 20, ControlKeyFlag);
    MoveTo(260, 60);
    EXPECT_EQ(Area().GetViewState(), nullptr);
    Release(260, 60, ControlKeyFlag);
    EXPECT_EQ(Selected(), std::vector<Element*>{Child(0)});
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(history->IsEmpty());
}

TEST_F(EditAreaPointerTest, WhilePlayingAPressOnlySelectsAndNothingDrags)
{
    Open(DrawingOf(400, 300, threeAndPanels));
    // The snapshot is taken after playing starts and compared after it stops, so neither the
    // presses nor the end of playing may alter the written document.
    project->StartPlaying(nullptr);
    ASSERT_TRUE(project->IsPlaying());
    const std::string before = Snapshot();
    Press(220, 20, ControlKeyFlag);
    EXPECT_EQ(Selected(), std::vector<Element*>{Child(2)});
    MoveTo(260, 80);
    Release(260, 80);
    EXPECT_EQ(Area().GetViewState(), nullptr);
    // Selecting nothing also works while playing: a press outside the drawing clears the
    // selection.
    Press(500, 400);
    EXPECT_TRUE(Selected().empty());
    project->StopPlaying();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(history->IsEmpty());
}

TEST_F(EditAreaPointerTest, AGrabHandlePressStartsTheResizeStateForItsElement)
{
    // The line is appended after the five elements of threeAndPanels, which makes it child 5.
    Open(DrawingOf(400, 300, threeAndPanels + "\t\t<Line X0=\"300\" Y0=\"20\" X1=\"380\" Y1=\"60\"/>\r\n"));
    Element* line = Child(5);
    struct Case {
        const char* label;
        std::vector<Element*> selected;
        PointF at;
        const char* state;
    };
    // Each point is a handle's exact place: the third rectangle's corner is at 200 + 40 and 10 +
    // 40. In the last case (50, 50) is the first rectangle's bottom-right corner and, after the
    // move below, the second one's top-left.
    const Case cases[] = {
        {"a rectangle's corner", {Child(2)}, {240, 50}, "rectangle"},
        {"a line's end", {line}, {380, 60}, "line"},
        {"handles of two elements on one spot", {Child(0), Child(1)}, {50, 50}, "general"},
    };
    // Two rectangles whose corners meet: the bottom-right of the first, the top-left of a second one.
    Child(1)->SetLocation(50, 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        selection->SetElements(c.selected);
        Press(c.at.x, c.at.y);
        ViewState* state = Area().GetViewState();
        // The general type is tested last, so a state that also counts as a MoveGrabHandles still
        // gets its narrower name.
        const std::string kind = dynamic_cast<MoveRectEleGrabHandles*>(state) != nullptr ? "rectangle"
                                 : dynamic_cast<MoveLineGrabHandle*>(state) != nullptr   ? "line"
                                 : dynamic_cast<MoveGrabHandles*>(state) != nullptr      ? "general"
                                                                                         : "none";
        EXPECT_EQ(kind, c.state);
        // No move has been sent yet: unlike an element drag, a handle press needs no distance to
        // start its state, and the cursor is hidden at once.
        EXPECT_EQ(Area().cursor().shape(), Qt::BlankCursor);
        Release(c.at.x, c.at.y);
        EXPECT_EQ(Area().GetViewState(), nullptr);
    }
    // Pressing and releasing a handle without moving it records no undo step.
    EXPECT_TRUE(history->IsEmpty());
}

TEST_F(EditAreaPointerTest, TheCursorShowsWhatAPressWouldDo)
{
    Open(DrawingOf(400, 300, threeAndPanels));
    selection->SetElement(Child(2));
    struct Case {
        PointF at;
        Qt::CursorShape shape;
    };
    // The first point is the selected rectangle's bottom-right handle, the second its middle and
    // the third empty drawing. Only the handle changes the cursor.
    const Case cases[] = {{{240, 50}, Qt::CrossCursor}, {{220, 30}, Qt::ArrowCursor}, {{350, 250}, Qt::ArrowCursor}};
    for (const Case& c : cases) {
        const QPoint p = Pixel(c.at.x, c.at.y);
        Area().UpdateCursor(p.x(), p.y());
        EXPECT_EQ(Area().cursor().shape(), c.shape) << c.at.x << "," << c.at.y;
    }
}

// The property grid and the boxes ---------------------------------------------------------------------------------------

TEST_F(EditAreaPointerTest, ARefusedGridCommitSwallowsThePress)
{
    Open(DrawingOf(400, 300, threeAndPanels));
    selection->SetElement(Child(0));
    grid->acceptCommit = false;
    Press(220, 20);
    MoveTo(260, 60);
    Release(260, 60);
    // The pointer moved far enough for a drag, so an unchanged selection and no state show that
    // the refused press left nothing behind for the move and release to act on.
    EXPECT_EQ(Selected(), std::vector<Element*>{Child(0)});
    EXPECT_EQ(Area().GetViewState(), nullptr);
    // Only the press asks the grid to commit; the move and the release do not ask again.
    EXPECT_EQ(grid->commits, 1);
    grid->acceptCommit = true;
    Press(220, 20);
    Release(220, 20);
    EXPECT_EQ(Selected(), std::vector<Element*>{Child(2)});
}

// A frame-properties box that reports a fixed part everywhere.
class FixedPartBox : public RefCountedImpl<IFramePropertyWindowManager> {
public:
    void Draw(IRenderer&, std::vector<StringBuffer>) override {}
    // Ignores the position, so a test picks the part that is hit through the field alone: a row
    // number counted from 0, or one of the interface's Hit constants.
    int32_t HitTest(IRenderer&, float, float) override { return part; }
    bool OnMouseDown(IRenderer&, int32_t, float, float) override { return true; }
    bool OnMouseUp(IRenderer&, int32_t, float, float) override { return true; }
    bool SetCursor(IRenderer&, float, float, int32_t) override { return true; }
    bool OnMouseMove(IRenderer&, int32_t, float, float) override { return true; }
    // Starts outside the box, so canvas input goes to the drawing until a test chooses another
    // part.
    int32_t part = HitOutside;
};

TEST_F(EditAreaPointerTest, AReleaseOnAFramePropertiesRowThatIsGoneIsIgnored)
{
    auto box = MakeRefCounted<FixedPartBox>();
    Open(DrawingOf(400, 300, threeAndPanels), 800, 600, box.Get());
    selection->SetElement(Child(0));
    // Opening and selecting may already have shown single objects, so only the change from here on
    // is compared.
    const int singleObjects = grid->singleObjects;
    // This drawing has no frame bindings, so row 3 refers to nothing.
    box->part = 3;
    Release(20, 20);
    EXPECT_EQ(Selected(), std::vector<Element*>{Child(0)});
    EXPECT_EQ(grid->singleObjects, singleObjects);
    // The close box hides the box and tells the ribbon; the sort control steps the order round.
    ribbon.calls.clear();
    box->part = IFramePropertyWindowManager::HitTitle;
    // The order starts at 0 and wraps: three releases on the title give 1, 2 and 0 again.
    for (uint16_t expected : {1, 2, 0}) {
        Release(20, 20);
        EXPECT_EQ(Area().GetFramePropertyOrder(), expected);
    }
    box->part = IFramePropertyWindowManager::HitCloseBox;
    Release(20, 20);
    EXPECT_FALSE(Area().GetDisplayFlag());
    // The calls were cleared before the title was clicked, so this exact match also shows that
    // changing the order sent nothing to the ribbon.
    EXPECT_EQ(ribbon.calls, std::vector<std::string>{"Invalidate 130 BooleanValue"});
}

TEST_F(EditAreaPointerTest, AReleaseOnAFramePropertiesRowShowsTheTargetOfTheBindingInThatRow)
{
    auto box = MakeRefCounted<FixedPartBox>();
    Open(DrawingOf(400, 300,
                   "\t\t<Rectangle Width=\"40\" Height=\"40\" X=\"10\" Y=\"10\">\r\n\t\t\t<Bindings>\r\n"
                   "\t\t\t\t<FrameBinding TargetPropertyName=\"CornerRoundRadius\" ExportedPropertyName=\"Zeta\"/>\r\n"
                   "\t\t\t</Bindings>\r\n\t\t</Rectangle>\r\n"
                   "\t\t<Rectangle Width=\"40\" Height=\"40\" X=\"100\" Y=\"10\">\r\n\t\t\t<Bindings>\r\n"
                   "\t\t\t\t<FrameBinding TargetPropertyName=\"CornerRoundRadius\" ExportedPropertyName=\"Alpha\"/>\r\n"
                   "\t\t\t</Bindings>\r\n\t\t</Rectangle>\r\n"),
         800, 600, box.Get());
    // The rows below stand for these two bindings, so the test stops here if they were not both
    // registered.
    ASSERT_EQ(project->GetRegisteredBindings().size(), 2u);
    struct Case {
        uint16_t order;
        int32_t row;
        Element* shown;
    };
    // As registered, ascending and descending by the row's text.
    const Case cases[] = {{0, 0, Child(0)}, {0, 1, Child(1)}, {1, 0, Child(1)}, {2, 0, Child(0)}, {2, 1, Child(1)}};
    // The first rectangle exports Zeta and the second Alpha. Ascending order therefore puts the
    // second rectangle in row 0, while descending order happens to match the order of
    // registration.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.order) + " row " + std::to_string(c.row));
        Area().SetFramePropertyOrder(c.order);
        // Something has to be selected beforehand, or the empty selection after the release would
        // prove nothing.
        selection->SetElement(Child(0));
        box->part = c.row;
        Release(300, 200);
        EXPECT_TRUE(Selected().empty());
        // The target is shown in the grid without being selected, so the grid and the selection
        // differ on purpose here.
        ASSERT_EQ(grid->shown.size(), 1u);
        EXPECT_EQ(grid->shown[0].Get(), static_cast<Object*>(c.shown));
    }
    // The next press on the canvas empties the grid of the frame's object.
    box->part = IFramePropertyWindowManager::HitOutside;
    Press(350, 280);
    EXPECT_EQ(Selected(), std::vector<Element*>{Root()});
    ASSERT_EQ(grid->shown.size(), 1u);
    EXPECT_EQ(grid->shown[0].Get(), static_cast<Object*>(Root()));
}

// The view-state protocol round the pending press --------------------------------------------------------------------

TEST_F(EditAreaPointerTest, InstallingAStateForgetsThePendingPress)
{
    Open(DrawingOf(400, 300, threeAndPanels));
    // Press outside the drawing, hold, a state arrives from elsewhere (a paste), release: the state gets it.
    Press(500, 400);
    // The new state replaces whatever the press was waiting for, and the release ends it as it
    // would end a band drawn by hand.
    Area().SetViewState(std::make_unique<AreaSelection>(Context()));
    Release(500, 400);
    EXPECT_EQ(Area().GetViewState(), nullptr);
    Press(500, 400);
    Area().SetViewState(std::make_unique<AreaSelection>(Context()));
    // With the state gone, the button still counts as held in the next move. A press remembered
    // from (500, 400) would start a band there, so the press must have been dropped when the state
    // was installed, not when it ended.
    Area().CancelViewState();
    MoveTo(100, 100);
    Release(100, 100);
    EXPECT_EQ(Area().GetViewState(), nullptr);
}

TEST_F(EditAreaPointerTest, HoweverAStateEndsThePressSelectsAndDragsAgainAfterIt)
{
    Open(DrawingOf(400, 300, threeAndPanels));
    struct Case {
        const char* label;
        std::function<void()> runAndEnd;
    };
    // The entries only store what to do; each runs inside the loop, after the selection has been
    // cleared.
    const Case cases[] = {
        {"a rubber band ends with its release", [&] { Drag({350, 280}, {390, 290}); }},
        {"a resize ends with its release",
         [&] {
             selection->SetElement(Child(2));
             Press(240, 50);
             Release(240, 50);
         }},
        {"a move cancelled by Escape",
         [&] {
             Press(220, 20);
             MoveTo(260, 60);
             Area().OnKeyDownCommand(VK_ESCAPE, 0);
             Release(260, 60);
         }},
        {"a state cancelled from outside",
         [&] {
             Area().SetViewState(std::make_unique<AreaSelection>(Context()));
             Area().CancelViewState();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        selection->Clear();
        c.runAndEnd();
        // A state left over would take the input that follows, so the remaining checks would mean
        // nothing.
        ASSERT_EQ(Area().GetViewState(), nullptr);
        selection->SetElement(Child(2));
        const QPoint corner = Pixel(240, 50);
        // Checks that hovering works again, including after the resize, which had hidden the
        // cursor.
        Area().UpdateCursor(corner.x(), corner.y());
        EXPECT_EQ(Area().cursor().shape(), Qt::CrossCursor);
        Press(15, 15);
        EXPECT_EQ(Selected(), std::vector<Element*>{Child(0)});
        // Moving 25 units from the press is well past the drag distance, so a move state has to
        // appear.
        MoveTo(40, 40);
        EXPECT_NE(dynamic_cast<MoveSelectedElements*>(Area().GetViewState()), nullptr);
        Area().OnKeyDownCommand(VK_ESCAPE, 0);
        Release(40, 40);
    }
    // Each move was ended by Escape, so both rectangles are back where they were loaded.
    EXPECT_EQ(Child(0)->GetLocation(), (PointF{10, 10}));
    EXPECT_EQ(Child(2)->GetLocation(), (PointF{200, 10}));
    EXPECT_TRUE(history->IsEmpty());
}

// Qt's events ---------------------------------------------------------------------------------------------------------

void SendMouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    // The event carries no modifiers; the canvas gets them from the fixture's modifiers field. For
    // a release, held must leave out the button just let go, as Qt does.
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    // sendEvent delivers before it returns and does not take ownership, so the event can live on
    // the stack.
    QCoreApplication::sendEvent(&widget, &event);
}

TEST_F(EditAreaPointerTest, ADoubleClickIsNotASecondPress)
{
    Open(DrawingOf(400, 300, threeAndPanels));
    // Set in the field because the canvas reads the keys through its modifier source.
    modifiers = ControlKeyFlag;
    const QPoint p = Pixel(220, 20);
    // A second press with Ctrl would take the element out of the selection again.
    SendMouse(Area(), QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    SendMouse(Area(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    // Qt sends a double-click event in place of the second press, and the canvas must not handle
    // it as one.
    SendMouse(Area(), QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    SendMouse(Area(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Selected(), std::vector<Element*>{Child(2)});
}

TEST_F(EditAreaPointerTest, TheContextMenuOpensOnTheRightRelease)
{
    Open(DrawingOf(400, 300, threeAndPanels));
    const QPoint p = Pixel(220, 20);
    ribbon.calls.clear();
    SendMouse(Area(), QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
    // Stands for the mouse's own context-menu event, arriving while the button is still down. It
    // must open nothing, or the menu would come up twice.
    QContextMenuEvent announced(QContextMenuEvent::Mouse, p, Area().mapToGlobal(p));
    QCoreApplication::sendEvent(&Area(), &announced);
    EXPECT_TRUE(ribbon.calls.empty());
    EXPECT_EQ(Selected(), std::vector<Element*>{Child(2)});
    SendMouse(Area(), QEvent::MouseButtonRelease, p, Qt::RightButton, Qt::NoButton);
    ASSERT_FALSE(ribbon.calls.empty());
    // Only the first eight characters are compared, so the rest of the recorded call may vary.
    EXPECT_EQ(ribbon.calls[0].substr(0, 8), "Show 169");
    EXPECT_EQ(Area().GetContextMenuPoint().x, p.x());
    // The menu key opens it at once.
    ribbon.calls.clear();
    // A menu request from the keyboard has no release to wait for.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, p, Area().mapToGlobal(p));
    QCoreApplication::sendEvent(&Area(), &key);
    EXPECT_FALSE(ribbon.calls.empty());
}

// Replacing three elements by the root both removes and adds, yet the grid must be filled once,
// not once for each change.
TEST_F(EditAreaPointerTest, ASelectionChangeCostsOneGridRebuild)
{
    Open(DrawingOf(400, 300, threeAndPanels));
    selection->SetElements(std::vector<Element*>{Child(0), Child(1), Child(2)});
    grid->rebuilds = 0;
    Press(350, 280);
    Release(350, 280);
    EXPECT_EQ(grid->rebuilds, 1);
}

// Text -----------------------------------------------------------------------------------------------------------------

TEST_F(EditAreaPointerTest, APressOnTurnedTextExplainsAndChangesNothing)
{
    Open(DrawingOf(400, 300));
    auto turned = Add<Panel>(RootContainer(), {100, 100, 200, 100});
    // In a locked panel the press would go to the panel and never reach the text box.
    turned->SetLocked(false);
    turned->SetRotation(90);
    auto box = Add<TextBox>(turned->AsContainer(), {20, 20, 160, 60});
    UseFixedTextLayouts();
    box->SetText(StringBuffer(u"WWWWWWWWWW"));
    selection->SetElement(box.Get());
    // The box's middle in the panel's coordinates: 20 + 160 / 2 and 20 + 60 / 2. The transform
    // then carries it through the panel's rotation to the root, where presses are given.
    PointF centre{100, 50};
    box->TransformPointsToRoot(&centre, 1);
    // The answer has to be ready before the press, because the dialog comes up while the press is
    // being handled.
    dialogs.AnswerTaskDialog(Platform::IDCANCEL);
    const std::string before = Snapshot();
    Press(centre.x, centre.y);
    // The move and release after the dialog must not turn the refused press into a drag of the
    // selected box.
    MoveTo(centre.x + 30, centre.y + 30);
    Release(centre.x + 30, centre.y + 30);
    ASSERT_EQ(Instructions(), std::vector<std::u16string>{u"Rotated Text"});
    EXPECT_EQ(dialogs.TaskDialogs()[0].content,
              u"Only editing of horizontal text is currently supported.\r\n\r\nTry using the Property Grid to change "
              u"this text.");
    EXPECT_EQ(Selected(), std::vector<Element*>{box.Get()});
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(history->IsEmpty());
}

TEST_F(EditAreaPointerTest, APressOnTheTextOfTheOnlySelectedBoxEditsItInPlace)
{
    Open(DrawingOf(400, 300));
    RootContainer()->GetContainerElement().SetGridSpacing(0);
    auto box = Add<TextBox>(RootContainer(), {100, 100, 160, 60});
    auto other = Add<TextBox>(RootContainer(), {100, 200, 160, 60});
    UseFixedTextLayouts();
    box->SetText(StringBuffer(u"WWWWWWWWWW"));
    other->SetText(StringBuffer(u"WWWWWWWWWW"));
    selection->SetElement(box.Get());
    const QPoint centre = Pixel(180, 130);
    Area().UpdateCursor(centre.x(), centre.y());
    EXPECT_EQ(Area().cursor().shape(), Qt::IBeamCursor);
    Press(180, 130);
    EXPECT_NE(dynamic_cast<ViewStateEditText*>(Area().GetViewState()), nullptr);
    // Entering the text leaves the box where it is.
    EXPECT_EQ(box->GetLocation(), (PointF{100, 100}));
    Area().CancelViewState();

    // Text of an element that is not the only one selected is pressed like anything else.
    selection->Add(other.Get());
    Drag({180, 130}, {200, 150});
    EXPECT_EQ(Area().GetViewState(), nullptr);
    EXPECT_EQ(box->GetLocation(), (PointF{120, 120}));
    EXPECT_EQ(other->GetLocation(), (PointF{120, 220}));
    // One step for the drag of both boxes; the cancelled text edit added none.
    EXPECT_EQ(history->GetCurrentIndex(), 1u);
}

// A scripted session ---------------------------------------------------------------------------------------------------

TEST_F(EditAreaPointerTest, AScriptedSessionUndoneToTheStartSavesTheOriginalDrawing)
{
    Open(DrawingOf(400, 300,
                   "\t\t<Rectangle Width=\"40\" Height=\"40\" X=\"10\" Y=\"10\"/>\r\n"
                   "\t\t<Rectangle Width=\"30\" Height=\"20\" X=\"60\" Y=\"10\"/>\r\n"
                   "\t\t<Rectangle Width=\"30\" Height=\"20\" X=\"100\" Y=\"10\"/>\r\n"
                   "\t\t<Line X0=\"20\" Y0=\"250\" X1=\"120\" Y1=\"250\"/>\r\n"
                   "\t\t<Panel Width=\"150\" Height=\"120\" X=\"200\" Y=\"100\" Locked=\"False\" "
                   "GridSpacing=\"5\"/>\r\n"));
    auto line = MakeRefCounted<PolyLine>();
    for (PointF p : {PointF{20, 150}, PointF{80, 150}, PointF{80, 200}})
        line->AddPoint(p.x, p.y);
    RootContainer()->AppendChild(line.Get());
    // Undo then ends at the drawing with the polyline in it, and the step count below starts from
    // 0.
    history->Clear();
    const StringBuffer start = StringBuffer::FromUtf8((dir.path() + "/start.dorv").toStdString());
    const StringBuffer edited = StringBuffer::FromUtf8((dir.path() + "/edited.dorv").toStdString());
    const StringBuffer undone = StringBuffer::FromUtf8((dir.path() + "/undone.dorv").toStdString());
    const StringBuffer redone = StringBuffer::FromUtf8((dir.path() + "/redone.dorv").toStdString());
    const auto save = [&](const StringBuffer& path) {
        // The check is an EXPECT because a fatal assertion cannot be used in a lambda that returns
        // a value. Each call gets its own path, so the saves do not overwrite one another.
        EXPECT_EQ(project->Save(path, false, 0, StringBuffer(), nullptr), 0);
        return host.library.files[std::u16string(path.View())];
    };
    // Later saves are compared with this one, not with the text passed to Open, so differences in
    // how the writer formats a drawing do not matter.
    const std::string original = save(start);

    // Pointers are kept because the children's indexes shift as soon as the first rectangle moves
    // into the panel.
    Element* big = Child(0);
    Element* small = Child(1);
    Element* third = Child(2);
    Element* endLine = Child(3);
    Element* panel = Child(4);
    // Into the panel, then the corner of another with Shift, a polyline point with one inserted, a line end.
    selection->SetElement(big);
    Drag({30, 30}, {262, 147});
    selection->SetElement(small);
    // Shift goes both into the field the canvas reads and into the flags of the mouse calls, and
    // is reset before the next drag.
    modifiers = ShiftKeyFlag;
    Drag({90, 30}, {131, 47}, ShiftKeyFlag);
    modifiers = 0;
    selection->SetElement(line.Get());
    Press(80, 150);
    MoveTo(97.3f, 140.2f);
    // The key arrives in the middle of the drag, which goes on afterwards and ends with the
    // release at (110, 170).
    Area().OnKeyDownCommand(VK_INSERT, 0);
    MoveTo(110, 170);
    Release(110, 170);
    selection->SetElement(endLine);
    Drag({120, 250}, {171, 283});
    // A band over two, dragged with Alt; then one out of the panel again; a point deleted while dragging.
    selection->Clear();
    Press(55, 5);
    MoveTo(140, 40);
    // The first move only finds the topmost element, so a second one is needed to take both
    // rectangles.
    MoveTo(141, 41);
    ASSERT_EQ(Selected().size(), 2u);
    Release(141, 41);
    modifiers = AltKeyFlag;
    Drag({120, 20}, {133, 61}, AltKeyFlag);
    modifiers = 0;
    selection->SetElement(big);
    // The drop at y 290 lies below the panel, which ends at 100 + 120 = 220, so the rectangle
    // returns to the root.
    Drag({260, 145}, {330, 290});
    selection->SetElement(line.Get());
    Press(20, 150);
    Area().OnKeyDownCommand(VK_DELETE, 0);
    MoveTo(40, 120);
    Release(40, 120);
    EXPECT_EQ(third->GetContainer(), RootContainer());
    EXPECT_EQ(panel->AsContainer()->GetChildCount(), 0u);
    // One step each for the move into the panel, the corner, the polyline point with its
    // insertion, the line end, the move of two, the move out and the deleted point. The rubber
    // band adds none.
    ASSERT_EQ(history->GetCurrentIndex(), 7u);
    const std::string changed = save(edited);
    EXPECT_NE(changed, original);

    while (history->CanUndo())
        history->Undo();
    // The saved text must match exactly, so child order, containers and polyline points all have
    // to be restored, not only positions.
    EXPECT_EQ(save(undone), original);
    while (history->CanRedo())
        history->Redo();
    // Redoing all seven steps has to reproduce the edited drawing just as exactly.
    EXPECT_EQ(save(redone), changed);
}

} // namespace
