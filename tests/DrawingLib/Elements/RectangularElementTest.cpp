/*
 * Exercises how a rectangular element is placed, resized, flipped, rotated, hit-tested and
 * painted, and how it keeps a trail while it sits in a map. The plain tests change one element and
 * compare its bounds, or the notification lines in the fixture's log and the element's
 * invalidation counter. TrailTest puts the element into a map below the project root and installs
 * a manual scheduler, so timers tick just when a test fires them; its timer tests set the project
 * playing before attaching it, because attaching starts the timer. RectangleDrawingTest paints
 * into a recorder and compares the text of the recorded calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/FrameRootElement.h"
#include "DrawingLib/IImage.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "ElementTestFixture.h"
#include "support/FatalErrors.h"
#include "support/ManualScheduler.h"
#include "support/ObjectXml.h"
#include "support/RecordingRenderer.h"

using namespace Drawing;
using namespace TestSupport;

namespace {

using Lines = std::vector<std::string>;

// Compares with a tolerance of a thousandth because some bounds come out of float arithmetic. A
// negative width or height is compared as it stands, since a drag may produce one.
void ExpectBounds(const RectangularElement& element, Rect expected)
{
    const Rect b = element.GetBounds();
    EXPECT_NEAR(b.x, expected.x, 1e-3);
    EXPECT_NEAR(b.y, expected.y, 1e-3);
    EXPECT_NEAR(b.width, expected.width, 1e-3);
    EXPECT_NEAR(b.height, expected.height, 1e-3);
}

TEST_F(ElementTest, ANewMovableElementIsAHundredSquareAtTheOrigin)
{
    auto element = MakeRefCounted<TestRectangle>();
    ExpectBounds(*element, {0, 0, 100, 100});
    EXPECT_EQ(element->GetGrabHandleCount(), 8u);
    EXPECT_TRUE(element->IsMovable());
    EXPECT_TRUE(element->CanFlip());
    EXPECT_TRUE(element->CanRotate90());
    EXPECT_FALSE(element->CanRotate());
}

TEST_F(ElementTest, HandleDrags)
{
    // Handles run clockwise from 0 at the top left to 7 on the left. The start rectangle ends at
    // 110, 60, and the edges away from the handle stay put. Handle 0 dragged to x 150 with a
    // minimum width of 20 stops at 110 - 20 = 90; with a minimum of 0 nothing is clamped and the
    // width becomes 110 - 150 = -40. Handle 9 does not exist and leaves the bounds alone.
    const struct {
        uint32_t handle;
        Rect start;
        PointF to;
        // Zero switches the limit off instead of meaning "not below zero": handle 4 dragged to 5,
        // 5 gives a size of -5 by -5.
        float minWidth, minHeight;
        Rect expected;
    } cases[] = {
        {0, {10, 10, 100, 50}, {150, 20}, 20, 0, {90, 20, 20, 40}},
        {0, {10, 10, 100, 50}, {150, 20}, 0, 0, {150, 20, -40, 40}},
        {1, {10, 10, 100, 50}, {999, 0}, 0, 0, {10, 0, 100, 60}},
        {2, {10, 10, 100, 50}, {15, 70}, 20, 20, {10, 40, 20, 20}},
        {3, {10, 10, 100, 50}, {200, 999}, 0, 0, {10, 10, 190, 50}},
        {4, {10, 10, 100, 50}, {5, 5}, 0, 0, {10, 10, -5, -5}},
        {5, {10, 10, 100, 50}, {999, 30}, 0, 30, {10, 10, 100, 30}},
        {6, {10, 10, 100, 50}, {0, 100}, 0, 0, {0, 10, 110, 90}},
        {7, {10, 10, 100, 50}, {100, 999}, 30, 0, {80, 10, 30, 50}},
        {9, {10, 10, 100, 50}, {5, 5}, 0, 0, {10, 10, 100, 50}},
    };
    for (const auto& c : cases) {
        // Names the handle in a failure message, as the cases share the same expectations.
        SCOPED_TRACE(c.handle);
        auto element = MakeRectangle("e", c.start);
        element->MoveGrabHandle(c.handle, c.to.x, c.to.y, c.minWidth, c.minHeight);
        ExpectBounds(*element, c.expected);
    }
}

TEST_F(ElementTest, DraggingAHandleOntoItselfChangesNothing)
{
    auto element = MakeRectangle("e", {10, 10, 100, 50});
    LogPropertyNotifications(element.Get(), "e");
    // Handle 4 already lies at 10 + 100, 10 + 50, so the drag gives the old bounds and must raise
    // no notification.
    element->MoveGrabHandle(4, 110, 60, 0, 0);
    EXPECT_TRUE(log.empty());
}

// A root stays at the origin, so a handle that would move its left or top edge is disabled, while
// the right, bottom and bottom right ones change the size alone.
TEST_F(ElementTest, ARootResizesFromItsRightAndBottomHandlesOnly)
{
    auto root = MakeRefCounted<FrameRootElement>();
    root->SetSize(false, 200, 100);
    EXPECT_FALSE(root->IsGrabHandleEnabled(0));
    EXPECT_TRUE(root->IsGrabHandleEnabled(3));
    EXPECT_TRUE(root->IsGrabHandleEnabled(5));
    EXPECT_FALSE(root->IsMovable());

    // The coordinate across the handle's direction is ignored: 999 leaves the height at 100 here,
    // and the width at 300 in the next drag.
    root->MoveGrabHandle(3, 300, 999, 0, 0);
    ExpectBounds(*root, {0, 0, 300, 100});
    root->MoveGrabHandle(5, 999, 50, 0, 0);
    ExpectBounds(*root, {0, 0, 300, 50});
    root->MoveGrabHandle(4, 10, 20, 0, 0);
    ExpectBounds(*root, {0, 0, 10, 20});
}

TEST_F(ElementTest, FlipsRotationsAndEdges)
{
    auto element = MakeRectangle("e", {10, 0, 30, 5});
    // A flip mirrors the bounds about the given line. The right edge at 40 becomes the left edge
    // at 2 * 100 - 40 = 160; below, the bottom edge at 5 becomes the top edge at 2 * 10 - 5 = 15.
    element->FlipHorizontal(100);
    ExpectBounds(*element, {160, 0, 30, 5});
    element->FlipVertical(10);
    ExpectBounds(*element, {160, 15, 30, 5});

    Place(element.Get(), {10, 20, 30, 40});
    // A quarter turn moves the centre about the given point and swaps width and height, leaving
    // the rotation property at 0. The centre 25, 40 goes to -40, 25, and half of the new size 40
    // by 30 taken off gives -60, 10. About 50, 50 the same centre goes to 60, 25, which gives 40,
    // 10.
    element->Rotate90(0, 0);
    ExpectBounds(*element, {-60, 10, 40, 30});
    EXPECT_EQ(element->GetRotation(), 0.0f);
    Place(element.Get(), {10, 20, 30, 40});
    element->Rotate90(50, 50);
    ExpectBounds(*element, {40, 10, 40, 30});

    Place(element.Get(), {10, 20, 50, 40});
    // Edge 0 is the left or top, 1 the middle and 2 the right or bottom: 10 + 50 / 2 = 35 and 10 +
    // 50 = 60.
    EXPECT_EQ(element->GetHorizontalEdge(1), 35.0f);
    EXPECT_EQ(element->GetHorizontalEdge(2), 60.0f);
    EXPECT_EQ(element->GetVerticalEdge(0), 20.0f);
    // Setting an edge moves the element and keeps its size, so a right edge at 200 puts X at 200 -
    // 50 = 150, and a vertical middle at 100 puts Y at 100 - 40 / 2 = 80.
    element->SetHorizontalEdge(2, 200);
    EXPECT_EQ(element->GetX(), 150.0f);
    element->SetVerticalEdge(1, 100);
    EXPECT_EQ(element->GetY(), 80.0f);
    element->SetHorizontalEdge(0, 7);
    EXPECT_EQ(element->GetX(), 7.0f);
}

TEST_F(ElementTest, LocationChangesNotifyOnceForBothCoordinates)
{
    auto element = MakeRectangle("e");
    LogPropertyNotifications(element.Get(), "e");

    element->SetLocation(true, 0, 0);
    EXPECT_TRUE(log.empty());
    element->SetLocation(true, 5, 6);
    // The two changes are nested: both "changing" lines come before either value is reported as
    // changed, and the "changed" lines follow in reverse order.
    EXPECT_EQ(TakeLog(), (Lines{"e changing X -1 -1", "e changing Y -1 -1", "e changed Y -1 -1", "e changed X -1 -1"}));
    // The width is already 100, so only the height notifies.
    element->SetSize(true, 100, 7);
    EXPECT_EQ(TakeLog(), (Lines{"e changing Height -1 -1", "e changed Height -1 -1"}));
    element->invalidations = 0;
    // With false as the first argument the new values are stored without notifications or
    // repaints.
    element->SetLocation(false, 1, 2);
    element->SetSize(false, 3, 4);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(element->invalidations, 0);
    ExpectBounds(*element, {1, 2, 3, 4});
    // A NaN is always a change.
    element->SetLocation(true, std::nanf(""), 2);
    // NaN compares unequal to itself, so the second call counts as a change too. Y stays 2 and is
    // silent, which leaves two X lines for each call, four in all.
    element->SetLocation(true, std::nanf(""), 2);
    EXPECT_EQ(log.size(), 4u);
}

// A resize moves the centre that the element turns about, which alone would shift the fixed corner
// on screen. The position therefore has to be corrected, and the test compares the transformed
// corner before and after.
TEST_F(ElementTest, RotatedHandleDragsKeepTheOppositeCornerOnScreen)
{
    auto panel = MakePanel("panel", {0, 0, 500, 500});
    auto element = MakeRectangle("e", {100, 100, 100, 50});
    project.root->AppendChild(panel.Get());
    panel->AppendChild(element.Get());
    element->SetRotation(30);

    const Matrix3x2 before = element->GetLocalTransform();
    const PointF fixedBefore = before.TransformPoint({100, 100});
    // The target is given in the element's unrotated coordinates, so the size becomes 260 - 100 =
    // 160 by 170 - 100 = 70 whatever the angle.
    element->MoveGrabHandle(4, 260, 170, 0, 0);

    const PointF fixedAfter = element->GetLocalTransform().TransformPoint(element->GetGrabHandlePosition(0));
    EXPECT_NEAR(fixedAfter.x, fixedBefore.x, 1e-3);
    EXPECT_NEAR(fixedAfter.y, fixedBefore.y, 1e-3);
    EXPECT_NEAR(element->GetWidth(), 160, 1e-3);
    EXPECT_NEAR(element->GetHeight(), 70, 1e-3);
}

TEST_F(ElementTest, LocalTransformsOfRotatableElements)
{
    auto panel = MakePanel("panel");
    auto element = MakeRectangle("e", {0, 0, 20, 10});
    panel->AppendChild(element.Get());
    EXPECT_TRUE(element->GetLocalTransform().IsIdentity());

    element->SetRotation(90);
    const PointF centre = element->GetLocalTransform().TransformPoint({10, 5});
    EXPECT_NEAR(centre.x, 10, 1e-4);
    EXPECT_NEAR(centre.y, 5, 1e-4);
    // The turn is about the centre 10, 5. The corner lies -10, -5 from it, a quarter turn makes
    // that 5, -10, and the corner lands on 15, -5.
    const PointF corner = element->GetLocalTransform().TransformPoint({0, 0});
    EXPECT_NEAR(corner.x, 15, 1e-4);
    EXPECT_NEAR(corner.y, -5, 1e-4);

    // Reverting a container turned by 30 degrees leaves 60.
    panel->hasChildTransform = true;
    panel->childTransform = Matrix3x2::Rotation(30);
    element->SetRevertContainerRotation(true);
    const Matrix3x2 reverted = element->GetLocalTransform();
    EXPECT_NEAR(reverted.m11, std::cos(60 * std::numbers::pi_v<float> / 180), 1e-5);
    EXPECT_NEAR(reverted.m12, std::sin(60 * std::numbers::pi_v<float> / 180), 1e-5);

    // Reverting a container's scaling of 2 halves the element about its origin.
    panel->childTransform = Matrix3x2::Scale(2, 4);
    element->SetRevertContainerRotation(false);
    element->SetRotation(0);
    element->SetRevertContainerScaling(true);
    const Matrix3x2 unscaled = element->GetLocalTransform();
    EXPECT_NEAR(unscaled.m11, 0.5f, 1e-6);
    EXPECT_NEAR(unscaled.m22, 0.25f, 1e-6);
    // The inverse scale of 1/2 and 1/4 is applied about the centre, so the point 10, 5 does not
    // move.
    const PointF origin = unscaled.TransformPoint({10, 5});
    EXPECT_NEAR(origin.x, 10, 1e-4);
    EXPECT_NEAR(origin.y, 5, 1e-4);
}

TEST_F(ElementTest, LayoutSettersRepaintBeforeAndAfter)
{
    auto element = MakeRectangle("e");
    LogPropertyNotifications(element.Get(), "e");
    element->invalidations = 0;

    // The rotation is 0 already and the second offset repeats the first, so one of the three calls
    // counts: one pair of notifications, and one repaint each side of the change.
    element->SetRotation(0);
    element->SetOriginOffsetX(0.25f);
    element->SetOriginOffsetX(0.25f);

    EXPECT_EQ(TakeLog(), (Lines{"e changing OriginOffsetX -1 -1", "e changed OriginOffsetX -1 -1"}));
    EXPECT_EQ(element->invalidations, 2);
    // The origin lies 0.25 of the width of 100 from the left edge, so putting it at 75 sets X to
    // 75 - 25 = 50.
    element->GetPropertyDescriptor(u"OriginX")->AsValuePD()->SetValueFromText(element.Get(), u"75");
    EXPECT_EQ(element->GetX(), 50.0f);
}

TEST_F(ElementTest, OlderRotationNameAndTrailPropertiesReadFromAFile)
{
    std::vector<LoadMessage> messages;
    // ChildrenRotation is accepted as another name for Rotation without a load message, and saving
    // writes the name Rotation.
    const RefCountedPtr<Object> object = ReadObjectDocument(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TestRectangle ChildrenRotation=\"45\" TrailPeriod=\"3\" />\r\n",
        &messages);
    auto* element = dynamic_cast<TestRectangle*>(object.Get());
    ASSERT_NE(element, nullptr);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(element->GetRotation(), 45.0f);
    EXPECT_EQ(element->GetTrailPeriod(), 3u);
    // Outside a map the trail is neither shown nor saved.
    const std::string written = WriteObjectDocument(element);
    EXPECT_EQ(written.find("Trail"), std::string::npos);
    EXPECT_NE(written.find("Rotation=\"45\""), std::string::npos);
}

class TrailTest : public ElementTest {
protected:
    // Attaches nothing to the project, so each test can choose the trail settings and the playing
    // state before it calls Attach.
    void SetUp() override
    {
        ElementTest::SetUp();
        application.scheduler = &scheduler;
        project.root->AppendChild(map.Get());
        map->AppendChild(element.Get());
    }

    ManualScheduler scheduler;
    RefCountedPtr<TestMap> map = MakeRefCounted<TestMap>("map", &log);
    RefCountedPtr<TestRectangle> element = MakeRectangle("e");
};

TEST_F(TrailTest, TrailPropertiesComeAndGoWithTheMap)
{
    // The trail descriptors belong to the instance and exist while its parent is a map. The one
    // notice so far comes from the append in SetUp, and removal adds the second.
    EXPECT_EQ(element->GetInstanceDescriptors().size(), 7u);
    EXPECT_EQ(application.notices, (std::vector<std::u16string>{u"descriptors TestRectangle"}));
    element->SetTrailPeriod(4);

    map->RemoveChildElement(element.Get());
    EXPECT_TRUE(element->GetInstanceDescriptors().empty());
    EXPECT_EQ(application.notices.size(), 2u);
    // Leaving the map hides the property but keeps its value, so it is saved again once the
    // element is back.
    EXPECT_EQ(element->GetTrailPeriod(), 4u);

    map->AppendChild(element.Get());
    std::vector<PropertyDescriptor*> descriptors;
    element->GetPropertyDescriptors(descriptors);
    EXPECT_EQ(descriptors.back()->GetName(), u"TrailOnTop");
    EXPECT_NE(WriteObjectDocument(element.Get()).find("TrailPeriod=\"4\""), std::string::npos);
}

TEST_F(TrailTest, SamplesEveryPeriodthPositionPairWhilePlaying)
{
    element->SetTrailPeriod(3);
    project.playing = true;
    project.Attach();

    // X and Y bound separately: two location changes per live position.
    for (int update = 0; update < 7; ++update) {
        // A pair of calls counts as one position. Counting each call would make 14 positions and,
        // with a period of 3, five samples instead of three.
        element->SetLocation(true, static_cast<float>(update + 1), element->GetY());
        element->SetLocation(true, element->GetX(), static_cast<float>(update + 1));
    }
    // The 1st, 4th and 7th updates.
    EXPECT_EQ(map->trailChanges, 3);
}

TEST_F(TrailTest, TheTrailTimerRunsWhilePlayingAndReleasesItsHandleWhenCancelled)
{
    element->SetTrailPeriod(1);
    project.playing = true;
    project.Attach();
    // Stops the test here if no timer runs, because the next line indexes the timer list.
    ASSERT_EQ(scheduler.RunningCount(), 1u);
    EXPECT_EQ(scheduler.timers[0]->intervalMs, 500u);

    scheduler.FireAll();
    EXPECT_EQ(map->trailChanges, 0) << "fewer than two samples";
    // Two samples are the least that make the tick report a trail change to the map.
    element->GetHistory().push_back({0, 1, 1, 0});
    element->GetHistory().push_back({500, 2, 2, 0});
    scheduler.FireAll();
    EXPECT_EQ(map->trailChanges, 1);

    // Passing true cancels the timers. Detaching afterwards must cope with a timer that has
    // already ended, and it empties the history.
    scheduler.FireAll(true);
    EXPECT_EQ(scheduler.RunningCount(), 0u);
    project.Detach();
    EXPECT_TRUE(element->GetHistory().empty());
}

TEST_F(TrailTest, NoTimerForAHiddenOrDisabledTrail)
{
    // The hidden flag wins over a valid period: attaching starts no timer until the trail is shown
    // and the project attached again.
    element->SetTrailHidden(true);
    element->SetTrailPeriod(1);
    project.playing = true;
    project.Attach();
    EXPECT_EQ(scheduler.RunningCount(), 0u);
    project.Detach();

    element->SetTrailHidden(false);
    project.Attach();
    EXPECT_EQ(scheduler.RunningCount(), 1u);
    project.Detach();
    EXPECT_EQ(scheduler.RunningCount(), 0u);
}

TEST_F(TrailTest, TrailResetClearsOnTheRisingEdgeOnly)
{
    element->GetHistory().push_back({0, 1, 1, 0});
    map->invalidations = 0;
    element->SetTrailReset(false);
    EXPECT_EQ(element->GetHistory().size(), 1u);
    element->SetTrailReset(true);
    EXPECT_TRUE(element->GetHistory().empty());
    EXPECT_EQ(map->invalidations, 1);
    // The reset flag is still true from before, so setting true again is no edge and this new
    // sample stays.
    element->GetHistory().push_back({0, 1, 1, 0});
    element->SetTrailReset(true);
    EXPECT_EQ(element->GetHistory().size(), 1u);
    // A length of 0 leaves no room for samples, so the ones recorded are dropped at once.
    element->SetTrailLength(0);
    EXPECT_TRUE(element->GetHistory().empty());
}

TEST_F(TrailTest, StartingToPlayWithARecordedTrailIsABrokenInvariantUnlessTheMapWorksInBackground)
{
    element->GetHistory().push_back({0, 1, 1, 0});
    EXPECT_BROKEN_INVARIANT(element->OnPlayStarted(),
                            u"0 == _history.size() || (container && container->GetBackgroundProcessing())");
    // A map with background processing may hold samples before play starts, so the same call now
    // passes; stopping play clears them.
    map->GetContainerElement().SetBackgroundProcessing(true);
    element->OnPlayStarted();
    element->OnPlayStopped();
    EXPECT_TRUE(element->GetHistory().empty());
}

class RectangleDrawingTest : public ElementTest {
protected:
    void SetUp() override
    {
        ElementTest::SetUp();
        context.colorTable = table.Get();
        project.root->AppendChild(element.Get());
    }

    ColorId Id(const char16_t* name) { return Element::GetPredefinedColorId(name); }

    RefCountedPtr<ColorTable> table = MakeRefCounted<ColorTable>();
    DrawContext context;
    RefCountedPtr<TestRectangle> element = MakeRectangle("e", {10, 20, 100, 50});
    RecordingRenderer renderer;
};

TEST_F(RectangleDrawingTest, HitTestsOfTheRectangleItsOutlineAndItsFill)
{
    const TestZoom zoom(Matrix3x2::Scale(2, 2));
    // Points are in view coordinates, where the scale of 2 puts the element at 20, 40 to 220, 140.
    // X 19 would be inside without the zoom but lies outside with it.
    EXPECT_EQ(element->HitTest(&zoom, context, 30, 50, 3), Element::HitInside);
    EXPECT_EQ(element->HitTest(&zoom, context, 19, 50, 3), Element::HitNothing);

    // The outline's centre line lies 2 inside the bounds for a width of 4; the view doubles everything.
    EXPECT_TRUE(element->HitTestOutline(&zoom, context, Id(u"Foreground"), 4, 24, 100, 3));
    EXPECT_FALSE(element->HitTestOutline(&zoom, context, Id(u"Foreground"), 4, 40, 100, 3));
    EXPECT_FALSE(element->HitTestOutline(&zoom, context, Id(u"Transparent"), 4, 24, 100, 3));

    // The fill begins inside the stroke. View point 30, 50 is 15, 25 in the drawing, past the
    // stroke that ends at 14, 24; x 22 is 11 and still on the stroke. A transparent fill is not
    // hit.
    EXPECT_TRUE(element->HitTestFill(&zoom, context, 4, Id(u"Red"), FillPattern::Solid, Id(u"Red"), 30, 50));
    EXPECT_FALSE(element->HitTestFill(&zoom, context, 4, Id(u"Red"), FillPattern::Solid, Id(u"Red"), 22, 50));
    EXPECT_FALSE(element->HitTestFill(&zoom, context, 4, Id(u"Transparent"), FillPattern::Solid, Id(u"Red"), 30, 50));
}

TEST_F(RectangleDrawingTest, FillsReachUnderTheStroke)
{
    element->DrawFill(&renderer, context, 2, Id(u"Red"), FillPattern::Solid, Id(u"Red"), LightingStyle::None, 5);
    element->DrawFill(&renderer, context, 2, Id(u"Red"), FillPattern::Solid, Id(u"Red"), LightingStyle::Radial, 1);
    context.noFill = true;
    element->DrawFill(&renderer, context, 2, Id(u"Red"), FillPattern::Solid, Id(u"Red"), LightingStyle::None, 5);

    const std::vector<std::string> calls = renderer.TakeCalls();
    ASSERT_EQ(calls.size(), 2u);
    // The fill starts at 10 + 2 = 12 less a small overlap of 0.07, so no gap shows between fill
    // and stroke. The third call draws nothing because of noFill, hence two recorded calls.
    EXPECT_NE(calls[0].find("11.93"), std::string::npos) << calls[0];
    EXPECT_NE(calls[1].find("255"), std::string::npos) << calls[1];
}

// Counts references without ever deleting itself, since the test keeps it on the stack.
class TestImage : public IImage {
public:
    void AddRef() override { ++refs; }
    void Release() override { --refs; }
    uint32_t GetWidth() override { return 16; }
    uint32_t GetHeight() override { return 24; }
    uint32_t GetFrameCount() override { return 1; }
    SizeF GetSize() override { return {16, 24}; }
    int refs = 1;
};

TEST_F(RectangleDrawingTest, TheLockOverlayOutlinesShadesAndShowsTheLock)
{
    TestImage image;
    application.lockImage = RefCountedPtr<IImage>(&image, addRef);
    element->DrawLockOverlay(&renderer, context);
    element->SetLockOverlayVisible(false);
    element->DrawLockOverlay(&renderer, context);

    const std::vector<std::string> calls = renderer.TakeCalls();
    ASSERT_EQ(calls.size(), 5u);
    // Searching backwards from position 0 can match at the start alone, so this tests a prefix.
    EXPECT_EQ(calls[0].rfind("DrawRectangle", 0), 0u) << calls[0];
    EXPECT_EQ(calls[1].rfind("FillRectangle", 0), 0u) << calls[1];
    EXPECT_NE(calls[1].find("#3FFF8000"), std::string::npos) << calls[1];
    EXPECT_EQ(calls[2].rfind("DrawImage", 0), 0u) << calls[2];
    EXPECT_NE(calls[2].find("16"), std::string::npos) << calls[2];
    // The application outlives the local image, so its pointer must let go before the image is
    // destroyed.
    application.lockImage.Reset();
}

} // namespace
