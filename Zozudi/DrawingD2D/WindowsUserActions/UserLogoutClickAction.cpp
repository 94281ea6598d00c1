/*
 * Logs out through the host's login session, and only if somebody is logged in. The action has no
 * properties of its own, hence the null table of length 0.
 */
#include "DrawingD2D/WindowsUserActions/UserLogoutClickAction.h"

#include "DrawingD2D/WindowsUserActions/UserActionHost.h"

namespace Drawing::Windows {

const Type UserLogoutClickAction::StaticType(
    u"UserLogoutActionClickAction", u"User Logout Action", &UserAction::StaticType,
    [] { return static_cast<Object*>(new UserLogoutClickAction()); }, nullptr, 0);

// Without a login session (the editor has none) nothing happens.
void UserLogoutClickAction::Execute(IDrawingApplication* application, IPlayWindow*, IProject*)
{
    ILoginSession* session = HostOf(application).GetLoginSession();
    // The null test must come first, because IsLoggedIn is called through the pointer.
    if (session != nullptr && session->IsLoggedIn())
        session->Logout();
}

} // namespace Drawing::Windows
