#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "DrawingD2D/WindowsElements/Camera/ICameraCapture.h"
#include "DrawingD2D/WindowsElements/ICameraService.h"

namespace TestSupport {

// A guard against a hang only; no test measures how long anything takes.
inline constexpr std::chrono::seconds HangGuard{60};

// A subscriber that records the stream's status at every callback.
class StatusLog {
public:
    static void OnChange(void* context)
    {
        auto* log = static_cast<StatusLog*>(context);
        // A subscriber through the service learns its stream only after subscribing; calls before are lost.
        Drawing::Windows::ICameraStreamer* streamer = log->streamer.load();
        if (streamer == nullptr)
            return;
        {
            const std::lock_guard<std::mutex> lock(log->_mutex);
            log->_statuses.push_back(streamer->GetStatus());
        }
        log->_changed.notify_all();
    }

    // True once the recorded statuses satisfy the condition.
    bool WaitFor(const std::function<bool(const std::vector<int32_t>&)>& condition)
    {
        std::unique_lock<std::mutex> lock(_mutex);
        return _changed.wait_for(lock, HangGuard, [&] { return condition(_statuses); });
    }
    bool WaitForStatus(int32_t status, size_t from = 0)
    {
        return WaitFor([&](const std::vector<int32_t>& s) { return Find(s, status, from) < s.size(); });
    }
    std::vector<int32_t> Statuses()
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        return _statuses;
    }
    size_t Size()
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        return _statuses.size();
    }
    // The first index at or after from holding the status, or the size.
    static size_t Find(const std::vector<int32_t>& statuses, int32_t status, size_t from = 0)
    {
        for (size_t i = from; i < statuses.size(); ++i)
            if (statuses[i] == status)
                return i;
        return statuses.size();
    }

    std::atomic<Drawing::Windows::ICameraStreamer*> streamer{nullptr};

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<int32_t> _statuses;
};

// A capture that opens at once and reads a frame per call, counting both; a read can be made to throw.
struct FakeCaptureLog {
    std::atomic<int> opens{0};
    std::atomic<int> reads{0};
    std::atomic<int> throwAtRead{0}; // 0: never
};

class FakeCapture final : public Drawing::Windows::ICameraCapture {
public:
    explicit FakeCapture(FakeCaptureLog& log) : _log(log) {}
    bool Open(const std::string&, uint8_t, uint8_t) override
    {
        ++_log.opens;
        return true;
    }
    bool ReadFrame() override
    {
        const int read = ++_log.reads;
        if (read == _log.throwAtRead.load())
            throw std::runtime_error("decoder failure");
        return true;
    }
    void Close() override {}
    void Draw(Drawing::IRenderer*, float, float, float, float) override {}

private:
    FakeCaptureLog& _log;
};

} // namespace TestSupport
