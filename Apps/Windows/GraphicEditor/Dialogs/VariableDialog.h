#pragma once

#include <functional>
#include <vector>

#include "Dialogs/ObjectChoiceDialog.h"
#include "DrawingLib/Variables/IVariable.h"
#include "PG/PGDialogs.h"

namespace Drawing {
class Binding;
}

// The dialog "Variable Selection": the variables that can feed the binding, grouped by their group names as
// they come, the chosen one shown read-only. It holds counted references to what it lists, so a reload of the
// variable collection while it is open frees nothing under it.
class VariableDialog : public ObjectChoiceDialog, public PG::IVariableDialog {
public:
    // value: the caller's variable, in (preselected when a listed variable has its name) and out (after OK).
    VariableDialog(Drawing::Windows::IEditorKEPClientApplication* application, IEditorProject* project,
                   Drawing::RefCountedPtr<Drawing::IVariable>& value, IActionList* actions, Drawing::Binding* binding);

    int32_t ShowModal(void* owner) override { return RunModal(owner); }

    Drawing::IVariable* GetChosenVariable() const { return _chosen.Get(); }
    // "Config Variable": starts the configuration tool named in the per-user settings, unless one this editor
    // started still runs; the dialog stays open and nothing waits for the tool.
    void PressConfigVariable();

protected:
    void OnItemSelected(QTreeWidgetItem* item) override;
    void StoreChoice() override;
    QString GetNoSelectionText() const override;

private:
    void FillTree(Drawing::Binding* binding);

    Drawing::RefCountedPtr<Drawing::IVariable>& _value;
    std::vector<Drawing::RefCountedPtr<Drawing::IVariable>> _variables;
    Drawing::RefCountedPtr<Drawing::IVariable> _chosen;
};

// The factory the property grid opens it through.
std::unique_ptr<PG::IVariableDialog> CreateVariableDialog(Drawing::Windows::IEditorKEPClientApplication* application,
                                                          IEditorProject* project,
                                                          Drawing::RefCountedPtr<Drawing::IVariable>& value,
                                                          IActionList* actions, Drawing::Binding* binding);
