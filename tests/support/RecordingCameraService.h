#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "DrawingD2D/WindowsElements/ICameraService.h"

namespace TestSupport {

// A camera service that records its calls as readable lines ("RegisterCamera 10.1.1.1 admin pw",
// "MovePTZ 10.1.1.1 6 0") and installs itself as the process's camera service while it lives. A camera is
// registered once RegisterCamera named its address, or for every address while registered is set. Any thread.
class RecordingCameraService final : public Drawing::Windows::ICameraService {
public:
    RecordingCameraService() { Drawing::Windows::SetCameraService(this); }
    ~RecordingCameraService() override { Drawing::Windows::SetCameraService(nullptr); }
    RecordingCameraService(const RecordingCameraService&) = delete;
    RecordingCameraService& operator=(const RecordingCameraService&) = delete;

    void RegisterCamera(const Drawing::StringBuffer* a, const Drawing::StringBuffer* u,
                        const Drawing::StringBuffer* p) override
    {
        Log("RegisterCamera " + a->ToUtf8() + " " + u->ToUtf8() + " " + p->ToUtf8());
        const std::lock_guard<std::mutex> lock(_mutex);
        _registered.insert(a->ToUtf8());
    }
    bool IsCameraRegistered(const Drawing::StringBuffer* a) override
    {
        Log("IsCameraRegistered " + a->ToUtf8());
        const std::lock_guard<std::mutex> lock(_mutex);
        return registered || _registered.contains(a->ToUtf8());
    }
    int32_t MovePTZ(const Drawing::StringBuffer* a, int32_t action, uint32_t speed) override
    {
        Log("MovePTZ " + a->ToUtf8() + " " + std::to_string(action) + " " + std::to_string(speed));
        return operationResult;
    }
    int32_t GetStreamUri(const Drawing::StringBuffer*, std::string&, uint32_t) override { return E_FAIL; }
    int32_t GotoPreset(const Drawing::StringBuffer* a, const Drawing::StringBuffer* token, uint32_t profile) override
    {
        Log("GotoPreset " + a->ToUtf8() + " " + token->ToUtf8() + " " + std::to_string(profile));
        return operationResult;
    }
    int32_t SetRelay(const Drawing::StringBuffer* a, uint32_t relay, int32_t state) override
    {
        Log("SetRelay " + a->ToUtf8() + " " + std::to_string(relay) + " " + std::to_string(state));
        return operationResult;
    }
    int32_t SubscribeFeed(const Drawing::StringBuffer* a, uint32_t profile, uint8_t mode, uint8_t deinterlace,
                          Drawing::Windows::CameraFeedCallback, void*, Drawing::Windows::FrameLock**) override
    {
        Log("SubscribeFeed " + a->ToUtf8() + " " + std::to_string(profile) + " " + std::to_string(mode) + " " +
            std::to_string(deinterlace));
        if (subscribeGate)
            subscribeGate();
        return subscribeResult;
    }
    // At once, on the caller's thread: tests read the calls as soon as the action returns.
    void PostCameraCommand(const Drawing::StringBuffer*,
                           std::function<void(Drawing::Windows::ICameraService&)> command) override
    {
        command(*this);
    }
    int32_t UnsubscribeFeed(const Drawing::StringBuffer* a, uint32_t profile, void*) override
    {
        Log("UnsubscribeFeed " + a->ToUtf8() + " " + std::to_string(profile));
        return 0;
    }

    std::vector<std::string> Calls()
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        return _calls;
    }
    void ClearCalls()
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        _calls.clear();
    }

    std::atomic<bool> registered{false};
    // Called inside SubscribeFeed after it is logged, as a camera that takes its time; set before use.
    std::function<void()> subscribeGate;
    std::atomic<int32_t> subscribeResult{0};
    // What MovePTZ, GotoPreset and SetRelay answer.
    std::atomic<int32_t> operationResult{0};

private:
    void Log(std::string line)
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        _calls.push_back(std::move(line));
    }

    std::mutex _mutex;
    std::set<std::string> _registered;
    std::vector<std::string> _calls;
};

} // namespace TestSupport
