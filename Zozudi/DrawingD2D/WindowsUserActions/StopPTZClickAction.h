#pragma once

#include "DrawingD2D/WindowsUserActions/CameraUserAction.h"

namespace Drawing::Windows {

// Stops the pan, tilt or zoom movement of a network camera.
class StopPTZClickAction : public CameraUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    StopPTZClickAction() = default;
    StopPTZClickAction(const StopPTZClickAction&) = default;
    StopPTZClickAction* Clone() const override { return new StopPTZClickAction(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;
};

} // namespace Drawing::Windows
