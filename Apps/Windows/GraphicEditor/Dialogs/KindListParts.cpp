/*
 * Builds and steers the parts shared by dialogs that pair a list of kinds with a property grid:
 * the list, the button row, the sort order and the rule that a pending edit is committed before
 * the selection moves.
 */
#include "Dialogs/KindListParts.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "DrawingLib/Type.h"
#include "PG/IPropertyGrid.h"

namespace {

// 156 dialog units with "Segoe UI" 9 pt.
constexpr int KindListWidth = 273;

} // namespace

QTreeWidget* MakeKindList(QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setFixedWidth(KindListWidth);
    return list;
}

QHBoxLayout* MakeOkCancelRow(QWidget* dialog, const std::function<void()>& ok, const std::function<void()>& cancel)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* okButton = new QPushButton(QStringLiteral("OK"), dialog);
    okButton->setDefault(true);
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), dialog);
    // Buttons in a dialog are auto-default and take over Enter when focused; Cancel must not.
    cancelButton->setAutoDefault(false);
    row->addWidget(okButton);
    row->addWidget(cancelButton);
    QObject::connect(okButton, &QPushButton::clicked, dialog, ok);
    QObject::connect(cancelButton, &QPushButton::clicked, dialog, cancel);
    return row;
}

bool SelectListRow(QTreeWidget* list, int row)
{
    QTreeWidgetItem* item = list->topLevelItem(row);
    if (item == nullptr)
        return false;
    list->setCurrentItem(item);
    // A handler of the selection change may have put the previous row back, so the result is read
    // from the list.
    return list->currentItem() == item;
}

void SortByDisplayName(std::vector<const Drawing::Type*>& kinds)
{
    std::stable_sort(kinds.begin(), kinds.end(), [](const Drawing::Type* a, const Drawing::Type* b) {
        return a->GetDisplayName() < b->GetDisplayName();
    });
}

bool CommitBeforeSelectionMove(PG::IPropertyGrid* grid, QTreeWidget* list, QTreeWidgetItem* previous)
{
    if (grid == nullptr || grid->Commit())
        return true;
    // Going back is itself a selection change; unblocked, it would call the list's handlers again
    // while the grid still refuses the value.
    const QSignalBlocker blocker(list);
    list->setCurrentItem(previous);
    return false;
}
