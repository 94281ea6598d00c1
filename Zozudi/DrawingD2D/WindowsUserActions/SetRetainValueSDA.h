#pragma once

#include "DrawingD2D/WindowsUserActions/SetRetainValueUserAction.h"
#include "DrawingLib/UserActions/ISliderUserAction.h"

namespace Drawing::Windows {

// Writes the slider's value into the local retain value of its key and type. An old action: files that hold it load and
// run, the editor offers it no more (its record has no base).
class SetRetainValueSDA : public SetRetainValueUserAction, public ISliderUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    SetRetainValueSDA() = default;
    SetRetainValueSDA(const SetRetainValueSDA&) = default;
    SetRetainValueSDA* Clone() const override { return new SetRetainValueSDA(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;
};

} // namespace Drawing::Windows
