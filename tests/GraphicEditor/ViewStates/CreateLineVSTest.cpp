/*
 * Feeds pointer and key input to a CreateLine state on a test canvas and checks the line it leaves
 * behind. A test calls Start, plays a gesture through the fixture and then reads the line with
 * LineIn, next to the tooltip, completion flags, hint log and undo history. Two gestures lead to a
 * line, press-drag-release and click-move-click, and a travelled distance decides which one the
 * first release belongs to. Modifier keys change how pointer positions become end points: grid by
 * default, fine with Alt, stepped angles with Control.
 */
#include <gtest/gtest.h>

#include "CanvasStateFixture.h"
#include "DrawingLib/Elements/Line.h"
#include "DrawingLib/Elements/Panel.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "ViewStates/CreateLineVS.h"
#include "support/VirtualKeyCodes.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace TestSupport::VirtualKeyCodes;

namespace {

class CreateLineTest : public TestSupport::CanvasStateFixture {
protected:
    void Start() { Install(std::make_unique<CreateLine>(Context())); }

    // The line the state put into the container, if any.
    Line* LineIn(IContainer* container)
    {
        // Returns the first match in child order, so a test that leaves several lines in one
        // container sees the lowest one. During a gesture it also finds the unfinished line,
        // because the state puts it into the container at the press.
        for (uint32_t i = 0; i < container->GetChildCount(); ++i)
            if (auto* line = dynamic_cast<Line*>(container->GetChild(i)))
                return line;
        return nullptr;
    }
};

TEST_F(CreateLineTest, PressDragReleaseCreatesOneSelectedLineFromSnappedPoints)
{
    Start();
    EXPECT_EQ(area->GetViewState()->GetCursor(0, 0, 0, 0), Qt::BlankCursor);
    // Both ends are rounded to the grid: (11, 12) becomes (10, 10) and (52, 29) becomes (50, 30).
    Down(11, 12);
    Move(52, 29);
    Up(52, 29);
    EXPECT_FALSE(Running());
    Line* line = LineIn(Root());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetP0(), (PointF{10, 10}));
    EXPECT_EQ(line->GetP1(), (PointF{50, 30}));
    EXPECT_EQ(selection->GetElementPointers(), (std::vector<Element*>{line}));
    // The flag is true for a cancelled state, so a single false stands for one regular completion.
    EXPECT_EQ(completions, (std::vector<bool>{false}));
    EXPECT_EQ(hints->log, (std::vector<std::string>{"show 4", "hide 4"}));
    // UndoNames takes the steps back while it lists them, so checks that need the line in place
    // have to come before it.
    EXPECT_EQ(UndoNames(), (std::vector<std::string>{"Create Line"}));
}

TEST_F(CreateLineTest, ClickMoveClickDrawsTheSameLineAndTheTooltipTurnsFromP0ToP1)
{
    Start();
    Move(21, 19);
    EXPECT_EQ(Tooltip(), "P0: 20; 20");
    // The tooltip sits 10 to the right of and below the snapped point (20, 20), not the raw
    // pointer at (21, 19).
    EXPECT_EQ(area->tooltipPoints.front(), (PointF{30, 30}));
    Click(21, 19);
    ASSERT_TRUE(Running());
    // The second end starts on the first one, so the label changes to P1 while the numbers stay
    // the same until the next move.
    EXPECT_EQ(Tooltip(), "P1: 20; 20");
    Move(80, 41);
    EXPECT_EQ(Tooltip(), "P1: 80; 40");
    Click(80, 41);
    EXPECT_FALSE(Running());
    Line* line = LineIn(Root());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetP0(), (PointF{20, 20}));
    EXPECT_EQ(line->GetP1(), (PointF{80, 40}));
    EXPECT_EQ(history->GetCurrentIndex(), 1u);
}

