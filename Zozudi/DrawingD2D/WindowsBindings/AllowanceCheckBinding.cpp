/*
 * Publishes the host's yes or no to one question as a boolean binding value. AllowWhat selects the
 * question: its descriptor exposes it as a property, and Refresh sends its number to the host and
 * stores the answer. The display name is built from the same setting.
 */
#include "DrawingD2D/WindowsBindings/AllowanceCheckBinding.h"

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

using namespace Drawing;

struct AllowanceCheckBindingDescriptors {
    using B = AllowanceCheckBinding;

    // The default repeats the initialiser of _allowWhat; change both together.
    static inline StaticValuePropertyDescriptor<AllowWhatPDTraits> allowWhatPD{u"AllowWhat",
                                                                               u"Define What should be allowed.",
                                                                               nullptr,
                                                                               true,
                                                                               true,
                                                                               _ENUM_ALLOW_WHAT::ChannelConfigChange,
                                                                               Members<&B::GetAllowWhat,
                                                                                       &B::SetAllowWhat>{}};

    static inline PropertyDescriptor* const table[] = {&allowWhatPD};
};

using D = AllowanceCheckBindingDescriptors;

const Type AllowanceCheckBinding::StaticType(
    u"AllowanceCheckBinding", u"Allowance Check Binding", &Binding::StaticType,
    [] { return static_cast<Object*>(new AllowanceCheckBinding()); }, D::table, std::size(D::table));
const char16_t* const AllowanceCheckBinding::description = u"Binds the property to Allowance Check";
const char16_t* const AllowanceCheckBinding::assertSource = u"WindowsBindings\\AllowanceCheckBinding";

void AllowanceCheckBinding::GetDisplayName(StringBuffer& out) const
{
    // The name comes from the value list, so AcknowledgeChannel reads "Allowance Check:
    // Acknowledge Channel".
    out = StringBuffer::Formatted(u"Allowance Check: %s", RowName<AllowWhatPDTraits>(_allowWhat));
}

void AllowanceCheckBinding::Refresh()
{
    // With no host there is nobody to ask, and the last value stays.
    if (auto* host = Host())
        SetValue(host->CheckAllowance(static_cast<uint32_t>(_allowWhat)));
}

void AllowanceCheckBinding::SetAllowWhat(_ENUM_ALLOW_WHAT value)
{
    // The descriptor gets the field along with the new value, so the store goes through it instead
    // of a plain assignment here.
    D::allowWhatPD.SetIfChanged(this, _allowWhat, value);
}
