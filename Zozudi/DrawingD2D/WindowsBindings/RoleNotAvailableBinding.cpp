/*
 * Writes the negated answer of the login session's role check to the target property. The role ID,
 * set through its property descriptor, is the only state kept here, and Refresh asks the session
 * about it anew on each call.
 */
#include "DrawingD2D/WindowsBindings/RoleNotAvailableBinding.h"

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

using namespace Drawing;

struct RoleNotAvailableBindingDescriptors {
    using B = RoleNotAvailableBinding;

    static inline StaticValuePropertyDescriptor<UInt32PDTraits> roleIDPD{
        u"RoleID", u"The ID of Role", nullptr, true, true, 0u, Members<&B::GetRoleID, &B::SetRoleID>{}};

    static inline PropertyDescriptor* const table[] = {&roleIDPD};
};

using D = RoleNotAvailableBindingDescriptors;

const Type RoleNotAvailableBinding::StaticType(
    u"RoleNotAvailableBinding", u"Role Not Availble Binding", &Binding::StaticType,
    [] { return static_cast<Object*>(new RoleNotAvailableBinding()); }, D::table, std::size(D::table));
const char16_t* const RoleNotAvailableBinding::description = u"Binds the property to the unavailability of the role";
const char16_t* const RoleNotAvailableBinding::assertSource =
    u"WindowsBindings\\RoleNotAvailableBinding";

void RoleNotAvailableBinding::GetDisplayName(StringBuffer& out) const
{
    // The cast matches %d, so IDs above 2147483647 show as negative: 4294967295 appears as -1.
    out = StringBuffer::Formatted(u"Role(ID: %d) Not Available", static_cast<int32_t>(_roleID));
}

void RoleNotAvailableBinding::Refresh()
{
    // Without a session the last value stays, rather than turning true as if the role were
    // lacking.
    if (ILoginSession* session = LoginSession())
        SetValue(!session->HasRole(_roleID));
}

void RoleNotAvailableBinding::SetRoleID(uint32_t value)
{
    D::roleIDPD.SetIfChanged(this, _roleID, value);
}
