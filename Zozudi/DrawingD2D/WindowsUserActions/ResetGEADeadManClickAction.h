/*
 * Declares a user action without settings of its own, which registers an empty property table and
 * needs only the application when it runs.
 */
#pragma once

#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// Resets the GEA dead-man alarm.
class ResetGEADeadManClickAction : public UserAction, public IButtonUserAction {
public:
    // Identifies the class at run time and carries the factory that makes a default instance.
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    ResetGEADeadManClickAction() = default;
    ResetGEADeadManClickAction(const ResetGEADeadManClickAction&) = default;
    ResetGEADeadManClickAction* Clone() const override { return new ResetGEADeadManClickAction(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;
};

} // namespace Drawing::Windows
