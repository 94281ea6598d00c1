#pragma once

#include "DrawingD2D/WindowsUserActions/SetRetainValueUserAction.h"
#include "DrawingLib/UserActions/ITextBoxUserAction.h"

namespace Drawing::Windows {

// Writes the text box's entered text into the local retain value of its key and type. An old action: files that hold it
// load and run, the editor offers it no more (its record has no base).
class SetRetainValueTextEditAction : public SetRetainValueUserAction, public ITextBoxUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    SetRetainValueTextEditAction() = default;
    SetRetainValueTextEditAction(const SetRetainValueTextEditAction&) = default;
    SetRetainValueTextEditAction* Clone() const override { return new SetRetainValueTextEditAction(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;
};

} // namespace Drawing::Windows
