#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "DrawingD2D/WindowsBindings/VariableManager.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/StringBuffer.h"
#include "DrawingLib/Variables/VariableCollection.h"

namespace Drawing {
class Binding;
class IDrawingApplication;
} // namespace Drawing

namespace Drawing::Windows {

// The editor's variable manager: the variables of the mimic variable collection file ("VariableCollection"),
// found by name and listed for the bindings they can feed. The manager part polls on its own thread; the
// collection is the GUI thread's. Everything handed out is counted, so that a reload frees nothing its holder
// still uses.
class EditorVariableManager : public VariableManager {
public:
    // Reads the collection file at once, through the application (not owned).
    EditorVariableManager(IVariableAccessor& accessor, IDrawingApplication& application, const StringBuffer& path);
    ~EditorVariableManager() override;

    // Reads the variables anew. A file that cannot be read or parsed (one caught half-written) leaves the
    // variables as they were; nothing is thrown. The registered bindings are not touched.
    void Reload(const StringBuffer& path);

    // The first variable whose name is exactly the text, or null.
    RefCountedPtr<IVariable> FindVariable(std::u16string_view name) const;
    // The variables that can feed the binding's target, directly or through a registered converter, in
    // collection order; all of them without a binding.
    std::vector<RefCountedPtr<IVariable>> GetCompatibleVariables(Binding* binding);

    // No reference is added: the pointer is good until the next reload.
    IVariable* FindVariableByName(const StringBuffer& name) override { return FindVariable(name.View()).Get(); }
    void GetVariablesForBinding(std::vector<RefCountedPtr<IVariable>>& out, Binding* binding) override
    {
        out = GetCompatibleVariables(binding);
    }

    RefCountedPtr<VariableCollection> GetVariableCollection() const { return _variables; }
    // For tests: the converter instances GetCompatibleVariables made since the manager was created.
    uint32_t GetConverterTestCount() const noexcept { return _converterTests; }

private:
    bool AcceptsThroughConverter(IVariable* variable, const PropertyDescriptor* target);

    IDrawingApplication& _application;
    RefCountedPtr<VariableCollection> _variables;
    uint32_t _converterTests = 0;
};

} // namespace Drawing::Windows
