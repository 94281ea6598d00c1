#pragma once

#include "DrawingLib/PropertyDescriptors/ObjectPropertyDescriptor.h"

namespace Drawing::Windows {

// A binding fed by the variable manager: the manager reads the bound variable only through this
// descriptor, and follows its changes while the binding is registered. GUI thread only.
class IVariableBinding {
public:
    virtual const ObjectPropertyDescriptor* GetVariablePropertyDescriptor() const = 0;

protected:
    ~IVariableBinding() = default;
};

} // namespace Drawing::Windows
