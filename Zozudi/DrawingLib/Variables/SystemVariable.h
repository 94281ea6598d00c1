#pragma once

#include "DrawingLib/Variables/TypedVariable.h"

namespace Drawing {

// A String variable that the host defines (value type code 3).
class SystemVariable : public TypedVariable<StringPDTraits> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    SystemVariable();
    SystemVariable(const SystemVariable&) = default;
};

} // namespace Drawing
