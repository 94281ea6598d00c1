/*
 * Checks the click actions that go on after the click: a lock counted down once a second, and
 * pulses that write one value at the press and another at the release. Time passes only when a
 * test fires the manual scheduler, so every write can be tied to a run, a tick or an ending.
 * However an action ends, it must leave the channel released and no timer running. A lock ends
 * with its play, its button or its last reference, while a running pulse keeps itself alive.
 * Inside a floating frame, a lock whose play stops hands its remaining seconds to the application.
 */
#include <gtest/gtest.h>

#include "ChannelActionFixture.h"
#include "DrawingD2D/WindowsUserActions/LockChannelClickAction.h"
#include "DrawingD2D/WindowsUserActions/PulseAnalogChannelClickAction.h"
#include "DrawingD2D/WindowsUserActions/PulseChannelClickAction.h"
#include "DrawingLib/Elements/Button.h"
#include "DrawingLib/Elements/FloatingFrame.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/UserActions/UserActionCompletedEvent.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace TestSupport;

namespace {

using Calls = std::vector<std::string>;

constexpr int32_t TimedNotConnected = static_cast<int32_t>(0x8007139F);

class TimedChannelActionTest : public ChannelActionTest {
protected:
    // One second of the lock's timer, and the calls it made.
    Calls Tick()
    {
        // One firing also releases a pulse of 500 ms, so the tests check the length of an interval
        // separately through intervalMs.
        scheduler.FireAll();
        return TakeCalls();
    }

    // The duration is given as property text, the way a drawing file would hold it.
    RefCountedPtr<LockChannelClickAction> Lock(const char16_t* seconds)
    {
        return Make<LockChannelClickAction>(u"LockChannelClickAction",
                                            {{u"ChannelNumber", u"5"}, {u"LockDuration", seconds}});
    }

    // A button in the played drawing holding the action in its click list.
    RefCountedPtr<Button> ButtonWith(UserAction* action)
    {
        auto button = MakeRefCounted<Button>();
        project.root->AppendChild(button.Get());
        button->InsertClickAction(0, action);
        return button;
    }
};

} // namespace

TEST_F(TimedChannelActionTest, LockWritesTheSecondsLeftOnceASecondAndEndsWithZero)
{
    auto lock = Lock(u"3");
    Run(*lock, &project);
    EXPECT_EQ(TakeCalls(), (Calls{"LockChannel 5 3"}));
    EXPECT_TRUE(lock->IsRunning(nullptr, nullptr));
    EXPECT_EQ(Tick(), (Calls{"LockChannel 5 2"}));
    EXPECT_EQ(Tick(), (Calls{"LockChannel 5 1"}));
    EXPECT_TRUE(lock->IsRunning(nullptr, nullptr));
    // A lock of 3 seconds takes three ticks: 2, 1 and then the 0 that releases the channel. The
    // timer stops in that same tick.
    EXPECT_EQ(Tick(), (Calls{"LockChannel 5 0"}));
    EXPECT_FALSE(lock->IsRunning(nullptr, nullptr));
    EXPECT_EQ(scheduler.RunningCount(), 0u);
    EXPECT_EQ(scheduler.timers.front()->intervalMs, 1000u);

    // A lock of no time writes 0 at once and once more at its first tick.
    auto none = Lock(u"0");
    Run(*none);
    // The calls of the run were not taken before, so this list holds the 0 written by the run and
    // the 0 written by the tick.
    EXPECT_EQ(Tick(), (Calls{"LockChannel 5 0", "LockChannel 5 0"}));
    EXPECT_FALSE(none->IsRunning(nullptr, nullptr));
}

TEST_F(TimedChannelActionTest, RunningALockAgainReleasesItAndStartsAfresh)
{
    auto lock = Lock(u"3");
    Run(*lock, &project);
    Tick();
    TakeCalls();
    Run(*lock, &project);
    // The order matters: the 0 for the old lock has to come before the new 3, or it would release
    // the lock that has just begun.
    EXPECT_EQ(TakeCalls(), (Calls{"LockChannel 5 0", "LockChannel 5 3"}));
    EXPECT_EQ(scheduler.RunningCount(), 1u);
    // The count goes from 3 to 2. The old lock already stood at 2 and would have written 1.
    EXPECT_EQ(Tick(), (Calls{"LockChannel 5 2"}));
}

TEST_F(TimedChannelActionTest, ARefusedFirstLockSaysSoAndStartsNothing)
{
    auto lock = Lock(u"3");
    host.lockResults = {TimedNotConnected};
    EXPECT_EQ(RunForMessage(*lock, &project), u"Could not write value 3 to channel 5 (text of 0x8007139F).");
    EXPECT_FALSE(lock->IsRunning(nullptr, nullptr));
    // A refused lock must not leave a timer behind, since its ticks would write to a channel that
    // was never locked.
    EXPECT_EQ(scheduler.RunningCount(), 0u);

    host.refuseLikeEditor = true;
    EXPECT_EQ(RunForMessage(*lock, &project), u"Set Channel Value Not implemented in KOVA");
    EXPECT_EQ(scheduler.RunningCount(), 0u);
}

