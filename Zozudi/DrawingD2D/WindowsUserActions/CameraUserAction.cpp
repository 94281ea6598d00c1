/*
 * Holds the address and login that the camera actions share and carries their commands to the
 * camera service. PostToCamera checks the three texts while still in the caller, then posts a
 * command that registers the camera if needed and runs the action's own callback. A refused text
 * therefore reaches the caller as an exception, before anything is queued.
 */
#include "DrawingD2D/WindowsUserActions/CameraUserAction.h"

#include "DrawingD2D/WindowsElements/CameraSettings.h"
#include "DrawingLib/Exception.h"

namespace Drawing::Windows {

namespace {

using A = CameraUserAction;
// Third argument of the three shared rows, kept in one constant so that they stay the same.
constexpr const char16_t* Common = u"COMMON";

} // namespace

StaticValuePropertyDescriptor<StringPDTraits> CameraUserActionDescriptors::cameraAddressPD{
    u"CameraAddress", u"I.P address of the desired camera in the format \"xxx.xxx.xxx.xxx\".", Common, true, true,
    StringBuffer(u"10.1.1.1"), Members<&A::GetCameraAddress, &A::SetCameraAddress>{}};
CameraCredentialPD CameraUserActionDescriptors::cameraUsernamePD{
    u"CameraUsername", u"ONVIF username of the target camera, if unknown leave with the default value.", Common,
    false, DefaultCameraActionUsername, Members<&A::GetCameraUsername, &A::SetCameraUsername>{}};
CameraCredentialPD CameraUserActionDescriptors::cameraPasswordPD{
    u"CameraPassword", u"ONVIF password of the target camera, if unknown, leave with the default value.", Common,
    true, DefaultCameraActionPassword, Members<&A::GetCameraPassword, &A::SetCameraPassword>{}};

using D = CameraUserActionDescriptors;

// The descriptors are the single source of these defaults, so a change there also reaches new
// actions.
CameraUserAction::CameraUserAction()
    : _cameraAddress(D::cameraAddressPD.GetDefaultValue()),
      _cameraUsername(D::cameraUsernamePD.GetDefaultValue()),
      _cameraPassword(D::cameraPasswordPD.GetDefaultValue())
{
}

// Like the other two setters, takes any text; characters the camera cannot take are refused later,
// when the action runs.
void CameraUserAction::SetCameraAddress(const StringBuffer& value)
{
    D::cameraAddressPD.SetIfChanged(this, _cameraAddress, value);
}

void CameraUserAction::SetCameraUsername(const StringBuffer& value)
{
    D::cameraUsernamePD.SetIfChanged(this, _cameraUsername, value);
}

void CameraUserAction::SetCameraPassword(const StringBuffer& value)
{
    D::cameraPasswordPD.SetIfChanged(this, _cameraPassword, value);
}

void CameraUserAction::RefuseWideText(const PropertyDescriptor& descriptor, const StringBuffer& text)
{
    // The limit itself passes: U+00FF is accepted and U+0100 is refused. A character beyond U+FFFF
    // arrives as two surrogate units, both far above the limit, so it is refused as well.
    for (const char16_t unit : text.View())
        if (unit > 0xFF)
            throw Exception(StringBuffer::Formatted(
                u"The camera action's %s holds a character above U+00FF, which the camera cannot take.",
                descriptor.GetName().GetText()));
}

void CameraUserAction::PostToCamera(std::function<void(ICameraService& service, const StringBuffer& address)> call)
{
    // The checks come before the service is looked up, so a bad text is reported even in a process
    // without a camera service.
    RefuseWideText(D::cameraAddressPD, _cameraAddress);
    RefuseWideText(D::cameraUsernamePD, _cameraUsername);
    RefuseWideText(D::cameraPasswordPD, _cameraPassword);
    ICameraService* service = GetCameraService();
    if (service == nullptr)
        return;
    // Copies: the action belongs to the GUI thread and may be gone when the command runs.
    service->PostCameraCommand(&_cameraAddress, [address = _cameraAddress, user = _cameraUsername,
                                                 password = _cameraPassword,
                                                 call = std::move(call)](ICameraService& camera) {
        // Asked when the command runs, not when it is posted, so a camera registered by an earlier
        // command in the meantime is found.
        if (!camera.IsCameraRegistered(&address))
            camera.RegisterCamera(&address, &user, &password);
        // Comes after the registration, so the action's call can count on that attempt having been
        // made. The address it receives is the command's own copy and lasts as long as the
        // command.
        call(camera, address);
    });
}

} // namespace Drawing::Windows
