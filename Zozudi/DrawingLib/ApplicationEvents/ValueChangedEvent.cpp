/*
 * Implements an event that compares a number at the two ends of a batch of live values. The before
 * hook copies the current value, writes made during the batch go through SetValue, and the after
 * hook raises the trigger when the copy and the current value differ. Only the two ends count: a
 * batch that takes the value from 3 to 7 and back to 3 raises nothing.
 */
#include "DrawingLib/ApplicationEvents/ValueChangedEvent.h"

#include <cmath>
#include <iterator>

#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

struct ValueChangedEventDescriptors {
    using C = ValueChangedEvent;
    static inline StaticValuePropertyDescriptor<FloatPDTraits> valuePD{
        u"Value", AppEventValueHelpText, nullptr, true, true, std::nullopt, Members<&C::GetValue, &C::SetValue>{}};
    static inline StaticValuePropertyDescriptor<BoolPDTraits> roundToIntegerPD{
        u"RoundToInteger", AppEventRoundToIntegerHelpText, nullptr, true, true, true,
        Members<&C::GetRoundToInteger, &C::SetRoundToInteger>{}};
    static inline PropertyDescriptor* const table[] = {&valuePD, &roundToIntegerPD};
};

using D = ValueChangedEventDescriptors;

const Type ValueChangedEvent::StaticType(u"ValueChangedEvent", nullptr, &TypedAppEvent<>::StaticType,
                                         [] { return static_cast<Object*>(new ValueChangedEvent()); },
                                         D::table, std::size(D::table));

void ValueChangedEvent::SetValue(float value)
{
    // Rounding comes first, so with it on a move from 2 to 2.4 stores 2 again and is no change.
    D::valuePD.SetIfChanged(this, _value, RoundIfAsked(_roundToInteger, value));
}

void ValueChangedEvent::SetRoundToInteger(bool value)
{
    // Only later SetValue calls follow the new flag; the number already stored is not rounded
    // again.
    D::roundToIntegerPD.SetIfChanged(this, _roundToInteger, value);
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
