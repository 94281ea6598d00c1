/*
 * Carries out the press and release sequence shared by the pulse actions. Execute writes the press
 * value and starts a one-shot timer, and OnRelease writes the release value when that timer fires
 * or is cancelled. The derived classes supply the two values and the error format. A set
 * _timerHandle marks a pulse in progress, and the action holds a reference to itself for that
 * time.
 */
#include "DrawingD2D/WindowsUserActions/PulseUserAction.h"

#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingD2D/WindowsUserActions/ChannelWriteFailure.h"
#include "DrawingD2D/WindowsUserActions/UserActionHost.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/PropertyDescriptors/ChannelNumberPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"
#include "DrawingLib/UserActions/UserActionCompletedEvent.h"

namespace Drawing::Windows {

DRAWING_ASSERT_SOURCE(u"WindowsUserActions\\PulseUserAction");

namespace {

using A = PulseUserAction;

struct Descriptors {
    static inline StaticValuePropertyDescriptor<ChannelNumberPDTraits> channelNumberPD{
        u"ChannelNumber", nullptr, nullptr, true, true, 0u, Members<&A::GetChannelNumber, &A::SetChannelNumber>{}};
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> pulseLengthPD{
        u"PulseLength", u"Pulse length in milliseconds.", nullptr, true, true, 1000u,
        Members<&A::GetPulseLength, &A::SetPulseLength>{}};
};

using D = Descriptors;

} // namespace

// Hands the descriptor to derived classes for their own property tables, as the struct holding it
// is local to this file.
PropertyDescriptor& PulseUserAction::GetChannelNumberPD()
{
    return D::channelNumberPD;
}

PropertyDescriptor& PulseUserAction::GetPulseLengthPD()
{
    return D::pulseLengthPD;
}

void PulseUserAction::SetChannelNumber(uint32_t channelNumber)
{
    D::channelNumberPD.SetIfChanged(this, _channelNumber, channelNumber);
}

void PulseUserAction::SetPulseLength(uint32_t milliseconds)
{
    D::pulseLengthPD.SetIfChanged(this, _pulseLength, milliseconds);
}

void PulseUserAction::CopySettingsTo(PulseUserAction& copy) const
{
    copy._channelNumber = _channelNumber;
    copy._pulseLength = _pulseLength;
}

// A press during a pulse neither writes nor prolongs it.
void PulseUserAction::Execute(IDrawingApplication* application, IPlayWindow*, IProject*)
{
    IEditorKEPClientApplication& host = HostOf(application);
    // With a length of 1000, a second press after 400 ms beeps and returns, and the release still
    // comes 1000 ms after the first press.
    if (_timerHandle) {
        host.MessageBeep(IEditorKEPClientApplication::ExclamationBeep);
        return;
    }
    _application = &host;
    const float pressValue = GetPressValue();
    // A failed press throws before the timer and the extra reference exist, so the action stays
    // idle and can be pressed again.
    ThrowIfChannelWriteFailed(host, host.WriteChannelValue(_channelNumber, pressValue), pressValue, _channelNumber,
                              GetWriteFailedFormat());
    host.GetScheduler()->ScheduleTimer1(_timerHandle, &OnRelease, this, _pulseLength, false);
    // The timer holds a bare pointer to this action. The reference keeps the action alive until
    // OnRelease gives it back, even if its list drops it during the pulse.
    AddRef();
}

// Also when the application shuts down: a channel left pressed would stay pressed.
void PulseUserAction::OnRelease(void* context, bool cancelled)
{
    auto* self = static_cast<PulseUserAction*>(context);
    DRAWING_ASSERT(self->_timerHandle != nullptr, u"action->_timerHandle != nullptr");
    // Cleared before the completed event is raised, so a handler that runs the action again starts
    // a new pulse instead of getting the beep.
    self->_timerHandle.reset();
    try {
        self->_application->WriteChannelValue(self->_channelNumber, self->GetReleaseValue());
    } catch (const Exception&) {
        // Not checked, as a negative result is not: nothing else can be done about it here.
    }
    if (!cancelled)
        RaiseEvent<UserActionCompletedEvent>(static_cast<UserAction*>(self), self, NoEventArgument{});
    // Balances the AddRef in Execute and must stay last, since it may destroy the action.
    self->Release();
}

} // namespace Drawing::Windows
