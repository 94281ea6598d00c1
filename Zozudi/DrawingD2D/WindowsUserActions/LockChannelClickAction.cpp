/*
 * Runs a timed lock on a channel; the lock counts as running while _timerHandle is set. Execute
 * writes the full duration, starts a one-second timer and subscribes to the events that can end
 * the lock early, and OnTick counts down and writes the seconds left. The timer, the event
 * handlers, a restart and the destructor all finish through StopLock, which settles the channel,
 * drops the subscriptions and clears the state. StopLock requires a set timer handle, so the event
 * handlers and the destructor test for one first.
 */
#include "DrawingD2D/WindowsUserActions/LockChannelClickAction.h"

#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingD2D/IEditorKEPClientProject.h"
#include "DrawingD2D/WindowsUserActions/UserActionHost.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Elements/FloatingFrame.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/IProject.h"
#include "DrawingLib/PropertyDescriptors/ChannelNumberPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing::Windows {

DRAWING_ASSERT_SOURCE(u"WindowsUserActions\\LockChannelClickAction");

namespace {

using A = LockChannelClickAction;

struct Descriptors {
    static inline StaticValuePropertyDescriptor<ChannelNumberPDTraits> channelNumberPD{
        u"ChannelNumber", nullptr, nullptr, true, true, std::nullopt,
        Members<&A::GetChannelNumber, &A::SetChannelNumber>{}};
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> lockDurationPD{
        u"LockDuration",
        u"Lock duration in seconds. This value is written initially to the channel, and then decremented and "
        u"written again every second until it reaches zero.",
        nullptr,
        true,
        true,
        30u,
        Members<&A::GetLockDuration, &A::SetLockDuration>{}};
    static inline PropertyDescriptor* const table[] = {&channelNumberPD, &lockDurationPD};
};

using D = Descriptors;

// Later writes of a lock are not checked: a refused one changes nothing the lock could mend.
void LockIgnoringFailure(IEditorKEPClientApplication& application, uint32_t channel, uint32_t seconds)
{
    try {
        application.LockChannel(channel, seconds);
    } catch (const Exception&) {
    }
}

} // namespace

const Type LockChannelClickAction::StaticType(
    u"LockChannelClickAction", u"Lock Channel", &UserAction::StaticType,
    [] { return static_cast<Object*>(new LockChannelClickAction()); }, D::table, std::size(D::table));

// A lock still running when its action goes (its list let it go) is ended here rather than left to write
// into a channel with no one counting.
LockChannelClickAction::~LockChannelClickAction()
{
    if (_timerHandle)
        StopLock();
}

LockChannelClickAction* LockChannelClickAction::Clone() const
{
    // Copying is deleted and a timer handle could not be copied anyway, so a fresh action is
    // filled field by field. A new setting has to be added here too, or clones will carry its
    // default.
    auto* copy = new LockChannelClickAction();
    copy->_channelNumber = _channelNumber;
    copy->_lockDuration = _lockDuration;
    return copy;
}

void LockChannelClickAction::SetChannelNumber(uint32_t channelNumber)
{
    D::channelNumberPD.SetIfChanged(this, _channelNumber, channelNumber);
}

void LockChannelClickAction::SetLockDuration(uint32_t seconds)
{
    D::lockDurationPD.SetIfChanged(this, _lockDuration, seconds);
}

