/*
 * Checks how dragging grab handles resizes rectangles, moves polyline points and moves line ends,
 * with the modifier keys and the keys that insert or delete points during a drag. Most tests
 * select an element, press on a handle so that the canvas picks the matching state, move, and
 * release; a few install the state themselves to choose the handle. Each drag that changes
 * something must become one history step that undo and redo reproduce. A drag that is cancelled or
 * ends where it began must leave both the drawing and the history as they were.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DrawingLib/Elements/Line.h"
#include "DrawingLib/Elements/Point.h"
#include "DrawingLib/Elements/PolyLine.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "GraphicEditor/EditAreaPointerFixture.h"
#include "ViewStates/MouseButtons.h"
#include "ViewStates/MoveGrabHandlesVS.h"
#include "ViewStates/MoveLineGrabHandleVS.h"
#include "support/VirtualKeyCodes.h"

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

using namespace TestSupport::VirtualKeyCodes;

class MoveGrabHandlesTest : public TestSupport::EditAreaPointerFixture {
protected:
    void SetUp() override
    {
        Open(DrawingOf(400, 300));
        // With no grid, a dragged handle lands exactly on the pointer, so the expected sizes
        // follow from the coordinates alone.
        RootContainer()->GetContainerElement().SetGridSpacing(0);
    }

    RefCountedPtr<PolyLine> AddPolyLine(std::initializer_list<PointF> points)
    {
        auto line = MakeRefCounted<PolyLine>();
        for (const PointF& p : points)
            line->AddPoint(p.x, p.y);
        RootContainer()->AppendChild(line.Get());
        return line;
    }

    // Copies the coordinates out, so a list taken before a drag still holds the old places when
    // the points have moved or gone.
    static std::vector<PointF> PointsOf(const PolyLine& line)
    {
        std::vector<PointF> points;
        for (uint32_t i = 0; i < line.GetPointCount(); ++i)
            points.push_back(line.GetPoint(i)->GetCoord());
        return points;
    }

    // For rectangular elements only, since the result of the cast is used unchecked.
    static Rect BoundsOf(Element* element) { return dynamic_cast<RectangularElement*>(element)->GetBounds(); }
};

TEST_F(MoveGrabHandlesTest, AnEdgeDraggedPastTheOppositeOneStopsAtWidthOneAndUndoRestoresTheSize)
{
    auto rect = Add<Drawing::Rectangle>(RootContainer(), {100, 100, 100, 50});
    const std::string before = Snapshot();
    selection->SetElement(rect.Get());
    // Drops the hints logged by the selection, so the log starts with those of the drag.
    hints->log.clear();
    Press(200, 125);
    ASSERT_NE(dynamic_cast<MoveRectEleGrabHandles*>(Area().GetViewState()), nullptr);
    // The right edge at x = 200 goes to 50, beyond the left edge at 100. The width stops at 1
    // instead of turning negative or flipping the rectangle.
    MoveTo(50, 125);
    EXPECT_EQ(BoundsOf(rect.Get()).width, 1);
    Release(50, 125);
    ASSERT_FALSE(hints->log.empty());
    EXPECT_EQ(hints->log.front(), "show 6");
    EXPECT_EQ(hints->log.back(), "hide 6");
    ASSERT_EQ(history->GetCurrentIndex(), 1u);
    EXPECT_EQ(history->Last()->GetDisplayName().ToUtf8(), "Resize Elements");
    const std::string after = Snapshot();
    history->Undo();
    EXPECT_EQ(Snapshot(), before);
    history->Redo();
    EXPECT_EQ(Snapshot(), after);
}

TEST_F(MoveGrabHandlesTest, AHandleSharedByTwoSelectedElementsResizesBoth)
{
    auto upper = Add<Drawing::Rectangle>(RootContainer(), {100, 100, 100, 50});
    auto lower = Add<Drawing::Rectangle>(RootContainer(), {150, 150, 50, 40});
    const std::string before = Snapshot();
    selection->SetElements(std::vector<Element*>{upper.Get(), lower.Get()});
    // (200, 150) is the bottom-right corner of the upper rectangle and the top-right corner of the
    // lower one. Moving it by (20, 20) makes the upper one 120 x 70; the lower one grows to width
    // 70 and, with its bottom fixed at 190, shrinks to height 20.
    Drag({200, 150}, {220, 170});
    EXPECT_EQ(BoundsOf(upper.Get()), (Rect{100, 100, 120, 70}));
    EXPECT_EQ(BoundsOf(lower.Get()), (Rect{150, 170, 70, 20}));
    history->Undo();
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(MoveGrabHandlesTest, ShiftKeepsTheRatioOfACornerDragWhereverThePointerLeavesTheDiagonal)
{
    // The diagonal runs from (100, 100) with one unit down for two across. The targets lie on both
    // sides of it, one of them shrinks the rectangle, and the last is nearly level with the top
    // edge.
    const PointF targets[] = {{300, 160}, {220, 250}, {150, 120}, {400, 101}};
    for (const PointF& to : targets) {
        SCOPED_TRACE(std::to_string(to.x) + "," + std::to_string(to.y));
        auto rect = Add<Drawing::Rectangle>(RootContainer(), {100, 100, 100, 50});
        selection->SetElement(rect.Get());
        // MoveTo takes no key flags, so the held Shift is set here as well as passed to Press and
        // Release.
        modifiers = ShiftKeyFlag;
        Press(200, 150, ShiftKeyFlag);
        MoveTo(to.x, to.y);
        Release(to.x, to.y, ShiftKeyFlag);
        const Rect b = BoundsOf(rect.Get());
        EXPECT_NEAR(b.width / b.height, 2.0f, 1e-4);
        EXPECT_EQ(b.x, 100);
        EXPECT_EQ(b.y, 100);
        // The next round adds a rectangle at the same place, so this one must go or the press
        // would find both.
        RootContainer()->RemoveChildElement(rect.Get());
    }
}

TEST_F(MoveGrabHandlesTest, ShiftPressedDuringTheDragKeepsTheRatioOfThatMoment)
{
    auto rect = Add<Drawing::Rectangle>(RootContainer(), {100, 100, 100, 50});
    selection->SetElement(rect.Get());
    Press(200, 150);
    // The free drag makes the rectangle 150 x 100. Shift pressed now has to hold 1.5, not the 2.0
    // the rectangle had at the press.
    MoveTo(250, 200);
    EXPECT_TRUE(Area().OnKeyDownCommand(VK_SHIFT, ShiftKeyFlag));
    MoveTo(400, 210);
    Rect b = BoundsOf(rect.Get());
    EXPECT_NEAR(b.width / b.height, 1.5f, 1e-4);
    // Without Shift the drag is free again.
    EXPECT_TRUE(Area().OnKeyUpCommand(VK_SHIFT, 0));
    MoveTo(300, 300);
    b = BoundsOf(rect.Get());
    EXPECT_EQ(b, (Rect{100, 100, 200, 200}));
    Release(300, 300);
}

// A height of 0 gives no usable ratio: 0 / 0 is not a number and 100 / 0 is infinite. Such a
// rectangle has to follow the pointer as if Shift were up, so the flat one dragged by (50, 80)
// becomes 150 x 80.
TEST_F(MoveGrabHandlesTest, ShiftOnAFlatOrEmptyRectangleDragsFreelyWithoutInvalidNumbers)
{
    struct Case {
        const char* label;
        Rect start;
        PointF grab, to;
        Rect expected;
    };
    const Case cases[] = {
        {"zero width and height", {100, 100, 0, 0}, {100, 100}, {160, 130}, {100, 100, 60, 30}},
        {"flat: height 0", {100, 100, 100, 0}, {200, 100}, {250, 180}, {100, 100, 150, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto rect = Add<Drawing::Rectangle>(RootContainer(), c.start);
        selection->SetElement(rect.Get());
        // Of the handles on one spot, the bottom-right corner is grabbed directly through the state.
        std::vector<GrabHandleRef> handle{{rect, 4}};
        modifiers = ShiftKeyFlag;
        Area().SetViewState(std::make_unique<MoveRectEleGrabHandles>(Context(), handle));
        const PointF p = Area().DrawingToScreen(c.grab.x, c.grab.y), q = Area().DrawingToScreen(c.to.x, c.to.y);
        // The mouse handlers take each position twice, first in pixels and then in DIPs, so both
        // are worked out from the same drawing point.
        const Drawing::PixelPoint pp = Area().DipsToPixels(p.x, p.y), qp = Area().DipsToPixels(q.x, q.y);
        Area().GetViewState()->MouseDown(LeftMouseButton, pp.x, pp.y, p.x, p.y, ShiftKeyFlag);
        Area().GetViewState()->MouseMove(qp.x, qp.y, q.x, q.y, LeftButtonHeldFlag);
        const Rect b = BoundsOf(rect.Get());
        EXPECT_TRUE(std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.width) && std::isfinite(b.height));
        EXPECT_EQ(b, c.expected);
        Area().CancelViewState();
        EXPECT_EQ(BoundsOf(rect.Get()), c.start);
        RootContainer()->RemoveChildElement(rect.Get());
    }
    EXPECT_TRUE(history->IsEmpty());
}

// Insert leaves the dragged point where it is and carries on with a new one behind it: the middle
// point stays at (250, 100) and the new one goes to (250, 150). The move and the insertion count
// as one step, so a single undo brings back both the old place and the old number of points.
TEST_F(MoveGrabHandlesTest, PointsInsertedOrDeletedWhileDraggingGoBackWithTheUndo)
{
    auto line = AddPolyLine({{100, 100}, {200, 100}, {200, 200}});
    const std::vector<PointF> before = PointsOf(*line);
    selection->SetElement(line.Get());
    Press(200, 100);
    ASSERT_NE(dynamic_cast<MoveGrabHandles*>(Area().GetViewState()), nullptr);
    MoveTo(250, 100);
    Area().OnKeyDownCommand(VK_INSERT, 0);
    MoveTo(250, 150);
    Release(250, 150);
    const std::vector<PointF> after{{100, 100}, {250, 100}, {250, 150}, {200, 200}};
    EXPECT_EQ(PointsOf(*line), after);
    ASSERT_EQ(history->GetCurrentIndex(), 1u);
    history->Undo();
    EXPECT_EQ(PointsOf(*line), before);
    history->Redo();
    EXPECT_EQ(PointsOf(*line), after);
    history->Undo();

    // Delete drops the dragged point and goes on with the one before; never below two points.
    Press(200, 100);
    Area().OnKeyDownCommand(VK_DELETE, 0);
    // The first Delete removed (200, 100) and passed the drag to (100, 100). This one has no
    // effect because two points are left, so the next move takes the first point to (90, 90).
    Area().OnKeyDownCommand(VK_DELETE, 0);
    EXPECT_EQ(line->GetPointCount(), 2u);
    MoveTo(90, 90);
    Release(90, 90);
    EXPECT_EQ(PointsOf(*line), (std::vector<PointF>{{90, 90}, {200, 200}}));
    history->Undo();
    EXPECT_EQ(PointsOf(*line), before);
}

// What counts is the result, not whether the pointer moved: each case goes (30, 20) away and
// returns. For the polyline, Escape must also take out the point inserted on the way.
TEST_F(MoveGrabHandlesTest, EscapeAndAReleaseInPlaceRecordNothing)
{
    auto rect = Add<Drawing::Rectangle>(RootContainer(), {100, 100, 100, 50});
    auto line = AddPolyLine({{300, 100}, {350, 100}, {350, 200}});
    const std::string before = Snapshot();
    struct Case {
        const char* label;
        Element* element;
        PointF grab;
        bool insert;
        bool escape;
    };
    const Case cases[] = {
        {"rectangle, Escape", rect.Get(), {200, 150}, false, true},
        {"rectangle, back in place", rect.Get(), {200, 150}, false, false},
        {"polyline with a point inserted, Escape", line.Get(), {350, 100}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        selection->SetElement(c.element);
        Press(c.grab.x, c.grab.y);
        MoveTo(c.grab.x + 30, c.grab.y + 20);
        if (c.insert)
            Area().OnKeyDownCommand(VK_INSERT, 0);
        MoveTo(c.grab.x, c.grab.y);
        if (c.escape) {
            EXPECT_TRUE(Area().OnKeyDownCommand(VK_ESCAPE, 0));
        }
        // After Escape this release arrives with no state left and must not record or change
        // anything.
        Release(c.grab.x, c.grab.y);
        EXPECT_EQ(Area().GetViewState(), nullptr);
        EXPECT_EQ(Snapshot(), before);
    }
    EXPECT_TRUE(history->IsEmpty());
}

// Line ends -----------------------------------------------------------------------------------------------------------

TEST_F(MoveGrabHandlesTest, ALineEndWaitsForTheDragDistanceThenFollowsAndUndoes)
{
    auto line = MakeRefCounted<Line>();
    line->SetEndPoints(100, 100, 200, 100);
    RootContainer()->AppendChild(line.Get());
    selection->SetElement(line.Get());
    hints->log.clear();
    Press(200, 100);
    ASSERT_NE(dynamic_cast<MoveLineGrabHandle*>(Area().GetViewState()), nullptr);
    // Three units each way is still inside the drag rectangle around the press, so the end stays
    // at (200, 100).
    MoveTo(203, 103);
    EXPECT_EQ(line->GetGrabHandlePosition(1), (PointF{200, 100}));
    MoveTo(240, 130);
    EXPECT_EQ(line->GetGrabHandlePosition(1), (PointF{240, 130}));
    // Once it has left, the drag rectangle no longer holds the end.
    MoveTo(202, 101);
    EXPECT_EQ(line->GetGrabHandlePosition(1), (PointF{202, 101}));
    Release(202, 101);
    EXPECT_EQ(hints->log, (std::vector<std::string>{"show 11", "hide 11"}));
    ASSERT_EQ(history->GetCurrentIndex(), 1u);
    EXPECT_EQ(history->Last()->GetDisplayName().ToUtf8(), "Resize line.");
    history->Undo();
    EXPECT_EQ(line->GetGrabHandlePosition(1), (PointF{200, 100}));
    // A press and release in place records nothing.
    Press(200, 100);
    Release(200, 100);
    EXPECT_EQ(history->GetCurrentIndex(), 0u);
    // The undone resize can still be redone, which shows that the press in place added no step on
    // top of it.
    EXPECT_TRUE(history->CanRedo());
}

// With Ctrl the pointer is projected onto the line's direction and the length rounded. For (180.4,
// 160) the part along x is 80.4, which gives 80 and the end (180, 100); the straight distance of
// about 100 plays no part. For (50, 110) the part is -50, so the end lands at (50, 100).
TEST_F(MoveGrabHandlesTest, CtrlKeepsTheLineDirectionWithAWholeLength)
{
    struct Case {
        PointF to;
        PointF end;
    };
    // From the anchor (100, 100) along +x; behind the anchor the end flips to the other side.
    const Case cases[] = {{{250, 130}, {250, 100}}, {{180.4f, 160}, {180, 100}}, {{50, 110}, {50, 100}}};
    for (const Case& c : cases) {
        auto line = MakeRefCounted<Line>();
        line->SetEndPoints(100, 100, 200, 100);
        RootContainer()->AppendChild(line.Get());
        Area().SetViewState(std::make_unique<MoveLineGrabHandle>(Context(), line.Get(), 1));
        ViewState* state = Area().GetViewState();
        bool handled = false;
        state->KeyDown(VK_CONTROL, ControlKeyFlag, handled);
        EXPECT_TRUE(handled);
        const PointF q = Area().DrawingToScreen(c.to.x, c.to.y);
        // The press is at 0, 0 rather than on the handle, so the end must follow the pointer's
        // position and not its distance from the press.
        state->MouseDown(LeftMouseButton, 0, 0, 0, 0, 0);
        state->MouseMove(100, 100, q.x, q.y, LeftButtonHeldFlag);
        const PointF end = line->GetGrabHandlePosition(1);
        EXPECT_NEAR(end.x, c.end.x, 1e-3) << c.to.x;
        EXPECT_NEAR(end.y, c.end.y, 1e-3) << c.to.x;
        Area().CancelViewState();
        EXPECT_EQ(line->GetGrabHandlePosition(1), (PointF{200, 100}));
        RootContainer()->RemoveChildElement(line.Get());
    }
}

} // namespace
