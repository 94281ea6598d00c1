#pragma once

namespace Drawing {
class PropertyDescriptor;
}

namespace Drawing::Windows {

// A binding fed by the variable manager. GUI thread only.
class IVariableBinding {
public:
    // The class's descriptor of the "Variable" property; the manager reads the variable through it.
    virtual const PropertyDescriptor* GetVariablePropertyDescriptor() const = 0;

protected:
    ~IVariableBinding() = default;
};

} // namespace Drawing::Windows
