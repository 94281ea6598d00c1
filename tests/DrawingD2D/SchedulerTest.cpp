/*
 * Exercises timers that run on the Qt event loop, and the helpers for pool work, events and locks.
 * A timer test registers a static callback with a context pointer and a handle slot, then pumps
 * events on its own thread. Firings and the final termination call reach the same callback, told
 * apart by its flag. Where a test wants the termination call, the context is declared before the
 * scheduler, so it is still alive when the scheduler is destroyed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "DrawingD2D/FatalErrorReporter.h"
#include "DrawingD2D/MT.h"
#include "DrawingD2D/Scheduler.h"
#include "QtTestApplication.h"
#include "support/FatalErrors.h"

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

// A timer owner as the runtime writes them: it counts firings and releases its handle when told to, or
// when the scheduler goes away.
struct Owner {
    // The context must be the Owner that was registered. The termination branch returns early, so
    // that call never counts as a firing.
    static void Tick(void* context, bool terminating)
    {
        auto* owner = static_cast<Owner*>(context);
        if (terminating) {
            ++owner->terminations;
            if (owner->releaseOnTermination)
                owner->handle.reset();
            return;
        }
        ++owner->firings;
        if (owner->releaseOnFiring)
            owner->handle.reset();
    }

    // Filled by ScheduleTimer1 and owned here; resetting it stops the timer, also from inside the
    // callback.
    std::unique_ptr<ITimerHandle> handle;
    int firings = 0;
    int terminations = 0;
    bool releaseOnFiring = false;
    bool releaseOnTermination = true;
};

class SchedulerTest : public testing::Test {
protected:
    void SetUp() override { TestSupport::EnsureQtApplication(); }

    // Runs the GUI thread's loop for a while, or until the condition holds (at most five seconds).
    static void Pump(int ms) { PumpUntil([] { return false; }, ms); }
    // Tests the condition before each round, so one that already holds processes no events.
    // Running out of time is not reported; the caller must check the outcome.
    template <typename Condition>
    static void PumpUntil(Condition done, int ms = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms && !done()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

TEST_F(SchedulerTest, ATimerFiresEveryIntervalUntilItsHandleGoesEvenWithoutRepeat)
{
    Scheduler scheduler;
    Owner owner;
    EXPECT_EQ(scheduler.GetTimerCount(), 0u);
    scheduler.ScheduleTimer1(owner.handle, &Owner::Tick, &owner, 10, false);
    EXPECT_EQ(scheduler.GetTimerCount(), 1u);
    PumpUntil([&] { return owner.firings >= 3; });
    EXPECT_GE(owner.firings, 3);
    owner.handle.reset();
    EXPECT_EQ(scheduler.GetTimerCount(), 0u);
    const int before = owner.firings;
    Pump(50);
    EXPECT_EQ(owner.firings, before);
}

TEST_F(SchedulerTest, ACallbackThatReleasesItsOwnHandleIsNotCalledAgain)
{
    Scheduler scheduler;
    Owner once;
    once.releaseOnFiring = true;
    scheduler.ScheduleTimer1(once.handle, &Owner::Tick, &once, 5, false);
    PumpUntil([&] { return once.firings > 0; });
    Pump(30);
    EXPECT_EQ(once.firings, 1);
    EXPECT_EQ(scheduler.GetTimerCount(), 0u);
}

TEST_F(SchedulerTest, ACallbackThatThrowsIsLoggedAndKeepsItsTimer)
{
    // Static because a Qt message handler is a plain function pointer, so the lambda cannot
    // capture a local. It outlives the test, hence the clear.
    static std::vector<QString> warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings.push_back(text); });
    struct Thrower {
        static void Tick(void* context, bool terminating)
        {
            auto* self = static_cast<Thrower*>(context);
            if (terminating) {
                self->handle.reset();
                return;
            }
            ++self->firings;
            throw std::runtime_error("bad tick");
        }
        std::unique_ptr<ITimerHandle> handle;
        int firings = 0;
    } thrower;
    Scheduler scheduler;
    scheduler.ScheduleTimer1(thrower.handle, &Thrower::Tick, &thrower, 0, true);
    PumpUntil([&] { return thrower.firings >= 2; });
    // Restored before the checks, since a failing ASSERT leaves the test at once and would keep
    // the handler installed.
    qInstallMessageHandler(previous);
    EXPECT_GE(thrower.firings, 2);
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings.front(), QString("Timer callback failed: bad tick"));
}

TEST_F(SchedulerTest, OnePairOwnsOneTimerWhileOneCallbackMayServeManyContexts)
{
    Scheduler scheduler;
    Owner a;
    Owner b;
    scheduler.ScheduleTimer1(a.handle, &Owner::Tick, &a, 1000, true);
    scheduler.ScheduleTimer1(b.handle, &Owner::Tick, &b, 1000, true);
    EXPECT_EQ(scheduler.GetTimerCount(), 2u);
    std::unique_ptr<ITimerHandle> second;
    // The pair is the callback and its context. &a is already registered with Tick, so a second
    // timer for it is refused even with a fresh handle slot, which stays null.
    EXPECT_BROKEN_INVARIANT(scheduler.ScheduleTimer1(second, &Owner::Tick, &a, 1000, true),
                            u"existing == _timers.end()");
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(scheduler.GetTimerCount(), 2u);
}

TEST_F(SchedulerTest, NothingFiresWhileAFatalReportIsOnScreenAndMissedFiringsAreLost)
{
    Scheduler scheduler;
    Owner owner;
    scheduler.ScheduleTimer1(owner.handle, &Owner::Tick, &owner, 5, true);
    // Twelve intervals of 5 ms pass under this flag. It must be cleared again, or the timers of
    // later tests would stay silent too.
    fatalErrorReportInProgress = true;
    Pump(60);
    fatalErrorReportInProgress = false;
    EXPECT_EQ(owner.firings, 0);
    // Nothing was saved up: the firings restart at the normal pace.
    PumpUntil([&] { return owner.firings > 0; });
    // Pumping stops after the round that brought the first firing, so a backlog run off in that
    // round would show as more than 1.
    EXPECT_EQ(owner.firings, 1);
}

TEST_F(SchedulerTest, TheEndingSchedulerCallsEachTimerOnceToLetGo)
{
    std::vector<Owner> owners(3);
    {
        Scheduler scheduler;
        for (Owner& owner : owners)
            scheduler.ScheduleTimer1(owner.handle, &Owner::Tick, &owner, 1000, true);
    }
    for (const Owner& owner : owners) {
        EXPECT_EQ(owner.terminations, 1);
        EXPECT_EQ(owner.handle, nullptr);
    }

    // An owner that keeps its handle breaks the rule; the timer is stopped all the same.
    Owner stubborn;
    stubborn.releaseOnTermination = false;
    TestSupport::RecordFatalErrors record;
    {
        Scheduler scheduler;
        scheduler.ScheduleTimer1(stubborn.handle, &Owner::Tick, &stubborn, 5, true);
    }
    EXPECT_EQ(stubborn.terminations, 1);
    // Its record is gone with the scheduler: letting go of the handle late is reported too, and harmless.
    stubborn.handle.reset();
    // In order: the first report comes from the scheduler ending while the handle is still held,
    // the second from the reset above.
    EXPECT_EQ(record.Expressions(), (std::vector<std::u16string>{u"_timers.count(win32TimerId) == 0",
                                                                 u"it != Scheduler::_timers.end()"}));
}

TEST(RunOnThreadPoolAndWait, RunsElsewhereWaitsAndHandsBackAFailure)
{
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id worker;
    int result = 0;
    // The lambda writes plain locals by reference, which is sound only because the call returns
    // after it has finished. Without the wait, the 20 ms sleep would leave result at 0.
    RunOnThreadPoolAndWait([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        worker = std::this_thread::get_id();
        result = 42;
    });
    EXPECT_NE(worker, caller);
    EXPECT_EQ(result, 42);
    EXPECT_THROW(RunOnThreadPoolAndWait([] { throw std::runtime_error("server gone"); }), std::runtime_error);
}

TEST(AutoResetEvent, OneSetWakesOneWaitAndTimesOutOtherwise)
{
    AutoResetEvent event;
    EXPECT_FALSE(event.Wait(10));
    event.Set();
    // A zero timeout only polls: the first wait takes the signal, and the next finds it already
    // gone.
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0));
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        event.Set();
    });
    EXPECT_TRUE(event.Wait(UINT32_MAX));
    setter.join();
}

TEST(CriticalSection, IsReentrantOnItsOwnThreadAndExcludesOthers)
{
    CriticalSection section;
    // Atomic, so that the count itself stays right if both threads ever got in together; maxInside
    // is plain and relies on the lock.
    std::atomic<int> inside{0};
    int maxInside = 0;
    auto work = [&] {
        for (int i = 0; i < 1000; ++i) {
            CriticalSectionLock outer(section);
            // Would block forever on a lock that did not let its own thread in again.
            CriticalSectionLock inner(section);
            maxInside = std::max(maxInside, ++inside);
            --inside;
        }
    };
    std::thread other(work);
    work();
    other.join();
    EXPECT_EQ(maxInside, 1);
}

} // namespace
