/*
 * Registers the binding's type and writes the seconds until the login session expires to the
 * target on each refresh.
 */
#include "DrawingD2D/WindowsBindings/LoginSessionIdleTimeBinding.h"

namespace Drawing::Windows {

const Type LoginSessionIdleTimeBinding::StaticType(
    u"LoginSessionIdleTimeBinding", u"Login Session Idle Time", &Binding::StaticType,
    [] { return static_cast<Object*>(new LoginSessionIdleTimeBinding()); }, nullptr, 0);
const char16_t* const LoginSessionIdleTimeBinding::description =
    u"Binds the property to the number seconds that the session should be expired";
const char16_t* const LoginSessionIdleTimeBinding::assertSource =
    u"WindowsBindings\\LoginSessionIdleTimeBinding";

void LoginSessionIdleTimeBinding::Refresh()
{
    // Null without a host or without a session; the target then keeps the last number written
    // instead of going to 0.
    if (ILoginSession* session = LoginSession())
        SetValue(session->GetSecondsUntilExpiry());
}

} // namespace Drawing::Windows
