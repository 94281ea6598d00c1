/*
 * Drives Animation with clock values passed in by the tests, so no real time goes by. An animation
 * collects its values first, then Start fixes the start time, and Tick writes the interpolated
 * values into the target until the duration is used up and the state becomes Done. The tests also
 * redirect a running animation, call back into it from a property handler, break the order of
 * calls and count the references it holds.
 */
#include <gtest/gtest.h>

#include "DrawingLib/Elements/Animation.h"
#include "ElementTestFixture.h"
#include "support/FatalErrors.h"

using namespace Drawing;

namespace {

class AnimationTest : public TestSupport::ElementTest {
protected:
    static Rect Bounds(const TestSupport::TestRectangle* r) { return r->GetBounds(); }
};

// One clock value with the bounds and state expected right after ticking at it.
struct TickCase {
    uint64_t now;
    Rect expected;
    Animation::State state;
};

TEST_F(AnimationTest, BoundsMoveLinearlyOnTheManualClockAndEndExactly)
{
    auto rectangle = MakeRectangle("r");
    auto animation = Animation::CreateBoundsAnimation(rectangle.Get(), {0, 0, 100, 100}, {200, 100, 300, 50}, 300);
    animation->Start(1000);
    // The tick at 1150 is 150 of 300 into the run, so each value is halfway: x = 0 + 200 / 2 =
    // 100, width = 100 + 200 / 2 = 200 and height = 100 - 50 / 2 = 75.
    const TickCase ticks[] = {
        {1000, {0, 0, 100, 100}, Animation::State::Running},
        {1150, {100, 50, 200, 75}, Animation::State::Running},
        {1300, {200, 100, 300, 50}, Animation::State::Done},
    };
    for (const TickCase& tick : ticks) {
        SCOPED_TRACE(tick.now);
        animation->Tick(tick.now);
        const Rect b = Bounds(rectangle.Get());
        EXPECT_FLOAT_EQ(b.x, tick.expected.x);
        EXPECT_FLOAT_EQ(b.y, tick.expected.y);
        EXPECT_FLOAT_EQ(b.width, tick.expected.width);
        EXPECT_FLOAT_EQ(b.height, tick.expected.height);
        EXPECT_EQ(animation->GetState(), tick.state);
    }
}

TEST_F(AnimationTest, LateTickWritesTheEndValues)
{
    auto rectangle = MakeRectangle("r");
    auto animation = Animation::CreateBoundsAnimation(rectangle.Get(), {0, 0, 10, 10}, {30, 40, 50, 60}, 300);
    animation->Start(1000);
    // 4000 have passed of a duration of 300. Without a limit x would run on to 30 * 4000 / 300 =
    // 400 instead of stopping at 30.
    animation->Tick(5000);
    const Rect b = Bounds(rectangle.Get());
    EXPECT_EQ(b.x, 30);
    EXPECT_EQ(b.height, 60);
    EXPECT_EQ(animation->GetState(), Animation::State::Done);
}

TEST_F(AnimationTest, ZeroDurationEndsOnTheFirstTick)
{
    auto rectangle = MakeRectangle("r");
    auto animation = Animation::CreateBoundsAnimation(rectangle.Get(), {0, 0, 10, 10}, {5, 6, 7, 8}, 0);
    animation->Start(50);
    // No time has passed and the duration is 0, so progress cannot come from a plain division; the
    // end values must be written at once.
    animation->Tick(50);
    EXPECT_EQ(Bounds(rectangle.Get()).width, 7);
    EXPECT_EQ(animation->GetState(), Animation::State::Done);
}

TEST_F(AnimationTest, UpdateBoundsRedirectsTheRemainingMovement)
{
    auto rectangle = MakeRectangle("r");
    auto animation = Animation::CreateBoundsAnimation(rectangle.Get(), {0, 0, 100, 100}, {100, 0, 100, 100}, 100);
    animation->Start(0);
    animation->Tick(50);
    // The start time stays as it was, so a second tick at 50 is still halfway, now along the new
    // path: y = 200 / 2 = 100, and x falls back from 50 to 0.
    animation->UpdateBounds({0, 0, 100, 100}, {0, 200, 100, 100});
    animation->Tick(50);
    EXPECT_EQ(Bounds(rectangle.Get()).x, 0);
    EXPECT_EQ(Bounds(rectangle.Get()).y, 100);
}

// A property handler that reaches back into the animation while it writes must not block: there is no lock.
struct Redirector {
    Animation* animation;
    int calls = 0;
    static void OnChanged(void* context, Object*, const EventArgs&)
    {
        auto* self = static_cast<Redirector*>(context);
        // Redirects on the first call only, and the count goes up before UpdateBounds runs.
        if (self->calls++ == 0)
            self->animation->UpdateBounds({0, 0, 100, 100}, {0, 0, 200, 300});
    }
};

TEST_F(AnimationTest, HandlerCallingBackIntoTheAnimationDuringATickIsSafe)
{
    auto rectangle = MakeRectangle("r");
    auto animation = Animation::CreateBoundsAnimation(rectangle.Get(), {0, 0, 100, 100}, {0, 0, 200, 100}, 100);
    Redirector redirector{animation.get()};
    SubscribeEvent<PropertyChangedEvent>(rectangle.Get(), &Redirector::OnChanged, &redirector);
    animation->Start(0);
    // The full duration has passed, so the end values are written. The height 300 exists only in
    // the redirected bounds; the first ones end at 100.
    animation->Tick(100);
    // The context is a local variable, so the handler is taken off before it goes out of scope.
    UnsubscribeEvent<PropertyChangedEvent>(rectangle.Get(), &Redirector::OnChanged, &redirector);
    EXPECT_GT(redirector.calls, 0);
    // The width write reached the handler; the height entry after it is read redirected.
    EXPECT_EQ(Bounds(rectangle.Get()).height, 300);
}

TEST_F(AnimationTest, WrongStatesAndValueTypesAreBrokenInvariants)
{
    auto rectangle = MakeRectangle("r");
    Animation animation(100);
    // A new animation is still collecting values, so it cannot tick before Start.
    EXPECT_BROKEN_INVARIANT(animation.Tick(0), u"_state == State::Running");
    // Visible has neither a coordinate nor a float descriptor, so it cannot be interpolated.
    EXPECT_BROKEN_INVARIANT(animation.AddValue(rectangle.Get(), rectangle->GetPropertyDescriptor(u"Visible"), 0, 1),
                            u"(dynamic_cast<const CoordPropertyDescriptor*>(pd) != nullptr) || "
                            u"(dynamic_cast<const FloatPropertyDescriptor*>(pd) != nullptr)");
    // From here on the set of values is closed, and a second Start is refused as well.
    animation.Start(0);
    EXPECT_BROKEN_INVARIANT(animation.AddValue(rectangle.Get(), rectangle->GetPropertyDescriptor(u"X"), 0, 1),
                            u"_state == State::AddingValues");
    EXPECT_BROKEN_INVARIANT(animation.Start(0), u"_state == State::AddingValues");
}

TEST_F(AnimationTest, EntriesHoldTheirTargetUntilTheAnimationGoes)
{
    auto rectangle = MakeRectangle("r");
    const uint32_t before = rectangle->GetRefCount();
    {
        auto animation = Animation::CreateBoundsAnimation(rectangle.Get(), {}, {}, 10);
        // One entry each for x, y, width and height, and each holds its own reference to the
        // rectangle.
        EXPECT_EQ(rectangle->GetRefCount(), before + 4);
    }
    EXPECT_EQ(rectangle->GetRefCount(), before);
}

} // namespace