TEST_F(CreateLineTest, TheFirstReleaseCompletesOnlyOnceThePointerLeftTheDragDistance)
{
    // Fine placement, so each pixel of the move reaches the line's end.
    struct Case {
        float dx, dy;
        bool dragged;
    };
    // On each axis an offset from -4 up to, but not including, 4 still counts as a click. That is
    // why 4 is a drag and -4 is not, and why (3, -4) stays inside on both axes.
    const Case cases[] = {{3, 0, false}, {4, 0, true}, {-4, 0, false}, {-5, 0, true},
                          {0, 3, false}, {0, 4, true}, {0, -5, true},  {3, -4, false}};
    modifiers = AltKeyFlag;
    for (const Case& c : cases) {
        Start();
        Down(100, 100);
        Move(100 + c.dx, 100 + c.dy);
        Up(100 + c.dx, 100 + c.dy);
        EXPECT_EQ(Running(), !c.dragged) << c.dx << "," << c.dy;
        // After a click the state still waits for its second point and has to be removed before
        // the next round. After a drag it has already finished, and the call must not disturb the
        // recorded line.
        area->CancelViewState();
    }
    // Four of the eight rows are drags and record one step each; the cancelled rows add none.
    EXPECT_EQ(history->GetCurrentIndex(), 4u);
}

TEST_F(CreateLineTest, AReleaseOnTheFirstPointAfterADragCreatesNothing)
{
    const std::string before = Snapshot();
    Start();
    Down(100, 100);
    Move(150, 100);
    // The pointer has been 50 away, so the release is no longer a click, even though it ends one
    // pixel from the press. (101, 99) snaps back to (100, 100), which would give a line without
    // length, and the state cancels.
    Move(101, 99);
    Up(101, 99);
    EXPECT_FALSE(Running());
    EXPECT_EQ(completions, (std::vector<bool>{true}));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(history->IsEmpty());
    EXPECT_EQ(hints->log, (std::vector<std::string>{"show 4", "hide 4"}));
}

TEST_F(CreateLineTest, ControlGivesTheSecondEndFiveDegreeStepsAndWholeLengths)
{
    modifiers = AltKeyFlag;
    Start();
    Down(0, 0);
    // The offset (100, 9) has an angle of about 5.14 degrees and a length of about 100.4. Control
    // turns this into 5 degrees and 100, which puts the end at (99.62, 8.72).
    Move(100, 9);
    EXPECT_TRUE(KeyDown(VK_CONTROL));
    Line* line = LineIn(Root());
    ASSERT_NE(line, nullptr);
    // Recomputed at once, without a pointer move; not on the grid.
    EXPECT_NEAR(line->GetX1(), 99.62f, 0.005f);
    EXPECT_NEAR(line->GetY1(), 8.72f, 0.005f);
    EXPECT_EQ(Tooltip(), "length=100.00\r\n5 degrees");
    EXPECT_TRUE(KeyUp(VK_CONTROL));
    // Letting go of Control recomputes the end from the remembered pointer position. Alt is still
    // set in modifiers, so the end returns to 9 and not to the grid value 10.
    EXPECT_EQ(line->GetP1(), (PointF{100, 9}));
    Up(100, 9);
    EXPECT_EQ(completions, (std::vector<bool>{false}));
}

TEST_F(CreateLineTest, ControlHeldAtTheStartLeavesTheFirstEndOnTheGrid)
{
    modifiers = ControlKeyFlag;
    Start();
    Down(12.4f, 17.6f);
    Line* line = LineIn(Root());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetP0(), (PointF{10, 20}));
    // Angle and length are measured from the snapped first end (10, 20), so the offset is again
    // (100, 9) and the results are the stepped values shifted by that end.
    Move(110, 29);
    EXPECT_NEAR(line->GetX1(), 10 + 99.62f, 0.005f);
    EXPECT_NEAR(line->GetY1(), 20 + 8.72f, 0.005f);
}

TEST_F(CreateLineTest, AltHeldOrPressedPlacesFinely)
{
    Start();
    Move(12.4f, 17.6f);
    EXPECT_EQ(Tooltip(), "P0: 10; 20");
    // VK_MENU is the Windows key code for Alt. No move follows the key, so the tooltip must be
    // refreshed from the last pointer position.
    EXPECT_TRUE(KeyDown(VK_MENU));
    EXPECT_EQ(Tooltip(), "P0: 12.4; 17.6");
    EXPECT_TRUE(KeyUp(VK_MENU));
    EXPECT_EQ(Tooltip(), "P0: 10; 20");
}

