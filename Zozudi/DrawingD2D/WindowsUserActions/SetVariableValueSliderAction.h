/*
 * Declares the slider's variant of the set-variable actions, which adds no state to the base
 * class. The defaulted copy is enough for Clone: there is no owned setter to duplicate, and the
 * original and the clone refer to the same variable.
 */
#pragma once

#include "DrawingD2D/WindowsUserActions/SetVariableValueUserAction.h"
#include "DrawingLib/UserActions/ISliderUserAction.h"

namespace Drawing::Windows {

// Writes the slider's value into its mimic variable.
class SetVariableValueSliderAction : public SetVariableValueUserAction, public ISliderUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    SetVariableValueSliderAction() = default;
    SetVariableValueSliderAction(const SetVariableValueSliderAction&) = default;
    SetVariableValueSliderAction* Clone() const override { return new SetVariableValueSliderAction(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;
};

} // namespace Drawing::Windows
