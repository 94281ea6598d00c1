#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "DrawingD2D/WindowsElements/ICameraService.h"
#include "ONVIF/DORONVIFUser.h"

namespace Drawing::Windows {

// The process's registry of network cameras and their streams: one ONVIF user object per camera address
// (compared exactly, letter case included) and one streamer per address and media profile, shared by all
// the feeds that show it. Neither is removed before the service goes; a streamer whose last feed left stays
// stopped and starts again with the next. The application owns the one instance, which installs itself as
// the process's camera service while it lives. Safe from any thread; the subscriptions mutex is taken
// before the cameras mutex, never the other way, and neither is held while a camera is asked anything, so
// that play stop never waits for a camera. Posted camera commands run on the service's thread for their camera.
class CameraService final : public ICameraService {
public:
    using UserFactory = std::function<std::unique_ptr<DORONVIFLibrary::IDORONVIFUser>(
        std::string address, std::string user, std::string password)>;
    using StreamerFactory = std::function<std::unique_ptr<ICameraStreamer>(
        std::string playingAddress, uint8_t streamingMode, uint8_t deinterlaceType)>;

    explicit CameraService(UserFactory userFactory = &DORONVIFLibrary::CreateDORONVIFUser,
                           StreamerFactory streamerFactory = nullptr);
    // Stops every stream; no feed may still be subscribed.
    ~CameraService() override;
    CameraService(const CameraService&) = delete;
    CameraService& operator=(const CameraService&) = delete;

    void RegisterCamera(const StringBuffer* address, const StringBuffer* userName,
                        const StringBuffer* password) override;
    bool IsCameraRegistered(const StringBuffer* address) override;
    int32_t MovePTZ(const StringBuffer* address, int32_t action, uint32_t speed) override;
    int32_t GetStreamUri(const StringBuffer* address, std::string& uri, uint32_t profile) override;
    int32_t GotoPreset(const StringBuffer* address, const StringBuffer* presetToken, uint32_t profile) override;
    int32_t SetRelay(const StringBuffer* address, uint32_t relay, int32_t state) override;
    int32_t SubscribeFeed(const StringBuffer* address, uint32_t profile, uint8_t streamingMode,
                          uint8_t deinterlaceType, CameraFeedCallback callback, void* context,
                          FrameLock** frameLock) override;
    int32_t UnsubscribeFeed(const StringBuffer* address, uint32_t profile, void* context) override;
    void PostCameraCommand(const StringBuffer* address, std::function<void(ICameraService&)> command) override;

    // The playing address of a stream: "rtsp://", the user name and password percent-encoded, "@", and
    // the stream address after its "rtsp://". Empty when the stream address is not an RTSP address.
    static std::string MakePlayingAddress(const std::string& streamUri, const std::string& user,
                                          const std::string& password);

private:
    // The camera's library object, connected; null when the address is unknown. Its result is the
    // failed Connect's, or 0.
    DORONVIFLibrary::IDORONVIFUser* FindConnectedCamera(const StringBuffer* address, int32_t& result);

    UserFactory _userFactory;
    StreamerFactory _streamerFactory;
    std::unordered_map<std::u16string, std::unique_ptr<DORONVIFLibrary::IDORONVIFUser>> _cameras;
    std::unordered_map<std::u16string, std::unordered_map<uint32_t, std::unique_ptr<ICameraStreamer>>>
        _feedSubscriptions;
    std::mutex _camerasMutex;
    std::mutex _subscriptionsMutex;

    // One queue and thread per camera address, started with its first command; never removed before the
    // service goes. Guarded by the commands mutex.
    struct CommandQueue {
        std::deque<std::function<void(ICameraService&)>> commands;
        std::thread thread;
    };
    void RunCameraCommands(CommandQueue& queue);
    std::mutex _commandsMutex;
    std::condition_variable _commandsChanged;
    std::unordered_map<std::u16string, CommandQueue> _commandQueues;
    bool _stopCommands = false;
};

} // namespace Drawing::Windows
