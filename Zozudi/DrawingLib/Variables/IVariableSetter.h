#pragma once

#include "DrawingLib/Bindings/BindableObject.h"
#include "DrawingLib/Bindings/Binding.h" // complete for the inline constructors
#include "DrawingLib/RefCountedPtr.h"

namespace Drawing {

class IVariable;

// What a set-variable-value action holds to say what it does to its variable: set, step, toggle, clear or
// extend it. A bindable object, so that its value can follow live data.
class IVariableSetter : public BindableObject {
public:
    // Does the setter's operation on the variable through the host's variable manager, which finds it by
    // its key; failures are thrown as Drawing::Exception with a message for the user.
    virtual void Apply(const RefCountedPtr<IVariable>& variable) = 0;
    // The object that holds the setter; the setter follows its data provider while held. One owner at a
    // time, cleared by that owner only.
    virtual void SetOwner(BindableObject* owner) = 0;
    virtual void ClearOwner(BindableObject* owner) = 0;

protected:
    IVariableSetter() = default;
    IVariableSetter(const IVariableSetter&) = default;
};

} // namespace Drawing
