/*
 * Writes a channel value that depends on whether the owning check box is checked. Three properties
 * supply the channel number and the two candidate values. Execute reads the box, picks one value,
 * writes it through the application host and passes the result on, so that a failed write becomes
 * an exception.
 */
#include "DrawingD2D/WindowsUserActions/SetChannelValueCheckBoxAction.h"

#include "DrawingD2D/WindowsUserActions/ChannelWriteFailure.h"
#include "DrawingD2D/WindowsUserActions/UserActionHost.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/CheckBox.h"
#include "DrawingLib/PropertyDescriptors/ChannelNumberPDTraits.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

using namespace Drawing;

DRAWING_ASSERT_SOURCE(u"WindowsUserActions\\SetChannelValueCheckBoxAction");

namespace {

using A = SetChannelValueCheckBoxAction;

// The number has no default, while the two values default to 0 and 1, the same as the field
// initialisers in the header.
struct Descriptors {
    static inline StaticValuePropertyDescriptor<ChannelNumberPDTraits> channelNumberPD{
        u"ChannelNumber", nullptr, nullptr, true, true, std::nullopt,
        Members<&A::GetChannelNumber, &A::SetChannelNumber>{}};
    static inline StaticValuePropertyDescriptor<FloatPDTraits> uncheckedValuePD{
        u"UncheckedValue", nullptr, nullptr, true, true, 0.0f, Members<&A::GetUncheckedValue, &A::SetUncheckedValue>{}};
    static inline StaticValuePropertyDescriptor<FloatPDTraits> checkedValuePD{
        u"CheckedValue", nullptr, nullptr, true, true, 1.0f, Members<&A::GetCheckedValue, &A::SetCheckedValue>{}};
    static inline PropertyDescriptor* const table[] = {&channelNumberPD, &uncheckedValuePD, &checkedValuePD};
};

using D = Descriptors;

} // namespace

const Type SetChannelValueCheckBoxAction::StaticType(
    u"SetChannelValueCheckBoxAction", u"Set Channel Value", &UserAction::StaticType,
    [] { return static_cast<Object*>(new SetChannelValueCheckBoxAction()); }, D::table, std::size(D::table));

void SetChannelValueCheckBoxAction::SetChannelNumber(uint32_t channelNumber)
{
    D::channelNumberPD.SetIfChanged(this, _channelNumber, channelNumber);
}

void SetChannelValueCheckBoxAction::SetUncheckedValue(float value)
{
    D::uncheckedValuePD.SetIfChanged(this, _uncheckedValue, value);
}

void SetChannelValueCheckBoxAction::SetCheckedValue(float value)
{
    D::checkedValuePD.SetIfChanged(this, _checkedValue, value);
}

// The box toggles before it runs its actions, so a click writes the value of the new state.
void SetChannelValueCheckBoxAction::Execute(IDrawingApplication* application, IPlayWindow*, IProject*)
{
    // The cast gives null when the action has no owner or its owner is not a check box, and the
    // state could not be read then.
    const auto* checkBox = dynamic_cast<CheckBox*>(GetOwner());
    DRAWING_ASSERT(checkBox != nullptr, u"checkBox != nullptr");
    // With the default values a box that has just been checked writes 1.0, and one that has just
    // been cleared writes 0.0.
    const float value = checkBox->GetChecked() ? _checkedValue : _uncheckedValue;
    const int32_t result = Windows::HostOf(application).WriteChannelValue(_channelNumber, value);
    // Gets the value and channel as well as the result, so a failure can be reported with what was
    // attempted.
    Windows::ThrowIfChannelWriteFailed(*application, result, value, _channelNumber);
}
