#pragma once

#include <cstdint>
#include <memory>

namespace Drawing {

// A running timer; destroying the handle stops it.
class ITimerHandle {
public:
    virtual ~ITimerHandle() = default;
};

// The host's timers. Callbacks run on the GUI thread.
class IScheduler {
public:
    // Called with the context; a callback called with cancelled set must release its handle.
    using TimerCallback = void (*)(void* context, bool cancelled);

    // Starts a timer that calls back every interval until its handle is released; the repeat flag does
    // not stop it.
    virtual void ScheduleTimer1(std::unique_ptr<ITimerHandle>& handle, TimerCallback callback, void* context,
                                uint32_t intervalMs, bool repeat) = 0;
    // The number of live timers.
    virtual uint32_t GetTimerCount() const = 0;

    virtual ~IScheduler() = default;
};

} // namespace Drawing
