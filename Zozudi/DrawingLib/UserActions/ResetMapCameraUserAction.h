#pragma once

#include "DrawingLib/UserActions/MapUserAction.h"

namespace Drawing {

// Moves a map's camera back to its start position and zoom.
class ResetMapCameraUserAction : public MapUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    ResetMapCameraUserAction() = default;
    ResetMapCameraUserAction(const ResetMapCameraUserAction&) = default;
    ResetMapCameraUserAction* Clone() const override { return new ResetMapCameraUserAction(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;
};

} // namespace Drawing
