/*
 * Sends a relay number and state to a network camera. The camera address and login come from
 * descriptors shared with other camera actions, and this class adds the two relay properties.
 * Execute hands PostToCamera a callback, which receives the camera service and address and makes
 * the actual call.
 */
#include "DrawingD2D/WindowsUserActions/SetCameraRelayCA.h"

#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing::Windows {

namespace {

using A = SetCameraRelayCA;
using C = CameraUserActionDescriptors;

struct Descriptors {
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> relayNumberPD{
        u"RelayNumber", u"The relay number to trigger", u"MISC", true, true, 0u,
        Members<&A::GetRelayNumber, &A::SetRelayNumber>{}};
    static inline StaticValuePropertyDescriptor<CameraRelayStatePDTraits> relayStatePD{
        u"RelayState", u"The relay state to trigger", u"MISC", true, true, DORONVIFLibrary::Active,
        Members<&A::GetRelayState, &A::SetRelayState>{}};
    // The shared camera descriptors have to be listed here as well, since StaticType is given this
    // table alone for the class's properties.
    static inline PropertyDescriptor* const table[] = {&C::cameraAddressPD, &C::cameraUsernamePD, &C::cameraPasswordPD,
                                                       &relayNumberPD, &relayStatePD};
};

using D = Descriptors;

} // namespace

const Type SetCameraRelayCA::StaticType(
    u"SetCameraRelayCA", u"Activate Camera Relay", &UserAction::StaticType,
    [] { return static_cast<Object*>(new SetCameraRelayCA()); }, D::table, std::size(D::table));

void SetCameraRelayCA::SetRelayNumber(uint32_t value)
{
    D::relayNumberPD.SetIfChanged(this, _relayNumber, value);
}

void SetCameraRelayCA::SetRelayState(DORONVIFLibrary::RelayLogicalState value)
{
    D::relayStatePD.SetIfChanged(this, _relayState, value);
}

// The service's result is not read: a camera that refuses shows the operator nothing.
void SetCameraRelayCA::Execute(IDrawingApplication*, IPlayWindow*, IProject*)
{
    // The settings are captured by value, so the callback does not touch the action and stays
    // valid if the action is changed or deleted before it runs.
    PostToCamera([relay = _relayNumber, state = _relayState](ICameraService& service, const StringBuffer& address) {
        service.SetRelay(&address, relay, state);
    });
}

} // namespace Drawing::Windows
