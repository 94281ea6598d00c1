/*
 * Passes a stop-horn request to the application host and turns a failed result into an exception.
 */
#include "DrawingD2D/WindowsUserActions/RequestStopHornClickAction.h"

#include "DrawingD2D/WindowsUserActions/UserActionHost.h"

namespace Drawing::Windows {

const Type RequestStopHornClickAction::StaticType(
    u"RequestStopHornClickAction", u"Request Stop Horn", &UserAction::StaticType,
    [] { return static_cast<Object*>(new RequestStopHornClickAction()); }, nullptr, 0);

void RequestStopHornClickAction::Execute(IDrawingApplication* application, IPlayWindow*, IProject*)
{
    // The application is dereferenced here, so it must not be null; the play window and project
    // are not used.
    ThrowSystemTextOnFailure(*application, HostOf(application).RequestStopHorn());
}

} // namespace Drawing::Windows
