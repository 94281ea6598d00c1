/*
 * Turns the records of a collected channel into property values: a float or channel number, a
 * geographic text, or one alarm condition as a bool. For these bindings OnCollected fetches the
 * records by _channelNumber, derives the value and passes it to SetValue or, for a channel number,
 * straight to the target's descriptor. The offset binding stands apart: its setters only mark it
 * dirty, and a FormulaBindingEvent tick between Start and Stop writes the new sum. The descriptor
 * tables go into the StaticType objects together with a factory, so a new property has to be
 * entered in its table as well.
 */
#include "DrawingD2D/WindowsBindings/ChannelValueBindings.h"

#include <cmath>

#include "DrawingD2D/WindowsBindings/ICollectedChannelCollection.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/FloatToInteger.h"
#include "DrawingLib/IDrawingApplication.h"

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

DRAWING_ASSERT_SOURCE(u"WindowsBindings\\ChannelValueBindings");

// Used for both failures of the geographic text: no usable record in OnCollected, and a number out
// of range in FormatGeoCoordinate.
constexpr const char16_t* noValueText = u"----";

PropertyDescriptor* const channelValueTable[] = {&ChannelValueBinding::channelNumberPD};

// Refers to the field itself, with no setter to check the number; FormatGeoCoordinate does its own
// range check.
StaticValuePropertyDescriptor<GeoCoordsTypePDTraits> inputTypePD(u"InputType", nullptr, nullptr, true, true,
                                                                 _ENUM_GEO_COORDS_TYPE::LatitudeDMM,
                                                                 {&ChannelGeoBinding::inputType});
// Goes through SetDecimalPlaces, so a value written as a property is clamped too. The default 3
// has to agree with the initial value of _decimalPlaces.
StaticValuePropertyDescriptor<UInt32PDTraits>
    decimalPlacesPD(u"DecimalPlaces", u"The Number of decimal places. Value needs to be between zero and five.",
                    nullptr, true, true, 3u,
                    Members<&ChannelGeoBinding::GetDecimalPlaces, &ChannelGeoBinding::SetDecimalPlaces>{});
PropertyDescriptor* const channelGeoTable[] = {&ChannelGeoBinding::channelNumberPD, &inputTypePD, &decimalPlacesPD};

// This property and ChannelOffset use setters instead of fields because the setters mark the
// binding dirty; otherwise an edit while playing would not reach the target at the next tick.
StaticValuePropertyDescriptor<ChannelNumberPDTraits> baseChannelPD(u"BaseChannel", nullptr, nullptr, true, true, 0u,
                                                                   Members<&ChannelOffSetBinding::GetBaseChannel,
                                                                           &ChannelOffSetBinding::SetBaseChannel>{});
StaticValuePropertyDescriptor<UInt32PDTraits> channelOffsetPD(u"ChannelOffset", nullptr, nullptr, true, true, 0u,
                                                              Members<&ChannelOffSetBinding::GetChannelOffset,
                                                                      &ChannelOffSetBinding::SetChannelOffset>{});
PropertyDescriptor* const channelOffsetTable[] = {&baseChannelPD, &channelOffsetPD};

} // namespace

