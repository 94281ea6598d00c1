#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Dialogs/ObjectChoiceDialog.h"
#include "DrawingLib/Symbols/ISymbol.h"
#include "EditorSymbolManager.h"
#include "PG/PGDialogs.h"

namespace Drawing {
class Binding;
}

// The dialog "Symbol Selection": the resolved aliases of the symbol manager under one group item per run of a
// processor ("RQ%02d"), each with its members and array elements; selecting one makes the symbol it would be
// and shows it read-only. It holds counted references to what it lists, so a reload of the symbol collection
// while it is open frees nothing under it.
class SymbolSelectDialog : public ObjectChoiceDialog, public PG::ISymbolSelectDialog {
public:
    // value: the caller's symbol, in (a member or element with its full name is preselected) and out (after OK).
    SymbolSelectDialog(Drawing::Windows::IEditorKEPClientApplication* application, IEditorProject* project,
                       Drawing::RefCountedPtr<Drawing::ISymbol>& value, Drawing::Binding* binding,
                       IActionList* actions);

    int32_t ShowModal(void* owner) override { return RunModal(owner); }

    Drawing::ISymbol* GetChosenSymbol() const { return _chosen.Get(); }
    // The full name an item stands for ("Main.SPD_01.Value[2]"); empty for a group.
    std::u16string GetItemPath(QTreeWidgetItem* item) const;

protected:
    void OnItemSelected(QTreeWidgetItem* item) override;
    void StoreChoice() override;
    QString GetNoSelectionText() const override;

private:
    struct Entry {
        std::shared_ptr<const ProcDCPLibrary::IDCPSymbol> description;
        // The full name, and the name in alias form ("Speed.Value[2]").
        std::u16string path;
        std::u16string name;
    };

    void FillTree();
    void InsertEntry(QTreeWidgetItem* parent, ProcDCPLibrary::IProcessorDCP* reader, Entry entry, bool topLevel,
                     QTreeWidgetItem*& toSelect);

    Drawing::RefCountedPtr<Drawing::ISymbol>& _value;
    std::vector<Drawing::Windows::ResolvedSymbolAlias> _aliases;
    std::vector<Entry> _entries;
    Drawing::RefCountedPtr<Drawing::ISymbol> _chosen;
};

// The factory the property grid opens it through.
std::unique_ptr<PG::ISymbolSelectDialog> CreateSymbolSelectDialog(
    Drawing::Windows::IEditorKEPClientApplication* application, IEditorProject* project,
    Drawing::RefCountedPtr<Drawing::ISymbol>& value, Drawing::Binding* binding, IActionList* actions);
