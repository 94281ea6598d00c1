/*
 * Declares a button action without state, so a clone differs from its original in nothing that
 * this class adds. Its effect depends entirely on the play window given to Execute; the
 * application and project are not used.
 */
#pragma once

#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// Opens the runtime application's alarm page.
class ShowAlarmPageClickAction : public UserAction, public IButtonUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    ShowAlarmPageClickAction() = default;
    ShowAlarmPageClickAction(const ShowAlarmPageClickAction&) = default;
    ShowAlarmPageClickAction* Clone() const override { return new ShowAlarmPageClickAction(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;
};

} // namespace Drawing::Windows
