/*
 * Answers a click on a variable row by giving the shared choosing helper a callback that builds
 * the variable dialog and returns its modal result, or 0 when the factory is not set or makes no
 * dialog.
 */
#include "PG/PGVariableItem.h"

#include "DrawingLib/Variables/IVariable.h"
#include "PG/IPropertyGridServices.h"
#include "PG/PGReferenceChoice.h"

namespace PG {

void VariableItem::OnValueClick(int32_t, const Rect&, const Rect&, int32_t, int32_t)
{
    RootItem* root = GetRoot();
    const DialogFactories& dialogs = GetGrid()->GetDialogs();
    ChooseReferencedObject<Drawing::IVariable>(
        *this, u"Change %s variable.",
        [&](Drawing::RefCountedPtr<Drawing::IVariable>& variable, Drawing::Binding* binding) {
            if (!dialogs.createVariableDialog)
                return 0;
            // The variable dialog takes the history before the binding.
            std::unique_ptr<IVariableDialog> dialog =
                dialogs.createVariableDialog(root->_application, root->_project, variable, root->_actionList, binding);
            return dialog != nullptr ? dialog->ShowModal(root->_ownerWindow) : 0;
        });
}

} // namespace PG
