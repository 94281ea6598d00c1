/*
 * Forwards a button click to the play window, which opens the alarm page; the action has no
 * properties of its own, hence the null table with length 0.
 */
#include "DrawingD2D/WindowsUserActions/ShowAlarmPageClickAction.h"

#include "DrawingD2D/WindowsUserActions/UserActionHost.h"

namespace Drawing::Windows {

const Type ShowAlarmPageClickAction::StaticType(
    u"ShowAlarmPageClickAction", u"Open Alarm Page", &UserAction::StaticType,
    [] { return static_cast<Object*>(new ShowAlarmPageClickAction()); }, nullptr, 0);

void ShowAlarmPageClickAction::Execute(IDrawingApplication*, IPlayWindow* playWindow, IProject*)
{
    PlayWindowOf(playWindow).OpenAlarmPage();
}

} // namespace Drawing::Windows
