/*
 * Supplies the backward step for NavigateUserAction, whose Execute finds the NavFrame and calls
 * Navigate only when there is one, so the pointer is not checked here.
 */
#include "DrawingLib/UserActions/NavigateBackwardUserAction.h"

#include "DrawingLib/Elements/NavFrame.h"

namespace Drawing {

const Type NavigateBackwardUserAction::StaticType(
    u"NavigateBackwardUserAction", u"Navigate Backward", &NavigateUserAction::StaticType,
    [] { return static_cast<Object*>(new NavigateBackwardUserAction()); }, nullptr, 0);

void NavigateBackwardUserAction::Navigate(NavFrame* navFrame)
{
    navFrame->NavigateBackward();
}

} // namespace Drawing
