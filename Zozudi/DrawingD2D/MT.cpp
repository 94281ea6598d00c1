#include "DrawingD2D/MT.h"

#include <QRunnable>
#include <QThreadPool>

#include <chrono>
#include <exception>

namespace Drawing::Windows {

void AutoResetEvent::Set()
{
    // Notified under the lock: a waiter that owns the event may destroy it as soon as it sees the flag.
    const std::lock_guard<std::mutex> lock(_mutex);
    _signalled = true;
    _signal.notify_one();
}

bool AutoResetEvent::Wait(uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> lock(_mutex);
    if (timeoutMs == UINT32_MAX)
        _signal.wait(lock, [this] { return _signalled; });
    else if (!_signal.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return _signalled; }))
        return false;
    _signalled = false;
    return true;
}

void RunOnThreadPoolAndWait(const std::function<void()>& function)
{
    AutoResetEvent done;
    std::exception_ptr failure;
    // The caller waits below, so everything captured by reference outlives the work item.
    QThreadPool::globalInstance()->start([&] {
        try {
            function();
        } catch (...) {
            failure = std::current_exception();
        }
        done.Set();
    });
    done.Wait(UINT32_MAX);
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace Drawing::Windows
