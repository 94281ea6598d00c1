// The floating frames of a playing window: where they are placed beside their openers, the auto-close
// time-out restarted by use, closing on a press outside, and frames whose opener leaves the drawing.
#include <gtest/gtest.h>

#include "DrawingD2D/WindowsBindings/FloatingFrameList.h"
#include "DrawingLib/Elements/FloatingFrame.h"
#include "DrawingLib/Elements/FrameRootElement.h"
#include "PlayAreaFixture.h"

using namespace Drawing;
using Drawing::Windows::FloatingFrameList;
using TestSupport::PlayAreaFixture;

namespace {

// `expected` is only the top-left corner; the size must come back unchanged for each case.
struct PlacementCase {
    const char* name;
    Rect opener;
    float dx, dy;
    PointF expected;
};

// A 200 × 100 frame in a visible area of 1000 × 800.
TEST(FloatingFrameListPlacement, FramesGoBesideTheirOpenerInsideTheVisibleArea)
{
    // With offsets, the frame's centre is the opener's centre plus the offset: 325 + 100 = 425,
    // less half of the height 100, gives y 375. A frame that would leave the visible area on the
    // offset's side moves to the opener's opposite edge, not to the mirrored offset: for the
    // opener at y 700 the top would be 775, so it becomes 700 - 100 = 600, where mirroring would
    // give 575. The other axis is only clamped.
    const PlacementCase cases[] = {
        {"no offsets: above the opener, centred", {400, 300, 100, 50}, 0, 0, {350, 200}},
        {"no offsets at the top: pushed down to the visible edge", {400, 50, 100, 50}, 0, 0, {350, 0}},
        {"no offsets at the left: pushed right", {20, 300, 100, 50}, 0, 0, {0, 200}},
        {"covering the opener: only clamped", {10, 10, 20, 20}, 5, 5, {0, 0}},
        {"below with room: stays below", {400, 300, 100, 50}, 0, 100, {350, 375}},
        {"below off the bottom: flips above", {400, 700, 100, 50}, 0, 100, {350, 600}},
        {"above off the top: flips below", {400, 50, 100, 50}, 0, -100, {350, 100}},
        {"above, off the left: x clamped, y kept", {0, 300, 50, 50}, 0, -100, {0, 175}},
        {"right off the right edge: flips left", {900, 300, 50, 50}, 150, 0, {700, 275}},
        {"left off the left edge: flips right", {50, 300, 50, 50}, -150, 0, {100, 275}},
        {"right with room: stays", {400, 300, 50, 50}, 150, 0, {475, 275}},
    };
    const Rect visible{0, 0, 1000, 800};
    for (const PlacementCase& c : cases) {
        const Rect placed = FloatingFrameList::Place(200, 100, c.opener, c.dx, c.dy, visible);
        EXPECT_FLOAT_EQ(placed.x, c.expected.x) << c.name;
        EXPECT_FLOAT_EQ(placed.y, c.expected.y) << c.name;
        EXPECT_FLOAT_EQ(placed.width, 200) << c.name;
        EXPECT_FLOAT_EQ(placed.height, 100) << c.name;
    }
}

const char16_t* const kPopup = u"C:\\Mimics\\Popup.dorv";
// The root's 200 × 100 is the size a shown frame takes, so the bounds expected below follow the
// same arithmetic as the placement cases.
const char* const kPopupDrawing = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                  "<RootElement Width=\"200\" Height=\"100\">\r\n<Children>\r\n"
                                  "</Children>\r\n</RootElement>\r\n";

class FloatingFrameListTest : public PlayAreaFixture {
protected:
    FloatingFrameListTest()
    {
        host.library.files[kPopup] = kPopupDrawing;
        OpenAndPlay();
    }

    // Only the path is set; tests reach into the inner root element after the frame has been
    // shown.
    RefCountedPtr<FloatingFrame> MakeFrame()
    {
        auto frame = MakeRefCounted<FloatingFrame>();
        frame->SetPath(StringBuffer(kPopup));
        return frame;
    }

