/*
 * Supplies the forward step for NavigateUserAction, whose Execute calls Navigate only with a
 * NavFrame it has found, so the pointer is not checked here.
 */
#include "DrawingLib/UserActions/NavigateForwardUserAction.h"

#include "DrawingLib/Elements/NavFrame.h"

namespace Drawing {

const Type NavigateForwardUserAction::StaticType(
    u"NavigateForwardUserAction", u"Navigate Forward", &NavigateUserAction::StaticType,
    [] { return static_cast<Object*>(new NavigateForwardUserAction()); }, nullptr, 0);

void NavigateForwardUserAction::Navigate(NavFrame* navFrame)
{
    navFrame->NavigateForward();
}

} // namespace Drawing
