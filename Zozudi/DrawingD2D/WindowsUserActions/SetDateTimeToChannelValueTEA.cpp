/*
 * Supplies the channel as the target for the date and time text actions. The inherited Execute
 * parses the text and calls WriteValue with the finished number, so a refused text does not get
 * this far.
 */
#include "DrawingD2D/WindowsUserActions/SetDateTimeToChannelValueTEA.h"

#include "DrawingD2D/WindowsUserActions/ChannelWriteFailure.h"
#include "DrawingD2D/WindowsUserActions/UserActionHost.h"
#include "DrawingLib/PropertyDescriptors/ChannelNumberPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing::Windows {

namespace {

struct Descriptors {
    static inline StaticValuePropertyDescriptor<ChannelNumberPDTraits> channelNumberPD{
        u"ChannelNumber", nullptr, nullptr, true, true, std::nullopt,
        Members<&SetDateTimeToChannelValueTEA::GetChannelNumber, &SetDateTimeToChannelValueTEA::SetChannelNumber>{}};
    static inline PropertyDescriptor* const table[] = {&channelNumberPD};
};

using D = Descriptors;

} // namespace

// The base type is SetDateTimeTEABase, whose own table holds the DateTimeFormat property; this
// table adds only the channel number.
const Type SetDateTimeToChannelValueTEA::StaticType(
    u"SetDateTimeToChannelValueTEA", u"Set Date/Time to Channel value", &SetDateTimeTEABase::StaticType,
    [] { return static_cast<Object*>(new SetDateTimeToChannelValueTEA()); }, D::table, std::size(D::table));

void SetDateTimeToChannelValueTEA::SetChannelNumber(uint32_t channelNumber)
{
    D::channelNumberPD.SetIfChanged(this, _channelNumber, channelNumber);
}

void SetDateTimeToChannelValueTEA::WriteValue(IDrawingApplication* application, uint32_t value)
{
    // A double holds every 32-bit unsigned number exactly: 15-03-2024 arrives as 2024 * 512 + 3 *
    // 32 + 15 = 1036399, and 13:45 as 49500.
    const double written = value;
    ThrowIfChannelWriteFailed(*application, HostOf(application).WriteChannelValueDouble(_channelNumber, written),
                              written, _channelNumber);
}

} // namespace Drawing::Windows
