#pragma once

#include "DrawingLib/Bindings/BindableObject.h"
#include "DrawingLib/Bindings/Binding.h" // complete for the inline constructors

namespace Drawing {

// What a set-variable-value action holds to say what it does to its variable: set, step, toggle, clear or
// extend it. A bindable object, so that its value can follow live data.
class IVariableSetter : public BindableObject {
protected:
    IVariableSetter() = default;
    IVariableSetter(const IVariableSetter&) = default;
};

} // namespace Drawing
