/*
 * Applies a configured operation and value to one channel through the application host. The
 * channel, value and operation are properties, each written through its descriptor. Execute
 * forwards all three in one call and turns a failed result into an exception, while GetDisplayName
 * builds a label from the channel and the operation's name.
 */
#include "DrawingD2D/WindowsUserActions/SetChannelValueClickAction.h"

#include "DrawingD2D/WindowsUserActions/ChannelWriteFailure.h"
#include "DrawingD2D/WindowsUserActions/EnumRowName.h"
#include "DrawingD2D/WindowsUserActions/UserActionHost.h"
#include "DrawingLib/PropertyDescriptors/ChannelNumberPDTraits.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing::Windows {

namespace {

using A = SetChannelValueClickAction;

struct Descriptors {
    // No default: the number is always written.
    static inline StaticValuePropertyDescriptor<ChannelNumberPDTraits> channelNumberPD{
        u"ChannelNumber", nullptr, nullptr, true, true, std::nullopt,
        Members<&A::GetChannelNumber, &A::SetChannelNumber>{}};
    static inline StaticValuePropertyDescriptor<FloatPDTraits> valuePD{
        u"Value", nullptr, nullptr, true, true, 0.0f, Members<&A::GetValue, &A::SetValue>{}};
    // The operation is picked from the named rows of SetFloatValueTypePDTraits, with
    // SetVariableValue as the default, as in the header.
    static inline StaticValuePropertyDescriptor<SetFloatValueTypePDTraits> setValueTypePD{
        u"SetValueType", u"Select the desired operation", nullptr, true, true, SetVariableValue,
        Members<&A::GetSetValueType, &A::SetSetValueType>{}};
    static inline PropertyDescriptor* const table[] = {&channelNumberPD, &valuePD, &setValueTypePD};
};

using D = Descriptors;

} // namespace

const Type SetChannelValueClickAction::StaticType(
    u"SetChannelValueClickAction", u"Set Channel Value", &UserAction::StaticType,
    [] { return static_cast<Object*>(new SetChannelValueClickAction()); }, D::table, std::size(D::table));

void SetChannelValueClickAction::SetChannelNumber(uint32_t channelNumber)
{
    D::channelNumberPD.SetIfChanged(this, _channelNumber, channelNumber);
}

void SetChannelValueClickAction::SetValue(float value)
{
    D::valuePD.SetIfChanged(this, _value, value);
}

void SetChannelValueClickAction::SetSetValueType(_ENUM_SET_VARIABLE setValueType)
{
    D::setValueTypePD.SetIfChanged(this, _setValueType, setValueType);
}

void SetChannelValueClickAction::GetDisplayName(StringBuffer& out) const
{
    // Gives null when no row has this value. The label then ends after "Value ", so channel 12
    // reads "Set Channel: 12 Value " with an empty operation.
    const char16_t* operation = FindEnumRowName(SetFloatValueTypeIDNVPS, _setValueType);
    out = StringBuffer::Formatted(u"Set Channel: %u Value %s", _channelNumber,
                                  StringBuffer(operation != nullptr ? operation : u""));
}

// The operation and the value go to the host unchanged: the host computes the channel's new value.
void SetChannelValueClickAction::Execute(IDrawingApplication* application, IPlayWindow*, IProject*)
{
    // The operation travels as its plain enum number, so the host has to number the operations in
    // the same way.
    const int32_t result = HostOf(application).ApplyChannelValue(static_cast<uint32_t>(_setValueType), _channelNumber,
                                                                  _value);
    // The value reported on failure is the configured operand, not the channel's resulting value,
    // which is not known here.
    ThrowIfChannelWriteFailed(*application, result, _value, _channelNumber);
}

} // namespace Drawing::Windows