TEST_F(CreateLineTest, EscapeAtEachStepLeavesDrawingAndHistoryAsTheyWere)
{
    const std::string before = Snapshot();
    // Escape after so many pointer steps: none, a move, a press, a click, a click and a move.
    for (int steps = 0; steps <= 4; ++steps) {
        // Each pass replays a longer part of the same click gesture on a new state. One completion
        // is expected per pass, so the flags must not carry over from the pass before.
        Start();
        if (steps >= 1)
            Move(40, 40);
        if (steps >= 2)
            Down(40, 40);
        if (steps >= 3)
            Up(40, 40);
        if (steps >= 4)
            Move(90, 60);
        EXPECT_TRUE(KeyDown(VK_ESCAPE));
        EXPECT_FALSE(Running()) << steps;
        EXPECT_EQ(completions, (std::vector<bool>{true})) << steps;
        EXPECT_EQ(Snapshot(), before) << steps;
    }
    EXPECT_TRUE(history->IsEmpty());
}

TEST_F(CreateLineTest, UndoRemovesTheLineAndRedoAppendsItAsTheLastChild)
{
    Start();
    Down(10, 10);
    Move(60, 10);
    Up(60, 10);
    Line* line = LineIn(Root());
    ASSERT_NE(line, nullptr);
    // The extra reference keeps the line alive while it is out of the drawing, so the raw pointer
    // stays valid for the comparisons below.
    const RefCountedPtr<Line> keep(line, addRef);
    history->Undo();
    EXPECT_EQ(line->GetContainer(), nullptr);
    EXPECT_TRUE(selection->GetElements().empty());
    // The line was child 0 when it was created. The rectangle now takes that place, so redo has to
    // append the line at index 1 instead of restoring its old index.
    Add<Drawing::Rectangle>(Root(), {0, 0, 20, 10});
    history->Redo();
    EXPECT_EQ(Root()->GetChildCount(), 2u);
    EXPECT_EQ(Root()->GetChild(1), line);
}

TEST_F(CreateLineTest, StartedOverAPanelTheLineGoesIntoThePanel)
{
    auto panel = Add<Panel>(Root(), {100, 100, 200, 100});
    Start();
    Move(50, 50);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Create in Root Element"}));
    Move(150, 150);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Create in this container"}));
    Down(150, 150);
    Move(250, 170);
    Up(250, 170);
    Line* line = LineIn(panel->AsContainer());
    ASSERT_NE(line, nullptr);
    // In the panel's child coordinates, which start at its top-left corner.
    EXPECT_EQ(line->GetP0(), (PointF{50, 50}));
    EXPECT_EQ(line->GetP1(), (PointF{150, 70}));
    history->Undo();
    EXPECT_EQ(panel->GetChildCount(), 0u);
    history->Redo();
    EXPECT_EQ(panel->GetChild(0), line);
}

TEST_F(CreateLineTest, WithoutAHintBarTheLineIsDrawnAllTheSame)
{
    // The pointer to the area is overwritten on the next line, so its reference has to be given up
    // by hand first.
    area->Release();
    area = new TestSupport::RecordingEditArea(Graphics(), nullptr, QRect(0, 0, 800, 600), host, nullptr,
                                              project.Get(), nullptr, history.Get(), selection.Get(), nullptr,
                                              &ribbon, nullptr, nullptr);
    area->SetZoomAndOrigin(false, 1, 0, 0);
    // The recorder is emptied but kept, so the check at the end would notice a hint that still
    // reached it.
    hints->log.clear();
    Start();
    Down(10, 10);
    Move(60, 10);
    Up(60, 10);
    EXPECT_NE(LineIn(Root()), nullptr);
    EXPECT_TRUE(hints->log.empty());
}

} // namespace
