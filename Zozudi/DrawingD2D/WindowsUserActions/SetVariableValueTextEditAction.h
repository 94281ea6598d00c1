#pragma once

#include "DrawingD2D/WindowsUserActions/SetVariableValueUserAction.h"
#include "DrawingLib/UserActions/ITextBoxUserAction.h"

namespace Drawing::Windows {

// Writes the text box's entered text into its mimic variable.
class SetVariableValueTextEditAction : public SetVariableValueUserAction, public ITextBoxUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    SetVariableValueTextEditAction() = default;
    SetVariableValueTextEditAction(const SetVariableValueTextEditAction&) = default;
    SetVariableValueTextEditAction* Clone() const override { return new SetVariableValueTextEditAction(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;

protected:
    // "Set Variable Value: <name> ", with the blank at the end.
    const char16_t* GetDisplayFormat() const override { return u"Set Variable Value: %s "; }
};

} // namespace Drawing::Windows
