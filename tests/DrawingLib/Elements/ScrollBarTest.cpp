/*
 * Checks ScrollBar in two ways: a table of ranges and boxes is compared with the geometry the bar
 * computes from them, and interaction tests feed it pointer events and read back the position, the
 * pressed part and the events raised. The interaction fixture supplies an application whose mouse
 * button state a test sets by hand and a scheduler whose timers fire when the test asks, so
 * auto-repeat is checked without waiting. The last test compares recorded renderer calls by index,
 * so it depends on their order and count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/ScrollBar.h"
#include "DrawingLib/Exception.h"
#include "ElementTestFixture.h"
#include "support/ManualScheduler.h"
#include "support/RecordingRenderer.h"

using namespace Drawing;

namespace {

// The four floats are the expected results. thumbStart counts from the bar's own leading edge, not
// the parent's: the horizontal row has bounds.x 10, yet expects 20 + 130 = 150.
struct GeometryCase {
    const char* name;
    uint32_t orientation;
    Rect bounds;
    int64_t minimum, maximum, position, visibleSize;
    float buttonSize, trackLength, thumbStart, thumbLength;
};

class ScrollBarGeometryTest : public testing::TestWithParam<GeometryCase> {};

TEST_P(ScrollBarGeometryTest, PlacesTheThumbAlongTheTrack)
{
    const GeometryCase& c = GetParam();
    ScrollBar bar(nullptr, 0, c.orientation);
    bar.bounds = c.bounds;
    bar.SetRange(c.minimum, c.maximum, c.position, 1, c.visibleSize, false);
    const ScrollBar::Geometry g = bar.GetGeometry();
    EXPECT_FLOAT_EQ(g.buttonSize, c.buttonSize);
    EXPECT_FLOAT_EQ(g.trackLength, c.trackLength);
    EXPECT_FLOAT_EQ(g.thumbStart, c.thumbStart);
    EXPECT_FLOAT_EQ(g.thumbLength, c.thumbLength);
}

// Second row worked through: each button takes the thickness, 16, leaving 200 - 32 = 168 of track.
// The thumb takes 10/100 of that, 16.8, and starts at 16 + 90/90 × (168 - 16.8) = 167.2, since the
// last reachable position is 100 - 10 = 90. With a million rows the proportional thumb would be
// far below a pixel, so it stops at half the thickness, 8.
INSTANTIATE_TEST_SUITE_P(
    Table, ScrollBarGeometryTest,
    testing::Values(
        GeometryCase{"DefaultsAtTheTop", 1, {0, 0, 16, 200}, 0, 100, 0, 10, 16, 168, 16, 16.8f},
        GeometryCase{"DefaultsAtTheEnd", 1, {0, 0, 16, 200}, 0, 100, 90, 10, 16, 168, 167.2f, 16.8f},
        GeometryCase{"MillionRowsKeepHalfTheThickness", 1, {0, 0, 16, 200}, 0, 1000000, 0, 10, 16, 168, 16, 8},
        GeometryCase{"EverythingVisibleFillsTheTrack", 1, {0, 0, 16, 200}, 0, 10, 0, 10, 16, 168, 16, 168},
        GeometryCase{"HorizontalUsesTheHeight", 0, {10, 20, 300, 20}, 100, 200, 150, 50, 20, 260, 150, 130},
        GeometryCase{"NegativeMinimum", 1, {0, 0, 10, 120}, -50, 50, -50, 25, 10, 100, 10, 25}),
    [](const testing::TestParamInfo<GeometryCase>& info) { return std::string(info.param.name); });

// A vertical bar 16 wide and 200 high owned by a logged rectangle, with a manual scheduler.
class ScrollBarTest : public TestSupport::ElementTest {
protected:
    void SetUp() override
    {
        ElementTest::SetUp();
        application.scheduler = &scheduler;
        owner = MakeRectangle("owner");
        bar = std::make_unique<ScrollBar>(owner.Get(), 0, 1);
        bar->bounds = {0, 0, 16, 200};
        SubscribeEvent<ScrollBar::ScrolledEvent>(bar.get(), &OnScrolled, this);
    }
    // Members outlive TearDown, so the bar still exists when its handler is removed.
    void TearDown() override { UnsubscribeEvent<ScrollBar::ScrolledEvent>(bar.get(), &OnScrolled, this); }

    static void OnScrolled(void* context, ScrollBar*, const ScrollBar::Positions& p)
    {
        static_cast<ScrollBarTest*>(context)->scrolled.push_back({p.oldPosition, p.newPosition});
    }

    TestSupport::FakeApplication application;
    TestSupport::ManualScheduler scheduler;
    RefCountedPtr<TestSupport::TestRectangle> owner;
    // Declared after the owner and the scheduler, and therefore destroyed before them.
    std::unique_ptr<ScrollBar> bar;
    std::vector<std::pair<int64_t, int64_t>> scrolled;
};

TEST_F(ScrollBarTest, ScrollUpStopsAtTheMinimum)
{
    // From 3 a scroll by 5 would reach -2. It is cut at 0 and still reported as a scroll; the
    // second call cannot move, so it returns false and raises no event.
    bar->SetRange(0, 100, 3, 1, 10, false);
    EXPECT_TRUE(bar->ScrollUp(5));
    EXPECT_FALSE(bar->ScrollUp(5));
    EXPECT_EQ(scrolled, (std::vector<std::pair<int64_t, int64_t>>{{3, 0}}));
}

TEST_F(ScrollBarTest, ScrollDownStopsWhereTheLastPageShows)
{
    // 88 + 5 = 93 lies beyond 100 - 10 = 90, the position at which the last ten rows show.
    bar->SetRange(0, 100, 88, 1, 10, false);
    EXPECT_TRUE(bar->ScrollDown(5));
    EXPECT_EQ(bar->GetPosition(), 90);
    EXPECT_FALSE(bar->ScrollDown(5));
    EXPECT_EQ(scrolled.size(), 1u);
}

TEST_F(ScrollBarTest, NegativeScrollSizeThrows)
{
    try {
        bar->ScrollDown(-1);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetMessage(), u"scrollSize must be >= 0");
    }
}

TEST_F(ScrollBarTest, SetRangeStoresAPositionOutsideTheRangeUnchanged)
{
    bar->SetRange(0, 100, 500, 1, 10, false);
    EXPECT_EQ(bar->GetPosition(), 500);
    EXPECT_TRUE(scrolled.empty());
}

TEST_F(ScrollBarTest, HeldArrowRepeatsWhileTheButtonIsDownAndStopsWhenThePointerLeaves)
{
    bar->SetRange(0, 100, 0, 1, 10, false);
    application.leftMouseButtonDown = true;
    // The press itself scrolls by one and starts the timer, so two firings afterwards end at 3,
    // not 2.
    bar->OnMouseButtonDown(8, 195); // the down arrow
    EXPECT_EQ(bar->GetPressedPart(), ScrollBar::PartSecondArrow);
    EXPECT_EQ(bar->GetPosition(), 1);
    ASSERT_EQ(scheduler.RunningCount(), 1u);
    EXPECT_EQ(scheduler.timers.back()->intervalMs, 250u);
    scheduler.FireAll();
    scheduler.FireAll();
    EXPECT_EQ(bar->GetPosition(), 3);

    bar->OnMouseMove(8, 100); // off the arrow
    EXPECT_EQ(bar->GetPressedPart(), ScrollBar::PartNone);
    EXPECT_EQ(scheduler.RunningCount(), 0u);
    scheduler.FireAll();
    EXPECT_EQ(bar->GetPosition(), 3);
}

TEST_F(ScrollBarTest, RepeatEndsWhenTheButtonWasReleasedUnseen)
{
    bar->SetRange(0, 100, 50, 1, 10, false);
    application.leftMouseButtonDown = true;
    bar->OnMouseButtonDown(8, 5); // the up arrow
    // The bar gets no button-up call here. The timer callback has to look at the application's
    // button state, stop itself and leave the position at 49.
    application.leftMouseButtonDown = false;
    scheduler.FireAll();
    EXPECT_EQ(bar->GetPosition(), 49);
    EXPECT_EQ(scheduler.RunningCount(), 0u);
}

TEST_F(ScrollBarTest, TrackClickJumpsTheThumbWithoutScrolledEvent)
{
    bar->SetRange(0, 100, 0, 1, 10, false);
    // The clicked point becomes the thumb's start: 84 / 151.2 × 90 = 50.
    bar->OnMouseButtonDown(8, 100);
    // (100 - 16) / (168 - 16.8) of the 90 positions, truncated.
    EXPECT_EQ(bar->GetPosition(), 50);
    EXPECT_TRUE(scrolled.empty());
    bar->OnMouseButtonDown(8, 183); // just above the down arrow: clamped to the last page
    EXPECT_EQ(bar->GetPosition(), 90);
}

TEST_F(ScrollBarTest, ThumbDragRaisesOneEventPerChangedPosition)
{
    bar->SetRange(0, 100, 0, 1, 10, false);
    // The grip point is kept through the drag. Moving by half of the free travel, 168 - 16.8 =
    // 151.2, gives half of 90, and the repeated move to the same point adds no event.
    bar->OnMouseButtonDown(8, 20); // inside the thumb (16 to 32.8)
    EXPECT_EQ(bar->GetPressedPart(), ScrollBar::PartThumb);
    bar->OnMouseMove(8, 20 + 151.2f / 2);
    bar->OnMouseMove(8, 20 + 151.2f / 2);
    bar->OnMouseMove(8, 1000);
    EXPECT_EQ(scrolled, (std::vector<std::pair<int64_t, int64_t>>{{0, 45}, {45, 90}}));
    bar->OnMouseButtonUp();
    EXPECT_EQ(bar->GetPressedPart(), ScrollBar::PartNone);
}

TEST_F(ScrollBarTest, EverythingVisibleCannotBeDraggedOrClicked)
{
    bar->SetRange(0, 10, 0, 1, 10, false);
    bar->OnMouseButtonDown(8, 100);
    EXPECT_EQ(bar->GetPressedPart(), ScrollBar::PartNone);
    EXPECT_EQ(bar->GetPosition(), 0);
}

TEST_F(ScrollBarTest, BarTooShortForItsThumbIgnoresTrackClicks)
{
    // The thumb's minimum of half the thickness exceeds the track of 36 - 32 = 4, so the free
    // travel is negative and cannot serve as a divisor for a position.
    bar->bounds = {0, 0, 16, 36}; // a 4-pixel track under an 8-pixel thumb
    bar->SetRange(0, 1000000, 0, 1, 10, false);
    bar->OnMouseButtonDown(8, 17);
    bar->OnMouseButtonDown(8, 19.9f);
    EXPECT_EQ(bar->GetPosition(), 0);
}

TEST_F(ScrollBarTest, PointerMoveWithoutPressedPartIsNotImplemented)
{
    EXPECT_THROW(bar->OnMouseMove(1, 1), NotImplementedException);
}

TEST_F(ScrollBarTest, FadedContextQuartersTheAlphaBeforeBlending)
{
    RefCountedPtr<ColorTable> table = MakeRefCounted<ColorTable>();
    DrawContext context;
    context.colorTable = table.Get();
    context.faded = true;
    bar->trackColor = Element::GetPredefinedColorId(u"Background");
    bar->buttonColor = Element::GetPredefinedColorId(u"Foreground");
    bar->arrowColor = Element::GetPredefinedColorId(u"Foreground");
    bar->SetRange(0, 100, 50, 1, 10, false);
    TestSupport::RecordingRenderer renderer;
    bar->Draw(&renderer, context);
    const std::vector<std::string> calls = renderer.TakeCalls();
    ASSERT_EQ(calls.size(), 20u);
    // A quarter of alpha 255 is 63, hence 3F.
    EXPECT_EQ(calls[0], "FillRectangle #3FFFFFFF None 0 Solid #00000000 {0,0 16x200} r=3");
    EXPECT_EQ(calls[4], "FillPolygon #3F000000 Solid #00000000 [(3.2,11.2) (12.8,11.2) (8,3.2)]");
    EXPECT_EQ(calls[13], "DrawLine #9F7F7F7F (4.2,106)-(13.8,106) w=1") << "the highlight keeps more alpha";

    // At position 50 the thumb spans 100 to 116.8, so 105 hits it. Its painted box is inset by one
    // on each side, which gives 14 × 14.8 at (1,101).
    bar->OnMouseButtonDown(8, 105); // press the thumb
    bar->Draw(&renderer, context);
    const std::vector<std::string> pressed = renderer.TakeCalls();
    ASSERT_EQ(pressed.size(), 20u);
    EXPECT_EQ(pressed[9], "FillRectangle #65000000 Vertical 255 Solid #00000000 {1,101 14x14.8} r=2");
    EXPECT_EQ(pressed[10], "DrawRectangle #9F000000 Flat w=1 {1,101 14x14.8} r=2");
}

} // namespace
