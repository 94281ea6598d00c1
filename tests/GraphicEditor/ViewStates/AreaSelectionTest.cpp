/*
 * Drives the selection band with mouse events and checks which elements it leaves selected. Begin
 * installs a new view state and presses the button, Stretch moves the pointer with the button held
 * and End releases it; the points are given in drawing coordinates and converted to screen ones on
 * the way. The selection is already updated while the band is stretched, so most checks need no
 * release and cancel the state instead. Neither a finished band nor one left by Escape adds to the
 * history.
 */
#include <gtest/gtest.h>

#include "DrawingLib/Elements/Panel.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "DrawingLib/Elements/TabPage.h"
#include "DrawingLib/Elements/TabPanel.h"
#include "GraphicEditor/EditAreaPointerFixture.h"
#include "ViewStates/AreaSelectionVS.h"
#include "ViewStates/MouseButtons.h"
#include "support/VirtualKeyCodes.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace TestSupport::VirtualKeyCodes;

namespace {

class AreaSelectionTest : public TestSupport::EditAreaPointerFixture {
protected:
    void SetUp() override { Open(DrawingOf(400, 300)); }

    // Starts the band at a drawing point.
    ViewState* Begin(PointF from)
    {
        // The area takes ownership of the state, so the pointer returned by Begin is good just
        // until the state is cancelled, ended or replaced.
        Area().SetViewState(std::make_unique<AreaSelection>(Context()));
        ViewState* state = Area().GetViewState();
        const PointF p = Area().DrawingToScreen(from.x, from.y);
        state->MouseDown(LeftMouseButton, 0, 0, p.x, p.y, 0);
        return state;
    }
    void Stretch(ViewState* state, PointF to)
    {
        const PointF p = Area().DrawingToScreen(to.x, to.y);
        state->MouseMove(0, 0, p.x, p.y, LeftButtonHeldFlag);
    }
    void End(ViewState* state, PointF at)
    {
        const PointF p = Area().DrawingToScreen(at.x, at.y);
        // The release goes through the area and not straight to the state, so that the area can
        // also let go of the state when the band is finished.
        Area().OnMouseUp(LeftMouseButton, 0, int32_t(p.x), int32_t(p.y));
        (void)state;
    }
};

TEST_F(AreaSelectionTest, StartingTheBandClearsTheSelectionWhateverTheModifiers)
{
    auto a = Add<Drawing::Rectangle>(RootContainer(), {10, 10, 20, 20});
    for (uint32_t held : {0u, uint32_t(ShiftKeyFlag), uint32_t(ControlKeyFlag)}) {
        // Selected anew in each round, so that there is something to clear. The band starts at
        // (200, 200), far from the element, and cannot select it again.
        selection->SetElement(a.Get());
        modifiers = held;
        Begin({200, 200});
        EXPECT_TRUE(Selected().empty()) << held;
        Area().CancelViewState();
    }
}

TEST_F(AreaSelectionTest, OnlyAGrabHandleInsideTheBandCatchesAnElement)
{
    auto big = Add<Drawing::Rectangle>(RootContainer(), {100, 100, 100, 100});
    struct Case {
        const char* label;
        PointF from, to;
        bool caught;
    };
    // The element spans 100 to 200 both ways, with handles at the corners and the middles of the
    // edges. The right edge's middle handle is at (200, 150), so a band from y 110 to 140 crosses
    // the edge but misses it and the corner at (200, 100). The last band runs from larger to
    // smaller coordinates and must still enclose (200, 200).
    const Case cases[] = {
        {"round the top-left corner", {95, 95}, {105, 105}, true},
        {"round the middle of the bottom edge", {145, 195}, {155, 205}, true},
        {"inside, clear of every handle", {120, 120}, {140, 140}, false},
        {"across the right edge between handles", {190, 110}, {210, 140}, false},
        {"drawn backwards over the bottom-right corner", {205, 205}, {195, 195}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ViewState* state = Begin(c.from);
        Stretch(state, c.to);
        EXPECT_EQ(Selected(), c.caught ? std::vector<Element*>{big.Get()} : std::vector<Element*>{});
        Area().CancelViewState();
    }
}

TEST_F(AreaSelectionTest, ATurnedElementIsCaughtByItsHandlesAsShown)
{
    auto turned = Add<Panel>(RootContainer(), {100, 100, 100, 20});
    turned->SetRotation(90);
    // Upright, the right edge's handle would be at (200, 110); turned about its centre (150, 110) it is at (150, 160).
    ViewState* state = Begin({190, 100});
    // This band encloses the place the handle would have without the rotation, so catching the
    // element here would mean that the rotation was ignored.
    Stretch(state, {210, 120});
    EXPECT_TRUE(Selected().empty());
    Area().CancelViewState();
    state = Begin({145, 155});
    Stretch(state, {155, 165});
    EXPECT_EQ(Selected(), std::vector<Element*>{turned.Get()});
    Area().CancelViewState();
}

TEST_F(AreaSelectionTest, TheFirstCatchDecidesTheContainerUntilNothingIsCaught)
{
    auto panel = Add<Panel>(RootContainer(), {100, 100, 150, 100});
    panel->SetLocked(false);
    // Child places are relative to the panel: this one starts at (110, 110) in the drawing and the
    // next at (150, 110). A band from (105, 105) therefore misses the panel's own corner at (100,
    // 100).
    auto inner = Add<Drawing::Rectangle>(panel->AsContainer(), {10, 10, 20, 20});
    auto innerRight = Add<Drawing::Rectangle>(panel->AsContainer(), {50, 10, 20, 20});
    auto outside = Add<Drawing::Rectangle>(RootContainer(), {300, 105, 20, 20});
    ViewState* state = Begin({105, 105});
    // The child is caught before its panel.
    Stretch(state, {115, 115});
    EXPECT_EQ(Selected(), std::vector<Element*>{inner.Get()});
    // Widened over the panel's other child and an element outside it: only the siblings count.
    Stretch(state, {330, 130});
    EXPECT_EQ(Selected(), (std::vector<Element*>{inner.Get(), innerRight.Get()}));
    // Shrunk to nothing: empty, and the next move searches the whole drawing again.
    Stretch(state, {106, 106});
    EXPECT_TRUE(Selected().empty());
    // A second press replaces the state still installed, and the new band is free to catch an
    // element outside the panel.
    state = Begin({295, 100});
    Stretch(state, {305, 110});
    EXPECT_EQ(Selected(), std::vector<Element*>{outside.Get()});
    End(state, {305, 110});
    EXPECT_EQ(Area().GetViewState(), nullptr);
    EXPECT_EQ(Selected(), std::vector<Element*>{outside.Get()});
    EXPECT_TRUE(history->IsEmpty());
}

TEST_F(AreaSelectionTest, TheContentsOfAPageNotShownAreNeverCaught)
{
    auto tabs = Add<TabPanel>(RootContainer(), {100, 100, 200, 100});
    auto first = MakeRefCounted<TabPage>();
    auto second = MakeRefCounted<TabPage>();
    tabs->AppendChild(first.Get());
    tabs->AppendChild(second.Get());
    // Both rectangles have the same place in their pages, so the result depends on which page is
    // shown. Each page is shown in turn, so that neither the first nor the last is favoured.
    auto onFirst = Add<Drawing::Rectangle>(first->AsContainer(), {10, 40, 20, 20});
    auto onSecond = Add<Drawing::Rectangle>(second->AsContainer(), {10, 40, 20, 20});
    for (int32_t shown : {0, 1}) {
        tabs->SetSelectedPageIndex(shown);
        // Round the top-left handle of the rectangle on the page shown, wherever the page puts it.
        PointF corner{10, 40};
        (shown == 0 ? onFirst : onSecond)->TransformPointsToRoot(&corner, 1);
        ViewState* state = Begin({corner.x - 5, corner.y - 5});
        Stretch(state, {corner.x + 5, corner.y + 5});
        EXPECT_EQ(Selected(), std::vector<Element*>{shown == 0 ? onFirst.Get() : onSecond.Get()}) << shown;
        Area().CancelViewState();
    }
}

TEST_F(AreaSelectionTest, EscapeKeepsWhatTheBandSelected)
{
    auto a = Add<Drawing::Rectangle>(RootContainer(), {10, 10, 20, 20});
    ViewState* state = Begin({5, 5});
    Stretch(state, {15, 15});
    // The key is reported as handled and ends the state, but the selection made so far stays,
    // unlike at the start of a band, which clears it.
    EXPECT_TRUE(Area().OnKeyDownCommand(VK_ESCAPE, 0));
    EXPECT_EQ(Area().GetViewState(), nullptr);
    EXPECT_EQ(Selected(), std::vector<Element*>{a.Get()});
    EXPECT_TRUE(history->IsEmpty());
}

} // namespace
