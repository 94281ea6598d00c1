/*
 * Does the shared part of the navigation actions: Execute looks up the NavFrame by name and hands
 * it to the derived class's Navigate, or tells the user that no such panel exists. The name is a
 * property here, and derived records inherit from this one.
 */
#include "DrawingLib/UserActions/NavigateUserAction.h"

#include "DrawingLib/Elements/NavFrame.h"
#include "DrawingLib/IPlayWindow.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"

namespace Drawing {

// The default is the NavFrame element's own default name.
struct NavigateUserActionDescriptors {
    static inline StaticValuePropertyDescriptor<StringPDTraits> navFrameNamePD =
        StaticValuePropertyDescriptor<StringPDTraits>(u"NavFrameName", nullptr, nullptr, true, true,
                                                      StringBuffer(u"NAVFRAME"), {&NavigateUserAction::_navFrameName});
    static inline PropertyDescriptor* const table[] = {&navFrameNamePD};
};

using D = NavigateUserActionDescriptors;

// The factory is null because the class is abstract; only the derived types can be created.
const Type NavigateUserAction::StaticType(nullptr, nullptr, &UserAction::StaticType, nullptr,
                                          D::table, std::size(D::table));

// Taking the name from the descriptor keeps the field and the property's default the same.
NavigateUserAction::NavigateUserAction() : _navFrameName(D::navFrameNamePD.GetDefaultValue())
{
}

NavFrame* NavigateUserAction::FindNavFrame(IPlayWindow* playWindow, IProject* project) const
{
    // The cast relies on FindByKey being given the NavFrame type to search for.
    return static_cast<NavFrame*>(FindByKey(playWindow, project, NavFrame::StaticType, [&](Element* element) {
        return static_cast<NavFrame*>(element)->GetNavFrameName() == _navFrameName;
    }));
}

void NavigateUserAction::Execute(IDrawingApplication*, IPlayWindow* playWindow, IProject* project)
{
    NavFrame* navFrame = FindNavFrame(playWindow, project);
    if (navFrame != nullptr) {
        Navigate(navFrame);
        return;
    }
    // Without a play window there is nowhere to show the message, and the action ends silently.
    if (playWindow != nullptr)
        playWindow->ShowMessageBox(StringBuffer::Formatted(
            u"Trying to navigate in a panel named \"%s\", but no such panel was found.", _navFrameName));
}

} // namespace Drawing
