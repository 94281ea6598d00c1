#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "DrawingD2D/MT.h"

namespace Drawing::Windows {

// The worker thread and the hand-over to the GUI thread that the collectors share. The worker runs the
// owner's read cycle every 250 ms, except while two deliveries are still pending; a cycle that asks for it
// posts a bare notification (0x8001) to a GUI-thread receiver, which counts it down and calls the owner's
// delivery unless the fatal-error report is on screen. Started, stopped and destroyed on the GUI thread;
// once Stop has returned neither function is called again, so the owner may release what they use.
class PollerThread {
public:
    // readCycle runs on the worker and answers whether to post a delivery; it should give up early when
    // KeepReading turns false. deliver runs on the GUI thread. The expression and source name the owner in
    // the report of a delivery without a pending count.
    PollerThread(std::function<bool()> readCycle, std::function<void()> deliver, const char16_t* pendingExpression,
                 const char16_t* assertSource);
    ~PollerThread();
    PollerThread(const PollerThread&) = delete;
    PollerThread& operator=(const PollerThread&) = delete;

    // Returns once the worker runs.
    void Start();
    // Joins the worker; notifications still queued are dropped.
    void Stop();

    // True from the start of each cycle until Stop: the continue flag handed to the readers.
    const std::atomic<bool>& KeepReading() const noexcept { return _keepReading; }

    // For tests: the cycles skipped because two deliveries were pending.
    uint32_t GetSkippedCycleCount() const noexcept { return _skippedCycles.load(); }

private:
    class HelperWindow;

    void Run();
    void OnPosted();

    std::function<bool()> _readCycle;
    std::function<void()> _deliver;
    const char16_t* _pendingExpression;
    const char16_t* _assertSource;
    std::atomic<int32_t> _guiThreadInvokeCount{0};
    std::atomic<uint32_t> _skippedCycles{0};
    std::atomic<bool> _keepReading{true};
    std::atomic<bool> _stopRequested{false};
    AutoResetEvent _threadStartedEvent;
    AutoResetEvent _stopEvent;
    std::unique_ptr<HelperWindow> _helperWindow;
    std::thread _thread;
};

} // namespace Drawing::Windows
