/*
 * Checks how a panel places, draws, clips, repaints and saves itself and the one child it holds.
 * The fixture builds the same scene before each test: a 200x100 panel at (100, 50) with a 20x20
 * child at (10, 10) in the panel's coordinates. Tests then change one property and read the effect
 * from recorders: the renderer's draw calls, the window's invalidated areas, the child's own
 * counters and the notification log. These recorders accumulate, so a test empties them right
 * before the step it measures.
 */
#include <gtest/gtest.h>

#include "DrawingLib/Elements/Panel.h"
#include "ShapeTestFixture.h"
#include "support/ObjectXml.h"

using namespace Drawing;
using namespace TestSupport;

namespace {

class PanelTest : public ShapeTest {
protected:
    // The base fixture is set up first because Add, called last, relies on it. The panel gets its
    // bounds and child before it is added, so the child enters the drawing through the panel and
    // is never added itself.
    void SetUp() override
    {
        ShapeTest::SetUp();
        panel->SetLocation(false, 100, 50);
        panel->SetSize(false, 200, 100);
        panel->AppendChild(child.Get());
        Add(panel, "p");
    }

    // The child's top-left corner in drawing coordinates.
    PointF ChildOrigin() const
    {
        // GetX and GetY are relative to the panel, so the point has to be carried up through the
        // parents: (10, 10) becomes (110, 60) while children are placed from the corner.
        PointF p{child->GetX(), child->GetY()};
        child->TransformPointsToRoot(&p, 1);
        return p;
    }

    RefCountedPtr<Panel> panel = MakeRefCounted<Panel>();
    RefCountedPtr<TestRectangle> child = MakeRectangle("c", {10, 10, 20, 20});
};

TEST_F(PanelTest, NewPanelIsALockedRaisedPanelFace)
{
    // The fixture's panel has already been moved, sized and filled, so the defaults are read from
    // an untouched one.
    const auto fresh = MakeRefCounted<Panel>();
    EXPECT_TRUE(fresh->GetLocked());
    EXPECT_EQ(fresh->GetBorderWidth(), 3.0f);
    EXPECT_EQ(fresh->GetBorderStyle(), LineStyle::Raised);
    EXPECT_EQ(fresh->GetBorderColor(), Id(u"PanelFace"));
    EXPECT_EQ(fresh->GetFillColor(), Id(u"PanelFace"));
    EXPECT_EQ(fresh->GetFillPatternColor(), Id(u"Foreground"));
    EXPECT_EQ(fresh->GetType().descriptorCount, 15u);
}

TEST_F(PanelTest, ChildrenArePlacedFromTheCornerOrTheCentre)
{
    EXPECT_EQ(ChildOrigin(), (PointF{110, 60}));
    ASSERT_TRUE(panel->GetPropertyDescriptor(u"CoordSysPlacement")->AsValuePD()->SetValueFromText(panel.Get(), u"Center"));
    // The panel's centre is (100 + 200/2, 50 + 100/2) = (200, 100), and the child's (10, 10) is
    // now counted from there. Half a turn about the same centre then mirrors (210, 110) to (190,
    // 90).
    EXPECT_EQ(ChildOrigin(), (PointF{210, 110}));
    // The panel's rotation turns its children with it, about its origin point (the centre by default).
    panel->SetRotation(180);
    const PointF turned = ChildOrigin();
    EXPECT_NEAR(turned.x, 190, 1e-3);
    EXPECT_NEAR(turned.y, 90, 1e-3);
}

TEST_F(PanelTest, DrawsTheBorderThenTheFillInsideIt)
{
    const std::string face = ColorText(table->GetArgb(Id(u"PanelFace")));
    const std::string pattern = ColorText(table->GetArgb(Id(u"Foreground")));
    panel->Draw(&renderer, context);
    // The fill starts 2.93 inside a border of 3, so it slips 0.07 under the border on each side:
    // 100 + 2.93 = 102.93, and 200 - 2 * 2.93 = 194.14.
    EXPECT_EQ(DrawCalls(), (Lines{"DrawRectangle " + face + " Raised w=3 {100,50 200x100} r=0",
                                  "FillRectangle " + face + " None 0 Solid " + pattern + " {102.93,52.93 194.14x94.14} r=0"}));

    panel->SetCornerRoundRadius(10);
    panel->SetLightingStyle(LightingStyle::Vertical);
    panel->Draw(&renderer, context);
    const std::string intensity = std::to_string(table->GetLuminance(Id(u"Intensity3DEffect")));
    const Lines calls = DrawCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "DrawRectangle " + face + " Raised w=3 {100,50 200x100} r=10");
    // The fill's corner radius is the panel's less the border width, 10 - 3 = 7, which keeps both
    // curves concentric.
    EXPECT_EQ(calls[1], "FillRectangle " + face + " Vertical " + intensity + " Solid " + pattern +
                            " {102.93,52.93 194.14x94.14} r=7");
}

