/*
 * Sends a continuous movement command to a network camera. The two properties defined here, speed
 * and direction, join the shared address and login rows in one table. Execute copies both values
 * into a callback and leaves the checks, the registration and the posting to PostToCamera in the
 * base class.
 */
#include "DrawingD2D/WindowsUserActions/CamContPTZClickAction.h"

#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing::Windows {

namespace {

using A = CamContPTZClickAction;
using C = CameraUserActionDescriptors;

// Sits in an unnamed namespace, so it can share its name with the struct of another action. It is
// no friend of the class and therefore binds the public getters and setters.
struct Descriptors {
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> moveSpeedPD{
        u"MoveSpeed", nullptr, nullptr, true, true, 1u, Members<&A::GetMoveSpeed, &A::SetMoveSpeed>{}};
    static inline StaticValuePropertyDescriptor<PTZActionTypePDTraits> ptzActionsPD{
        u"PTZActions", nullptr, nullptr, true, true, DORONVIFLibrary::TiltUp,
        Members<&A::GetPTZActions, &A::SetPTZActions>{}};
    // Holds just the addresses of the rows, so the shared ones from the other source file need not
    // be constructed yet when this table is set up.
    static inline PropertyDescriptor* const table[] = {&moveSpeedPD, &ptzActionsPD, &C::cameraAddressPD,
                                                       &C::cameraUsernamePD, &C::cameraPasswordPD};
};

using D = Descriptors;

} // namespace

const Type CamContPTZClickAction::StaticType(
    u"CamContPTZClickAction", u"Camera Continuous Move", &UserAction::StaticType,
    [] { return static_cast<Object*>(new CamContPTZClickAction()); }, D::table, std::size(D::table));

void CamContPTZClickAction::SetMoveSpeed(uint32_t value)
{
    D::moveSpeedPD.SetIfChanged(this, _moveSpeed, value);
}

void CamContPTZClickAction::SetPTZActions(DORONVIFLibrary::PTZAction value)
{
    D::ptzActionsPD.SetIfChanged(this, _ptzActions, value);
}

void CamContPTZClickAction::Execute(IDrawingApplication*, IPlayWindow*, IProject*)
{
    // Captures values, not this: the callback can run after the click has returned, and a later
    // change of the properties does not alter a command already posted.
    PostToCamera([action = _ptzActions, speed = _moveSpeed](ICameraService& service, const StringBuffer& address) {
        service.MovePTZ(&address, action, speed);
    });
}

} // namespace Drawing::Windows
