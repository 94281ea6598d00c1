/*
 * Implements an event that tests one number against another when a batch of live values ends. Both
 * numbers pass through the same rounding as they are set, the before hook copies them, and the
 * after hook first looks for a change against those copies and only then applies the comparator. A
 * comparison that merely stays true therefore does not trigger again until one of the numbers
 * moves.
 */
#include "DrawingLib/ApplicationEvents/ValueCompareEvent.h"

#include <cmath>
#include <iterator>

#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

struct ValueCompareEventDescriptors {
    using C = ValueCompareEvent;
    static inline StaticValuePropertyDescriptor<FloatPDTraits> valuePD{
        u"Value", AppEventValueHelpText, nullptr, true, true, std::nullopt, Members<&C::GetValue, &C::SetValue>{}};
    static inline StaticValuePropertyDescriptor<FloatPDTraits> comperandPD{
        u"Comperand",
        u"The value that shall be compared against. If value is derived from binding leave the default to \"----\"",
        nullptr, true, true, std::nullopt, Members<&C::GetComperand, &C::SetComperand>{}};
    static inline StaticValuePropertyDescriptor<ComparatorsPDTraits> comparatorPD{
        u"Comparator", nullptr, nullptr, true, true, Comparators::EqualsTo,
        Members<&C::GetComparator, &C::SetComparator>{}};
    static inline StaticValuePropertyDescriptor<BoolPDTraits> roundToIntegerPD{
        u"RoundToInteger", AppEventRoundToIntegerHelpText, nullptr, true, true, true,
        Members<&C::GetRoundToInteger, &C::SetRoundToInteger>{}};
    static inline PropertyDescriptor* const table[] = {&valuePD, &comperandPD, &comparatorPD, &roundToIntegerPD};
};

using D = ValueCompareEventDescriptors;

const Type ValueCompareEvent::StaticType(u"ValueCompareEvent", nullptr, &TypedAppEvent<>::StaticType,
                                         [] { return static_cast<Object*>(new ValueCompareEvent()); },
                                         D::table, std::size(D::table));

void ValueCompareEvent::SetValue(float value)
{
    D::valuePD.SetIfChanged(this, _value, RoundIfAsked(_roundToInteger, value));
}

void ValueCompareEvent::SetComperand(float value)
{
    // Rounded like the value, so that both sides are compared on the same footing: with rounding
    // on, a value of 4.6 and a comperand of 5.2 both become 5 and are equal.
    D::comperandPD.SetIfChanged(this, _comperand, RoundIfAsked(_roundToInteger, value));
}

void ValueCompareEvent::SetComparator(Comparators value)
{
    D::comparatorPD.SetIfChanged(this, _comparator, value);
}

void ValueCompareEvent::SetRoundToInteger(bool value)
{
    D::roundToIntegerPD.SetIfChanged(this, _roundToInteger, value);
}

void ValueCompareEvent::OnBeforeWriteToBindings()
{
    _valueBefore = _value;
    _comperandBefore = _comperand;
}

void ValueCompareEvent::OnAfterWriteToBindings()
{
    // All four numbers must be known. The first batch that turns a NaN into a number only sets the
    // starting point, even if the comparison already holds.
    if (std::isnan(_value) || std::isnan(_comperand) || std::isnan(_valueBefore) || std::isnan(_comperandBefore))
        return;
    // With GreaterThan and a comperand of 10, values of 9, 12, 12 and 15 at the ends of successive
    // batches trigger at 12 and at 15, but not at the repeated 12.
    if (_value == _valueBefore && _comperand == _comperandBefore)
        return;
    bool holds = false;
    switch (_comparator) {
    case Comparators::EqualsTo:
        holds = _value == _comperand;
        break;
    case Comparators::GreaterThan:
        holds = _value > _comperand;
        break;
    case Comparators::LessThan:
        holds = _value < _comperand;
        break;
    }
    if (holds)
        RaiseTriggered();
}

} // namespace Drawing
