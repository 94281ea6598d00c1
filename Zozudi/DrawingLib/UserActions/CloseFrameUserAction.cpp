/*
 * Closes the floating frame its own button sits in, found by going from the action's owner to the
 * project or frame that holds it.
 */
#include "DrawingLib/UserActions/CloseFrameUserAction.h"

#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Elements/FloatingFrame.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/IPlayWindow.h"

namespace Drawing {

const Type CloseFrameUserAction::StaticType(
    u"CloseFrameUserAction", u"Close Frame (the one the button is in)", &UserAction::StaticType,
    [] { return static_cast<Object*>(new CloseFrameUserAction()); }, nullptr, 0);

void CloseFrameUserAction::Execute(IDrawingApplication*, IPlayWindow* playWindow, IProject*)
{
    IProjectOrFrame* projectOrFrame = GetOwner() != nullptr ? GetOwner()->TryGetProjectOrFrame() : nullptr;
    auto* frame = dynamic_cast<FloatingFrame*>(projectOrFrame);
    // One test covers three cases: no owner, an owner outside any project or frame, and an owner
    // in the main drawing.
    if (frame == nullptr)
        throw Exception(StringBuffer(u"Trying to close a frame, but the button is not placed in one."));
    // A frame not shown in this window is left alone without an error.
    if (playWindow != nullptr && playWindow->IsFloatingFrameShown(frame))
        playWindow->CloseFloatingFrame(frame);
}

} // namespace Drawing
