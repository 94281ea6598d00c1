#pragma once

#include <cstdint>

#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing {

// Turns a map's camera back to north up. MapIdentifier picks the map.
class ResetMapCameraRotationUserAction : public UserAction, public IButtonUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    ResetMapCameraRotationUserAction() = default;
    ResetMapCameraRotationUserAction(const ResetMapCameraRotationUserAction&) = default;
    ResetMapCameraRotationUserAction* Clone() const override { return new ResetMapCameraRotationUserAction(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;

    int32_t GetMapIdentifier() const noexcept { return _mapIdentifier; }
    void SetMapIdentifier(int32_t mapIdentifier);

private:
    int32_t _mapIdentifier = -1;
};

} // namespace Drawing
