/*
 * Declares a button action whose flag _openDialog decides which way Execute logs in. The user name
 * and password are kept whatever the flag says, so switching it back and forth loses nothing.
 */
#pragma once

#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// Logs an operator in, with its user name and password or through the login dialog.
class UserLoginClickAction : public UserAction, public IButtonUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    UserLoginClickAction();
    UserLoginClickAction(const UserLoginClickAction&) = default;
    // Returns a new object with all three settings copied, which the caller has to own.
    UserLoginClickAction* Clone() const override { return new UserLoginClickAction(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;

    bool GetOpenDialog() const noexcept { return _openDialog; }
    void SetOpenDialog(bool openDialog);
    const StringBuffer& GetUserName() const noexcept { return _userName; }
    void SetUserName(const StringBuffer& userName);
    const StringBuffer& GetPassword() const noexcept { return _password; }
    void SetPassword(const StringBuffer& password);

private:
    friend struct UserLoginClickActionDescriptors;

    // This initial value must agree with the default given in the descriptor, since the
    // constructor does not read it from there.
    bool _openDialog = false;
    StringBuffer _userName;
    StringBuffer _password;
};

} // namespace Drawing::Windows
