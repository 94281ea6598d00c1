#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "DrawingD2D/WindowsElements/Camera/ICameraCapture.h"
#include "DrawingD2D/WindowsElements/ICameraService.h"

namespace Drawing::Windows {

// Keeps one network video stream running on a thread of its own while anybody watches: opens it through a
// camera capture, reads and decodes frames, tells the subscribers of every status change and every frame,
// and after a failure shows "No Signal" for a pause before it tries again, without limit. Without
// subscribers the thread waits and reads nothing.
class CameraStreamer final : public ICameraStreamer {
public:
    using CaptureFactory = std::function<std::unique_ptr<ICameraCapture>(const std::atomic<bool>* stopFlag)>;
    static constexpr std::chrono::milliseconds DefaultPause{10000};

    // The playing address holds user name and password. The pause is the wait after a failed attempt.
    CameraStreamer(std::string playingAddress, uint8_t streamingMode, uint8_t deinterlaceType,
                   std::chrono::milliseconds pause = DefaultPause, CaptureFactory captureFactory = &CreateCameraCapture);
    // Every subscriber must have left; a stream still running is stopped.
    ~CameraStreamer() override;
    CameraStreamer(const CameraStreamer&) = delete;
    CameraStreamer& operator=(const CameraStreamer&) = delete;

    bool Start() override;
    bool Stop() override;
    void Draw(IRenderer* renderer, float x, float y, float width, float height) override;
    void AddCallback(CameraFeedCallback callback, void* context, FrameLock*& frameLock) override;
    void RemoveCallback(void* context) override;
    int32_t GetStatus() override { return _status.load(); }
    const char16_t* GetStatusText() override;
    void SetStreamingMode(uint8_t mode) override { _streamingMode.store(mode); }
    void SetDeinterlaceType(uint8_t type) override { _deinterlaceType.store(type); }

    bool IsStreaming() const noexcept { return _streaming.load(); }

private:
    bool StartLocked();
    void StopLocked();
    void Run();
    void SetStatus(int32_t status);
    // False when a stop came first.
    bool WaitForSubscriber();
    bool PauseAfterFailure();
    void ReplaceCapture(std::unique_ptr<ICameraCapture> capture);

    const std::string _playingAddress;
    const std::chrono::milliseconds _pause;
    const CaptureFactory _captureFactory;
    std::atomic<bool> _stopRequested{false};
    std::atomic<bool> _streaming{false};
    std::atomic<uint8_t> _streamingMode;
    std::atomic<uint8_t> _deinterlaceType;
    // Written by the worker under the frame lock; Draw reads it under the same lock.
    std::unique_ptr<ICameraCapture> _capture;

    // Guards _callbacks and the calls of the callbacks.
    std::mutex _callbacksMutex;
    std::unordered_map<void*, CameraFeedCallback> _callbacks;
    std::atomic<size_t> _callbackCount{0};

    FrameLock _frameLock;
    std::atomic<int32_t> _status{StatusNoSignal};

    // Wakes the worker from its pause or its wait for a subscriber.
    std::mutex _wakeMutex;
    std::condition_variable _wake;

    // Serialises Start and Stop, which subscribers may call from several threads.
    std::mutex _startStopMutex;
    std::thread _worker;
};

} // namespace Drawing::Windows
