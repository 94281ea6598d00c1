#pragma once

namespace Drawing {
class PropertyDescriptor;
}

namespace Drawing::Windows {

// A binding fed by the symbol collector. GUI thread only.
class ISymbolBinding {
public:
    // The class's descriptor of the symbol-name property; the collector reads the name through it.
    virtual const PropertyDescriptor* GetNamePropertyDescriptor() const = 0;

protected:
    ~ISymbolBinding() = default;
};

} // namespace Drawing::Windows
