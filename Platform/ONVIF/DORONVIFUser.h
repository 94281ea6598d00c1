#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ONVIF/ONVIFSettings.h"

// Stands in for the camera maker's closed ONVIF library: one user object per camera with the operations the
// camera service calls. Texts are 8-bit (Latin-1). The library speaks ONVIF (SOAP 1.2 over HTTP, signed with
// a WS-Security password digest) to the camera at its configured address; see ONVIFUser.h.
namespace DORONVIFLibrary {

enum PTZAction : int32_t { TiltUp = 0, TiltDown = 1, PanLeft = 2, PanRight = 3, ZoomIn = 4, ZoomOut = 5 };
// The stop action's fixed value, sent with speed 0.
inline constexpr int32_t PTZStop = 6;

enum RelayLogicalState : int32_t { Active = 0, Inactive = 1 };

// Connect's failures: negative, so that they read as failed results wherever they are passed on.
namespace ConnectResult {
inline constexpr int32_t Failed = static_cast<int32_t>(0x80004005);         // a fault or an answer that is none
inline constexpr int32_t AccessDenied = static_cast<int32_t>(0x80070005);   // user name or password refused
inline constexpr int32_t InvalidAddress = static_cast<int32_t>(0x80070057); // the address names no camera
inline constexpr int32_t Unreachable = static_cast<int32_t>(0x800704C9);    // no connection
inline constexpr int32_t TimedOut = static_cast<int32_t>(0x800705B4);       // no answer within the time-out
} // namespace ConnectResult

// One camera, as its address, user name and password name it. The operations may be called from several
// threads at once; those that reach the camera block the calling thread for at most the request time-out per
// request, so they are never called on the GUI thread.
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

// The ONVIF user of the camera, with the request time-out of the per-user settings.
std::unique_ptr<IDORONVIFUser> CreateDORONVIFUser(std::string address, std::string user, std::string password);

} // namespace DORONVIFLibrary
