#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "DrawingD2D/PartCrew.h"

namespace {

using Drawing::Windows::PartCrew;

// Every part runs once, whatever the count and the crew, the one-thread and the too-many-parts cases included.
TEST(PartCrewTest, RunsEveryPartOnce)
{
    PartCrew alone(0);
    PartCrew three(3);
    for (PartCrew* crew : {&alone, &three, &PartCrew::Shared()}) {
        for (const int count : {0, 1, 2, 3, 4, 7, 8, 63, PartCrew::MaxParts, PartCrew::MaxParts + 1, 200}) {
            SCOPED_TRACE(testing::Message() << "crew of " << crew->Size() << ", " << count << " parts");
            std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
            for (int job = 0; job < 3; ++job)
                crew->Run(count, [&](int i) { runs[static_cast<size_t>(i)].fetch_add(1); });
            for (int i = 0; i < count; ++i)
                EXPECT_EQ(runs[static_cast<size_t>(i)].load(), 3) << "part " << i;
        }
    }
}

// Each of two parts waits until the other has begun, so they must run side by side: the caller in one, a
// helper in the other. A crew whose helper never took a part would keep its caller waiting; the wait is
// bounded, and fails the test instead.
TEST(PartCrewTest, AHelperWorksBesideTheCaller)
{
    PartCrew crew(1);
    for (int job = 0; job < 20; ++job) {
        std::mutex mutex;
        std::condition_variable began;
        int begun = 0;
        bool met[2] = {false, false};
        crew.Run(2, [&](int i) {
            std::unique_lock<std::mutex> lock(mutex);
            ++begun;
            began.notify_all();
            met[i] = began.wait_for(lock, std::chrono::seconds(10), [&] { return begun == 2; });
        });
        ASSERT_TRUE(met[0] && met[1]) << "job " << job;
    }
}

// What a part throws reaches the caller once every part has run; the crew takes the next job as before.
TEST(PartCrewTest, AFailingPartIsThrownAfterTheOthersHaveRun)
{
    PartCrew crew(3);
    std::atomic<int> runs{0};
    EXPECT_THROW(crew.Run(8,
                          [&](int i) {
                              runs.fetch_add(1);
                              if (i == 5)
                                  throw std::runtime_error("part 5");
                          }),
                 std::runtime_error);
    EXPECT_EQ(runs.load(), 8);
    runs = 0;
    crew.Run(8, [&](int) { runs.fetch_add(1); });
    EXPECT_EQ(runs.load(), 8);
}

// Callers on several threads take turns: each job's parts see that job's data only.
TEST(PartCrewTest, JobsFromSeveralThreadsTakeTurns)
{
    PartCrew crew(3);
    constexpr int Callers = 4;
    constexpr int Jobs = 50;
    constexpr int Parts = 8;
    std::vector<std::thread> callers;
    std::atomic<int> wrong{0};
    for (int c = 0; c < Callers; ++c)
        callers.emplace_back([&, c] {
            for (int job = 0; job < Jobs; ++job) {
                int results[Parts] = {};
                crew.Run(Parts, [&](int i) { results[i] = c * 1000 + job * 10 + i; });
                for (int i = 0; i < Parts; ++i)
                    if (results[i] != c * 1000 + job * 10 + i)
                        wrong.fetch_add(1);
            }
        });
    for (std::thread& caller : callers)
        caller.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
