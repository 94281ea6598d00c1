#pragma once

#include <cstdint>

#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing {

// Clears the recorded trails of the elements on a map. MapIdentifier picks the map.
class ClearTrailUserAction : public UserAction, public IButtonUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    ClearTrailUserAction() = default;
    ClearTrailUserAction(const ClearTrailUserAction&) = default;
    ClearTrailUserAction* Clone() const override { return new ClearTrailUserAction(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;

    int32_t GetMapIdentifier() const noexcept { return _mapIdentifier; }
    void SetMapIdentifier(int32_t mapIdentifier);

private:
    int32_t _mapIdentifier = -1;
};

} // namespace Drawing
