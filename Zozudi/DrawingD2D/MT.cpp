#include "DrawingD2D/MT.h"

#include <chrono>
#include <deque>
#include <exception>
#include <thread>
#include <vector>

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

namespace {

// The pool of the waiting calls: threads of our own, so that other work in a shared pool never delays a GUI
// thread that waits here, and ThreadSanitizer sees every hand-over. Threads start on first use and are
// joined when the process ends.
class WaitingCallPool {
public:
    static WaitingCallPool& Instance()
    {
        static WaitingCallPool pool;
        return pool;
    }

    void Start(std::function<void()> work)
    {
        {
            const std::lock_guard<std::mutex> lock(_mutex);
            _queue.push_back(std::move(work));
            if (_idle == 0 && _threads.size() < maxThreads)
                _threads.emplace_back([this] { Run(); });
        }
        _wake.notify_one();
    }

    ~WaitingCallPool()
    {
        {
            const std::lock_guard<std::mutex> lock(_mutex);
            _stopping = true;
        }
        _wake.notify_all();
        for (std::thread& thread : _threads)
            thread.join();
    }

private:
    static constexpr size_t maxThreads = 4;

    void Run()
    {
        std::unique_lock<std::mutex> lock(_mutex);
        for (;;) {
            ++_idle;
            _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
            --_idle;
            if (_queue.empty())
                return; // stopping
            std::function<void()> work = std::move(_queue.front());
            _queue.pop_front();
            lock.unlock();
            work();
            lock.lock();
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _queue;
    std::vector<std::thread> _threads;
    size_t _idle = 0;
    bool _stopping = false;
};

} // namespace

void RunOnThreadPoolAndWait(const std::function<void()>& function)
{
    AutoResetEvent done;
    std::exception_ptr failure;
    // The caller waits below, so everything captured by reference outlives the work item.
    WaitingCallPool::Instance().Start([&] {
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
