/*
 * Fills the tree with symbols and builds a symbol object for the item the user selects. FillTree
 * walks the resolved aliases and InsertEntry descends into members and array elements, adding one
 * Entry per item; the item stores only that entry's index. OnItemSelected turns the entry into
 * _chosen and shows it, and StoreChoice assigns it to the caller's reference, which must therefore
 * outlive the dialog.
 */
#include "Dialogs/SymbolSelectDialog.h"

#include <QTreeWidget>

#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingD2D/QtStrings.h"
#include "DrawingD2D/WindowsBindings/SymbolCollector.h"
#include "DrawingLib/Symbols/Symbol.h"

using Drawing::RefCountedPtr;
using Drawing::StringBuffer;

namespace {

// Holds an item's index in _entries. Group items never get it, and the invalid QVariant they
// return is how they are told apart.
constexpr int EntryIndexRole = Qt::UserRole + 1;

QString ToQ(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

} // namespace

SymbolSelectDialog::SymbolSelectDialog(Drawing::Windows::IEditorKEPClientApplication* application,
                                       IEditorProject* project, RefCountedPtr<Drawing::ISymbol>& value,
                                       Drawing::Binding*, IActionList* actions)
    : ObjectChoiceDialog(application, project, actions, QStringLiteral("Symbol Selection"), QString()), _value(value)
{
    // The base class is complete by now and its signal connected, so a preselection made here
    // already reaches this class's OnItemSelected.
    FillTree();
}

void SymbolSelectDialog::FillTree()
{
    auto* manager = _application != nullptr
                        ? dynamic_cast<Drawing::Windows::EditorSymbolManager*>(_application->GetSymbolManager())
                        : nullptr;
    // Without an application or a symbol manager of the editor's type, the tree stays empty.
    if (manager == nullptr)
        return;
    _aliases = manager->GetResolvedAliases();
    QTreeWidgetItem* group = nullptr;
    uint32_t processor = 0;
    QTreeWidgetItem* toSelect = nullptr;
    for (const auto& resolved : _aliases) {
        const uint32_t number = resolved.alias->GetProcessorNumber();
        // A group item per run of one processor, as the aliases come.
        if (group == nullptr || number != processor) {
            // Processors 1, 1, 2, 1 give three groups: RQ01, RQ02 and RQ01 again.
            processor = number;
            group = new QTreeWidgetItem(GetTree(),
                                        QStringList(Drawing::Windows::ToQString(StringBuffer::Formatted(u"RQ%02u", number))));
        }
        // A description without a full name gives an empty path, to which its members and elements
        // add their own steps.
        const std::u16string* fullName = resolved.description->GetFullName();
        InsertEntry(group, manager->GetProcessorReader(number),
                    {resolved.description, fullName != nullptr ? *fullName : std::u16string(),
                     std::u16string(resolved.alias->GetAlias().View())},
                    true, toSelect);
    }
    // Selected only once the tree is complete; if several items match, the last one wins.
    if (toSelect != nullptr)
        SelectItem(toSelect);
}

void SymbolSelectDialog::InsertEntry(QTreeWidgetItem* parent, ProcDCPLibrary::IProcessorDCP* reader, Entry entry,
                                     bool topLevel, QTreeWidgetItem*& toSelect)
{
    const std::u16string& fullName = entry.description->GetName();
    // An item shows the last step of the name: the symbol, a member or an element.
    const size_t step = topLevel ? 0 : fullName.find_last_of(u".[");
    // "Main.SPD.Value" shows as "Value" and "Main.SPD.Value[2]" as "[2]": a dot is dropped, a
    // bracket kept. A top-level item shows its whole name, less a leading dot.
    std::u16string text = step == std::u16string::npos ? fullName : fullName.substr(fullName[step] == u'.' ? step + 1 : step);
    auto* item = new QTreeWidgetItem(parent, QStringList(ToQ(text)));
    // The index is taken before the push below, so it is the position the entry is about to get.
    item->setData(0, EntryIndexRole, static_cast<int>(_entries.size()));
    // Copied out because the entry is moved away below and the recursion can reallocate _entries.
    const auto description = entry.description;
    const std::u16string path = entry.path;
    const std::u16string name = entry.name;
    _entries.push_back(std::move(entry));
    // Only members and elements are compared with the caller's symbol.
    if (!topLevel && _value != nullptr && _value->GetFullName().View() == std::u16string_view(path))
        toSelect = item;
    // A member's name must begin with its parent's. Under "Main.SPD", "Main.SPD.Value" leaves
    // ".Value", which turns the alias "Speed" into "Speed.Value".
    for (const auto& member : description->GetMembers()) {
        const std::u16string memberName = member->GetName().substr(description->GetName().size());
        InsertEntry(item, reader, {member, path + memberName, name + memberName}, false, toSelect);
    }
    // Elements are looked up through the reader, so without one only the members are listed.
    if (reader == nullptr)
        return;
    // Indices start at 0, so a length of 3 tries [0] to [2]. An element the reader does not find
    // is left out and the loop goes on.
    for (uint32_t i = 0; i < description->GetArrayLength(); ++i) {
        const std::u16string index = u"[" + std::u16string(StringBuffer::Formatted(u"%u", i).View()) + u"]";
        if (auto element = reader->FindSymbol(description->GetName() + index, ProcDCPLibrary::FindPath))
            InsertEntry(item, reader, {element, path + index, name + index}, false, toSelect);
    }
}

std::u16string SymbolSelectDialog::GetItemPath(QTreeWidgetItem* item) const
{
    const QVariant index = item != nullptr ? item->data(0, EntryIndexRole) : QVariant();
    return index.isValid() ? _entries[static_cast<size_t>(index.toInt())].path : std::u16string();
}

void SymbolSelectDialog::OnItemSelected(QTreeWidgetItem* item)
{
    // No item at all is treated like a group.
    const QVariant index = item != nullptr ? item->data(0, EntryIndexRole) : QVariant();
    if (!index.isValid()) {
        // A processor group: the symbol chosen before stays chosen.
        HideGrid();
        return;
    }
    const Entry& entry = _entries[static_cast<size_t>(index.toInt())];
    // The symbol gets its name in alias form; the full name is set separately below.
    RefCountedPtr<Drawing::ISymbol> symbol = Drawing::Windows::CreateSymbol(
        StringBuffer(entry.name), Drawing::GetSymbolValueKind(entry.description->GetDataTypeCode()));
    // The cast also yields null if no symbol was made.
    auto* made = dynamic_cast<Drawing::Symbol*>(symbol.Get());
    if (made == nullptr) {
        // No symbol class holds values of this data type.
        _chosen.Reset();
        HideGrid();
        return;
    }
    // InsertEntry compares this full name with each path when a later dialog preselects the
    // caller's symbol.
    made->SetFullName(StringBuffer(entry.path));
    _chosen = symbol;
    ShowObject(_chosen.Get());
}

void SymbolSelectDialog::StoreChoice()
{
    // With nothing chosen, for example when only a group was ever selected, OK leaves the caller's
    // symbol unchanged.
    if (_chosen != nullptr)
        _value = _chosen;
}

QString SymbolSelectDialog::GetNoSelectionText() const
{
    return QStringLiteral("Please select a symbol before clicking OK.");
}

std::unique_ptr<PG::ISymbolSelectDialog> CreateSymbolSelectDialog(
    Drawing::Windows::IEditorKEPClientApplication* application, IEditorProject* project,
    RefCountedPtr<Drawing::ISymbol>& value, Drawing::Binding* binding, IActionList* actions)
{
    // The reference to the caller's symbol is passed on, not a copy, so that OK can write to it.
    return std::make_unique<SymbolSelectDialog>(application, project, value, binding, actions);
}
