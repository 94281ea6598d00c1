/*
 * Declares a button action without any state of its own: Execute looks up the session anew on each
 * call, so nothing needs to be kept between clicks.
 */
#pragma once

#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// Logs the operator out.
class UserLogoutClickAction : public UserAction, public IButtonUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    UserLogoutClickAction() = default;
    UserLogoutClickAction(const UserLogoutClickAction&) = default;
    // The caller has to own the new copy.
    UserLogoutClickAction* Clone() const override { return new UserLogoutClickAction(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;
};

} // namespace Drawing::Windows
