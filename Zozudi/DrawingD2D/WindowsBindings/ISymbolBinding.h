#pragma once

#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TypedValuePropertyDescriptor.h"

namespace Drawing::Windows {

// A binding fed by the symbol collector: the collector reads the symbol's name only through this
// descriptor, and follows its changes while the binding is registered. GUI thread only.
class ISymbolBinding {
public:
    virtual const TypedValuePropertyDescriptor<StringPDTraits>* GetNamePropertyDescriptor() const = 0;

protected:
    ~ISymbolBinding() = default;
};

} // namespace Drawing::Windows
