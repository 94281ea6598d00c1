/*
 * Stops a camera's movement by posting one call to the camera service. Address, user name and
 * password are the properties inherited from the camera action; their shared descriptors are
 * listed here in this type's own table.
 */
#include "DrawingD2D/WindowsUserActions/StopPTZClickAction.h"

#include "ONVIF/DORONVIFUser.h"

namespace Drawing::Windows {

namespace {

using C = CameraUserActionDescriptors;

struct Descriptors {
    static inline PropertyDescriptor* const table[] = {&C::cameraAddressPD, &C::cameraUsernamePD,
                                                       &C::cameraPasswordPD};
};

using D = Descriptors;

} // namespace

const Type StopPTZClickAction::StaticType(
    u"StopPTZClickAction", u"Camera Stop PTZ action", &UserAction::StaticType,
    [] { return static_cast<Object*>(new StopPTZClickAction()); }, D::table, std::size(D::table));

void StopPTZClickAction::Execute(IDrawingApplication*, IPlayWindow*, IProject*)
{
    // The library's stop value, which no movement row offers, with speed 0.
    PostToCamera([](ICameraService& service, const StringBuffer& address) {
        // The lambda captures nothing and works only with the service and address it is handed, so
        // it does not depend on the action object.
        service.MovePTZ(&address, DORONVIFLibrary::PTZStop, 0);
    });
}

} // namespace Drawing::Windows
