#pragma once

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

    // The camera service with the camera registered under the address (a camera registered before keeps its
    // own credentials), or null when the process has none. An address, user name or password the camera
    // cannot take is refused first, as RefuseWideText says.
    ICameraService* RegisteredCameraService();
    // The camera library takes 8-bit text: a character above U+00FF is thrown as a Drawing::Exception that
    // names the property (never its value), where it would otherwise reach the camera as another byte.
    static void RefuseWideText(const PropertyDescriptor& descriptor, const StringBuffer& text);

private:
    friend struct CameraUserActionDescriptors;

    StringBuffer _cameraAddress;
    StringBuffer _cameraUsername;
    StringBuffer _cameraPassword;
};

// The rows of the shared properties, for the actions' tables.
struct CameraUserActionDescriptors {
    // The password is a plain text and never shown: the grid masks it.
    class PasswordPD : public StaticValuePropertyDescriptor<StringPDTraits> {
    public:
        using StaticValuePropertyDescriptor<StringPDTraits>::StaticValuePropertyDescriptor;
        bool IsSecret() const override { return true; }
    };

    static StaticValuePropertyDescriptor<StringPDTraits> cameraAddressPD;
    static StaticValuePropertyDescriptor<StringPDTraits> cameraUsernamePD;
    static PasswordPD cameraPasswordPD;
};

} // namespace Drawing::Windows
