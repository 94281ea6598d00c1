/*
 * An action without settings of its own, open to a button's click lists through IButtonUserAction.
 * Clone copies only what the bases hold, and Execute uses the application alone, leaving the
 * window and project arguments unread.
 */
#pragma once

#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// Switches the language of the playing drawing.
class ChangeLanguageUserAction : public UserAction, public IButtonUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    ChangeLanguageUserAction() = default;
    ChangeLanguageUserAction(const ChangeLanguageUserAction&) = default;
    ChangeLanguageUserAction* Clone() const override { return new ChangeLanguageUserAction(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;
};

} // namespace Drawing::Windows