namespace Drawing::Windows {

const Type ChannelValueBinding::StaticType(
    u"ChannelValueBinding", u"Channel Value", &Binding::StaticType,
    [] { return static_cast<Object*>(new ChannelValueBinding()); }, channelValueTable, std::size(channelValueTable));

void ChannelValueBinding::GetDisplayName(StringBuffer& out) const
{
    FormatDisplayName(out, u" Value");
}

const char16_t* ChannelValueBinding::GetDescription() const
{
    return u"Binds the property to the value of a ZA Ridoza channel. Whenever the channel value changes, the "
           u"property reflects the new value.";
}

// Accepts the channel-number descriptors in addition to those of the base, because WriteValue has
// a branch that converts for them.
bool ChannelValueBinding::CanWriteDirectly(const PropertyDescriptor* descriptor) const
{
    return ChannelBinding::CanWriteDirectly(descriptor) ||
           dynamic_cast<const TypedValuePropertyDescriptor<ChannelNumberPDTraits>*>(descriptor) != nullptr;
}

// Needs both records, since validity is judged from the two together. With either missing it still
// writes, so an old reading does not stay in the property.
void ChannelValueBinding::OnCollected(ICollectedChannelCollection& collection)
{
    const _CHANUPDATERECORD* u = collection.GetUpdateRecord(_channelNumber);
    const _CHANTEXTRECORD* t = collection.GetTextRecord(_channelNumber);
    WriteValue(u != nullptr && t != nullptr ? ChannelState::GetValidValue(*u, *t) : ChannelState::NoValue());
}

// Without convert parameters an active binding may feed a channel-number property: the float is
// rounded and set through the target's own descriptor. In the other cases the float goes through
// SetValue.
void ChannelValueBinding::WriteValue(float value)
{
    if (GetConvertParams() == nullptr && IsActive()) {
        if (auto* channelPD = dynamic_cast<const TypedValuePropertyDescriptor<ChannelNumberPDTraits>*>(
                GetTargetPropertyDescriptor())) {
            channelPD->SetValue(GetTargetObject(), ValueToChannelNumber(value));
            return;
        }
    }
    SetValue(value);
}

uint32_t ValueToChannelNumber(float value)
{
    // Beyond the signed 64-bit range (and for NaN and infinities) the conversion gives 0x8000000000000000.
    constexpr double limit = 9223372036854775808.0;
    // Rounds halves upwards, also below zero: 2.5 gives 3 and -2.5 gives -2. The sum is made in
    // double, so adding 0.5 does not lose the fraction of a large float.
    const double rounded = std::floor(static_cast<double>(value) + 0.5);
    // Written as a negated range test so that NaN, which fails every comparison, ends here too.
    // Casting such a value to int64_t would be undefined; 0 is also the low half of the 64-bit
    // result named above.
    if (!(rounded >= -limit && rounded < limit))
        return 0;
    // Going through the signed type keeps negative numbers defined: -1 becomes 4294967295, and
    // 4294967296 becomes 0.
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(rounded)));
}

const Type ChannelGeoBinding::StaticType(
    u"ChannelGeoBinding", u"Channel Geo Coord", &Binding::StaticType,
    [] { return static_cast<Object*>(new ChannelGeoBinding()); }, channelGeoTable, std::size(channelGeoTable));

void ChannelGeoBinding::GetDisplayName(StringBuffer& out) const
{
    StringBuffer typeName;
    GeoCoordsTypePDTraits::ToString(inputType, typeName);
    DRAWING_ASSERT(typeName.GetLength() != 0, u"false");
    FormatDisplayName(out, u" \"%s\" Value", typeName);
}

const char16_t* ChannelGeoBinding::GetDescription() const
{
    return u"Placeholder description of this binding";
}

void ChannelGeoBinding::SetDecimalPlaces(uint32_t places)
{
    // Read as signed, a number with the top bit set counts as negative: 4294967295 gives 0, not 5,
    // while 9 gives 5.
    const int32_t asSigned = static_cast<int32_t>(places);
    const uint32_t clamped = asSigned < 0 ? 0u : std::min<uint32_t>(static_cast<uint32_t>(asSigned), 5u);
    decimalPlacesPD.SetIfChanged(this, _decimalPlaces, clamped);
}

void ChannelGeoBinding::OnCollected(ICollectedChannelCollection& collection)
{
    const _CHANUPDATERECORD* u = collection.GetUpdateRecord(_channelNumber);
    const _CHANTEXTRECORD* t = collection.GetTextRecord(_channelNumber);
    // The null tests must come first, as the state checks dereference both records.
    if (u == nullptr || t == nullptr || ChannelState::IsSensorFail(*u, *t) || ChannelState::IsNotAvailable(*u)) {
        SetValue(StringBuffer(noValueText));
        return;
    }
    SetValue(FormatGeoCoordinate(u->value(), inputType, _decimalPlaces));
}

