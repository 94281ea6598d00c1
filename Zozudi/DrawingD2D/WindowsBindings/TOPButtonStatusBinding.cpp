/*
 * Shows one status of one TOP button, chosen by two saved properties, the button number and the
 * kind of status. Refresh passes both to the host and hands the answer to SetValue.
 */
#include "DrawingD2D/WindowsBindings/TOPButtonStatusBinding.h"

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

using namespace Drawing;

struct TOPButtonStatusBindingDescriptors {
    using B = TOPButtonStatusBinding;

    static inline StaticValuePropertyDescriptor<UInt32PDTraits> topButtonNumberPD{
        u"TOPButtonNumber", nullptr, nullptr, true, true, 1u,
        Members<&B::GetTOPButtonNumber, &B::SetTOPButtonNumber>{}};
    // An enum property, whose row names in TOPButtonIDPDTraits also serve the display name.
    static inline StaticValuePropertyDescriptor<TOPButtonIDPDTraits> buttonTypePD{
        u"ButtonType",
        nullptr,
        nullptr,
        true,
        true,
        _ENUM_TOPBUTTON_STATUS_ID::AlarmStatus,
        Members<&B::GetButtonType, &B::SetButtonType>{}};

    static inline PropertyDescriptor* const table[] = {&topButtonNumberPD, &buttonTypePD};
};

using D = TOPButtonStatusBindingDescriptors;

const Type TOPButtonStatusBinding::StaticType(
    u"TOPButtonStatusBinding", u"TOP Button Status", &Binding::StaticType,
    [] { return static_cast<Object*>(new TOPButtonStatusBinding()); }, D::table, std::size(D::table));
const char16_t* const TOPButtonStatusBinding::description =
    u"Binds the property to the status of the selected TOP button";
const char16_t* const TOPButtonStatusBinding::assertSource =
    u"WindowsBindings\\TOPButtonStatusBinding";

void TOPButtonStatusBinding::GetDisplayName(StringBuffer& out) const
{
    // Number 3 gives "TOP Button 3 Type " followed by the row name of the chosen kind, so bindings
    // to different states of one button can be told apart.
    out =
        StringBuffer::Formatted(u"TOP Button %u Type %s", _topButtonNumber, RowName<TOPButtonIDPDTraits>(_buttonType));
}

void TOPButtonStatusBinding::Refresh()
{
    // The host takes the kind as a plain number, hence the cast. Without a host the last value
    // stays.
    if (auto* host = Host())
        SetValue(host->GetTOPButtonStatus(_topButtonNumber, static_cast<uint32_t>(_buttonType)));
}
