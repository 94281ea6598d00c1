/*
 * Supplies the step to the previous list entry for NavigateUserAction, whose Execute calls
 * Navigate only with a NavFrame it has found, never null.
 */
#include "DrawingLib/UserActions/NavigateToPreviousUserAction.h"

#include "DrawingLib/Elements/NavFrame.h"

namespace Drawing {

const Type NavigateToPreviousUserAction::StaticType(
    u"NavigateToPreviousUserAction", u"Navigate To Previous", &NavigateUserAction::StaticType,
    [] { return static_cast<Object*>(new NavigateToPreviousUserAction()); }, nullptr, 0);

void NavigateToPreviousUserAction::Navigate(NavFrame* navFrame)
{
    navFrame->NavigateToPrevious();
}

} // namespace Drawing