TEST_F(PanelTest, OutsideTheDirtyAreaNothingIsDrawn)
{
    renderer.SetDirtyRect({0, 0, 40, 40});
    panel->Draw(&renderer, context);
    EXPECT_TRUE(DrawCalls().empty());
}

TEST_F(PanelTest, ClippedChildrenAreCutInsideAVisibleBorder)
{
    struct Case {
        const char16_t* borderColor;
        Rect expected; // the child's repaint, in drawing coordinates
    };
    // The child reaches beyond the panel's right and bottom edges.
    child->SetLocation(false, 150, 50);
    // In drawing coordinates the child now spans (250, 100) to (350, 200), while the panel ends at
    // (300, 150). Clipping to the panel leaves 50x50; a visible border of 3 takes its width off
    // the right and bottom edges too, leaving 47x47.
    child->SetSize(false, 100, 100);
    panel->GetContainerElement().SetClipToBounds(true);
    for (const Case& c : {Case{u"Red", {250, 100, 47, 47}}, Case{u"Transparent", {250, 100, 50, 50}}}) {
        panel->SetBorderColor(Id(c.borderColor));
        window.Clear();
        child->Invalidate();
        ASSERT_EQ(window.areas.size(), 1u);
        EXPECT_EQ(window.areas[0].Bounds(), c.expected);
    }
    // The loop ended with the transparent border, which takes no room, so the client area is the
    // whole panel. A red border insets it by 3 on each side, giving 194x94.
    EXPECT_EQ(panel->GetClientRect(), (Rect{100, 50, 200, 100}));
    panel->SetBorderColor(Id(u"Red"));
    EXPECT_EQ(panel->GetClientRect(), (Rect{103, 53, 194, 94}));
}

TEST_F(PanelTest, AnInvisiblePanelRepaintsOnlyItsChildrenAndLetsClicksThrough)
{
    const TestZoom zoom;
    // x = 101 lies on the 3 wide border that starts at x = 100; (200, 100) is the panel's centre.
    // The same two points are tried again below, once nothing of the panel is visible.
    EXPECT_EQ(panel->HitTest(&zoom, context, 101, 100, 3), Element::HitOutline);
    EXPECT_EQ(panel->HitTest(&zoom, context, 200, 100, 3), Element::HitInside);
    panel->SetBorderColor(Id(u"Transparent"));
    panel->SetFillColor(Id(u"Transparent"));
    window.Clear();
    child->invalidations = 0;
    panel->Invalidate();
    // The single area is the child's: the panel passes the repaint on but adds no area for itself.
    // Wherever 2 is expected below, the second area is the panel's own.
    EXPECT_EQ(window.areas.size(), 1u);
    EXPECT_EQ(child->invalidations, 1);
    // A design view outlines it: there it repaints its own area too, without a border as with one.
    project.designView = true;
    for (const float width : {3.0f, 0.0f, -2.0f}) {
        panel->SetBorderWidth(width);
        window.Clear();
        panel->Invalidate();
        EXPECT_EQ(window.areas.size(), 2u) << width;
    }
    project.designView = false;
    panel->SetBorderWidth(3);
    EXPECT_EQ(panel->HitTest(&zoom, context, 101, 100, 3), Element::HitNothing);
    EXPECT_EQ(panel->HitTest(&zoom, context, 200, 100, 3), Element::HitNothing);
    // Flashing makes it paint again.
    panel->SetFlash(true);
    window.Clear();
    panel->Invalidate();
    EXPECT_EQ(window.areas.size(), 2u);
}

