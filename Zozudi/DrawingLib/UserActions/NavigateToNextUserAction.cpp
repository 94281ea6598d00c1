/*
 * Supplies the step to the next list entry for NavigateUserAction, whose Execute calls Navigate
 * only with a NavFrame it has found.
 */
#include "DrawingLib/UserActions/NavigateToNextUserAction.h"

#include "DrawingLib/Elements/NavFrame.h"

namespace Drawing {

const Type NavigateToNextUserAction::StaticType(
    u"NavigateToNextUserAction", u"Navigate To Next", &NavigateUserAction::StaticType,
    [] { return static_cast<Object*>(new NavigateToNextUserAction()); }, nullptr, 0);

void NavigateToNextUserAction::Navigate(NavFrame* navFrame)
{
    navFrame->NavigateToNext();
}

} // namespace Drawing
