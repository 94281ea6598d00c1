/*
 * Runs timers without a clock: ScheduleTimer1 records a timer and hands out its handle, FireAll
 * calls those still running, and destroying the handle stops its timer.
 */
#include "support/ManualScheduler.h"

#include <algorithm>

namespace TestSupport {

namespace {

class Handle : public Drawing::ITimerHandle {
public:
    explicit Handle(std::shared_ptr<ManualScheduler::Timer> timer) : _timer(std::move(timer)) {}
    ~Handle() override { _timer->running = false; }

private:
    // Shared with the scheduler's list, so stopping works whichever of the two goes first.
    std::shared_ptr<ManualScheduler::Timer> _timer;
};

} // namespace

void ManualScheduler::ScheduleTimer1(std::unique_ptr<Drawing::ITimerHandle>& handle, TimerCallback callback,
                                     void* context, uint32_t intervalMs, bool)
{
    auto timer = std::make_shared<Timer>(Timer{callback, context, intervalMs, true});
    timers.push_back(timer);
    // A handle already held here is destroyed by the assignment, which stops its timer.
    handle = std::make_unique<Handle>(timer);
}

void ManualScheduler::FireAll(bool cancelled)
{
    // Iterates over a copy because a callback may schedule a timer and so grow the list; that one
    // waits for the next FireAll. Checking running just before each call skips timers stopped by
    // an earlier callback.
    const std::vector<std::shared_ptr<Timer>> current = timers;
    for (const std::shared_ptr<Timer>& timer : current) {
        if (timer->running)
            timer->callback(timer->context, cancelled);
    }
}

uint32_t ManualScheduler::RunningCount() const
{
    return static_cast<uint32_t>(std::count_if(timers.begin(), timers.end(),
                                               [](const std::shared_ptr<Timer>& timer) { return timer->running; }));
}

} // namespace TestSupport
