#pragma once

namespace Drawing {
class Object;
}

namespace Drawing::Windows {

class ISymbolBinding;

// Collects the processor symbols that playing drawings show. GUI thread only. The collector counts uses:
// every registration is balanced by one unregistration with the same arguments.
class ISymbolCollector {
public:
    virtual ~ISymbolCollector() = default;

    // The binding once as object (may be null) and once as its symbol interface.
    virtual void RegisterBinding(Object* source, ISymbolBinding* binding) = 0;
    virtual void UnregisterBinding(Object* source, ISymbolBinding* binding) = 0;
};

} // namespace Drawing::Windows
