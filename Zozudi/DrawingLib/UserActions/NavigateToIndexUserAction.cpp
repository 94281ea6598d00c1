/*
 * Sends the NavFrame found by the base class to one entry of its address list, chosen by number.
 * The number is an ordinary property, so it can be bound to a changing value.
 */
#include "DrawingLib/UserActions/NavigateToIndexUserAction.h"

#include "DrawingLib/Elements/NavFrame.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing {

// Must have this name in the Drawing namespace to be the friend the class declares; the descriptor
// works on the private _addressIndex directly.
struct NavigateToIndexUserActionDescriptors {
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> addressIndexPD = StaticValuePropertyDescriptor<
        UInt32PDTraits>(
        u"AddressIndex",
        u"The index in the AddressList property of the NavFrame. You can bind this for example to a channel value, and add to the button's ClickActionTrigger a ValueChangedEvent that looks at the same channel value.",
        nullptr, true, true, 0u, {&NavigateToIndexUserAction::_addressIndex});
    static inline PropertyDescriptor* const table[] = {&addressIndexPD};
};

using D = NavigateToIndexUserActionDescriptors;

const Type NavigateToIndexUserAction::StaticType(
    u"NavigateToIndexUserAction", u"Navigate To Index", &NavigateUserAction::StaticType,
    [] { return static_cast<Object*>(new NavigateToIndexUserAction()); }, D::table,
    std::size(D::table));

void NavigateToIndexUserAction::Navigate(NavFrame* navFrame)
{
    // The index is passed on without a range check here.
    navFrame->NavigateToIndex(_addressIndex);
}

} // namespace Drawing
