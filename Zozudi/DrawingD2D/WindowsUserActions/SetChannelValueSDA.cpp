/*
 * Copies the current value of the owning slider to one channel each time the action is executed.
 * Execute reads the slider, writes through the application's host and passes the result code to
 * the shared failure check. The channel number is the only setting, and it is changed through its
 * property descriptor.
 */
#include "DrawingD2D/WindowsUserActions/SetChannelValueSDA.h"

#include "DrawingD2D/WindowsUserActions/ChannelWriteFailure.h"
#include "DrawingD2D/WindowsUserActions/UserActionHost.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/Slider.h"
#include "DrawingLib/PropertyDescriptors/ChannelNumberPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

using namespace Drawing;

DRAWING_ASSERT_SOURCE(u"WindowsUserActions\\SetChannelValueSDA");

namespace {

struct Descriptors {
    static inline StaticValuePropertyDescriptor<ChannelNumberPDTraits> channelNumberPD{
        u"ChannelNumber", nullptr, nullptr, true, true, std::nullopt,
        Members<&SetChannelValueSDA::GetChannelNumber, &SetChannelValueSDA::SetChannelNumber>{}};
    static inline PropertyDescriptor* const table[] = {&channelNumberPD};
};

using D = Descriptors;

} // namespace

const Type SetChannelValueSDA::StaticType(
    u"SetChannelValueSDA", u"Set Channel Value From Slider", &UserAction::StaticType,
    [] { return static_cast<Object*>(new SetChannelValueSDA()); }, D::table, std::size(D::table));

void SetChannelValueSDA::SetChannelNumber(uint32_t channelNumber)
{
    D::channelNumberPD.SetIfChanged(this, _channelNumber, channelNumber);
}

void SetChannelValueSDA::Execute(IDrawingApplication* application, IPlayWindow*, IProject*)
{
    // The cast ties the action to a Slider owner; the assertion states that precondition before
    // the pointer is used.
    const auto* slider = dynamic_cast<Slider*>(GetOwner());
    DRAWING_ASSERT(slider != nullptr, u"slider != nullptr");
    // Read once, so the value written and the value given to the failure check are the same.
    const float value = slider->GetValue();
    const int32_t result = Windows::HostOf(application).WriteChannelValue(_channelNumber, value);
    Windows::ThrowIfChannelWriteFailed(*application, result, value, _channelNumber);
}
