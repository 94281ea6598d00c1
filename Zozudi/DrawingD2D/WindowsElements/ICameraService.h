#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "DrawingLib/StringBuffer.h"

namespace Drawing {
class IRenderer;
}

namespace Drawing::Windows {

// How a camera's stream reaches us. UsingUDP opens it over TCP as well: the cameras drop UDP behind routers.
enum class StreamingMode : uint8_t { UsingUDP = 0, UsingTCP = 1, TunnelingOverHTTP = 2 };

// The field order of an interlaced stream, or none.
enum class DeinterlaceType : uint8_t { Progressive = 0, TopFieldFirst = 1, BottomFieldFirst = 2 };

class ICameraStreamer;

// The lock of one stream's status and picture. Subscribers receive its address and reach the stream
// through the owner while they hold the mutex.
struct FrameLock {
    std::mutex mutex;
    ICameraStreamer* owner = nullptr;
};

// Called on the stream's worker thread with the subscriber's context, after every change of status and
// every decoded frame. It must be short and must not subscribe or unsubscribe.
using CameraFeedCallback = void (*)(void* context);

// One network video stream (a camera address and media profile), shared by all its subscribers.
class ICameraStreamer {
public:
    // The status values: the last attempt failed and the stream pauses; the worker started and nothing was
    // received yet; a frame was decoded; a new attempt after the pause is under way.
    static constexpr int32_t StatusNoSignal = 0;
    static constexpr int32_t StatusStarted = 1;
    static constexpr int32_t StatusFrame = 2;
    static constexpr int32_t StatusReconnecting = 3;

    virtual ~ICameraStreamer() = default;
    // Starts the worker when none runs; false when no thread can be started.
    virtual bool Start() = 0;
    // Ends the worker and waits for it; returns within about a second even while the network hangs.
    virtual bool Stop() = 0;
    // The latest picture stretched to the rectangle; nothing before the first frame. GUI thread, with the
    // frame lock held.
    virtual void Draw(IRenderer* renderer, float x, float y, float width, float height) = 0;
    // Records the subscriber under the context (a context already present gets the new callback), gives
    // the frame lock and starts the stream when it is stopped.
    virtual void AddCallback(CameraFeedCallback callback, void* context, FrameLock*& frameLock) = 0;
    // Removes the subscriber, whose callback is not called after this returns; the stream stops with its
    // last subscriber.
    virtual void RemoveCallback(void* context) = 0;
    // Read with the frame lock held, so that status and picture agree.
    virtual int32_t GetStatus() = 0;
    // The text shown for the status; static.
    virtual const char16_t* GetStatusText() = 0;
    // Apply from the next time the stream is opened.
    virtual void SetStreamingMode(uint8_t mode) = 0;
    virtual void SetDeinterlaceType(uint8_t type) = 0;
};

// The process's registry of network cameras and their streams. Callers come from the GUI thread and from
// the camera feeds' start-up threads; every operation is safe from any thread. Results are HRESULTs.
// Registering and the camera operations ask the camera and may block for its request time-outs: the GUI
// thread posts them with PostCameraCommand.
class ICameraService {
public:
    static constexpr int32_t E_FAIL = static_cast<int32_t>(0x80004005);

    virtual ~ICameraService() = default;
    // The first registration of an address fixes its user name and password for the life of the process.
    // Texts with a character above U+00FF are refused, never cut to their low byte.
    virtual void RegisterCamera(const StringBuffer* address, const StringBuffer* userName,
                                const StringBuffer* password) = 0;
    virtual bool IsCameraRegistered(const StringBuffer* address) = 0;
    virtual int32_t MovePTZ(const StringBuffer* address, int32_t action, uint32_t speed) = 0;
    virtual int32_t GetStreamUri(const StringBuffer* address, std::string& uri, uint32_t profile) = 0;
    virtual int32_t GotoPreset(const StringBuffer* address, const StringBuffer* presetToken, uint32_t profile) = 0;
    virtual int32_t SetRelay(const StringBuffer* address, uint32_t relay, int32_t state) = 0;
    // Subscribes the context to the stream of the address and profile, creating it on first use; a stream
    // keeps the streaming mode and deinterlace type of its first subscriber.
    virtual int32_t SubscribeFeed(const StringBuffer* address, uint32_t profile, uint8_t streamingMode,
                                  uint8_t deinterlaceType, CameraFeedCallback callback, void* context,
                                  FrameLock** frameLock) = 0;
    virtual int32_t UnsubscribeFeed(const StringBuffer* address, uint32_t profile, void* context) = 0;
    // Runs the command later on the service's own thread for the camera of the address, in the order posted
    // for that camera, so that a caller on the GUI thread never waits for a camera and a camera that does not
    // answer holds up no other. Commands still queued when the service goes are dropped.
    virtual void PostCameraCommand(const StringBuffer* address, std::function<void(ICameraService&)> command) = 0;
};

// The process's camera service; null while none is installed.
ICameraService* GetCameraService() noexcept;
// Installs the service (null removes it); not owned.
void SetCameraService(ICameraService* service) noexcept;

} // namespace Drawing::Windows
