/*
 * Checks how CreateEllipseOrArc builds its shape click by click: the centre, a point that gives
 * both radii and, for an arc, the start angle and then the length. An ellipse is done after two
 * clicks, an arc after four. The fixture's pointer helpers drive the state, and the tests compare
 * the shape in the drawing with the tooltips, guide lines, hints and undo names. Angles run
 * clockwise from the right and move in steps unless Alt is held.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "CanvasStateFixture.h"
#include "DrawingLib/Elements/Ellipse.h"
#include "DrawingLib/Elements/Panel.h"
#include "ViewStates/CreateEllipseOrArcVS.h"
#include "support/VirtualKeyCodes.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace TestSupport::VirtualKeyCodes;

namespace {

class CreateEllipseOrArcTest : public TestSupport::CanvasStateFixture {
protected:
    void Start(bool arc) { Install(std::make_unique<CreateEllipseOrArc>(Context(), arc)); }

    // Gives the first ellipse among the direct children, or null; an arc is found too, as it is
    // also an Ellipse.
    Ellipse* EllipseIn(IContainer* container)
    {
        for (uint32_t i = 0; i < container->GetChildCount(); ++i)
            if (auto* ellipse = dynamic_cast<Ellipse*>(container->GetChild(i)))
                return ellipse;
        return nullptr;
    }
    // The pointer at the angle (degrees, clockwise from the right) and distance from the point.
    void MoveAround(PointF centre, float degrees, float distance)
    {
        const double radians = degrees * std::numbers::pi / 180;
        // Adding the sine moves the pointer down for positive angles, which makes them clockwise:
        // 90 degrees at distance 60 from (100, 100) is (100, 160).
        Move(centre.x + float(std::cos(radians) * distance), centre.y + float(std::sin(radians) * distance));
    }
    // An arc with its centre at (100, 100), radii 50 and 30, waiting for its start.
    void ArcWaitingForItsStart()
    {
        Start(true);
        Click(100, 100);
        Click(150, 130);
    }
};

TEST_F(CreateEllipseOrArcTest, TwoClicksMakeAnEllipseWithTheSizePointOnAnySide)
{
    struct Case {
        PointF size;
        float radiusX, radiusY;
    };
    // The radii are distances from the centre without sign: (60, 70) lies left of and above (100,
    // 100) and gives 40 and 30. (101, 99) snaps onto the centre, and the ellipse with both radii 0
    // is still created.
    for (const Case c : {Case{{150, 130}, 50, 30}, Case{{60, 70}, 40, 30}, Case{{101, 99}, 0, 0}}) {
        history->Clear();
        Start(false);
        EXPECT_EQ(State()->GetCursor(0, 0, 0, 0), Qt::BlankCursor);
        Click(101, 99);
        Click(c.size.x, c.size.y);
        EXPECT_FALSE(Running());
        Ellipse* ellipse = EllipseIn(Root());
        ASSERT_NE(ellipse, nullptr);
        EXPECT_EQ(ellipse->GetCenter(), (PointF{100, 100}));
        EXPECT_EQ(ellipse->GetRadiusX(), c.radiusX);
        EXPECT_EQ(ellipse->GetRadiusY(), c.radiusY);
        EXPECT_EQ(ellipse->GetArcLength(), 360);
        EXPECT_EQ(selection->GetElementPointers(), (std::vector<Element*>{ellipse}));
        EXPECT_EQ(completions, (std::vector<bool>{false}));
        // Also undoes the creation, so the next round starts from an empty drawing and EllipseIn
        // cannot find this round's ellipse.
        EXPECT_EQ(UndoNames(), (std::vector<std::string>{"Create Ellipse"}));
        EXPECT_EQ(EllipseIn(Root()), nullptr);
    }
}

TEST_F(CreateEllipseOrArcTest, EachStepShowsItsOwnHintAndTooltip)
{
    Start(true);
    Move(101, 99);
    EXPECT_EQ(Tooltip(), "Center: 100; 100");
    // The tooltip sits 10 to the right of and 10 below the snapped point (100, 100), not the
    // pointer at (101, 99).
    EXPECT_EQ(area->tooltipPoints.front(), (PointF{110, 110}));
    Click(101, 99);
    Move(150, 130);
    EXPECT_EQ(Tooltip(), "RadiusX = 50; RadiusY = 30");
    Click(150, 130);
    Move(100, 160);
    EXPECT_EQ(Tooltip(), "Angle Start = 90\u00B0");
    Click(100, 160);
    Move(160, 100);
    // The arc starts at 90 degrees and the pointer is at 0, so going clockwise the length is 360 -
    // 90 = 270.
    EXPECT_EQ(Tooltip(), "Angle Size = 270\u00B0");
    Click(160, 100);
    EXPECT_FALSE(Running());
    // Each step hides its own hint before the next one is shown, and the end of the state hides
    // all four once more.
    EXPECT_EQ(hints->log, (std::vector<std::string>{"show 12", "hide 12", "show 13", "hide 13", "show 14", "hide 14",
                                                    "show 15", "hide 15", "hide 12", "hide 13", "hide 14",
                                                    "hide 15"}));
}

TEST_F(CreateEllipseOrArcTest, TheArcStartFollowsThePointerInStepsWithAPreviewLength)
{
    ArcWaitingForItsStart();
    Ellipse* arc = EllipseIn(Root());
    ASSERT_NE(arc, nullptr);
    EXPECT_FALSE(arc->GetOutlineClosed());
    // Straight below the centre: the y axis points down.
    Move(100, 170);
    EXPECT_EQ(arc->GetArcBegin(), 90);
    // The length is not chosen yet at this step; the arc shows 110 degrees in the meantime.
    EXPECT_EQ(arc->GetArcLength(), 110);
    MoveAround({100, 100}, 33, 40);
    EXPECT_EQ(arc->GetArcBegin(), 35);
    // The guide line from the centre to the stepped start point, in orange.
    const std::vector<std::string> drawn = Drawn();
    // The end point at 35 degrees has no round coordinates, so only the beginning of the call is
    // compared.
    EXPECT_TRUE(Contains(drawn, "DrawLine #FFFFA500 (100,100)-"));
}

TEST_F(CreateEllipseOrArcTest, TheArcLengthGoesOnPastAHalfTurn)
{
    ArcWaitingForItsStart();
    Move(170, 100);
    Click(170, 100);
    Ellipse* arc = EllipseIn(Root());
    ASSERT_EQ(arc->GetArcBegin(), 0);
    struct Case {
        float pointer, length;
    };
    // A pointer at -175 degrees points the same way as 185. With the start at 0 the length has to
    // go on from 180 to 185 and not turn negative.
    for (const Case c : {Case{175, 175}, Case{180, 180}, Case{-175, 185}}) {
        MoveAround({100, 100}, c.pointer, 60);
        EXPECT_EQ(arc->GetArcLength(), c.length) << c.pointer;
    }
    // Two guide lines now: to the start and to the pointer.
    const std::vector<std::string> drawn = Drawn();
    // The line to the start ends where the start was clicked, at (170, 100), and not on the arc's
    // edge at (150, 100).
    EXPECT_TRUE(Contains(drawn, "DrawLine #FFFFA500 (100,100)-(170,100) w=2"));
    // (40, 95) is 60 left of and 5 above the centre, about 184.8 degrees, which steps to the 185
    // expected below.
    Click(40, 95);
    EXPECT_FALSE(Running());
    EXPECT_EQ(arc->GetArcLength(), 185);
    EXPECT_EQ(UndoNames(), (std::vector<std::string>{"Create Ellipse"}));
}

TEST_F(CreateEllipseOrArcTest, AltPlacesTheCentreFinelyAndFollowsTheAnglesWithoutSteps)
{
    modifiers = AltKeyFlag;
    Start(true);
    Click(12.4f, 17.6f);
    Ellipse* arc = EllipseIn(Root());
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->GetCenter(), (PointF{12.4f, 17.6f}));
    Click(52.4f, 47.6f);
    // 52.4 - 12.4 is not exactly 40 in float, hence the tolerance.
    EXPECT_NEAR(arc->GetRadiusX(), 40, 1e-4);
    MoveAround({12.4f, 17.6f}, 33, 40);
    EXPECT_NEAR(arc->GetArcBegin(), 33, 0.01);
    // Alt released: steps again, at once.
    EXPECT_TRUE(KeyUp(VK_MENU));
    EXPECT_EQ(arc->GetArcBegin(), 35);
}

TEST_F(CreateEllipseOrArcTest, EscapeAtEachStepLeavesDrawingAndHistoryAsTheyWere)
{
    const std::string before = Snapshot();
    // Zero to three clicks bring the state to each of its four steps; a fourth click would finish
    // the arc.
    for (int clicks = 0; clicks <= 3; ++clicks) {
        Start(true);
        const PointF points[] = {{100, 100}, {150, 130}, {100, 170}};
        for (int i = 0; i < clicks; ++i)
            Click(points[i].x, points[i].y);
        // Gives the current step a new pointer position, so Escape has a change in progress to
        // take back.
        Move(60, 60);
        EXPECT_TRUE(KeyDown(VK_ESCAPE));
        EXPECT_FALSE(Running()) << clicks;
        EXPECT_EQ(completions, (std::vector<bool>{true})) << clicks;
        EXPECT_EQ(Snapshot(), before) << clicks;
    }
    EXPECT_TRUE(history->IsEmpty());
}

TEST_F(CreateEllipseOrArcTest, StartedOverAPanelTheEllipseGoesIntoIt)
{
    auto panel = Add<Panel>(Root(), {200, 200, 200, 100});
    Start(false);
    // Before the first click the target container follows the pointer, and the caption names it.
    Move(50, 50);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Create in Root Element"}));
    Move(250, 250);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Create in this container"}));
    Click(250, 250);
    // The size is taken in the panel's coordinates, also outside its bounds.
    Click(420, 240);
    Ellipse* ellipse = EllipseIn(panel->AsContainer());
    ASSERT_NE(ellipse, nullptr);
    EXPECT_EQ(ellipse->GetCenter(), (PointF{50, 50}));
    // In the panel's coordinates the size point is (220, 40): 220 - 50 = 170 across and 50 - 40 =
    // 10 down, although 220 lies beyond the panel's width of 200.
    EXPECT_EQ(ellipse->GetRadiusX(), 170);
    EXPECT_EQ(ellipse->GetRadiusY(), 10);
    // Keeps the ellipse alive while it is undone, so that the pointer comparison after redo is
    // valid.
    const RefCountedPtr<Element> keep(ellipse, addRef);
    history->Undo();
    EXPECT_EQ(panel->GetChildCount(), 0u);
    history->Redo();
    EXPECT_EQ(panel->GetChild(0), ellipse);
}

} // namespace
