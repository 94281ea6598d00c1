#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace Drawing::Windows {

// Runs the parts 0 ... count - 1 of a job on the calling thread and on a few helper threads of its own, and
// returns when all have run. Each thread takes its own share of the parts first, the same share job after
// job, so that what a part works on stays in that thread's cache; then whatever is left. The caller never
// waits for a helper that has not started: on a busy machine it does every part itself and waits only for
// parts a helper has begun. The parts must not depend on each other. One job at a time; callers on several
// threads take turns. What a part throws is thrown again from Run once every part begun has ended.
class PartCrew {
public:
    explicit PartCrew(unsigned helpers);
    ~PartCrew();
    PartCrew(const PartCrew&) = delete;
    PartCrew& operator=(const PartCrew&) = delete;

    // The process's crew: one helper fewer than the processors, at most MaxSharedHelpers. A chart's fills at a
    // pixel ratio of 2 still went faster with each thread up to twelve; past that, the gain was within the
    // noise, and every helper is one more to wake at each job.
    static constexpr unsigned MaxSharedHelpers = 11;
    static PartCrew& Shared();

    // A job of more parts runs on the calling thread alone.
    static constexpr int MaxParts = 64;

    // The threads a job can run on, the caller's included.
    unsigned Size() const { return static_cast<unsigned>(_threads.size()) + 1; }

    template <typename Part>
    void Run(int count, const Part& part)
    {
        RunParts(count, [](const void* context, int index) { (*static_cast<const Part*>(context))(index); }, &part);
    }

private:
    using Call = void (*)(const void* context, int index);

    void RunParts(int count, Call call, const void* context);
    void TakeParts(unsigned id);
    void Help(unsigned id);

    std::mutex _turn; // held for a whole job
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _helpersDone;
    // The job, written under _mutex while no helper is in one.
    Call _call = nullptr;
    const void* _context = nullptr;
    int _count = 0;
    // The parts taken, a bit each.
    std::atomic<uint64_t> _claimed{0};
    // Counts the jobs begun; a helper joins each job once, while it is open.
    uint64_t _job = 0;
    bool _open = false;
    int _helping = 0;
    bool _stopping = false;
    std::exception_ptr _failure;
    std::vector<std::thread> _threads;
};

} // namespace Drawing::Windows
