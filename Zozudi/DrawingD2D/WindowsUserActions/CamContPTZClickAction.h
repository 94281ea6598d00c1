/*
 * Declares the camera action for continuous movement together with the names under which its
 * directions appear as a property. The action adds a speed and a direction to the address and
 * login that its base class holds, and inherits the way to the camera from there.
 */
#pragma once

#include <cstdint>

#include "DrawingD2D/WindowsUserActions/CameraUserAction.h"
#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"
#include "ONVIF/DORONVIFUser.h"

namespace Drawing::Windows {

inline constexpr char16_t PTZActionTypeName[] = u"PTZActionType";
// Pairs each name with the number of a PTZAction value. The null name ends the list, not the 0
// beside it, since Tilt Up is 0 too; a new entry therefore goes before that last pair.
inline constexpr EnumNameValuePair PTZActionTypeNVPs[] = {{u"Tilt Up", 0},  {u"Tilt Down", 1}, {u"Pan Left", 2},
                                                          {u"Pan Right", 3}, {u"Zoom In", 4},   {u"Zoom Out", 5},
                                                          {nullptr, 0}};
using PTZActionTypePDTraits = EnumPDTraits<DORONVIFLibrary::PTZAction, PTZActionTypeName, PTZActionTypeNVPs>;

// Starts a continuous pan, tilt or zoom movement of a network camera; it goes on until a stop or another
// movement is sent.
class CamContPTZClickAction : public CameraUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    CamContPTZClickAction() = default;
    CamContPTZClickAction(const CamContPTZClickAction&) = default;
    CamContPTZClickAction* Clone() const override { return new CamContPTZClickAction(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;

    uint32_t GetMoveSpeed() const noexcept { return _moveSpeed; }
    void SetMoveSpeed(uint32_t value);
    DORONVIFLibrary::PTZAction GetPTZActions() const noexcept { return _ptzActions; }
    void SetPTZActions(DORONVIFLibrary::PTZAction value);

private:
    // Repeats the default of the MoveSpeed descriptor, so change the two together.
    uint32_t _moveSpeed = 1;
    // The same holds here for the default of the PTZActions descriptor.
    DORONVIFLibrary::PTZAction _ptzActions = DORONVIFLibrary::TiltUp;
};

} // namespace Drawing::Windows
