/*
 * Offers a list of object kinds with a property grid beside it and hands back the object the user
 * set up. Open stores the inputs, builds the grid and fills the tree; _itemMap ties each tree row
 * to its candidate, and a row change commits the grid's edit before the next candidate is shown.
 * PressOk and PressCancel end the dialog with code 1 or 2, and TakeResult turns that code into the
 * caller's answer. Open has to run before either of them, since both use the grid without a null
 * check.
 */
#include "Dialogs/ClickActionDialog.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Dialogs/DialogService.h"
#include "Dialogs/EditorDialogFactories.h"
#include "Dialogs/KindListParts.h"
#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/IClonable.h"
#include "DrawingLib/Type.h"
#include "PG/PropertyGrid.h"

using Drawing::addRef;
using Drawing::adoptRef;
using Drawing::Object;
using Drawing::RefCountedPtr;

DRAWING_ASSERT_SOURCE(u"Dialogs\\ClickActionDialog");

namespace {

// The dialog's size in pixels: its layout in dialog units with "Segoe UI" 9 pt.
constexpr int DefaultWidth = 740;
constexpr int DefaultHeight = 497;

// The clone arrives with a reference of its own, so the pointer adopts it instead of adding
// another.
RefCountedPtr<Object> CloneOf(Object* object)
{
    auto* clonable = dynamic_cast<Drawing::IClonable*>(object);
    DRAWING_ASSERT(clonable != nullptr, u"asClonable != nullptr");
    if (clonable == nullptr)
        return nullptr;
    return RefCountedPtr<Object>(clonable->Clone(), adoptRef);
}

} // namespace

ClickActionDialog::ClickActionDialog(Drawing::Windows::IEditorKEPClientApplication* application,
                                     IEditorProject* project)
    : _application(application), _project(project)
{
    setWindowTitle(QStringLiteral("Click Action"));
    setSizeGripEnabled(true);

    auto* layout = new QVBoxLayout(this);
    auto* middle = new QHBoxLayout;
    _tree = MakeKindList(this);
    middle->addWidget(_tree);
    _gridParent = new QWidget(this);
    middle->addWidget(_gridParent, 1);
    layout->addLayout(middle, 1);

    layout->addLayout(MakeOkCancelRow(this, [this] { PressOk(); }, [this] { PressCancel(); }));
    resize(DefaultWidth, DefaultHeight);

    // Connected before FillTree runs, so the row FillTree makes current goes through the same
    // handler as a click by the user.
    connect(_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) { OnCurrentItemChanged(current, previous); });
}

ClickActionDialog::~ClickActionDialog()
{
    // The grid lets go of its object and is released while the map still holds the candidates and
    // the child widgets still exist. It is null here when Open did not run.
    if (_propertyGrid != nullptr)
        _propertyGrid->SetObject(nullptr);
    _propertyGrid.Reset();
    _itemMap.clear();
}

int32_t ClickActionDialog::ShowModal(void* owner, Object* initial, const std::vector<const Drawing::Type*>& types,
                                     RefCountedPtr<Object>& chosen)
{
    Open(static_cast<QWidget*>(owner), initial, types);
    const int result = exec();
    // The buttons and reject end the loop with 1 or 2; 0 would be Qt's own code for a rejected
    // dialog.
    DRAWING_ASSERT(result != 0, u"dr != 0");
    return TakeResult(result, chosen) ? 1 : 0;
}

void ClickActionDialog::Open(QWidget* parent, Object* initial, const std::vector<const Drawing::Type*>& types)
{
    if (initial != nullptr) {
        DRAWING_ASSERT(dynamic_cast<Drawing::IClonable*>(initial) != nullptr,
                       u"dynamic_cast<IClonable*>(initialValue) != nullptr");
        // Kinds are compared by address, so the list has to hold the very record that GetType
        // returns.
        DRAWING_ASSERT(std::find(types.begin(), types.end(), &initial->GetType()) != types.end(),
                       u"find (allowedTypes.begin(), allowedTypes.end(), initialValue->GetType()) != allowedTypes.end()");
    }
    // Kept with its own reference, both to clone from and to compare the result with in
    // TakeResult.
    _initialValue = RefCountedPtr<Object>(initial, addRef);
    _allowedTypes = types;
    // Passing the flags keeps the dialog a window of its own; setParent with the parent alone
    // would embed it in the parent as a plain child widget.
    if (parent != nullptr && parentWidget() != parent)
        setParent(parent, windowFlags() | Qt::Dialog);

    // Candidates belong to no drawing: the grid edits them directly.
    _propertyGrid = PG::CreatePropertyGrid(_application, _project, nullptr, _gridParent->rect(), _gridParent, this,
                                           MakeEditorDialogFactories());
    auto* gridLayout = new QVBoxLayout(_gridParent);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(_propertyGrid->GetHWnd());
    _propertyGrid->GetHWnd()->hide();
    FillTree();
}

