/*
 * Passes a GEA dead-man reset to the application host.
 */
#include "DrawingD2D/WindowsUserActions/ResetGEADeadManClickAction.h"

#include "DrawingD2D/WindowsUserActions/UserActionHost.h"

namespace Drawing::Windows {

const Type ResetGEADeadManClickAction::StaticType(
    u"ResetGEADeadManClickAction", u"Reset GEA DeadMan", &UserAction::StaticType,
    [] { return static_cast<Object*>(new ResetGEADeadManClickAction()); }, nullptr, 0);

void ResetGEADeadManClickAction::Execute(IDrawingApplication* application, IPlayWindow*, IProject*)
{
    // The call is the whole action: no result is read here, and an exception from the host would
    // go on to the caller.
    HostOf(application).ResetGEADeadMan();
}

} // namespace Drawing::Windows
