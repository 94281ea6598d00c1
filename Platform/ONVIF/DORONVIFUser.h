#pragma once

#include <cstdint>
#include <memory>
#include <string>

// Stands in for the camera maker's closed ONVIF library: one user object per camera with the operations the
// camera service calls. Texts are 8-bit (Latin-1). The minimal library below reads each camera's stream
// address per media profile from the settings and has no PTZ, preset or relay support.
namespace DORONVIFLibrary {

enum PTZAction : int32_t { TiltUp = 0, TiltDown = 1, PanLeft = 2, PanRight = 3, ZoomIn = 4, ZoomOut = 5 };
// The stop action's fixed value, sent with speed 0.
inline constexpr int32_t PTZStop = 6;

enum RelayLogicalState : int32_t { Active = 0, Inactive = 1 };

// One camera, as its address, user name and password name it. The operations may be called from several
// threads at once.
class IDORONVIFUser {
public:
    virtual ~IDORONVIFUser() = default;
    // True when the object is ready for requests.
    virtual bool IsConnected() = 0;
    // 0 on success, anything else an error.
    virtual int32_t Connect() = 0;
    virtual const std::string& GetUser() = 0;
    virtual const std::string& GetPassword() = 0;
    // action: a PTZAction or PTZStop; true on success.
    virtual bool MovePTZ(int32_t action, uint32_t speed, int32_t reserved1, int32_t reserved2) = 0;
    virtual void SetRelay(uint32_t relay, int32_t state) = 0;
    // True when the media profile's stream address was written to uri.
    virtual bool GetStreamUri(std::string& uri, uint32_t profile) = 0;
    virtual bool GotoPreset(std::string presetToken, uint32_t profile) = 0;
};

std::unique_ptr<IDORONVIFUser> CreateDORONVIFUser(std::string address, std::string user, std::string password);

// Where the minimal library finds a camera's stream addresses: under HKCU, the key
// "Software\Dorvik\Cameras\<camera address>" holds one string value "StreamUri<profile>" per media profile.
inline constexpr char CamerasSettingsKey[] = "Software\\Dorvik\\Cameras";
std::string StreamUriValueName(uint32_t profile);

} // namespace DORONVIFLibrary
