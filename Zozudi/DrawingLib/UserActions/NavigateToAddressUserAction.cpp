#include "DrawingLib/UserActions/NavigateToAddressUserAction.h"

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

struct NavigateToAddressUserActionTable {
    inline static StaticValuePropertyDescriptor<PathPDTraits> addressPD = StaticValuePropertyDescriptor<PathPDTraits>(
        u"Address", u"Path to the file to navigate to.", nullptr, true, true, StringBuffer(),
        {&NavigateToAddressUserAction::_address}, nullptr);
    inline static PropertyDescriptor* const table[] = {&addressPD};
};

const Type NavigateToAddressUserAction::StaticType(
    u"NavigateToAddressUserAction", u"Navigate to Address", &NavigateUserAction::StaticType,
    [] { return static_cast<Object*>(new NavigateToAddressUserAction()); }, NavigateToAddressUserActionTable::table,
    std::size(NavigateToAddressUserActionTable::table));

} // namespace Drawing
