#pragma once

#include "DrawingLib/Variables/SetValueType.h"
#include "DrawingLib/Variables/TypedVariableSeter.h"

namespace Drawing {

// The setter of Float variables; SetValueType says what it does with its value.
class FloatVariableSetter : public TypedVariableSeter<FloatPDTraits> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    FloatVariableSetter() = default;
    FloatVariableSetter(const FloatVariableSetter&) = default;

    void Apply(const RefCountedPtr<IVariable>& variable) override;

    _ENUM_SET_VARIABLE GetSetValueType() const noexcept { return _setValueType; }
    void SetSetValueType(_ENUM_SET_VARIABLE value);

private:
    _ENUM_SET_VARIABLE _setValueType = SetVariableValue;
};

} // namespace Drawing
