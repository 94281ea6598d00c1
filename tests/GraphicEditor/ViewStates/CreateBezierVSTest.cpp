/*
 * Checks how CreateBezier turns clicks into a curve. The first click puts the curve into the
 * drawing, further clicks add points while the last point follows the pointer, a double click
 * finishes and Escape takes points back. The tests drive the state through the fixture and read
 * the outcome from the drawing, selection, history and hints. Without Alt the points snap: 21, 19
 * becomes 20, 20 and 33, 33 becomes 35, 35.
 */
#include <gtest/gtest.h>

#include "CanvasStateFixture.h"
#include "DrawingLib/Elements/Bezier.h"
#include "DrawingLib/Elements/Panel.h"
#include "ViewStates/CreateBezierVS.h"
#include "support/VirtualKeyCodes.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace TestSupport::VirtualKeyCodes;

namespace {

class CreateBezierTest : public TestSupport::CanvasStateFixture {
protected:
    void Start() { Install(std::make_unique<CreateBezier>(Context())); }

    // Looks at direct children only and gives the first curve, or null when there is none.
    Bezier* BezierIn(IContainer* container)
    {
        for (uint32_t i = 0; i < container->GetChildCount(); ++i)
            if (auto* bezier = dynamic_cast<Bezier*>(container->GetChild(i)))
                return bezier;
        return nullptr;
    }
    std::vector<PointF> Points(IContainer* container)
    {
        std::vector<PointF> points;
        if (Bezier* bezier = BezierIn(container))
            for (uint32_t i = 0; i < bezier->GetPointCount(); ++i)
                points.push_back(bezier->GetPoint(i));
        return points;
    }
};

TEST_F(CreateBezierTest, TheFirstClickMakesATransparentCurveSelectedAtOnce)
{
    Start();
    EXPECT_EQ(State()->GetCursor(0, 0, 0, 0), Qt::BlankCursor);
    Click(21, 19);
    ASSERT_NE(BezierIn(Root()), nullptr);
    // The second point is the moving one. Until the pointer moves it sits one unit off the first,
    // at 21, 21, and not at the clicked 21, 19.
    EXPECT_EQ(Points(Root()), (std::vector<PointF>{{20, 20}, {21, 21}}));
    EXPECT_EQ(BezierIn(Root())->GetFillColor(), Element::GetPredefinedColorId(u"Transparent"));
    EXPECT_EQ(selection->GetElementPointers(), (std::vector<Element*>{BezierIn(Root())}));
    EXPECT_TRUE(Running());
    // The curve is already in the drawing, but its action enters the history only when the state
    // finishes.
    EXPECT_TRUE(history->IsEmpty());
}

TEST_F(CreateBezierTest, ClicksAddPointsAndADoubleClickFinishes)
{
    Start();
    Click(20, 20);
    Move(60, 20);
    EXPECT_EQ(Tooltip(), "60; 20");
    Click(60, 20);
    // A click where the moving point lies on an earlier point adds nothing.
    Move(20, 20);
    Click(20, 20);
    // Two fixed points and the moving one, which happens to lie on the first.
    EXPECT_EQ(Points(Root()), (std::vector<PointF>{{20, 20}, {60, 20}, {20, 20}}));
    // The click and the double click at the same place leave one point there, not two.
    DoubleClick(60, 60);
    EXPECT_FALSE(Running());
    EXPECT_EQ(completions, (std::vector<bool>{false}));
    EXPECT_EQ(Points(Root()), (std::vector<PointF>{{20, 20}, {60, 20}, {60, 60}}));
    EXPECT_EQ(selection->GetElementPointers(), (std::vector<Element*>{BezierIn(Root())}));
    EXPECT_EQ(hints->log, (std::vector<std::string>{"show 4", "hide 4"}));
    // Our own reference keeps the curve alive while undo has it out of the drawing, so the pointer
    // can be compared after redo.
    const RefCountedPtr<Element> bezier(BezierIn(Root()), addRef);
    history->Undo();
    EXPECT_EQ(BezierIn(Root()), nullptr);
    // The panel takes index 0, where the curve was, so redo has to put the same curve at index 1.
    Add<Panel>(Root(), {300, 300, 10, 10});
    history->Redo();
    EXPECT_EQ(Root()->GetChild(1), bezier.Get());
    EXPECT_EQ(UndoNames(), (std::vector<std::string>{"Create Bezier"}));
}

TEST_F(CreateBezierTest, EscapeGivesUpPointsThenCancelsAndADoubleClickFirstLeavesNothing)
{
    const std::string before = Snapshot();
    Start();
    Click(20, 20);
    Click(60, 20);
    Click(60, 60);
    Move(20, 60);
    // Three clicks gave three fixed points and the moving one. Escape brings the four down to 3,
    // then to 2, and with only the first and the moving point left it cancels.
    EXPECT_TRUE(KeyDown(VK_ESCAPE));
    EXPECT_EQ(Points(Root()).size(), 3u);
    EXPECT_TRUE(KeyDown(VK_ESCAPE));
    EXPECT_EQ(Points(Root()).size(), 2u);
    EXPECT_TRUE(KeyDown(VK_ESCAPE));
    EXPECT_FALSE(Running());
    EXPECT_EQ(Snapshot(), before);
    Start();
    DoubleClick(40, 40);
    EXPECT_FALSE(Running());
    EXPECT_EQ(completions, (std::vector<bool>{true}));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(history->IsEmpty());
}

TEST_F(CreateBezierTest, ADoubleClickOnTheFirstTwoPointsCancelsThoughTheyDoNotCoincide)
{
    Start();
    Click(20, 20);
    // The curve's first point and its moving point one unit off.
    State()->DblClick(0, 20, 20);
    // DblClick was called on the state directly, without Settle, so the completed state still
    // exists and can be asked how it ended.
    EXPECT_EQ(State()->GetCompletion(), ViewState::Completion::Canceled);
    area->CancelViewState();
    EXPECT_EQ(BezierIn(Root()), nullptr);
    EXPECT_TRUE(selection->GetElements().empty());
}

TEST_F(CreateBezierTest, AltPlacesThePointsFinely)
{
    modifiers = AltKeyFlag;
    Start();
    Click(12.4f, 17.6f);
    EXPECT_EQ(Points(Root()).front(), (PointF{12.4f, 17.6f}));
    // The key event alone brings the snapping back; modifiers still holds the Alt flag here.
    EXPECT_TRUE(KeyUp(VK_MENU));
    Move(33, 33);
    EXPECT_EQ(Points(Root()).back(), (PointF{35, 35}));
}

} // namespace
