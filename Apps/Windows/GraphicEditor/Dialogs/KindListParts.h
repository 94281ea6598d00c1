#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include <QString>

class QHBoxLayout;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace Drawing {
class Type;
}
namespace PG {
class IPropertyGrid;
}

// What the dialogs that choose a kind beside a grid of the chosen object share: the Bind Property and the
// Click Action dialogs.

// A flat list with one row per kind, as wide as the dialogs show it.
QTreeWidget* MakeKindList(QWidget* parent);
// OK (the default button) and Cancel at the right.
QHBoxLayout* MakeOkCancelRow(QWidget* dialog, const std::function<void()>& ok, const std::function<void()>& cancel);
// Selects the row as a click would; false when there is no such row or the selection did not move there.
bool SelectListRow(QTreeWidget* list, int row);
// By display name (the type name where a kind has none) in UTF-16 code-unit order; equal names keep their order.
void SortByDisplayName(std::vector<const Drawing::Type*>& kinds);
// Before the list's selection moves on, the grid commits the value being edited; when the grid refuses it
// the previous row is selected again, so that the user stays on what was being edited. True when the move
// stands.
bool CommitBeforeSelectionMove(PG::IPropertyGrid* grid, QTreeWidget* list, QTreeWidgetItem* previous);

inline QString ToQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}
