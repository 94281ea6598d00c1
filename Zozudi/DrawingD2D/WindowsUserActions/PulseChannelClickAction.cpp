/*
 * Supplies the settings, cloning and display name of the digital pulse action; PulseUserAction
 * does the writing and timing, and the pulse type decides which value comes first.
 */
#include "DrawingD2D/WindowsUserActions/PulseChannelClickAction.h"

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing::Windows {

namespace {

struct Descriptors {
    static inline StaticValuePropertyDescriptor<PulseTypePDTraits> pulseTypePD{
        u"PulseType", nullptr, nullptr, true, true, PulseTypeHigh,
        Members<&PulseChannelClickAction::GetPulseType, &PulseChannelClickAction::SetPulseType>{}};
    // The shared channel number and pulse length descriptors are listed by hand because the type
    // is registered directly under UserAction.
    static inline PropertyDescriptor* const table[] = {&PulseUserAction::GetChannelNumberPD(),
                                                       &PulseUserAction::GetPulseLengthPD(), &pulseTypePD};
};

using D = Descriptors;

} // namespace

const Type PulseChannelClickAction::StaticType(
    u"PulseChannelClickAction", u"Pulse Channel", &UserAction::StaticType,
    [] { return static_cast<Object*>(new PulseChannelClickAction()); }, D::table, std::size(D::table));

PulseChannelClickAction* PulseChannelClickAction::Clone() const
{
    // Copies settings into a new action instead of copying the object, so the clone is idle even
    // when the original is in the middle of a pulse.
    auto* copy = new PulseChannelClickAction();
    CopySettingsTo(*copy);
    copy->_pulseType = _pulseType;
    return copy;
}

void PulseChannelClickAction::GetDisplayName(StringBuffer& out) const
{
    out = StringBuffer::Formatted(u"Pulse Channel %u", GetChannelNumber());
}

void PulseChannelClickAction::SetPulseType(PulseType pulseType)
{
    D::pulseTypePD.SetIfChanged(this, _pulseType, pulseType);
}

} // namespace Drawing::Windows
