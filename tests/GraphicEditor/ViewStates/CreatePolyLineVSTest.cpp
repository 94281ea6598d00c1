/*
 * Tests the CreatePolyLine state, in which clicks fix points while one more point at the end
 * follows the pointer. The unfinished polyline already lives in its container, so Points shows the
 * moving point as the last entry until the state ends. A double click finishes the outline, a
 * click on the first point can close it, and Escape takes points back before it cancels. Tests
 * compare the point list after single steps and then check the completion flag, the drawing and
 * the history.
 */
#include <gtest/gtest.h>

#include "CanvasStateFixture.h"
#include "DrawingLib/Elements/Panel.h"
#include "DrawingLib/Elements/Point.h"
#include "DrawingLib/Elements/PolyLine.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "ViewStates/CreatePolyLineVS.h"
#include "support/VirtualKeyCodes.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace TestSupport::VirtualKeyCodes;

namespace {

class CreatePolyLineTest : public TestSupport::CanvasStateFixture {
protected:
    void Start() { Install(std::make_unique<CreatePolyLine>(Context())); }

    PolyLine* PolyLineIn(IContainer* container)
    {
        for (uint32_t i = 0; i < container->GetChildCount(); ++i)
            if (auto* polyLine = dynamic_cast<PolyLine*>(container->GetChild(i)))
                return polyLine;
        return nullptr;
    }
    // Gives an empty list when the container holds no polyline. While drawing goes on, the count
    // is one higher than the number of fixed points.
    std::vector<PointF> Points(IContainer* container)
    {
        std::vector<PointF> points;
        if (PolyLine* polyLine = PolyLineIn(container))
            for (uint32_t i = 0; i < polyLine->GetPointCount(); ++i)
                points.push_back(polyLine->GetPoint(i)->GetCoord());
        return points;
    }
};

TEST_F(CreatePolyLineTest, ClicksAddPointsAndADoubleClickFinishesOnTheDoubleClickedPoint)
{
    Start();
    EXPECT_EQ(State()->GetCursor(0, 0, 0, 0), Qt::BlankCursor);
    Click(11, 9);
    // The first click creates two points on one spot: the fixed one and the moving one that the
    // next move carries away.
    EXPECT_EQ(Points(Root()), (std::vector<PointF>{{10, 10}, {10, 10}}));
    Move(50, 10);
    EXPECT_EQ(Tooltip(), "50; 10");
    Click(50, 10);
    // (49, 51) snaps to (50, 50). The moving point must not remain as a duplicate there, so the
    // finished outline has three points.
    DoubleClick(49, 51);
    EXPECT_FALSE(Running());
    EXPECT_EQ(completions, (std::vector<bool>{false}));
    EXPECT_EQ(Points(Root()), (std::vector<PointF>{{10, 10}, {50, 10}, {50, 50}}));
    EXPECT_FALSE(PolyLineIn(Root())->GetClosedOutline());
    EXPECT_EQ(selection->GetElementPointers(), (std::vector<Element*>{PolyLineIn(Root())}));
    EXPECT_EQ(hints->log, (std::vector<std::string>{"show 4", "hide 4"}));
    EXPECT_EQ(UndoNames(), (std::vector<std::string>{"Create Polyline"}));
    // Listing the undo names has undone the creation, so the polyline is gone by now.
    EXPECT_EQ(PolyLineIn(Root()), nullptr);
}

TEST_F(CreatePolyLineTest, AClickOnTheFirstPointClosesTheOutlineOnceThreePointsAreFixed)
{
    Start();
    Click(10, 10);
    Click(50, 10);
    // Only two fixed points: the click on the first adds nothing and the state goes on.
    Click(10, 10);
    EXPECT_TRUE(Running());
    EXPECT_EQ(Points(Root()), (std::vector<PointF>{{10, 10}, {50, 10}, {10, 10}}));
    Click(50, 50);
    // Three fixed points plus the moving one. From here on a click on the first point closes the
    // outline.
    EXPECT_EQ(Points(Root()).size(), 4u);
    Click(10, 10);
    EXPECT_FALSE(Running());
    // Closing drops the moving point and sets the outline flag; the first point is not repeated at
    // the end of the list.
    EXPECT_EQ(Points(Root()), (std::vector<PointF>{{10, 10}, {50, 10}, {50, 50}}));
    EXPECT_TRUE(PolyLineIn(Root())->GetClosedOutline());
    EXPECT_EQ(history->GetCurrentIndex(), 1u);
}

TEST_F(CreatePolyLineTest, RepeatedClicksOnOneSpotAddNoPoint)
{
    Start();
    Click(10, 10);
    Click(50, 10);
    Click(50, 10);
    // (51, 11) snaps to (50, 10), the last fixed point, so it counts as a repetition too. The
    // second (50, 10) in the expected list is the moving point.
    Click(51, 11);
    EXPECT_EQ(Points(Root()), (std::vector<PointF>{{10, 10}, {50, 10}, {50, 10}}));
}

TEST_F(CreatePolyLineTest, ControlStepsTheMovingPointFromTheLastPointAndRoundsItDown)
{
    Start();
    Click(0, 0);
    EXPECT_TRUE(KeyDown(VK_CONTROL));
    Move(100, 10);
    // The offset (100, 10) has about 5.7 degrees and a length of about 100.5, which step to 5
    // degrees and 100. The result (99.62, 8.72) is then rounded down to whole numbers, whereas
    // CreateLine keeps the fractions.
    EXPECT_EQ(Points(Root()).back(), (PointF{99, 8}));
    EXPECT_EQ(Tooltip(), "99; 8\r\n5 degrees");
    // The point added is the stepped one.
    Click(100, 10);
    EXPECT_EQ(Points(Root())[1], (PointF{99, 8}));
    // Released, the moving point is back on the grid at once.
    EXPECT_TRUE(KeyUp(VK_CONTROL));
    // Only the moving point is recomputed; the point fixed at (99, 8) keeps its stepped place.
    EXPECT_EQ(Points(Root()).back(), (PointF{100, 10}));
    EXPECT_EQ(Tooltip(), "100; 10");
}

TEST_F(CreatePolyLineTest, DoubleClicksThatLeaveFewerThanTwoPointsCancel)
{
    const std::string before = Snapshot();
    // A double click as the very first action.
    Start();
    DoubleClick(30, 30);
    EXPECT_FALSE(Running());
    EXPECT_EQ(completions, (std::vector<bool>{true}));
    // Two points that do not coincide: the first and the moving point, moved away.
    Start();
    Click(10, 10);
    Move(60, 10);
    // Calling the state directly leaves out the click that would have fixed (60, 10). One fixed
    // point remains, too few for a polyline, although the moving point lies elsewhere.
    State()->DblClick(0, 60, 10);
    // The state is still installed after the direct call, so it is asked for its completion itself
    // and then taken down through the area.
    EXPECT_EQ(State()->GetCompletion(), ViewState::Completion::Canceled);
    area->CancelViewState();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(history->IsEmpty());
}

TEST_F(CreatePolyLineTest, EscapeGivesUpPointsThenCancels)
{
    const std::string before = Snapshot();
    Start();
    Click(10, 10);
    Click(50, 10);
    Click(50, 50);
    Move(10, 50);
    EXPECT_EQ(Points(Root()).size(), 4u);
    // The moving point at (10, 50) goes and the last fixed point, (50, 50), takes over its role,
    // so the list shrinks from four entries to three.
    EXPECT_TRUE(KeyDown(VK_ESCAPE));
    EXPECT_EQ(Points(Root()), (std::vector<PointF>{{10, 10}, {50, 10}, {50, 50}}));
    EXPECT_TRUE(KeyDown(VK_ESCAPE));
    EXPECT_EQ(Points(Root()), (std::vector<PointF>{{10, 10}, {50, 10}}));
    // The point before the removed one follows the pointer again.
    Move(90, 90);
    EXPECT_EQ(Points(Root()).back(), (PointF{90, 90}));
    // One fixed point and the moving one are left. Giving up another would leave no segment, so
    // this Escape ends the state and removes the polyline.
    EXPECT_TRUE(KeyDown(VK_ESCAPE));
    EXPECT_FALSE(Running());
    EXPECT_EQ(completions, (std::vector<bool>{true}));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(history->IsEmpty());
    EXPECT_EQ(hints->log, (std::vector<std::string>{"show 4", "hide 4"}));
}

TEST_F(CreatePolyLineTest, StartedOverAPanelThePolylineGoesIntoItAndUndoRedoKeepsItThere)
{
    auto panel = Add<Panel>(Root(), {100, 100, 200, 100});
    Start();
    Move(150, 150);
    // The point states show no target highlight.
    EXPECT_TRUE(Captions().empty());
    Click(150, 150);
    DoubleClick(200, 150);
    ASSERT_NE(PolyLineIn(panel->AsContainer()), nullptr);
    // Points are stored relative to the panel at (100, 100), so (150, 150) becomes (50, 50) and
    // (200, 150) becomes (100, 50).
    EXPECT_EQ(Points(panel->AsContainer()), (std::vector<PointF>{{50, 50}, {100, 50}}));
    const RefCountedPtr<Element> polyLine(PolyLineIn(panel->AsContainer()), addRef);
    history->Undo();
    EXPECT_EQ(panel->GetChildCount(), 0u);
    // Takes index 0 while the polyline is undone, so redo has to append the polyline behind it.
    Add<Drawing::Rectangle>(panel->AsContainer(), {0, 0, 10, 10});
    history->Redo();
    EXPECT_EQ(panel->GetChild(1), polyLine.Get());
}

} // namespace
