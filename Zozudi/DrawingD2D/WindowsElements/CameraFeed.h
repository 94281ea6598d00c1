#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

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
// subscribed, "No Signal". Property changes while playing apply from the next play start. Play stop never
// waits for a camera: a start-up thread still asking one is left to finish on its own, and undoes a
// subscription it makes after the stop.
class CameraFeed : public RotatableRectangularElement {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    static constexpr uint32_t RepaintIntervalMs = 100;
    static constexpr const char16_t* NoSignalText = u"No Signal";

    CameraFeed();
    // Joins the start-up threads still running and leaves a stream still subscribed.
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

    // The rows whose defaults the settings give.
    static class CameraCredentialPD& UsernameDescriptor();
    static CameraCredentialPD& PasswordDescriptor();

    bool IsSubscribed() const;
    // Waits for every start-up thread, if any; for callers that must know the outcome.
    void WaitForStartUp();

private:
    friend struct CameraFeedDescriptors;

    // One play's subscription, shared by the GUI thread and that play's start-up thread, which may outlive
    // the play. Its address is the subscriber's context, so it stays while either side holds it.
    struct Subscription {
        StringBuffer address;
        uint32_t profile = 0;
        // Written by the start-up thread, read by Draw on the GUI thread.
        std::atomic<FrameLock*> frameLock{nullptr};
        // Set by the stream's worker, cleared by the timer on the GUI thread.
        std::atomic<bool> newFrame{false};
        std::atomic<bool> startUpEnded{false};
        std::mutex mutex;
        bool subscribed = false; // guarded by mutex
        bool stopped = false;    // the play ended; guarded by mutex
    };

    static void OnFrame(void* context);
    static void OnTimer(void* context, bool cancelled);
    static void StartUp(std::shared_ptr<Subscription> subscription, StringBuffer user, StringBuffer password,
                        uint8_t mode, uint8_t deinterlace);
    void Unsubscribe();
    // Joins the start-up threads that have ended.
    void ReapStartUps();

    StringBuffer _cameraAddress;
    StringBuffer _cameraUsername;
    StringBuffer _cameraPassword;
    uint32_t _mediaProfile;
    StreamingMode _streamingMode;
    DeinterlaceType _deinterlaceType;
    // The current play's, with what it subscribed with, so that a change during play unsubscribes the
    // right stream; null when not playing.
    std::shared_ptr<Subscription> _subscription;
    std::vector<std::pair<std::thread, std::shared_ptr<Subscription>>> _startUps;
    std::unique_ptr<ITimerHandle> _timerHandle;
};

} // namespace Drawing::Windows
