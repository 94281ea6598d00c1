/*
 * Declares the relay action and the named states it offers. The connection side lives in the
 * camera base class, so only the relay number and the wanted state are kept here.
 */
#pragma once

#include <cstdint>

#include "DrawingD2D/WindowsUserActions/CameraUserAction.h"
#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"
#include "ONVIF/DORONVIFUser.h"

namespace Drawing::Windows {

inline constexpr char16_t CameraRelayStateName[] = u"CameraRelayState";
// The numbers must agree with the library's RelayLogicalState values; the null name ends the
// table.
inline constexpr EnumNameValuePair CameraRelayStateNVPs[] = {{u"Active", 0}, {u"Inactive", 1}, {nullptr, 0}};
using CameraRelayStatePDTraits =
    EnumPDTraits<DORONVIFLibrary::RelayLogicalState, CameraRelayStateName, CameraRelayStateNVPs>;

// Sets one relay of a network camera to a state.
class SetCameraRelayCA : public CameraUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    SetCameraRelayCA() = default;
    SetCameraRelayCA(const SetCameraRelayCA&) = default;
    SetCameraRelayCA* Clone() const override { return new SetCameraRelayCA(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;

    uint32_t GetRelayNumber() const noexcept { return _relayNumber; }
    void SetRelayNumber(uint32_t value);
    DORONVIFLibrary::RelayLogicalState GetRelayState() const noexcept { return _relayState; }
    void SetRelayState(DORONVIFLibrary::RelayLogicalState value);

private:
    // Both initial values repeat the defaults given to the descriptors in the .cpp file, so change
    // them in both places.
    uint32_t _relayNumber = 0;
    DORONVIFLibrary::RelayLogicalState _relayState = DORONVIFLibrary::Active;
};

} // namespace Drawing::Windows
