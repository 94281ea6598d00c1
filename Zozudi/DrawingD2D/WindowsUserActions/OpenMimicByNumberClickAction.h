/*
 * Declares a button action whose one setting is a mimic number. It also carries the
 * IActionUnloadsProject interface, since running it replaces the project being played.
 */
#pragma once

#include "DrawingLib/UserActions/IActionUnloadsProject.h"
#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// Opens another mimic by its number, which unloads the playing one.
class OpenMimicByNumberClickAction : public UserAction, public IButtonUserAction, public IActionUnloadsProject {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    OpenMimicByNumberClickAction() = default;
    OpenMimicByNumberClickAction(const OpenMimicByNumberClickAction&) = default;
    // The compiler-generated copy is enough here because the action's own state is a plain number,
    // with no timer or subscription tied to the object.
    OpenMimicByNumberClickAction* Clone() const override { return new OpenMimicByNumberClickAction(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;

    uint32_t GetMimicNumber() const noexcept { return _mimicNumber; }
    void SetMimicNumber(uint32_t mimicNumber);

private:
    friend struct OpenMimicByNumberClickActionDescriptors;

    uint32_t _mimicNumber = 0;
};

} // namespace Drawing::Windows
