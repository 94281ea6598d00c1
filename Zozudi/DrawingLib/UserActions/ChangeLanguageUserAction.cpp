#include "DrawingLib/UserActions/ChangeLanguageUserAction.h"

#include "DrawingLib/IDrawingApplication.h"

namespace Drawing::Windows {

const Type ChangeLanguageUserAction::StaticType(
    u"ChangeLanguageUserAction", u"Change Language", &UserAction::StaticType,
    [] { return static_cast<Object*>(new ChangeLanguageUserAction()); }, nullptr, 0);

// The runtime application's command 1, "Toggle Language"; its answer is not looked at.
void ChangeLanguageUserAction::Execute(IDrawingApplication* application, IPlayWindow*, IProject*)
{
    application->ExecuteKEPClientCommand(1);
}

} // namespace Drawing::Windows
