/*
 * Starts a login when its button is used. Execute asks the host for the login session and hands it
 * either two null pointers, for the dialog, or the stored user name and password. These three
 * settings are exposed as properties, and their setters go through the matching descriptors.
 */
#include "DrawingD2D/WindowsUserActions/UserLoginClickAction.h"

#include "DrawingD2D/WindowsUserActions/LoginSettings.h"
#include "DrawingD2D/WindowsUserActions/UserActionHost.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TranslatableStringPDTraits.h"

namespace Drawing::Windows {

namespace {

// The password is a plain text, never translated and never shown: the grid masks it.
class PasswordPD : public StaticValuePropertyDescriptor<StringPDTraits> {
public:
    using StaticValuePropertyDescriptor<StringPDTraits>::StaticValuePropertyDescriptor;
    bool IsSecret() const override { return true; }
};

} // namespace

// This struct stays outside the anonymous namespace because the header names it as a friend.
// Inside, it would be a different type without that friendship.
struct UserLoginClickActionDescriptors {
    using A = UserLoginClickAction;
    static inline StaticValuePropertyDescriptor<BoolPDTraits> openDialogPD{
        u"OpenDialog",
        u"If true, the login dialog is opened and the username and password properties will not be used",
        nullptr,
        true,
        true,
        false,
        Members<&A::GetOpenDialog, &A::SetOpenDialog>{}};
    static inline StaticValuePropertyDescriptor<TranslatableStringPDTraits> userNamePD{
        u"UserName",
        u"The user name for login process. It is only used when OpenDialog is false",
        nullptr,
        true,
        true,
        StringBuffer(u"(UserName)"),
        Members<&A::GetUserName, &A::SetUserName>{}};
    static inline PasswordPD passwordPD{u"Password",
                                        u"The password for login process. It is only used when OpenDialog is false",
                                        nullptr,
                                        true,
                                        true,
                                        StringBuffer(DefaultLoginPassword),
                                        Members<&A::GetPassword, &A::SetPassword>{}};
    static inline PropertyDescriptor* const table[] = {&openDialogPD, &userNamePD, &passwordPD};
};

using D = UserLoginClickActionDescriptors;

// The type's name string is not the class name: it reads UserLoginActionClickAction. Code that
// compares names must use the string.
const Type UserLoginClickAction::StaticType(
    u"UserLoginActionClickAction", u"User Login Action", &UserAction::StaticType,
    [] { return static_cast<Object*>(new UserLoginClickAction()); }, D::table, std::size(D::table));

// The texts start from the descriptors' defaults, so a new object holds exactly what the property
// system regards as default. Changing a default in the descriptor is enough for both.
UserLoginClickAction::UserLoginClickAction()
    : _userName(D::userNamePD.GetDefaultValue()),
      _password(D::passwordPD.GetDefaultValue())
{
}

void UserLoginClickAction::SetOpenDialog(bool openDialog)
{
    D::openDialogPD.SetIfChanged(this, _openDialog, openDialog);
}

void UserLoginClickAction::SetUserName(const StringBuffer& userName)
{
    D::userNamePD.SetIfChanged(this, _userName, userName);
}

void UserLoginClickAction::SetPassword(const StringBuffer& password)
{
    D::passwordPD.SetIfChanged(this, _password, password);
}

// Without a login session (the editor has none) nothing happens.
void UserLoginClickAction::Execute(IDrawingApplication* application, IPlayWindow*, IProject*)
{
    // HostOf asserts that the application is a suitable host, so a null application fails there
    // and does not count as a missing session.
    ILoginSession* session = HostOf(application).GetLoginSession();
    if (session == nullptr)
        return;
    // Stored texts are not passed on when the dialog is chosen, even if they have been set.
    // Whether somebody is already logged in is not checked here, so Login is called in either
    // case.
    if (_openDialog)
        session->Login(nullptr, nullptr);
    else
        session->Login(_userName.GetText(), _password.GetText());
}

} // namespace Drawing::Windows
