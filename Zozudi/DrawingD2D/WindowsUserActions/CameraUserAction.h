#pragma once

#include <functional>

#include "DrawingD2D/WindowsElements/CameraSettings.h"
#include "DrawingD2D/WindowsElements/ICameraService.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"
#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// What the four camera button actions share: the camera's address, ONVIF user name and password, and the
// way they reach the camera. Not registered itself: each action registers its own record and lists the
// shared rows in its own order.
class CameraUserAction : public UserAction, public IButtonUserAction {
public:
    const StringBuffer& GetCameraAddress() const noexcept { return _cameraAddress; }
    void SetCameraAddress(const StringBuffer& value);
    const StringBuffer& GetCameraUsername() const noexcept { return _cameraUsername; }
    void SetCameraUsername(const StringBuffer& value);
    const StringBuffer& GetCameraPassword() const noexcept { return _cameraPassword; }
    void SetCameraPassword(const StringBuffer& value);

protected:
    CameraUserAction();
    CameraUserAction(const CameraUserAction&) = default;

    // Hands the call to the camera service's camera thread, which registers the camera under the address
    // first when it is unknown (a camera registered before keeps its own credentials): the button returns at
    // once and the GUI never waits for a camera. Nothing when the process has no camera service. An address,
    // user name or password the camera cannot take is refused first, as RefuseWideText says.
    void PostToCamera(std::function<void(ICameraService& service, const StringBuffer& address)> call);
    // The camera library takes 8-bit text: a character above U+00FF is thrown as a Drawing::Exception that
    // names the property (never its value), where it would otherwise reach the camera as another byte.
    static void RefuseWideText(const PropertyDescriptor& descriptor, const StringBuffer& text);

private:
    friend struct CameraUserActionDescriptors;

    StringBuffer _cameraAddress;
    StringBuffer _cameraUsername;
    StringBuffer _cameraPassword;
};

// The rows of the shared properties, for the actions' tables; user name and password take their defaults
// from the settings.
struct CameraUserActionDescriptors {
    static StaticValuePropertyDescriptor<StringPDTraits> cameraAddressPD;
    static CameraCredentialPD cameraUsernamePD;
    static CameraCredentialPD cameraPasswordPD;
};

} // namespace Drawing::Windows
