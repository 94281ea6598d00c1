#pragma once

#include "DrawingLib/UserActions/MapUserAction.h"

namespace Drawing {

// Clears the recorded trails of the elements on a map.
class ClearTrailUserAction : public MapUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    ClearTrailUserAction() = default;
    ClearTrailUserAction(const ClearTrailUserAction&) = default;
    ClearTrailUserAction* Clone() const override { return new ClearTrailUserAction(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;
};

} // namespace Drawing
