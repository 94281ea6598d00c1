/*
 * Runs the free rotation state through presses, drags and releases and checks the turns that reach
 * a line, logged as "x,y by degrees", along with the history, the hints and the drawn marks. The
 * press fixes the centre, moves set the angle, and the release applies the turn and records it as
 * one action. Escape, or an empty selection at the start, ends the state as cancelled, which
 * completions notes as true. The selection must therefore be in place before the state is
 * installed.
 */
#include <gtest/gtest.h>

#include "CanvasStateFixture.h"
#include "DrawingLib/Elements/Line.h"
#include "DrawingLib/Elements/Panel.h"
#include "ViewStates/RotationVS.h"
#include "support/VirtualKeyCodes.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace TestSupport::VirtualKeyCodes;

namespace {

using TestSupport::TurnableLine;

class FreeRotationTest : public TestSupport::CanvasStateFixture {
protected:
    // The line is upright, from 40 to 80 above the usual centre 100,100, and is selected here
    // because the state ends at once without a selection.
    FreeRotationTest()
    {
        line->SetEndPoints(100, 60, 100, 20);
        Root()->AppendChild(line.Get());
        selection->SetElement(line.Get());
    }
    void Start() { Install(std::make_unique<FreeRotation>(Context())); }
    // Press at the centre, drag to the point, release.
    void Turn(PointF centre, PointF to)
    {
        Start();
        Move(centre.x, centre.y);
        Down(centre.x, centre.y);
        Move(to.x, to.y);
        Up(to.x, to.y);
    }