namespace {

// "%0<width>.<places>f", or "%02.0f" without decimals.
StringBuffer FixedFormat(uint32_t places)
{
    // A separate case because the general rule would give width 3 here and print 7 as 007.
    if (places == 0)
        return StringBuffer(u"%02.0f");
    // The width counts two digits, the point and the decimals: 3 places give %06.3f, which prints
    // 5.25 as 05.250.
    return StringBuffer::Formatted(u"%%0%d.%df", static_cast<int32_t>(places + 3), static_cast<int32_t>(places));
}

} // namespace

// The value holds degrees × 10,000 plus minutes × 100. Example: 523050 as LatitudeDMM with 3
// places gives m = 523050000, so 52 degrees, and the remainder 3050000 / 100000 = 30.5 minutes,
// printed as 52°30.500'N.
StringBuffer FormatGeoCoordinate(double value, _ENUM_GEO_COORDS_TYPE inputType, uint32_t decimalPlaces)
{
    const int32_t type = static_cast<int32_t>(inputType);
    if (type < 1 || type > 4)
        return StringBuffer();
    // v × 1000 truncated to 32 bits; a value that does not fit has no text.
    const double scaled = std::trunc(value * 1000.0);
    // NaN fails the comparisons and ends here as well. The lowest 32-bit number is excluded
    // although it fits, because std::abs has no result for it.
    if (!(scaled > -2147483648.0 - 1.0 && scaled < 2147483648.0) || scaled == -2147483648.0)
        return StringBuffer(noValueText);
    const uint32_t m = static_cast<uint32_t>(std::abs(static_cast<int32_t>(scaled)));
    StringBuffer text;
    text.AppendFormat(u"%u\u00B0", m / 10000000);
    // The odd types show decimal minutes, the even ones whole minutes and seconds.
    if (type == 1 || type == 3) {
        const double minutes = static_cast<double>(m % 10000000) / 100000.0;
        text.AppendFormat(FixedFormat(decimalPlaces).GetText(), minutes);
        text.Append(u"'");
    } else {
        text.AppendFormat(u"%02d'", static_cast<int32_t>((m / 100000) % 100));
        // The part below a whole minute is in 1/100000 minute: for 523050 it is 50000, thus 0.5 ×
        // 60 = 30 seconds.
        const double seconds = static_cast<double>(m % 100000) / 100000.0 * 60.0;
        // Four or five places are cut to three here; one step of m is already 0.0006 second.
        text.AppendFormat(FixedFormat(std::min<uint32_t>(decimalPlaces, 3)).GetText(), seconds);
        text.Append(u"\"");
    }
    // The letter comes from the value, since m has lost its sign. Zero counts as N or E.
    if (type <= 2)
        text.Append(value >= 0 ? u"N" : u"S");
    else
        text.Append(value >= 0 ? u"E" : u"W");
    return text;
}

} // namespace Drawing::Windows

// The alarm-state bindings.

const Type ChannelCurrentAlarmBinding::StaticType(
    u"ChannelCurrentAlarmBinding", u"Channel Alarm Bit", &Binding::StaticType,
    [] { return static_cast<Object*>(new ChannelCurrentAlarmBinding()); }, table, std::size(table));
// The name table is looked up in the class being defined, so each of these types gets the table of
// its own template instance.
const Type ChannelAlarmBinding::StaticType(
    u"ChannelAlarmBinding", u"Channel Alarm Or Nack", &Binding::StaticType,
    [] { return static_cast<Object*>(new ChannelAlarmBinding()); }, table, std::size(table));
const Type ChannelInhibitedBinding::StaticType(
    u"ChannelInhibitedBinding", u"Channel Inhibited", &Binding::StaticType,
    [] { return static_cast<Object*>(new ChannelInhibitedBinding()); }, table, std::size(table));
const Type ChannelAlarmNotAckBinding::StaticType(
    u"ChannelAlarmNotAckBinding", u"Channel Not Ack", &Binding::StaticType,
    [] { return static_cast<Object*>(new ChannelAlarmNotAckBinding()); }, table, std::size(table));

// Has to stay on the Alarm bit alone, as the description tells the user that Nack is not read.
bool ChannelCurrentAlarmBinding::Condition(const _CHANUPDATERECORD& u)
{
    return ChannelState::IsAlarm(u);
}

bool ChannelAlarmBinding::Condition(const _CHANUPDATERECORD& u)
{
    return ChannelState::IsAlarmOrNotAcknowledged(u);
}