    // Shown without animation above an opener at the given place.
    RefCountedPtr<FloatingFrame> ShowAbove(const Rect& opener, uint32_t closeSeconds = 0)
    {
        auto element = AddRectangle("opener", opener);
        auto frame = MakeFrame();
        // The zeros are the two offsets and the animation time. Without an animation the frame has
        // its final bounds at once, so callers can click on it without advancing the clock.
        area->ShowFloatingFrame(frame.Get(), element.Get(), 0, 0, 0, closeSeconds);
        return frame;
    }

    bool Shown(const RefCountedPtr<FloatingFrame>& frame) { return area->IsFloatingFrameShown(frame.Get()); }
};

TEST_F(FloatingFrameListTest, ShownFrameStandsAboveItsOpenerAndCloseRemovesIt)
{
    auto frame = ShowAbove({400, 300, 100, 50});
    // Centred on x 450 and resting on the opener's top edge: 450 - 100 = 350 and 300 - 100 = 200.
    EXPECT_EQ(frame->GetBounds(), (Rect{350, 200, 200, 100}));
    EXPECT_TRUE(frame->IsPlaying());

    area->CloseFloatingFrame(frame.Get());
    EXPECT_FALSE(Shown(frame));
    // The test's own reference keeps the closed frame alive, so its state can still be read.
    EXPECT_FALSE(frame->IsPlaying());
    EXPECT_EQ(frame->GetInnerRootElement(), nullptr);
}

TEST_F(FloatingFrameListTest, OpeningAnimationRunsFromTheOpenerToThePlacement)
{
    auto opener = AddRectangle("opener", {400, 300, 100, 50});
    auto frame = MakeFrame();
    area->ShowFloatingFrame(frame.Get(), opener.Get(), 0, 0, 100, 0);
    // At animation time zero the frame covers exactly its opener, in size as well as place.
    EXPECT_EQ(frame->GetBounds(), (Rect{400, 300, 100, 50}));

    // Moves the clock by the whole duration; the paint that follows brings the frame to its end
    // position.
    host.library.animationTime += 100;
    Paint();
    EXPECT_EQ(frame->GetBounds(), (Rect{350, 200, 200, 100}));
}

TEST_F(FloatingFrameListTest, AutoCloseClosesAfterItsTimeUnlessAClickOrWheelRestartsIt)
{
    auto frame = ShowAbove({400, 300, 100, 50}, 5);
    // The scheduler keeps stopped timers in its list, so a restart shows as one more entry with
    // the previous one no longer running.
    ASSERT_EQ(scheduler.timers.size(), 1u);
    EXPECT_EQ(scheduler.timers[0]->intervalMs, 5000u);

    // A click inside restarts the time-out.
    Click({450, 250});
    // The click at 450, 250 hits the middle of the frame, which spans 350 to 550 by 200 to 300.
    ASSERT_EQ(scheduler.timers.size(), 2u);
    EXPECT_FALSE(scheduler.timers[0]->running);
    EXPECT_TRUE(scheduler.timers[1]->running);

    // So does a wheel turn the frame's drawing consumes.
    auto wheelTaker = MakeRefCounted<TestSupport::TestRectangle>("list", &log);
    // Fills the whole frame, so the wheel turn at the frame's middle lands on an element that
    // consumes it.
    wheelTaker->SetSize(true, 200, 100);
    wheelTaker->handlesWheel = true;
    frame->GetInnerRootElement()->AppendChild(wheelTaker.Get());
    Wheel({450, 250}, 120);
    ASSERT_EQ(scheduler.timers.size(), 3u);
    EXPECT_FALSE(scheduler.timers[1]->running);
    EXPECT_TRUE(Shown(frame));

    scheduler.FireAll();
    EXPECT_FALSE(Shown(frame));
    // Closing by time-out must leave no timer running, including those replaced by the restarts.
    EXPECT_EQ(scheduler.RunningCount(), 0u);
}

TEST_F(FloatingFrameListTest, PressOutsideClosesTheFramesThatCloseOnDeselect)
{
    struct Case {
        const char* name;
        PointF press;
        bool upperClosesOnDeselect;
        bool lowerShown, upperShown;
        bool lowerOnTop;
    };
    // The lower frame stands at 50, 150 and the upper at 450, 150, each 200 × 100, so they do not
    // overlap. The press at 150, 150 meets the lower one's top edge and is far from the upper one.
    const Case cases[] = {
        {"outside both: both close", {900, 700}, true, false, false, false},
        {"inside the lower: the upper closes", {150, 150}, true, true, false, true},
        {"inside the lower, upper stays: lower raised", {150, 150}, false, true, true, true},
    };
    for (const Case& c : cases) {
        auto lower = ShowAbove({100, 250, 100, 50});
        auto upper = ShowAbove({500, 250, 100, 50});
        lower->SetCloseOnDeselect(true);
        upper->SetCloseOnDeselect(c.upperClosesOnDeselect);

        Click(c.press);
        EXPECT_EQ(Shown(lower), c.lowerShown) << c.name;
        EXPECT_EQ(Shown(upper), c.upperShown) << c.name;
        // The list runs from bottom to top, so its last frame is the topmost. When both frames
        // have closed it is empty, and `lowerOnTop` is false for that reason.
        const std::vector<FloatingFrame*> frames = area->GetFloatingFrames();
        EXPECT_EQ(!frames.empty() && frames.back() == lower.Get(), c.lowerOnTop) << c.name;
        // Clears what this case left open before the next one shows its own pair. The loop walks a
        // local copy, so removing frames from the area does not disturb it.
        for (FloatingFrame* frame : frames)
            area->RemoveFloatingFrame(frame);
    }
}

TEST_F(FloatingFrameListTest, FrameOpenedFromInsideTheLowerOneStaysAboveIt)
{
    auto lower = ShowAbove({100, 250, 100, 50});
    auto inner = MakeRefCounted<TestSupport::TestRectangle>("inner opener", &log);
    inner->SetSize(true, 20, 20);
    // The opener belongs to the lower frame's own drawing, not to the main one. That relation must
    // keep the upper frame last in the list, whereas the previous test expects a pressed lower
    // frame to rise above an unrelated one.
    lower->GetInnerRootElement()->AppendChild(inner.Get());
    auto upper = MakeFrame();
    area->ShowFloatingFrame(upper.Get(), inner.Get(), 0, 0, 0, 0);

    Click({250, 160});
    EXPECT_EQ(area->GetFloatingFrames().back(), upper.Get());
}

TEST_F(FloatingFrameListTest, RemovingTheOpenerFromTheDrawingRemovesItsFrame)
{
    auto opener = AddRectangle("opener", {400, 300, 100, 50});
    auto frame = MakeFrame();
    area->ShowFloatingFrame(frame.Get(), opener.Get(), 0, 0, 0, 0);

    // `opener` still holds a reference, so the element outlives its removal: leaving the drawing
    // is enough to remove the frame, without the opener being destroyed.
    project.root->RemoveChildElement(opener.Get());
    EXPECT_FALSE(Shown(frame));
    EXPECT_FALSE(frame->IsPlaying());
}

// The frame is given a five-second time-out so that a timer is pending when play stops; stopping
// must end that timer and drop the list itself, not just empty it.
TEST_F(FloatingFrameListTest, StoppingPlayRemovesEveryFrame)
{
    auto frame = ShowAbove({400, 300, 100, 50}, 5);
    project.StopPlaying();
    EXPECT_FALSE(frame->IsPlaying());
    EXPECT_EQ(scheduler.RunningCount(), 0u);
    EXPECT_EQ(area->GetFloatingFrameList(), nullptr);
}

} // namespace