    RefCountedPtr<TurnableLine> line = MakeRefCounted<TurnableLine>();
};

// Straight up is 0 and the angle grows clockwise, but the quarter between left and up counts below
// zero. The pointer at 50,95 stands at about -84.3 degrees, which goes down to -85. Undo turns by
// 360 less the angle, so -85 gives 445.
TEST_F(FreeRotationTest, TheAngleCountsWholeDegreesClockwiseFromStraightUp)
{
    struct Case {
        PointF pointer;
        const char* turn;
        const char* undo;
    };
    // Fine placement, so the pointer is taken as it is.
    modifiers = AltKeyFlag;
    const Case cases[] = {
        {{100, 50}, "100,100 by 0", "100,100 by 360"},   {{150, 100}, "100,100 by 90", "100,100 by 270"},
        {{100, 150}, "100,100 by 180", "100,100 by 180"}, {{50, 100}, "100,100 by 270", "100,100 by 90"},
        {{101, 99}, "100,100 by 45", "100,100 by 315"},   {{50, 95}, "100,100 by -85", "100,100 by 445"},
    };
    for (const Case& c : cases) {
        line->turns.clear();
        Turn({100, 100}, c.pointer);
        EXPECT_FALSE(Running());
        // Done, not cancelled: the rotation was recorded.
        EXPECT_EQ(completions, (std::vector<bool>{false}));
        EXPECT_EQ(history->Last()->GetDisplayName().ToUtf8(), "Rotate Elements");
        // Undo logs the second turn and also brings the line back for the next case.
        history->Undo();
        EXPECT_EQ(line->turns, (std::vector<std::string>{c.turn, c.undo})) << c.pointer.x << "," << c.pointer.y;
    }
    // A pointer on the centre counts as straight to the right.
    EXPECT_EQ(FreeRotation::AngleFromCentre({100, 100}, {100, 100}), 90);
}

// The start point lies 40 above the centre, so a quarter turn clockwise takes it from 100,60 to
// 140,100. The tolerance widens after Undo because rounding adds up over the turns.
TEST_F(FreeRotationTest, UndoTurnsTheSameElementsBackAboutTheSameCentre)
{
    Turn({100, 100}, {150, 100});
    EXPECT_NEAR(line->GetX0(), 140, 1e-4);
    EXPECT_NEAR(line->GetY0(), 100, 1e-4);
    history->Undo();
    EXPECT_NEAR(line->GetX0(), 100, 1e-3);
    EXPECT_NEAR(line->GetY0(), 60, 1e-3);
    history->Redo();
    EXPECT_NEAR(line->GetX0(), 140, 1e-3);
}

// With a grid of 10, the press at 114,96 snaps to 110,100. The drag point must snap too: 114,40
// taken as it is would lie nearly 4 degrees off straight up, not at 0.
TEST_F(FreeRotationTest, TheCentreSnapsToTheGridOfTheSelectionsContainerUnlessAltIsHeld)
{
    Root()->GetContainerElement().SetGridSpacing(10);
    Turn({114, 96}, {114, 40});
    EXPECT_EQ(line->turns.back(), "110,100 by 0");
    modifiers = AltKeyFlag;
    Turn({114, 96}, {114, 40});
    EXPECT_EQ(line->turns.back(), "114,96 by 0");
}

// The angle stays 0 until the pointer moves with the button down. Working it out on release would
// give 90, the value for a pointer on the centre.
TEST_F(FreeRotationTest, APressAndReleaseWithoutAMoveRecordsATurnByNothing)
{
    Start();
    Move(100, 100);
    Click(100, 100);
    EXPECT_EQ(line->turns, (std::vector<std::string>{"100,100 by 0"}));
    EXPECT_EQ(history->GetCurrentIndex(), 1u);
}

// The drag has already reached 90 degrees when Escape comes, yet the line was not turned: elements
// are touched on release, so cancelling has nothing to take back.
TEST_F(FreeRotationTest, EscapeTurnsNothingAndTheHintGoesHoweverTheStateEnds)
{
    Start();
    EXPECT_EQ(hints->texts, (std::vector<std::string>{
                                "Click and hold to set rotation point, drag to set rotation angle."}));
    Move(100, 100);
    Down(100, 100);
    Move(150, 100);
    EXPECT_TRUE(KeyDown(VK_ESCAPE));
    EXPECT_FALSE(Running());
    EXPECT_EQ(completions, (std::vector<bool>{true}));
    EXPECT_TRUE(line->turns.empty());
    EXPECT_TRUE(history->IsEmpty());
    EXPECT_EQ(hints->log, (std::vector<std::string>{"show 8", "hide 8"}));
}

TEST_F(FreeRotationTest, WithNothingSelectedTheStateEndsAtOnceAndRecordsNothing)
{
    selection->Clear();
    Start();
    EXPECT_FALSE(Running());
    EXPECT_EQ(completions, (std::vector<bool>{true}));
    EXPECT_TRUE(history->IsEmpty());
    // The hint is never shown, rather than shown and hidden again.
    EXPECT_EQ(std::count(hints->log.begin(), hints->log.end(), "show 8"), 0);
}

TEST_F(FreeRotationTest, TheReadOutShowsThePointThenTheAngleWithADashedSector)
{
    Start();
    // Nothing is drawn until a first move tells where the pointer is.
    EXPECT_TRUE(Drawn().empty());
    Move(101, 99);
    std::vector<std::string> drawn = Drawn();
    EXPECT_EQ(area->tooltips, (std::vector<std::string>{"X: 100, Y: 100"}));
    EXPECT_EQ(area->tooltipPoints, (std::vector<PointF>{{110, 110}}));
    // The mark crosses the snapped point 100,100 and reaches 80 to either side, though the pointer
    // is at 101,99.
    EXPECT_TRUE(Contains(drawn, "DrawLine #FF1DBBF0 (100,20)-(100,180) w=1"));
    EXPECT_FALSE(Contains(drawn, "StrokeGeometry"));
    Down(101, 99);
    Move(150, 100);
    drawn = Drawn();
    EXPECT_EQ(area->tooltips, (std::vector<std::string>{"Rotation Angle: 90\rX: 100, Y: 100"}));
    EXPECT_EQ(area->tooltipPoints, (std::vector<PointF>{{200, 200}}));
    EXPECT_TRUE(Contains(drawn, "DrawLine #FF1DBBF0 (100,100)-(150,100) w=1"));
    // From the top of the circle clockwise to the angle, back to the centre; dashed.
    EXPECT_TRUE(Contains(drawn, "StrokeGeometry alternate Mhollow(100,40) A(160,100) r(60,60) rot0 cw L(100,100) Z"));
    EXPECT_TRUE(Contains(drawn, "w=1 Dashed"));
    Move(50, 100);
    // 270 degrees is more than half a circle, so the arc needs the large flag to go the long way
    // round.
    EXPECT_TRUE(Contains(Drawn(), "Mhollow(100,40) A(40,100) r(60,60) rot0 cw large L(100,100) Z"));
    // A turn of nothing draws no sector.
    Move(100, 20);
    EXPECT_FALSE(Contains(Drawn(), "StrokeGeometry"));
}

// The panel starts at 100,100, so the pointer at 150,150 reads as 50,50 in the text and in the
// recorded turn, while the tooltip itself is placed in canvas coordinates at 160,160.
TEST_F(FreeRotationTest, InsideAPanelTheMarksSitOnThePointer)
{
    auto panel = Add<Panel>(Root(), {100, 100, 300, 200});
    auto inner = MakeRefCounted<TurnableLine>();
    inner->SetEndPoints(0, 0, 50, 0);
    panel->AppendChild(inner.Get());
    selection->SetElement(inner.Get());
    Start();
    Move(150, 150);
    Drawn();
    EXPECT_EQ(area->tooltips, (std::vector<std::string>{"X: 50, Y: 50"}));
    EXPECT_EQ(area->tooltipPoints, (std::vector<PointF>{{160, 160}}));
    Down(150, 150);
    Move(200, 150);
    Up(200, 150);
    EXPECT_EQ(inner->turns, (std::vector<std::string>{"50,50 by 90"}));
}

} // namespace