TEST_F(PanelTest, AreaSettersRepaintTheChildrenBeforeAndAfterStyleSettersOnlyThePanelAfter)
{
    // Runs one setter and returns what it logged, with the child's repaint count as the last line.
    // Both the count and the log are reset first, so nothing from an earlier setter leaks in.
    const auto around = [&](auto set) {
        child->invalidations = 0;
        TakeLog();
        set();
        Lines lines = TakeLog();
        lines.push_back("child " + std::to_string(child->invalidations));
        return lines;
    };
    // The panel repaints its children first, then itself.
    EXPECT_EQ(around([&] { panel->SetBorderWidth(5); }),
              (Lines{"window invalidate", "window invalidate", "window invalidate", "p changing BorderWidth -1 -1",
                     "p changed BorderWidth -1 -1", "window invalidate", "window invalidate", "window invalidate",
                     "child 4"}));
    EXPECT_EQ(around([&] { panel->SetBorderStyle(LineStyle::Sunken); }),
              (Lines{"p changing BorderStyle -1 -1", "p changed BorderStyle -1 -1", "window invalidate",
                     "window invalidate", "child 1"}));
    EXPECT_EQ(around([&] { panel->SetLocked(false); }),
              (Lines{"p changing Locked -1 -1", "p changed Locked -1 -1", "window invalidate", "window invalidate",
                     "child 1"}));
    // Locked is already false here, so the setter returns without notifying or repainting.
    EXPECT_EQ(around([&] { panel->SetLocked(false); }), (Lines{"child 0"}));
}

TEST_F(PanelTest, PressesReachTheChildInItsOwnCoordinates)
{
    RefCountedPtr<Element> capture;
    project.root->OnMouseButtonDown(&window, true, 115, 65, capture);
    // The press at (115, 65) arrives less the panel's corner (100, 50). The result is in the
    // system the child's own location uses, so it is not (5, 5), the distance from the child's
    // corner.
    EXPECT_EQ(child->lastPress, (PointF{15, 15}));
}

TEST_F(PanelTest, FileRoundTripLeavesOutLockedAndReadsTheOlderRotationName)
{
    // False differs from the default, so the copy coming back locked shows that the value was
    // really dropped from the file.
    panel->SetLocked(false);
    panel->SetBorderWidth(2);
    panel->SetRotation(15);
    const std::string written = WriteObjectDocument(panel.Get());
    EXPECT_EQ(written.find("Locked"), std::string::npos) << written;
    EXPECT_NE(written.find("<Children>"), std::string::npos) << written;
    const RefCountedPtr<Object> read = ReadObjectDocument(written);
    auto* copy = dynamic_cast<Panel*>(read.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->GetLocked());
    ASSERT_EQ(copy->GetChildCount(), 1u);
    EXPECT_EQ(copy->GetChild(0)->GetContainer(), copy);
    EXPECT_EQ(WriteObjectDocument(copy), written);

    std::string old = written;
    const size_t at = old.find("Rotation=");
    ASSERT_NE(at, std::string::npos) << written;
    // Only the eight letters of the name are replaced and the equals sign stays. Writing the
    // object again must give the current name, so the older one is accepted on reading only.
    old.replace(at, 8, "ChildrenRotation");
    const RefCountedPtr<Object> fromOld = ReadObjectDocument(old);
    EXPECT_EQ(static_cast<Panel*>(fromOld.Get())->GetRotation(), 15.0f);
    EXPECT_EQ(WriteObjectDocument(fromOld.Get()), written);
}

} // namespace
