#include "DrawingLib/UserActions/ChangeLanguageUserAction.h"

namespace Drawing::Windows {

const Type ChangeLanguageUserAction::StaticType(
    u"ChangeLanguageUserAction", u"Change Language", &UserAction::StaticType,
    [] { return static_cast<Object*>(new ChangeLanguageUserAction()); }, nullptr, 0);

void ChangeLanguageUserAction::Execute(IDrawingApplication*, IPlayWindow*, IProject*)
{
    ThrowNotImplemented();
}

} // namespace Drawing::Windows
