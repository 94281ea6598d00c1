/*
 * Shows the host's description text for one TOP button, chosen by a saved number. Refresh passes
 * the number to the host and hands the returned text to SetValue; the number's setter only stores
 * it and does not ask the host itself.
 */
#include "DrawingD2D/WindowsBindings/TOPButtonDescriptionBinding.h"

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

using namespace Drawing;

namespace {

constexpr uint32_t highestTOPButtonNumber = 14;

} // namespace

struct TOPButtonDescriptionBindingDescriptors {
    using B = TOPButtonDescriptionBinding;

    static inline StaticValuePropertyDescriptor<UInt32PDTraits> topButtonNumberPD{
        u"TOPButtonNumber", nullptr, nullptr, true, true, 1u,
        Members<&B::GetTOPButtonNumber, &B::SetTOPButtonNumber>{}};

    static inline PropertyDescriptor* const table[] = {&topButtonNumberPD};
};

using D = TOPButtonDescriptionBindingDescriptors;

const Type TOPButtonDescriptionBinding::StaticType(
    u"TOPButtonDescriptionBinding", u"TOP Button Description", &Binding::StaticType,
    [] { return static_cast<Object*>(new TOPButtonDescriptionBinding()); }, D::table, std::size(D::table));
const char16_t* const TOPButtonDescriptionBinding::description =
    u"Binds the property to the description of the TOP Button number";
const char16_t* const TOPButtonDescriptionBinding::assertSource =
    u"WindowsBindings\\TOPButtonDescriptionBinding";

void TOPButtonDescriptionBinding::GetDisplayName(StringBuffer& out) const
{
    // With the default number the name reads "TOP Button 1".
    out = StringBuffer::Formatted(u"TOP Button %u", _topButtonNumber);
}

void TOPButtonDescriptionBinding::Refresh()
{
    // Without a host nothing is set, so the last value stays.
    if (auto* host = Host())
        SetValue(host->GetTOPButtonDescription(static_cast<int32_t>(_topButtonNumber)));
}

void TOPButtonDescriptionBinding::SetTOPButtonNumber(uint32_t value)
{
    // The limit itself is allowed and so is 0: 14 is stored, while 15 leaves the old number in
    // place without an error.
    if (value <= highestTOPButtonNumber)
        _topButtonNumber = value;
}