void LockChannelClickAction::Execute(IDrawingApplication* application, IPlayWindow*, IProject* project)
{
    if (_timerHandle) {
        // Makes StopLock write 0 even inside a floating frame. Otherwise the application would be
        // told to count down the old lock while this action starts the new one. StopLock clears
        // the flag again.
        _restarting = true;
        StopLock();
    }
    IEditorKEPClientApplication& host = HostOf(application);
    _application = &host;
    // This write is checked and comes before the timer and the subscriptions, so a refused lock
    // throws and leaves the action not running, with nothing to undo.
    const int32_t result = host.LockChannel(_channelNumber, _lockDuration);
    if (result < 0)
        throw Exception(StringBuffer::Formatted(u"Could not write value %u to channel %u (%s).", _lockDuration,
                                                _channelNumber, host.GetErrorText(result)));
    // With a duration of 3, Execute has written 3, the first two ticks write 2 and 1, and the
    // third brings the counter to 0 and lets StopLock write the closing 0.
    _counter = _lockDuration;
    host.GetScheduler()->ScheduleTimer1(_timerHandle, &OnTick, this, 1000, true);

    if (Element* owner = GetOwner()) {
        _lockedOwner = owner;
        SubscribeEvent<Element::RemovingFromContainerEvent>(owner, &OnRemovingFromContainer, this);
        SubscribeEvent<PropertyChangingEvent>(static_cast<Object*>(owner), &OnOwnerPropertyChanging, this);
        IProjectOrFrame* drawing = owner->TryGetProjectOrFrame();
        if (drawing != nullptr && dynamic_cast<FloatingFrame*>(drawing->AsElement()) != nullptr)
            _inFloatingFrame = true;
    }
    if (project != nullptr) {
        const auto* played = dynamic_cast<IEditorKEPClientProject*>(project);
        // The source is remembered because Unsubscribe has to name the same one. Without a project
        // it stays null and Unsubscribe skips it.
        _playStoppingSource = played != nullptr ? played->GetPlayStoppingEventSource() : project;
        SubscribeEvent<PlayStoppingEvent>(_playStoppingSource, &OnPlayStopping, this);
    }
}

void LockChannelClickAction::OnTick(void* context, bool cancelled)
{
    auto* self = static_cast<LockChannelClickAction*>(context);
    // The scheduler is going with the application: nothing will count down any more.
    if (cancelled) {
        // Passing true keeps StopLock from handing the remaining seconds to an application that is
        // closing; it writes 0 instead.
        self->StopLock(true);
        return;
    }
    // Out of its list without a notice (its element is going away).
    if (self->GetOwner() != self->_lockedOwner || self->_counter == 0) {
        self->StopLock();
        return;
    }
    --self->_counter;
    if (self->_counter > 0)
        LockIgnoringFailure(*self->_application, self->_channelNumber, self->_counter);
    else
        self->StopLock();
}

void LockChannelClickAction::OnPlayStopping(void* context, IProject*, const NoEventArgument&)
{
    auto* self = static_cast<LockChannelClickAction*>(context);
    if (self->_timerHandle)
        self->StopLock();
}

void LockChannelClickAction::OnRemovingFromContainer(void* context, Element*, const ContainerEventArgs&)
{
    auto* self = static_cast<LockChannelClickAction*>(context);
    if (self->_timerHandle)
        self->StopLock();
}

// The element clears the owner of an action it takes out of its list before it announces the removal.
void LockChannelClickAction::OnOwnerPropertyChanging(void* context, Object*, const EventArgs& argument)
{
    auto* self = static_cast<LockChannelClickAction*>(context);
    // A change that leaves the action with the owner it was started under does not end the lock.
    if (argument.a == 1 && self->_timerHandle && self->GetOwner() != self->_lockedOwner)
        self->StopLock();
}

void LockChannelClickAction::StopLock(bool shuttingDown)
{
    DRAWING_ASSERT(_timerHandle != nullptr, u"_timerHandle != nullptr");
    // With 12 seconds left in a floating frame, the application is asked to carry on from 12 and
    // no 0 is written here. A lock that has run out, restarts or is shutting down writes 0. This
    // must come before the counter and the restart flag are cleared below, as both decide the
    // branch.
    if (_inFloatingFrame && _counter != 0 && !_restarting && !shuttingDown)
        _application->StartChannelLockTimer(_channelNumber, _counter);
    else
        LockIgnoringFailure(*_application, _channelNumber, 0);
    Unsubscribe();
    _timerHandle.reset();
    _counter = 0;
    _restarting = false;
}

void LockChannelClickAction::Unsubscribe()
{
    if (_playStoppingSource != nullptr) {
        UnsubscribeEvent<PlayStoppingEvent>(_playStoppingSource, &OnPlayStopping, this);
        _playStoppingSource = nullptr;
    }
    if (_lockedOwner != nullptr) {
        UnsubscribeEvent<Element::RemovingFromContainerEvent>(_lockedOwner, &OnRemovingFromContainer, this);
        UnsubscribeEvent<PropertyChangingEvent>(static_cast<Object*>(_lockedOwner), &OnOwnerPropertyChanging, this);
        _lockedOwner = nullptr;
    }
}

} // namespace Drawing::Windows
