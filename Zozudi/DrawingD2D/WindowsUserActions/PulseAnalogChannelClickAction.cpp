/*
 * Supplies the settings, cloning and display name of the analog pulse action. The writing and
 * timing are left to PulseUserAction, which fetches the two values through the overrides in the
 * class.
 */
#include "DrawingD2D/WindowsUserActions/PulseAnalogChannelClickAction.h"

#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing::Windows {

namespace {

using A = PulseAnalogChannelClickAction;

struct Descriptors {
    static inline StaticValuePropertyDescriptor<FloatPDTraits> bpValuePD{
        u"BPValue", u"Value sent when button is Pressed", nullptr, true, true, 1.0f,
        Members<&A::GetBPValue, &A::SetBPValue>{}};
    static inline StaticValuePropertyDescriptor<FloatPDTraits> brValuePD{
        u"BRValue", u"Value sent after PulseLength", nullptr, true, true, 0.0f,
        Members<&A::GetBRValue, &A::SetBRValue>{}};
    // The registered parent type is UserAction, not PulseUserAction, so the channel number and
    // pulse length descriptors of the shared base are listed here explicitly.
    static inline PropertyDescriptor* const table[] = {&PulseUserAction::GetChannelNumberPD(),
                                                       &PulseUserAction::GetPulseLengthPD(), &bpValuePD, &brValuePD};
};

using D = Descriptors;

} // namespace

const Type PulseAnalogChannelClickAction::StaticType(
    u"PulseAnalogChannelClickAction", u"Pulse AnalogChannel", &UserAction::StaticType,
    [] { return static_cast<Object*>(new PulseAnalogChannelClickAction()); }, D::table, std::size(D::table));

PulseAnalogChannelClickAction* PulseAnalogChannelClickAction::Clone() const
{
    // The clone starts as a new action and receives the settings alone, so a pulse in progress is
    // not carried over: its timer stays with the original. CopySettingsTo covers the base class's
    // fields, and the two values are added here.
    auto* copy = new PulseAnalogChannelClickAction();
    CopySettingsTo(*copy);
    copy->_bpValue = _bpValue;
    copy->_brValue = _brValue;
    return copy;
}

void PulseAnalogChannelClickAction::GetDisplayName(StringBuffer& out) const
{
    out = StringBuffer::Formatted(u"Pulse AnalogChannel %u", GetChannelNumber());
}

void PulseAnalogChannelClickAction::SetBPValue(float value)
{
    D::bpValuePD.SetIfChanged(this, _bpValue, value);
}

void PulseAnalogChannelClickAction::SetBRValue(float value)
{
    D::brValuePD.SetIfChanged(this, _brValue, value);
}

} // namespace Drawing::Windows
