#include "DrawingLib/UserActions/NavigateUserAction.h"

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

const Type NavigateUserAction::StaticType(nullptr, nullptr, &UserAction::StaticType, nullptr,
                                          D::table, std::size(D::table));

NavigateUserAction::NavigateUserAction() : _navFrameName(D::navFrameNamePD.GetDefaultValue())
{
}

void NavigateUserAction::Execute(IDrawingApplication*, IPlayWindow*, IProject*)
{
    ThrowNotImplemented();
}

} // namespace Drawing
