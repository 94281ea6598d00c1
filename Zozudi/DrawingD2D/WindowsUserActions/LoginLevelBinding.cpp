/*
 * Implements the refresh step of a binding that reads the level from the current login session,
 * converts it to float and passes it to SetValue; without a session the step does nothing.
 */
#include "DrawingD2D/WindowsUserActions/LoginLevelBinding.h"

namespace Drawing::Windows {

const Type LoginLevelBinding::StaticType(
    u"LoginLevelBinding", u"Login Level", &Binding::StaticType,
    [] { return static_cast<Object*>(new LoginLevelBinding()); }, nullptr, 0);
const char16_t* const LoginLevelBinding::description = u"Binds the property to the Login level of the login session";
const char16_t* const LoginLevelBinding::assertSource = u"WindowsUserActions\\LoginLevelBinding";

void LoginLevelBinding::Refresh()
{
    if (ILoginSession* session = LoginSession())
        SetValue(static_cast<float>(session->GetLevel()));
}

} // namespace Drawing::Windows
