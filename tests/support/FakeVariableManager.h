#pragma once

#include <map>
#include <string>
#include <vector>

#include "DrawingD2D/WindowsBindings/IVariableManager.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/Variables/IVariable.h"

namespace TestSupport {

// A variable manager holding the test's variables by key. Writes check as the host's manager does and are
// logged as "<key>=<text>": an unknown key throws "(%s) variable is not existed.", a text of 50 or more
// units "Could not write to (%s) variable. The value length exceeded !", a text the variable refuses
// "Could not write (%s) to %s variable.".
class FakeVariableManager : public Drawing::Windows::IVariableManager {
public:
    void Add(Drawing::IVariable* variable)
    {
        variables[std::u16string(variable->GetNameWithGroupNumber().View())] =
            Drawing::RefCountedPtr<Drawing::IVariable>(variable, Drawing::addRef);
    }

    void WriteVariable(const Drawing::RefCountedPtr<Drawing::IVariable>& variable,
                       const Drawing::StringBuffer& value) override
    {
        WriteVariableByKey(variable->GetNameWithGroupNumber(), value);
    }
    void WriteVariableByKey(const Drawing::StringBuffer& key, const Drawing::StringBuffer& value) override
    {
        writes.push_back(std::u16string(key.View()) + u"=" + std::u16string(value.View()));
        const Drawing::RefCountedPtr<Drawing::IVariable> variable = GetVariable(key);
        if (!variable)
            throw Drawing::Exception(Drawing::StringBuffer::Formatted(u"(%s) variable is not existed.", key));
        if (value.GetLength() >= 50)
            throw Drawing::Exception(Drawing::StringBuffer::Formatted(
                u"Could not write to (%s) variable. The value length exceeded !", key));
        if (!variable->SetValueFromText(value.View()))
            throw Drawing::Exception(Drawing::StringBuffer::Formatted(
                u"Could not write (%s) to %s variable.", value, Drawing::StringBuffer(variable->GetValueTypeName())));
    }
    Drawing::RefCountedPtr<Drawing::IVariable> GetVariable(const Drawing::StringBuffer& key) override
    {
        const auto it = variables.find(std::u16string(key.View()));
        return it != variables.end() ? it->second : nullptr;
    }
    Drawing::RefCountedPtr<Drawing::IVariable> GetOrCreateVariable(const Drawing::StringBuffer& key, uint32_t, bool,
                                                                   bool) override
    {
        return GetVariable(key);
    }
    void RegisterBinding(Drawing::Object*, Drawing::Windows::IVariableBinding*) override {}
    void UnregisterBinding(Drawing::Object*, Drawing::Windows::IVariableBinding*) override {}
    Drawing::IVariable* FindVariableByName(const Drawing::StringBuffer&) override { return nullptr; }
    void GetVariablesForBinding(std::vector<Drawing::RefCountedPtr<Drawing::IVariable>>&, Drawing::Binding*) override {}

    std::map<std::u16string, Drawing::RefCountedPtr<Drawing::IVariable>> variables; // by key
    std::vector<std::u16string> writes;
};

} // namespace TestSupport
