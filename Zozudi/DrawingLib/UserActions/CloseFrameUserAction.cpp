#include "DrawingLib/UserActions/CloseFrameUserAction.h"

namespace Drawing {

const Type CloseFrameUserAction::StaticType(
    u"CloseFrameUserAction", u"Close Frame (the one the button is in)", &UserAction::StaticType,
    [] { return static_cast<Object*>(new CloseFrameUserAction()); }, nullptr, 0);

void CloseFrameUserAction::Execute(IDrawingApplication*, IPlayWindow*, IProject*)
{
    ThrowNotImplemented();
}

} // namespace Drawing
