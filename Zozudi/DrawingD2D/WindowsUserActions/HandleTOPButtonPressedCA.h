#pragma once

#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// Presses one of the TOP buttons of the alarm system.
class HandleTOPButtonPressedCA : public UserAction, public IButtonUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    HandleTOPButtonPressedCA() = default;
    HandleTOPButtonPressedCA(const HandleTOPButtonPressedCA&) = default;
    HandleTOPButtonPressedCA* Clone() const override { return new HandleTOPButtonPressedCA(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;

    uint32_t GetTOPButtonNumber() const noexcept { return _tOPButtonNumber; }
    // Values of 15 and above are ignored.
    void SetTOPButtonNumber(uint32_t value);

private:
    friend struct HandleTOPButtonPressedCADescriptors;

    uint32_t _tOPButtonNumber = 0;
};

} // namespace Drawing::Windows
