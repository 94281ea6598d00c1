/*
 * Carries the per-user camera credentials into the defaults of the four credential descriptors,
 * two for feeds and two for actions, so that objects created afterwards start with them.
 */
#include "DrawingD2D/WindowsElements/CameraSettings.h"

#include <optional>

#include "DrawingD2D/WindowsElements/CameraFeed.h"
#include "DrawingD2D/WindowsUserActions/CameraUserAction.h"
#include "ONVIF/ONVIFSettings.h"

namespace Drawing::Windows {

namespace {

void ApplySetting(CameraCredentialPD& descriptor, const char* name)
{
    const std::optional<QString> value = DORONVIFLibrary::ReadCamerasText(QString::fromLatin1(name));
    // The built-in default is kept apart from the current one, so applying the settings again
    // after one was removed restores it.
    descriptor.SetDefaultValue(value ? StringBuffer(value->toStdU16String().c_str())
                                     : StringBuffer(descriptor.GetBuiltInDefault()));
}

} // namespace

void ApplyCameraCredentialSettings()
{
    ApplySetting(CameraFeed::UsernameDescriptor(), "DefaultUsername");
    ApplySetting(CameraFeed::PasswordDescriptor(), "DefaultPassword");
    ApplySetting(CameraUserActionDescriptors::cameraUsernamePD, "DefaultActionUsername");
    ApplySetting(CameraUserActionDescriptors::cameraPasswordPD, "DefaultActionPassword");
}

} // namespace Drawing::Windows
