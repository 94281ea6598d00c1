/*
 * Sends the NavFrame found by the base class to a fixed file path, and reports itself as running
 * while that path is the one shown.
 */
#include "DrawingLib/UserActions/NavigateToAddressUserAction.h"

#include "DrawingLib/Elements/NavFrame.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

// Stays outside an unnamed namespace: the class names this struct as a friend, and the descriptor
// needs that to reach the private _address.
struct NavigateToAddressUserActionDescriptors {
    static inline StaticValuePropertyDescriptor<PathPDTraits> addressPD = StaticValuePropertyDescriptor<PathPDTraits>(
        u"Address", u"Path to the file to navigate to.", nullptr, true, true, StringBuffer(),
        {&NavigateToAddressUserAction::_address}, nullptr);
    static inline PropertyDescriptor* const table[] = {&addressPD};
};

using D = NavigateToAddressUserActionDescriptors;

const Type NavigateToAddressUserAction::StaticType(
    u"NavigateToAddressUserAction", u"Navigate to Address", &NavigateUserAction::StaticType,
    [] { return static_cast<Object*>(new NavigateToAddressUserAction()); }, D::table,
    std::size(D::table));

void NavigateToAddressUserAction::Navigate(NavFrame* navFrame)
{
    navFrame->Navigate(_address);
}

bool NavigateToAddressUserAction::IsRunning(IPlayWindow* playWindow, IProject* project) const
{
    const NavFrame* navFrame = FindNavFrame(playWindow, project);
    // A missing NavFrame, or one without a current frame, counts as not running; both tests must
    // come before GetPath.
    return navFrame != nullptr && navFrame->GetCurrentFrame() != nullptr &&
           navFrame->GetCurrentFrame()->GetPath() == _address;
}

} // namespace Drawing
