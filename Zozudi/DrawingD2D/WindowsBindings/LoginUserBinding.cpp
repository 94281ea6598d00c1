/*
 * Copies the logged-in user's name from the host's session into the bound property. With no
 * session Refresh makes no write, so the property keeps the value it last had.
 */
#include "DrawingD2D/WindowsBindings/LoginUserBinding.h"

namespace Drawing::Windows {

const Type LoginUserBinding::StaticType(
    u"LoginUserBinding", u"Login User", &Binding::StaticType,
    [] { return static_cast<Object*>(new LoginUserBinding()); }, nullptr, 0);
const char16_t* const LoginUserBinding::description = u"Binds the property to the logged in user.";
const char16_t* const LoginUserBinding::assertSource = u"WindowsBindings\\LoginUserBinding";

void LoginUserBinding::Refresh()
{
    if (ILoginSession* session = LoginSession())
        SetValue(CopyHostText(session->GetUserName()));
}

} // namespace Drawing::Windows
