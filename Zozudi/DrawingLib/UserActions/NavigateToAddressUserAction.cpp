#include "DrawingLib/UserActions/NavigateToAddressUserAction.h"

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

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

} // namespace Drawing