TEST_F(TimedChannelActionTest, ALockEndsWithZeroWhenItsDrawingStopsOrItsButtonOrListLetsItGo)
{
    struct Case {
        const char* label;
        std::function<void(Button& button, LockChannelClickAction& lock)> end;
    };
    const Case cases[] = {
        {"play stops", [&](Button&, LockChannelClickAction&) { project.StopPlaying(); }},
        {"the button leaves the drawing",
         [&](Button& button, LockChannelClickAction&) { project.root->RemoveChildElement(&button); }},
        {"the action leaves the list", [&](Button& button, LockChannelClickAction&) { button.RemoveClickAction(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // This reference keeps the lock alive after the button has let it go, so it is the removal
        // that ends the lock and not its destruction.
        auto lock = Lock(u"5");
        auto button = ButtonWith(lock.Get());
        project.StartPlaying();
        Run(*lock, &project);
        Tick();
        TakeCalls();
        // One tick has passed, so 4 seconds are left. The lock must write 0 right away instead of
        // counting on.
        c.end(*button, *lock);
        EXPECT_EQ(TakeCalls(), (Calls{"LockChannel 5 0"}));
        EXPECT_FALSE(lock->IsRunning(nullptr, nullptr));
        EXPECT_EQ(scheduler.RunningCount(), 0u);
        // Nothing follows any more.
        if (project.playing)
            project.StopPlaying();
        EXPECT_EQ(Tick(), Calls{});
        // In one case the button has already left the drawing. In the others it is removed here,
        // so that the next case starts without it.
        if (button->GetContainer() != nullptr)
            project.root->RemoveChildElement(button.Get());
    }
}

TEST_F(TimedChannelActionTest, ALockGoingAwayWhileRunningIsEndedThere)
{
    project.StartPlaying();
    auto lock = Lock(u"5");
    Run(*lock, &project);
    TakeCalls();
    // This is the last reference, so the lock is destroyed while running and has to release the
    // channel on its way out.
    lock = nullptr;
    EXPECT_EQ(TakeCalls(), (Calls{"LockChannel 5 0"}));
    EXPECT_EQ(scheduler.RunningCount(), 0u);
    // The play must no longer know the destroyed lock when it stops, and the channel must not be
    // released twice.
    project.StopPlaying();
    EXPECT_EQ(TakeCalls(), Calls{});
}

TEST_F(TimedChannelActionTest, InAFloatingFrameTheApplicationCountsDownWhatIsLeft)
{
    // The frame loads its drawing from this file entry, so the button belongs to the frame's inner
    // root and not to the played drawing's own.
    host.library.files[u"C:\\Mimics\\Pop.dorv"] =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement>\r\n<Children>\r\n<Button/>\r\n</Children>\r\n"
        "</RootElement>\r\n";
    auto frame = MakeRefCounted<FloatingFrame>();
    frame->SetPath(StringBuffer(u"C:\\Mimics\\Pop.dorv"));
    ASSERT_NE(frame->GetInnerRootElement(), nullptr);
    auto* button = dynamic_cast<Button*>(frame->GetInnerRootElement()->GetChild(0));
    ASSERT_NE(button, nullptr);
    auto lock = Lock(u"5");
    button->InsertClickAction(0, lock.Get());
    project.StartPlaying();

    Run(*lock, &project);
    Tick();
    TakeCalls();
    project.StopPlaying();
    // Five seconds less one tick leave 4. No 0 is written here, as that would release the channel
    // while the application is still to count down the rest.
    EXPECT_EQ(TakeCalls(), (Calls{"StartChannelLockTimer 5 4"}));
    EXPECT_FALSE(lock->IsRunning(nullptr, nullptr));

    // A restart ends the old lock with 0 even there.
    project.StartPlaying();
    Run(*lock, &project);
    Run(*lock, &project);
    EXPECT_EQ(TakeCalls(), (Calls{"LockChannel 5 5", "LockChannel 5 0", "LockChannel 5 5"}));
    // When the application shuts down nothing would count down: the lock ends with 0.
    scheduler.FireAll(true);
    EXPECT_EQ(TakeCalls(), (Calls{"LockChannel 5 0"}));
    EXPECT_EQ(scheduler.RunningCount(), 0u);
    button->RemoveClickAction(0);
    project.StopPlaying();
}

TEST_F(TimedChannelActionTest, APulseWritesItsPressValueThenItsReleaseValueAndTellsItsButton)
{
    struct Case {
        const char* label;
        RefCountedPtr<UserAction> pulse;
        Calls press;
        Calls release;
        uint32_t intervalMs;
    };
    // By default a pulse is high and lasts 1000 ms: it writes 1 and then 0. A low pulse writes
    // them the other way round, and the analog one takes both values from its properties.
    const Case cases[] = {
        {"high", Make(u"PulseChannelClickAction", {{u"ChannelNumber", u"8"}}), {"WriteChannelValue 8 1"},
         {"WriteChannelValue 8 0"}, 1000},
        {"low", Make(u"PulseChannelClickAction", {{u"ChannelNumber", u"8"}, {u"PulseType", u"pulsetypelow"},
                                                 {u"PulseLength", u"500"}}),
         {"WriteChannelValue 8 0"}, {"WriteChannelValue 8 1"}, 500},
        {"analog", Make(u"PulseAnalogChannelClickAction", {{u"ChannelNumber", u"9"}, {u"BPValue", u"5"},
                                                          {u"BRValue", u"2"}}),
         {"WriteChannelValue 9 5"}, {"WriteChannelValue 9 2"}, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Timers of earlier cases are dropped, so the last one in the list belongs to this pulse.
        scheduler.timers.clear();
        int completed = 0;
        // The lambda captures nothing and reaches the counter through the context. The plus sign
        // turns it into a plain function pointer, so the same one can be passed for subscribing
        // and unsubscribing.
        auto onCompleted = [](void* context, UserAction*, const NoEventArgument&) { ++*static_cast<int*>(context); };
        SubscribeEvent<UserActionCompletedEvent>(c.pulse.Get(), +onCompleted, &completed);
        Run(*c.pulse);
        EXPECT_EQ(TakeCalls(), c.press);
        EXPECT_TRUE(c.pulse->IsRunning(nullptr, nullptr));
        EXPECT_EQ(scheduler.timers.back()->intervalMs, c.intervalMs);
        // A second press meanwhile only beeps.
        Run(*c.pulse);
        EXPECT_EQ(TakeCalls(), (Calls{"MessageBeep 48"}));
        // Neither the press nor the refused second press counts as completion; the event comes
        // only with the release.
        EXPECT_EQ(completed, 0);
        EXPECT_EQ(Tick(), c.release);
        EXPECT_EQ(completed, 1);
        EXPECT_FALSE(c.pulse->IsRunning(nullptr, nullptr));
        EXPECT_EQ(scheduler.RunningCount(), 0u);
        // The counter ends with this turn of the loop, but the pulse lives on in the table and is
        // used again below, so it must not keep the counter's address.
        UnsubscribeEvent<UserActionCompletedEvent>(c.pulse.Get(), +onCompleted, &completed);
    }
    EXPECT_EQ(DisplayName(*cases[0].pulse), u"Pulse Channel 8");
    EXPECT_EQ(DisplayName(*cases[2].pulse), u"Pulse AnalogChannel 9");
}

TEST_F(TimedChannelActionTest, APulseOutlivesItsListAndIsReleasedAtShutDown)
{
    auto pulse = Make(u"PulseChannelClickAction", {{u"ChannelNumber", u"8"}});
    Run(*pulse);
    TakeCalls();
    pulse = nullptr; // the running pulse holds itself
    scheduler.FireAll(true);
    // The shutdown releases the pulse early. Without this write the channel would stay at its
    // pressed value of 1.
    EXPECT_EQ(TakeCalls(), (Calls{"WriteChannelValue 8 0"}));
    EXPECT_EQ(scheduler.RunningCount(), 0u);
}

TEST_F(TimedChannelActionTest, ARefusedPressStartsNoPulse)
{
    auto pulse = Make(u"PulseChannelClickAction", {{u"ChannelNumber", u"8"}});
    auto analog = Make(u"PulseAnalogChannelClickAction", {{u"ChannelNumber", u"9"}, {u"BPValue", u"5"}});
    host.channelWriteResult = static_cast<int32_t>(0x80004005);
    EXPECT_EQ(RunForMessage(*pulse), u"Could not write 1 to channel 8 (text of 0x80004005).");
    EXPECT_EQ(RunForMessage(*analog), u"Could not write 5 to analog channel 9 (text of 0x80004005).");
    // Writes succeed again, so the next message can only come from the host's refusal.
    host.channelWriteResult = 0;
    host.refuseLikeEditor = true;
    EXPECT_EQ(RunForMessage(*pulse), u"Set Channel Value Not implemented in KOVA");
    EXPECT_EQ(scheduler.RunningCount(), 0u);
    EXPECT_FALSE(pulse->IsRunning(nullptr, nullptr));
}

TEST_F(TimedChannelActionTest, ClonesOfTimedActionsTakeTheSettingsOnly)
{
    auto lock = Lock(u"7");
    Run(*lock);
    RefCountedPtr<UserAction> lockCopy(lock->Clone(), adoptRef);
    EXPECT_EQ(GetText(lockCopy.Get(), u"LockDuration"), u"7");
    // The original is counting down at this point, but the copy takes over neither the running
    // state nor the timer.
    EXPECT_FALSE(lockCopy->IsRunning(nullptr, nullptr));
    // Ends the lock that is still running before the pulse is tried.
    scheduler.FireAll(true);

    auto pulse = Make(u"PulseAnalogChannelClickAction", {{u"BRValue", u"3"}, {u"PulseLength", u"250"}});
    RefCountedPtr<UserAction> pulseCopy(pulse->Clone(), adoptRef);
    EXPECT_EQ(GetText(pulseCopy.Get(), u"BRValue"), u"3");
    EXPECT_EQ(GetText(pulseCopy.Get(), u"PulseLength"), u"250");
    EXPECT_EQ(pulseCopy->GetBindingCount(), 0u);
}
