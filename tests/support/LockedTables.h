#pragma once

#include <condition_variable>
#include <mutex>

namespace TestSupport {

// The lock of a recording double whose tables the test edits and reads while the code under test calls it
// from threads of its own. Self is the double; its calls take _mutex and signal _changed after answering.
template <typename Self>
class LockedTables {
public:
    // Changes the tables under the lock.
    template <typename F>
    void Edit(F change)
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        change(static_cast<Self&>(*this));
    }
    template <typename F>
    auto Read(F query)
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        return query(static_cast<Self&>(*this));
    }
    // Waits until the predicate on the tables holds.
    template <typename F>
    void WaitUntil(F done)
    {
        std::unique_lock<std::mutex> lock(_mutex);
        _changed.wait(lock, [&] { return done(static_cast<Self&>(*this)); });
    }

protected:
    std::mutex _mutex;
    std::condition_variable _changed;
};

} // namespace TestSupport
