#pragma once

#include <limits>

#include "DrawingLib/ApplicationEvents/TypedAppEvent.h"

namespace Drawing {

// Fires at the end of a batch in which its value changed from one number to another (never from or to NaN).
class ValueChangedEvent : public TypedAppEvent<> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    ValueChangedEvent() = default;

    float GetValue() const noexcept { return _value; }
    // Rounded to the nearest integer (halves away from zero) while RoundToInteger is set.
    void SetValue(float value);
    bool GetRoundToInteger() const noexcept { return _roundToInteger; }
    void SetRoundToInteger(bool value);

    void OnBeforeWriteToBindings() override;
    void OnAfterWriteToBindings() override;

private:
    friend struct ValueChangedEventDescriptors;

    float _value = std::numeric_limits<float>::quiet_NaN();
    bool _roundToInteger = true;
    float _valueBefore = std::numeric_limits<float>::quiet_NaN();
};

} // namespace Drawing
