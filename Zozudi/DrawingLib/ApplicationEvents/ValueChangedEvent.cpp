#include "DrawingLib/ApplicationEvents/ValueChangedEvent.h"

#include <cmath>
#include <iterator>

#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

struct ValueChangedEvent::PropertyTable {
    using C = ValueChangedEvent;
    static inline StaticValuePropertyDescriptor<FloatPDTraits> value{
        u"Value",
        u"The value to be monitored for change. You would usually bind this to things such as a channel value. "
        u"If value is derived from binding leave the default to \"----\"",
        nullptr, true, true, std::nullopt, {&C::GetValue, &C::SetValue}};
    static inline StaticValuePropertyDescriptor<BoolPDTraits> roundToInteger{
        u"RoundToInteger", u"When True, the value is round to the nearest integer before comparison.", nullptr,
        true, true, true, {&C::GetRoundToInteger, &C::SetRoundToInteger}};
    static inline PropertyDescriptor* const rows[] = {&value, &roundToInteger};
};

const Type ValueChangedEvent::StaticType(u"ValueChangedEvent", nullptr, &TypedAppEvent<>::StaticType,
                                         [] { return static_cast<Object*>(new ValueChangedEvent()); },
                                         PropertyTable::rows, std::size(PropertyTable::rows));

void ValueChangedEvent::SetValue(float value)
{
    if (_roundToInteger && !std::isnan(value))
        value = std::round(value);
    PropertyTable::value.SetIfChanged(this, _value, value);
}

void ValueChangedEvent::SetRoundToInteger(bool value)
{
    PropertyTable::roundToInteger.SetIfChanged(this, _roundToInteger, value);
}

void ValueChangedEvent::OnBeforeWriteToBindings()
{
    _valueBefore = _value;
}

void ValueChangedEvent::OnAfterWriteToBindings()
{
    if (!std::isnan(_valueBefore) && !std::isnan(_value) && _valueBefore != _value)
        RaiseTriggered();
}

} // namespace Drawing
