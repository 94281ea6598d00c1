/*
 * Opens the symbol selection dialog on a value click; ChooseReferencedObject sets a confirmed
 * choice on the owners and toggles the row.
 */
#include "PG/PGSymbolItem.h"

#include "DrawingLib/Symbols/ISymbol.h"
#include "PG/IPropertyGridServices.h"
#include "PG/PGReferenceChoice.h"

namespace PG {

void SymbolItem::OnValueClick(int32_t, const Rect&, const Rect&, int32_t, int32_t)
{
    RootItem* root = GetRoot();
    const DialogFactories& dialogs = GetGrid()->GetDialogs();
    ChooseReferencedObject<Drawing::ISymbol>(
        *this, u"Change %s symbol.", [&](Drawing::RefCountedPtr<Drawing::ISymbol>& symbol, Drawing::Binding* binding) {
            // Without a dialog the answer is 0, which is not OK, so no object changes.
            if (!dialogs.createSymbolSelectDialog)
                return 0;
            std::unique_ptr<ISymbolSelectDialog> dialog =
                dialogs.createSymbolSelectDialog(root->_application, root->_project, symbol, binding, root->_actionList);
            return dialog != nullptr ? dialog->ShowModal(root->_ownerWindow) : 0;
        });
}

} // namespace PG