void ClickActionDialog::FillTree()
{
    auto* none = new QTreeWidgetItem(_tree, {QStringLiteral("(none)")});
    // The null entry is needed too: rows are looked up with at(), which throws when the key is
    // missing.
    _itemMap.emplace(none, nullptr);
    QTreeWidgetItem* toSelect = none;

    // A sorted copy, so _allowedTypes keeps the caller's order.
    std::vector<const Drawing::Type*> kinds = _allowedTypes;
    SortByDisplayName(kinds);
    for (const Drawing::Type* kind : kinds) {
        RefCountedPtr<Object> candidate;
        // The row of the initial value's kind edits a clone, so Cancel leaves the caller's object
        // as it was. A kind without a factory keeps a null candidate, and its row hides the grid
        // as "(none)" does.
        const bool initialKind = _initialValue != nullptr && &_initialValue->GetType() == kind;
        if (initialKind)
            candidate = CloneOf(_initialValue.Get());
        else if (kind->factory != nullptr)
            candidate = RefCountedPtr<Object>(kind->factory(), adoptRef);
        auto* item = new QTreeWidgetItem(_tree, {ToQString(kind->GetDisplayName())});
        _itemMap.emplace(item, candidate);
        if (initialKind)
            toSelect = item;
    }
    // Comes last because it fires OnCurrentItemChanged, which needs the map entry of the selected
    // row.
    _tree->setCurrentItem(toSelect);
}

Object* ClickActionDialog::GetCandidate(int row) const
{
    QTreeWidgetItem* item = _tree->topLevelItem(row);
    return item != nullptr ? _itemMap.at(item).Get() : nullptr;
}

bool ClickActionDialog::SelectRow(int row)
{
    return SelectListRow(_tree, row);
}

void ClickActionDialog::OnCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    // When the grid refuses its pending edit, it keeps the object it shows and the new row's
    // candidate is not loaded.
    if (!CommitBeforeSelectionMove(_propertyGrid.Get(), _tree, previous))
        return;
    Object* candidate = current != nullptr ? _itemMap.at(current).Get() : nullptr;
    _propertyGrid->SetObject(candidate);
    if (candidate == nullptr) {
        _propertyGrid->GetHWnd()->hide();
        return;
    }
    _propertyGrid->ExpandAll();
    _propertyGrid->GetHWnd()->show();
}

void ClickActionDialog::PressOk()
{
    // A refused edit keeps the dialog open, so the user can correct the value.
    if (!_propertyGrid->Commit())
        return;
    _propertyGrid->SetObject(nullptr);
    QTreeWidgetItem* selected = _tree->currentItem();
    if (selected == nullptr) {
        if (Platform::IDialogService* dialogs = Platform::GetDialogService())
            dialogs->ShowMessageBox(this, u"Please select an action before clicking OK.",
                                    _application != nullptr ? _application->GetProductName() : u"", Platform::MB_OK);
        return;
    }
    // Null when "(none)" is selected, which is a valid answer and differs from having no current
    // row.
    _result = _itemMap.at(selected);
    done(1);
}

void ClickActionDialog::PressCancel()
{
    _propertyGrid->CancelEdit();
    _propertyGrid->SetObject(nullptr);
    done(2);
}

void ClickActionDialog::reject()
{
    // Before Open there is no grid whose edit could be cancelled.
    if (_propertyGrid != nullptr)
        PressCancel();
    else
        done(2);
}

bool ClickActionDialog::TakeResult(int result, RefCountedPtr<Object>& chosen) const
{
    // Compares addresses, not contents. OK on the initial value's own kind returns its clone, a
    // different object, so it counts as a choice even without an edit. "(none)" counts only if
    // there was an initial value: null against null gives false, and ShowModal then answers 0.
    if (result != 1 || _result == _initialValue)
        return false;
    chosen = _result;
    return true;
}

std::unique_ptr<PG::IObjectSelectDialog> CreateClickActionDialog(
    Drawing::Windows::IEditorKEPClientApplication* application, IEditorProject* project, IActionList*)
{
    return std::make_unique<ClickActionDialog>(application, project);
}
