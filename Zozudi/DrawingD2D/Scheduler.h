#pragma once

#include <cstdint>
#include <memory>

#include "DrawingLib/IScheduler.h"

namespace Drawing::Windows {

// The GUI thread's timers. Every scheduler shares one process-wide table, so the handle of a timer stays
// valid whichever scheduler started it. A (callback, context) pair owns at most one live timer. Firings are
// dropped while a fatal-error report is on screen.
class Scheduler : public IScheduler {
public:
    Scheduler() = default;
    // Calls every remaining timer once with schedulerTerminating set; each must release its handle then.
    ~Scheduler() override;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void ScheduleTimer1(std::unique_ptr<ITimerHandle>& handle, TimerCallback callback, void* context,
                        uint32_t intervalMs, bool repeat) override;
    uint32_t GetTimerCount() const override;
};

} // namespace Drawing::Windows
