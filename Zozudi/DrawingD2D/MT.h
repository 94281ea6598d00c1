#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace Drawing::Windows {

// Wakes one waiter per Set; a Set without a waiter is kept until the next Wait.
class AutoResetEvent {
public:
    void Set();
    // True when signalled within the time; UINT32_MAX waits without a time-out.
    bool Wait(uint32_t timeoutMs);

private:
    std::mutex _mutex;
    std::condition_variable _signal;
    bool _signalled = false;
};

// The lock that each collector shares between its thread and the GUI thread. Recursive, because a delivery
// can reach its own collector again (a binding writing a channel number).
class CriticalSection {
public:
    void Enter() { _mutex.lock(); }
    void Leave() { _mutex.unlock(); }

private:
    std::recursive_mutex _mutex;
};

class CriticalSectionLock {
public:
    explicit CriticalSectionLock(CriticalSection& section) : _section(section) { _section.Enter(); }
    ~CriticalSectionLock() { _section.Leave(); }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CriticalSection& _section;
};

// Runs the function on a pool thread and blocks until it has finished, so that calls into the alarm
// system's server are made outside the GUI thread. What the function throws is thrown again here.
void RunOnThreadPoolAndWait(const std::function<void()>& function);

} // namespace Drawing::Windows
