#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "DrawingD2D/WindowsElements/ICameraService.h"
#include "DrawingLib/Elements/RotatableRectangularElement.h"
#include "DrawingLib/IScheduler.h"
#include "DrawingLib/PropertyDescriptors/EnumNameValuePair.h"

namespace Drawing::Windows {

inline constexpr char16_t StreamingModeName[] = u"StreamingMode";
extern const EnumNameValuePair StreamingModeNVPs[];
inline constexpr char16_t DeinterlaceTypeName[] = u"DeinterlaceType";
extern const EnumNameValuePair DeinterlaceTypeNVPs[];

// The live picture of a network camera while the drawing plays. At play start a thread of its own
// registers the camera with the camera service and subscribes to the stream of its media profile; the
// stream's worker only flags new frames, and a 100 ms timer repaints the element after a flag. Without a
// picture it shows the stream's status text, white on black; in the editor, and whenever it is not
// subscribed, "No Signal". Property changes while playing apply from the next play start.
class CameraFeed : public RotatableRectangularElement {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    static constexpr uint32_t RepaintIntervalMs = 100;
    static constexpr const char16_t* NoSignalText = u"No Signal";

    CameraFeed();
    // Joins a start-up thread still running and leaves a stream still subscribed.
    ~CameraFeed() override;

    void Draw(IRenderer* renderer, const DrawContext& context) override;
    void Invalidate() override;
    void OnPlayStarted() override;
    void OnPlayStopped() override;

    const StringBuffer& GetCameraAddress() const noexcept { return _cameraAddress; }
    void SetCameraAddress(const StringBuffer& value);
    const StringBuffer& GetCameraUsername() const noexcept { return _cameraUsername; }
    void SetCameraUsername(const StringBuffer& value);
    const StringBuffer& GetCameraPassword() const noexcept { return _cameraPassword; }
    void SetCameraPassword(const StringBuffer& value);
    uint32_t GetMediaProfile() const noexcept { return _mediaProfile; }
    void SetMediaProfile(uint32_t value);
    StreamingMode GetStreamingMode() const noexcept { return _streamingMode; }
    void SetStreamingMode(StreamingMode value);
    DeinterlaceType GetDeinterlaceType() const noexcept { return _deinterlaceType; }
    void SetDeinterlaceType(DeinterlaceType value);

    bool IsSubscribed() const noexcept { return _subscribed.load(); }
    // Waits for the start-up thread of the current play, if any; for callers that must know the outcome.
    void WaitForStartUp();

private:
    friend struct CameraFeedDescriptors;

    static void OnFrame(void* context);
    static void OnTimer(void* context, bool cancelled);
    void StartUp();
    void Unsubscribe();

    StringBuffer _cameraAddress;
    StringBuffer _cameraUsername;
    StringBuffer _cameraPassword;
    uint32_t _mediaProfile;
    StreamingMode _streamingMode;
    DeinterlaceType _deinterlaceType;
    // What the start-up thread subscribed with, so that a change during play unsubscribes the right stream.
    StringBuffer _subscribedAddress;
    uint32_t _subscribedProfile = 0;
    // Written by the start-up thread, read by Draw on the GUI thread.
    std::atomic<FrameLock*> _frameLock{nullptr};
    std::atomic<bool> _subscribed{false};
    // Set by the stream's worker, cleared by the timer on the GUI thread.
    std::atomic<bool> _newFrame{false};
    std::thread _startUpThread;
    std::unique_ptr<ITimerHandle> _timerHandle;
};

} // namespace Drawing::Windows
