#include "DrawingD2D/Scheduler.h"

#include <QObject>
#include <QTimerEvent>
#include <QtGlobal>

#include <algorithm>
#include <exception>

#include <unordered_map>

#include "DrawingD2D/FatalErrorReporter.h"
#include "DrawingLib/Assert.h"

namespace Drawing::Windows {

DRAWING_ASSERT_SOURCE(u"Scheduler");

namespace {

constexpr uint32_t minimumIntervalMs = 10;

struct TimerRecord {
    IScheduler::TimerCallback callback;
    void* context;
    bool repeat; // kept with the record; it does not stop the timer
};

// One table for the process, keyed by the timer id; GUI thread only, so it needs no lock.
std::unordered_map<int, TimerRecord>& Timers()
{
    static std::unordered_map<int, TimerRecord> timers(8);
    return timers;
}

void SchedulerTimerProc(int timerId)
{
    if (fatalErrorReportInProgress.load())
        return; // dropped, not queued
    const auto it = Timers().find(timerId);
    if (it == Timers().end())
        return;
    // A copy: the callback may release its own handle, which erases the record.
    const TimerRecord record = it->second;
    // An exception must not leave the event loop: Qt would end the process.
    try {
        record.callback(record.context, false);
    } catch (const std::exception& e) {
        qWarning("Timer callback failed: %s", e.what());
    } catch (...) {
        qWarning("Timer callback failed with an unknown exception");
    }
}

// Receives the GUI thread's timer events for every scheduler.
class TimerTarget : public QObject {
protected:
    void timerEvent(QTimerEvent* event) override { SchedulerTimerProc(event->timerId()); }
};

TimerTarget& Target()
{
    static TimerTarget* target = new TimerTarget(); // lives until the process ends
    return *target;
}

class TimerHandle : public ITimerHandle {
public:
    explicit TimerHandle(int win32TimerId) : _win32TimerId(win32TimerId) {}

    ~TimerHandle() override
    {
        const bool known = Timers().count(_win32TimerId) != 0;
        DRAWING_ASSERT(known, u"it != Scheduler::_timers.end()");
        if (!known)
            return; // already stopped by the ending scheduler
        Target().killTimer(_win32TimerId);
        Timers().erase(_win32TimerId);
    }

private:
    int _win32TimerId;
};

} // namespace

void Scheduler::ScheduleTimer1(std::unique_ptr<ITimerHandle>& handle, TimerCallback callback, void* context,
                               uint32_t intervalMs, bool repeat)
{
    bool existing = false;
    for (const auto& [id, record] : Timers())
        existing = existing || (record.callback == callback && record.context == context);
    DRAWING_ASSERT(!existing, u"existing == _timers.end()");
    if (existing)
        return;

    // Shorter intervals run at the minimum, as Windows timers do; 0 would fire on every pass of the loop.
    const uint32_t interval = std::clamp<uint32_t>(intervalMs, minimumIntervalMs, INT32_MAX);
    const int timerId = Target().startTimer(static_cast<int>(interval),
                                            Qt::PreciseTimer);
    DRAWING_ASSERT(timerId != 0, u"timerId != 0");
    if (timerId == 0)
        return;
    Timers().emplace(timerId, TimerRecord{callback, context, repeat});
    handle = std::make_unique<TimerHandle>(timerId);
}

uint32_t Scheduler::GetTimerCount() const
{
    return static_cast<uint32_t>(Timers().size());
}

Scheduler::~Scheduler()
{
    while (!Timers().empty()) {
        const auto first = Timers().begin();
        const int win32TimerId = first->first;
        const TimerRecord record = first->second;
        record.callback(record.context, true);
        const bool released = Timers().count(win32TimerId) == 0;
        DRAWING_ASSERT(released, u"_timers.count(win32TimerId) == 0");
        if (!released) {
            // Ignored report: stop the timer anyway, so the loop ends and nothing fires into a dead owner.
            Target().killTimer(win32TimerId);
            Timers().erase(win32TimerId);
        }
    }
}

} // namespace Drawing::Windows
