#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "DrawingLib/IScheduler.h"

namespace TestSupport {

// A scheduler whose timers fire only when a test says so.
class ManualScheduler : public Drawing::IScheduler {
public:
    struct Timer {
        TimerCallback callback;
        void* context;
        uint32_t intervalMs;
        bool running; // false once its handle is released
    };

    void ScheduleTimer1(std::unique_ptr<Drawing::ITimerHandle>& handle, TimerCallback callback, void* context,
                        uint32_t intervalMs, bool repeat) override;

    uint32_t GetTimerCount() const override { return RunningCount(); }

    // Calls the callback of every running timer once.
    void FireAll(bool cancelled = false);
    uint32_t RunningCount() const;

    std::vector<std::shared_ptr<Timer>> timers;
};

} // namespace TestSupport
