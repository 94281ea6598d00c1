/*
 * A map action that adds only Execute; the map identifier and the lookup come from its base
 * classes.
 */
#pragma once

#include "DrawingLib/UserActions/MapUserAction.h"

namespace Drawing {

// Turns a map's camera back to north up.
class ResetMapCameraRotationUserAction : public MapUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    ResetMapCameraRotationUserAction() = default;
    ResetMapCameraRotationUserAction(const ResetMapCameraRotationUserAction&) = default;
    // UserAction's copy constructor leaves the owner unset, so the clone belongs to no element
    // until a list takes it.
    ResetMapCameraRotationUserAction* Clone() const override { return new ResetMapCameraRotationUserAction(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;
};

} // namespace Drawing
