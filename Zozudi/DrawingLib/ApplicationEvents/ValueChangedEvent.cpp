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
        u"Value", AppEventValueHelpText, nullptr, true, true, std::nullopt, {&C::GetValue, &C::SetValue}};
    static inline StaticValuePropertyDescriptor<BoolPDTraits> roundToInteger{
        u"RoundToInteger", AppEventRoundToIntegerHelpText, nullptr, true, true, true,
        {&C::GetRoundToInteger, &C::SetRoundToInteger}};
    static inline PropertyDescriptor* const rows[] = {&value, &roundToInteger};
};

const Type ValueChangedEvent::StaticType(u"ValueChangedEvent", nullptr, &TypedAppEvent<>::StaticType,
                                         [] { return static_cast<Object*>(new ValueChangedEvent()); },
                                         PropertyTable::rows, std::size(PropertyTable::rows));

void ValueChangedEvent::SetValue(float value)
{
    PropertyTable::value.SetIfChanged(this, _value, RoundIfAsked(_roundToInteger, value));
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
