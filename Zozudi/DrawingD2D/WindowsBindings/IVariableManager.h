#pragma once

#include <cstdint>
#include <vector>

#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/StringBuffer.h"
#include "DrawingLib/Variables/IVariable.h"

namespace Drawing {
class Binding;
class Object;
} // namespace Drawing

namespace Drawing::Windows {

class IVariableBinding;

// The mimic variables the playing drawings show and the user actions write: one live variable object per
// wanted key ("%02d.%s", group and name), fed from the alarm server. GUI thread only.
class IVariableManager {
public:
    // Raised with the manager as source when one of its variables took a new value.
    struct AfterWriteToVariableEvent {
        using Sender = IVariableManager;
        using Argument = IVariable*;
    };

    virtual ~IVariableManager() = default;

    // Checked writes: the variable must exist and take the text; a shared or retained variable is written at
    // the server, a local one here. Failures throw Drawing::Exception with a message for the user.
    virtual void WriteVariable(const RefCountedPtr<IVariable>& variable, const StringBuffer& value) = 0;
    virtual void WriteVariableByKey(const StringBuffer& key, const StringBuffer& value) = 0;
    // The manager's variable of a wanted key, or for another key a variable read once from the server; null
    // when the server does not know the key.
    virtual RefCountedPtr<IVariable> GetVariable(const StringBuffer& key) = 0;
    // GetVariable, creating a missing system variable at the server first; other value types are refused
    // with Drawing::Exception.
    virtual RefCountedPtr<IVariable> GetOrCreateVariable(const StringBuffer& key, uint32_t valueType, bool isLocal,
                                                         bool isRetain) = 0;
    // The binding once as object (may be null) and once as its variable interface; each registration is one
    // use of its variable's key, also across changes of the variable.
    virtual void RegisterBinding(Object* source, IVariableBinding* binding) = 0;
    virtual void UnregisterBinding(Object* source, IVariableBinding* binding) = 0;
    // The variable of that name in the editor's collection (no new reference), or null.
    virtual IVariable* FindVariableByName(const StringBuffer& name) = 0;
    // The variables offered to a binding that has none yet.
    virtual void GetVariablesForBinding(std::vector<RefCountedPtr<IVariable>>& out, Binding* binding) = 0;
};

} // namespace Drawing::Windows
