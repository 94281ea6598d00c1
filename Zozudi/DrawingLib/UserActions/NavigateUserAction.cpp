#include "DrawingLib/UserActions/NavigateUserAction.h"

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"

namespace Drawing {

// The default is the NavFrame element's own default name.
struct NavigateUserActionTable {
    inline static StaticValuePropertyDescriptor<StringPDTraits> navFrameNamePD =
        StaticValuePropertyDescriptor<StringPDTraits>(u"NavFrameName", nullptr, nullptr, true, true,
                                                      StringBuffer(u"NAVFRAME"), {&NavigateUserAction::_navFrameName});
    inline static PropertyDescriptor* const table[] = {&navFrameNamePD};
};

const Type NavigateUserAction::StaticType(nullptr, nullptr, &UserAction::StaticType, nullptr,
                                          NavigateUserActionTable::table, std::size(NavigateUserActionTable::table));

NavigateUserAction::NavigateUserAction() : _navFrameName(NavigateUserActionTable::navFrameNamePD.GetDefaultValue())
{
}

void NavigateUserAction::Execute(IDrawingApplication*, IPlayWindow*, IProject*)
{
    ThrowNotImplemented();
}

} // namespace Drawing