bool ChannelInhibitedBinding::Condition(const _CHANUPDATERECORD& u)
{
    return ChannelState::IsInhibited(u);
}

bool ChannelAlarmNotAckBinding::Condition(const _CHANUPDATERECORD& u)
{
    return ChannelState::IsNotAcknowledged(u);
}

// The offset binding.

const Type ChannelOffSetBinding::StaticType(
    u"ChannelOffsetBinding", u"Channel Offset", &Binding::StaticType,
    [] { return static_cast<Object*>(new ChannelOffSetBinding()); }, channelOffsetTable, std::size(channelOffsetTable));

// Leaves _addedHandler and _dirty at their initial values. A copied _addedHandler would make the
// copy assert in Start and unsubscribe a handler it never added.
ChannelOffSetBinding::ChannelOffSetBinding(const ChannelOffSetBinding& other)
    : TypedBinding(other), IFormulaBinding(other), _baseChannel(other._baseChannel),
      _channelOffset(other._channelOffset)
{
}

// The subscription holds a plain pointer to this object, so a binding destroyed without Stop must
// still remove it.
ChannelOffSetBinding::~ChannelOffSetBinding()
{
    if (_addedHandler)
        UnsubscribeEvent<FormulaBindingEvent>(GetDrawingApplication(), &OnFormulaBindingTick, this);
}

void ChannelOffSetBinding::GetDisplayName(StringBuffer& out) const
{
    out = StringBuffer();
    // When BaseChannel is itself bound, the name of that binding is shown in braces in place of
    // the number, which may change while playing.
    if (const Binding* baseBinding = FindBinding(std::u16string_view(u"BaseChannel"))) {
        StringBuffer name;
        baseBinding->GetDisplayName(name);
        if (_channelOffset == 0)
            out.Format(u"{%s}", name);
        else
            out.Format(u"{%s} + %u", name, _channelOffset);
        return;
    }
    if (_channelOffset == 0)
        out.Format(u"Ch %u", _baseChannel);
    else
        out.Format(u"Ch %u + %u ", _baseChannel, _channelOffset);
}

const char16_t* ChannelOffSetBinding::GetDescription() const
{
    return u"Binds the ChannelNumber property to the sum of the BaseChannel and the ChannelOffset.";
}

void ChannelOffSetBinding::Start()
{
    // Writes at once, so the target has its channel before the first tick, whatever _dirty says.
    WriteSum();
    // The test after the assertion prevents a second subscription, which the single flag could not
    // record.
    DRAWING_ASSERT(!_addedHandler, u"!_addedHandler");
    if (_addedHandler)
        return;
    SubscribeEvent<FormulaBindingEvent>(GetDrawingApplication(), &OnFormulaBindingTick, this);
    _addedHandler = true;
}

void ChannelOffSetBinding::Stop()
{
    DRAWING_ASSERT(_addedHandler, u"_addedHandler");
    if (!_addedHandler)
        return;
    UnsubscribeEvent<FormulaBindingEvent>(GetDrawingApplication(), &OnFormulaBindingTick, this);
    _addedHandler = false;
}

void ChannelOffSetBinding::SetBaseChannel(uint32_t channel)
{
    // Only the flag is set here: changing base and offset between two ticks leads to one write of
    // the final sum, not to one with a half-made change.
    _baseChannel = channel;
    _dirty = true;
}

void ChannelOffSetBinding::SetChannelOffset(uint32_t offset)
{
    _channelOffset = offset;
    _dirty = true;
}

void ChannelOffSetBinding::OnFormulaBindingTick(void* context, void*, const NoEventArgument&)
{
    // The context is the pointer given to SubscribeEvent; UnsubscribeEvent is called with the same
    // one.
    auto* self = static_cast<ChannelOffSetBinding*>(context);
    if (!self->_dirty)
        return;
    self->WriteSum();
}

void ChannelOffSetBinding::WriteSum()
{
    // Cleared before the write, so that a setter called as a result of SetValue marks the binding
    // again and the next tick picks it up.
    _dirty = false;
    SetValue(_baseChannel + _channelOffset); // wraps, as unsigned sums do
}
