#include "DrawingD2D/PartCrew.h"

#include <algorithm>

namespace Drawing::Windows {

PartCrew::PartCrew(unsigned helpers)
{
    _threads.reserve(helpers);
    for (unsigned i = 0; i < helpers; ++i)
        _threads.emplace_back([this, i] { Help(i + 1); });
}

PartCrew::~PartCrew()
{
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    for (std::thread& thread : _threads)
        thread.join();
}

PartCrew& PartCrew::Shared()
{
    static PartCrew crew(std::min(std::max(std::thread::hardware_concurrency(), 1u) - 1, MaxSharedHelpers));
    return crew;
}

void PartCrew::RunParts(int count, Call call, const void* context)
{
    if (count <= 0)
        return;
    if (count == 1 || count > MaxParts || _threads.empty()) {
        for (int i = 0; i < count; ++i)
            call(context, i);
        return;
    }
    const std::lock_guard<std::mutex> turn(_turn);
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        _call = call;
        _context = context;
        _count = count;
        _claimed.store(0, std::memory_order_relaxed);
        _failure = nullptr;
        ++_job;
        _open = true;
    }
    _wake.notify_all();
    TakeParts(0);
    std::exception_ptr failure;
    {
        std::unique_lock<std::mutex> lock(_mutex);
        _open = false; // a helper not yet in stays out of this job
        _helpersDone.wait(lock, [this] { return _helping == 0; });
        failure = _failure;
        _failure = nullptr;
    }
    if (failure)
        std::rethrow_exception(failure);
}

// The share of thread id first, then the parts left, from the far end of each share so that a late helper
// still finds its own first parts. Every part taken runs, even after one has thrown: the job's data must stay
// in use until Run returns anyway.
void PartCrew::TakeParts(unsigned id)
{
    const int size = static_cast<int>(Size());
    const auto shareStart = [&](int thread) { return _count * thread / size; };
    const auto take = [&](int index) {
        const uint64_t bit = uint64_t{1} << index;
        if ((_claimed.load(std::memory_order_relaxed) & bit) != 0 ||
            (_claimed.fetch_or(bit, std::memory_order_relaxed) & bit) != 0)
            return;
        try {
            _call(_context, index);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(_mutex);
            if (!_failure)
                _failure = std::current_exception();
        }
    };
    const int own = static_cast<int>(id);
    for (int index = shareStart(own); index < shareStart(own + 1); ++index)
        take(index);
    for (int k = 1; k < size; ++k) {
        const int other = (own + k) % size;
        for (int index = shareStart(other + 1) - 1; index >= shareStart(other); --index)
            take(index);
    }
}

void PartCrew::Help(unsigned id)
{
    std::unique_lock<std::mutex> lock(_mutex);
    uint64_t seen = 0;
    for (;;) {
        _wake.wait(lock, [&] { return _stopping || (_open && _job != seen); });
        if (_stopping)
            return;
        seen = _job;
        ++_helping;
        lock.unlock();
        TakeParts(id);
        lock.lock();
        if (--_helping == 0)
            _helpersDone.notify_all();
    }
}

} // namespace Drawing::Windows
