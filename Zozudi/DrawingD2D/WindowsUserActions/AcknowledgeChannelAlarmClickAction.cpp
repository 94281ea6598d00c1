/*
 * Acknowledges the alarms of one channel through the host of the drawing application. The static
 * Type ties the registered name to a factory and to a descriptor table, whose single row reads and
 * writes the number through the public getter and setter. Execute hands the stored number to the
 * host as it is, so an action that was never configured passes its initial 0.
 */
#include "DrawingD2D/WindowsUserActions/AcknowledgeChannelAlarmClickAction.h"

#include "DrawingD2D/WindowsUserActions/UserActionHost.h"
#include "DrawingLib/PropertyDescriptors/ChannelNumberPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing::Windows {

struct AcknowledgeChannelAlarmClickActionDescriptors {
    // No default: the number is always written.
    static inline StaticValuePropertyDescriptor<ChannelNumberPDTraits> channelNumberPD{
        u"ChannelNumber",
        nullptr,
        nullptr,
        true,
        true,
        std::nullopt,
        Members<&AcknowledgeChannelAlarmClickAction::GetChannelNumber,
                &AcknowledgeChannelAlarmClickAction::SetChannelNumber>{}};
    static inline PropertyDescriptor* const table[] = {&channelNumberPD};
};

using D = AcknowledgeChannelAlarmClickActionDescriptors;

const Type AcknowledgeChannelAlarmClickAction::StaticType(
    u"AcknowledgeChannelAlarmClickAction", u"Acknowledge Channel", &UserAction::StaticType,
    [] { return static_cast<Object*>(new AcknowledgeChannelAlarmClickAction()); }, D::table, std::size(D::table));

void AcknowledgeChannelAlarmClickAction::SetChannelNumber(uint32_t channelNumber)
{
    D::channelNumberPD.SetIfChanged(this, _channelNumber, channelNumber);
}

void AcknowledgeChannelAlarmClickAction::Execute(IDrawingApplication* application, IPlayWindow*, IProject*)
{
    // The host's result goes straight into ThrowSystemTextOnFailure, so a failure leaves Execute
    // as an exception and there is no status for the caller to check.
    ThrowSystemTextOnFailure(*application, HostOf(application).AcknowledgeAlarms(_channelNumber));
}

} // namespace Drawing::Windows
