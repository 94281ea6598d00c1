/*
 * Declares an action whose whole state is one panel number. The number is set beforehand through
 * the property, and Execute takes no panel from its caller.
 */
#pragma once

#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// Calls one cabin panel of the emergency alarm system.
class EASCallCabinPanelCA : public UserAction, public IButtonUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    EASCallCabinPanelCA() = default;
    EASCallCabinPanelCA(const EASCallCabinPanelCA&) = default;
    EASCallCabinPanelCA* Clone() const override { return new EASCallCabinPanelCA(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;

    uint32_t GetCabinPanelNumber() const noexcept { return _cabinPanelNumber; }
    // Values of 24 and above are ignored.
    void SetCabinPanelNumber(uint32_t value);

private:
    friend struct EASCallCabinPanelCADescriptors;

    // Starts at 0, the same default the descriptor gives. Only the setter checks the range, so new
    // code should not write the field directly.
    uint32_t _cabinPanelNumber = 0;
};

} // namespace Drawing::Windows
