#pragma once

#include <cstdint>

#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing {

// Moves a map's camera back to its start position and zoom. MapIdentifier picks the map.
class ResetMapCameraUserAction : public UserAction, public IButtonUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    ResetMapCameraUserAction() = default;
    ResetMapCameraUserAction(const ResetMapCameraUserAction&) = default;
    ResetMapCameraUserAction* Clone() const override { return new ResetMapCameraUserAction(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;

    int32_t GetMapIdentifier() const noexcept { return _mapIdentifier; }
    void SetMapIdentifier(int32_t mapIdentifier);

private:
    int32_t _mapIdentifier = -1;
};

} // namespace Drawing
