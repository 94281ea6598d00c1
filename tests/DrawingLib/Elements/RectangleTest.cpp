/*
 * Checks a rectangle's border geometry, drawing, repainting and hit testing. The fixture's
 * rectangle is 100x50 at (10, 20), added to the drawing under the log name "r". Line position and
 * border width together decide the border rectangle, which the draw calls then show along with the
 * fill inside it. Repaint tests clear the window or the log, call one setter and compare what was
 * recorded.
 */
#include <gtest/gtest.h>

#include "DrawingLib/Elements/Rectangle.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "ShapeTestFixture.h"

using namespace Drawing;
using namespace TestSupport;

namespace {

class RectangleTest : public ShapeTest {
protected:
    RefCountedPtr<Drawing::Rectangle> Make(Rect bounds)
    {
        auto r = MakeRefCounted<Drawing::Rectangle>();
        r->SetLocation(false, bounds.x, bounds.y);
        r->SetSize(false, bounds.width, bounds.height);
        return r;
    }

    // This initializer runs while the fixture is being constructed, before any SetUp, so Add can
    // use only what the base class has ready by then.
    RefCountedPtr<Drawing::Rectangle> rect = Add(Make({10, 20, 100, 50}), "r");
};

TEST_F(RectangleTest, BorderRectangleByLinePosition)
{
    // A centred line of 4 grows the bounds by 2 on each side, an outside one by 4: 100 becomes 104
    // or 108. The last two rows are the limit: bounds as narrow as the border, or twice that for
    // an outside line, give width 0, while the position and height still grow.
    const struct {
        LinePosition position;
        float width, boundsWidth;
        Rect expected;
    } cases[] = {
        {LinePosition::Inside, 4, 100, {10, 20, 100, 50}},
        {LinePosition::Centered, 4, 100, {8, 18, 104, 54}},
        {LinePosition::Outside, 4, 100, {6, 16, 108, 58}},
        {LinePosition::Centered, 4, 4, {8, 18, 0, 54}},
        {LinePosition::Outside, 4, 8, {6, 16, 0, 58}},
    };
    for (const auto& c : cases) {
        rect->SetLinePosition(c.position);
        rect->SetBorderWidth(c.width);
        rect->SetSize(false, c.boundsWidth, 50);
        EXPECT_EQ(rect->GetBorderRect(), c.expected) << static_cast<int>(c.position) << " " << c.boundsWidth;
    }
}

TEST_F(RectangleTest, DrawsTheBorderThenTheFillWithTheCornerRadii)
{
    rect->SetBorderWidth(2);
    rect->SetCornerRoundRadius(10);
    rect->SetLightingStyle(LightingStyle::Vertical);
    rect->Draw(&renderer, context);
    const std::string intensity = std::to_string(table->GetLuminance(Id(u"Intensity3DEffect")));
    // The fill is inset by 1.93, a little less than the border of 2, so the two overlap slightly.
    // Its radius is 10 - 2 = 8.
    EXPECT_EQ(DrawCalls(),
              (Lines{"DrawRectangle #FF000000 Flat w=2 {10,20 100x50} r=10",
                     "FillRectangle #FFFFFFFF Vertical " + intensity + " Solid #FF000000 {11.93,21.93 96.14x46.14} r=8"}));

    rect->SetCornerRoundRadius(1);
    rect->SetLightingStyle(LightingStyle::None);
    rect->SetLinePosition(LinePosition::Outside);
    rect->Draw(&renderer, context);
    // An outside border leaves the whole bounds to the fill. The radius 1 - 2 would be negative,
    // so it stops at 0.
    EXPECT_EQ(DrawCalls(), (Lines{"DrawRectangle #FF000000 Flat w=2 {8,18 104x54} r=1",
                                           "FillRectangle #FFFFFFFF None 0 Solid #FF000000 {10,20 100x50} r=0"}));
}

// Playing, an invisible border and fill repaint nothing; a design view outlines them, and they repaint there.
TEST_F(RectangleTest, InvisibleBorderAndFillRepaintNothingButInADesignView)
{
    for (const bool designView : {false, true}) {
        SCOPED_TRACE(designView ? "design view" : "playing");
        project.designView = designView;
        rect->SetBorderColor(Id(u"Transparent"));
        rect->SetFillColor(Id(u"Transparent"));
        // The values differ between the two passes on purpose: a setter given the value it already
        // has does nothing, and the second pass would then record no repaint. Width 0 also shows
        // that a design view repaints without any border.
        rect->SetBorderWidth(designView ? 0.0f : 2.0f);
        window.Clear();
        rect->SetCornerRoundRadius(designView ? 5.0f : 6.0f);
        EXPECT_EQ(window.AnyInvalidated(), designView);
        window.Clear();
        rect->SetLocation(true, designView ? 30.0f : 40.0f, 20);
        EXPECT_EQ(window.areas.size(), designView ? 2u : 0u) << "the old place and the new";
        // Both repaints of the colour setter: the new colour shows the area even though the old did not.
        window.Clear();
        rect->SetBorderColor(Id(u"Red"));
        EXPECT_EQ(window.areas.size(), designView ? 2u : 1u);
    }
}

TEST_F(RectangleTest, SettersRepaintBeforeOnlyWhenTheAreaMayShrink)
{
    const auto repaintsAround = [&](auto set) {
        TakeLog();
        set();
        return TakeLog();
    };
    // A thinner border could leave old pixels behind, so the old area is repainted as well. A new
    // style covers the same area and needs only the repaint afterwards.
    EXPECT_EQ(repaintsAround([&] { rect->SetBorderWidth(3); }),
              (Lines{"window invalidate", "r changing BorderWidth -1 -1", "r changed BorderWidth -1 -1",
                     "window invalidate"}));
    EXPECT_EQ(repaintsAround([&] { rect->SetBorderStyle(LineStyle::Dashed); }),
              (Lines{"r changing BorderStyle -1 -1", "r changed BorderStyle -1 -1", "window invalidate"}));
    EXPECT_TRUE(repaintsAround([&] { rect->SetBorderStyle(LineStyle::Dashed); }).empty());
}

TEST_F(RectangleTest, HitTestsAtTwoZooms)
{
    rect->SetBorderWidth(4);
    // Points are in zoomed coordinates: (24, 80) at zoom 2 is (12, 40), on the border that runs
    // from x = 10 to 14.
    ExpectHits(*rect, {
        {1, {12, 40}, Element::HitOutline}, {1, {60, 40}, Element::HitInside}, {1, {5, 40}, Element::HitNothing},
        {1, {60, 80}, Element::HitNothing}, {2, {24, 80}, Element::HitOutline}, {2, {120, 80}, Element::HitInside},
        {2, {12, 80}, Element::HitNothing}, {2, {120, 150}, Element::HitNothing},
    });
}

TEST_F(RectangleTest, AnUnknownLinePositionIsNotImplemented)
{
    auto detached = Make({0, 0, 10, 10});
    // The setter takes the value 7 without complaint; the exception comes only when the border
    // rectangle is worked out. Text input is checked earlier, and an unknown name is refused with
    // false.
    detached->SetLinePosition(static_cast<LinePosition>(7));
    EXPECT_THROW(detached->GetBorderRect(), NotImplementedException);
    EXPECT_FALSE(rect->GetLinePositionPD()->AsValuePD()->SetValueFromText(rect.Get(), u"Middle"));
}

} // namespace
