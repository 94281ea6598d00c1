/*
 * Declares an event that relates two bindable numbers through a comparator. The setters feed the
 * current numbers, while the two batch hooks, called by the base class on the provider's events,
 * take the copies and judge them.
 */
#pragma once

#include <limits>

#include "DrawingLib/ApplicationEvents/Comparators.h"
#include "DrawingLib/ApplicationEvents/TypedAppEvent.h"

namespace Drawing {

// Fires at the end of every batch in which its value or comperand changed while the comparison holds.
class ValueCompareEvent : public TypedAppEvent<> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    ValueCompareEvent() = default;

    float GetValue() const noexcept { return _value; }
    void SetValue(float value);
    float GetComperand() const noexcept { return _comperand; }
    void SetComperand(float value);
    Comparators GetComparator() const noexcept { return _comparator; }
    void SetComparator(Comparators value);
    bool GetRoundToInteger() const noexcept { return _roundToInteger; }
    void SetRoundToInteger(bool value);

    void OnBeforeWriteToBindings() override;
    void OnAfterWriteToBindings() override;

private:
    friend struct ValueCompareEventDescriptors;

    // NaN stands for a number not yet known and keeps the event silent.
    float _value = std::numeric_limits<float>::quiet_NaN();
    float _comperand = std::numeric_limits<float>::quiet_NaN();
    bool _roundToInteger = true;
    Comparators _comparator = Comparators::EqualsTo;
    // The numbers as they stood when the latest batch began; each batch overwrites them, and they
    // are NaN until the first one.
    float _valueBefore = std::numeric_limits<float>::quiet_NaN();
    float _comperandBefore = std::numeric_limits<float>::quiet_NaN();
};

} // namespace Drawing
