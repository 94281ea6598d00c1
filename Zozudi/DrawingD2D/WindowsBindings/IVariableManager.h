#pragma once

namespace Drawing {
class Object;
}

namespace Drawing::Windows {

class IVariableBinding;

// Collects the mimic variables that playing drawings show. GUI thread only. The manager counts uses: every
// registration is balanced by one unregistration with the same arguments.
class IVariableManager {
public:
    virtual ~IVariableManager() = default;

    // The binding once as object (may be null) and once as its variable interface.
    virtual void RegisterBinding(Object* source, IVariableBinding* binding) = 0;
    virtual void UnregisterBinding(Object* source, IVariableBinding* binding) = 0;
};

} // namespace Drawing::Windows
