/*
 * Registers a boolean binding for the status of one EAS button and supplies its three properties,
 * display name and refresh. Refresh asks the host for the state of the chosen panel and button,
 * then applies the inversion. The descriptors in the table read and write the binding's settings,
 * and StaticType ties that table to a factory for new instances.
 */
#include "DrawingD2D/WindowsBindings/EASButtonStatusBinding.h"

#include "DrawingD2D/WindowsBindings/ChannelBinding.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

using namespace Drawing;

struct EASButtonStatusBindingDescriptors {
    using B = EASButtonStatusBinding;

    static inline StaticValuePropertyDescriptor<UInt32PDTraits> cabinPanelNumberPD{
        u"CabinPanelNumber", nullptr, nullptr, true, true, 0u,
        Members<&B::GetCabinPanelNumber, &B::SetCabinPanelNumber>{}};
    static inline StaticValuePropertyDescriptor<EASButtonIDPDTraits> buttonTypePD{
        u"ButtonType",
        nullptr,
        nullptr,
        true,
        true,
        _ENUM_EAS_BUTTON_ID::DutySelect,
        Members<&B::GetButtonType, &B::SetButtonType>{}};
    // Bound straight to the field, so SetInvertCondition can go through it without being called
    // back.
    static inline StaticValuePropertyDescriptor<BoolPDTraits> invertConditionPD{
        u"InvertCondition", nullptr, nullptr, true, true, false, {&B::_invertCondition}};

    static inline PropertyDescriptor* const table[] = {&cabinPanelNumberPD, &buttonTypePD, &invertConditionPD};
};

using D = EASButtonStatusBindingDescriptors;

const Type EASButtonStatusBinding::StaticType(
    u"EASButtonStatusBinding", u"EAS Button Status", &Binding::StaticType,
    [] { return static_cast<Object*>(new EASButtonStatusBinding()); }, D::table, std::size(D::table));
const char16_t* const EASButtonStatusBinding::description =
    u"Binds the property to the status of the selected EAS button";
const char16_t* const EASButtonStatusBinding::assertSource =
    u"WindowsBindings\\EASButtonStatusBinding";

void EASButtonStatusBinding::GetDisplayName(StringBuffer& out) const
{
    const StringBuffer name = RowName<EASButtonIDPDTraits>(_buttonType);
    const char16_t* mark = Windows::InvertMark(_invertCondition);
    switch (_buttonType) {
    // The buttons of one cabin show its number, one-based.
    case _ENUM_EAS_BUTTON_ID::DutySelect:
    case _ENUM_EAS_BUTTON_ID::StandbyDuty:
    case _ENUM_EAS_BUTTON_ID::Call:
    case _ENUM_EAS_BUTTON_ID::IsCabinnrValid:
    case _ENUM_EAS_BUTTON_ID::IsCabinnrFailure:
        out = StringBuffer::Formatted(u"EAS Cabin %u %sButton %s", _cabinPanelNumber + 1, mark, name);
        return;
    // The remaining buttons leave the panel number out of the name, although Refresh still passes
    // it to the host.
    default:
        out = StringBuffer::Formatted(u"EAS %sButton %s", mark, name);
        return;
    }
}

void EASButtonStatusBinding::Refresh()
{
    // Comparing with != flips the reported status while inversion is on: true becomes false and
    // false becomes true. With inversion off the status passes unchanged. Without a host no value
    // is set here.
    if (auto* host = Host())
        SetValue(host->GetEASButtonStatus(_cabinPanelNumber, static_cast<uint32_t>(_buttonType)) != _invertCondition);
}

void EASButtonStatusBinding::SetInvertCondition(bool value)
{
    D::invertConditionPD.SetValue(this, value);
}
