/*
 * Declares a user action without settings of its own: it registers an empty property table, and
 * running it depends only on the application passed to Execute.
 */
#pragma once

#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/ICheckBoxUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// Silences the alarm horn.
class RequestStopHornClickAction : public UserAction, public ICheckBoxUserAction, public IButtonUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    RequestStopHornClickAction() = default;
    RequestStopHornClickAction(const RequestStopHornClickAction&) = default;
    // Nothing is added to the base state here, so the copy constructor has only the bases to copy.
    RequestStopHornClickAction* Clone() const override { return new RequestStopHornClickAction(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;
};

} // namespace Drawing::Windows
