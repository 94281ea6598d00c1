#pragma once

#include "DrawingLib/Variables/SetValueType.h"
#include "DrawingLib/Variables/TypedVariableSeter.h"

namespace Drawing {

// The setter of String variables; SetValueType says what it does with its value.
class StringVariableSetter : public TypedVariableSeter<StringPDTraits> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    StringVariableSetter() = default;
    StringVariableSetter(const StringVariableSetter&) = default;

    void Apply(const RefCountedPtr<IVariable>& variable) override;

    _ENUM_SET_STRING GetSetValueType() const noexcept { return _setValueType; }
    void SetSetValueType(_ENUM_SET_STRING value);

private:
    _ENUM_SET_STRING _setValueType = SetString;
};

} // namespace Drawing
