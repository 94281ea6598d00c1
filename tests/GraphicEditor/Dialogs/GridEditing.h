#pragma once

#include <QLineEdit>

#include "PG/PGExpandableItem.h"
#include "PG/PGRootItem.h"
#include "PG/PropertyGrid.h"

namespace TestSupport {

// The shown row of the grid with the name, or null.
inline PG::Item* FindGridRow(PG::ExpandableItem* parent, const Drawing::StringBuffer& name)
{
    for (const auto& child : parent->GetChildItems()) {
        if (child->GetName() == name)
            return child.get();
        if (auto* expandable = dynamic_cast<PG::ExpandableItem*>(child.get()); expandable != nullptr && expandable->IsExpanded())
            if (PG::Item* found = FindGridRow(expandable, name))
                return found;
    }
    return nullptr;
}

// Opens the in-place editor of the named row of a grid on screen and types the text without committing
// it; false when the row or its editor is missing.
inline bool TypeIntoGridRow(PG::IPropertyGrid* shown, const char16_t* name, const QString& text)
{
    auto* grid = static_cast<PG::PropertyGrid*>(shown);
    PG::Item* row = grid->GetRootItem() != nullptr ? FindGridRow(grid->GetRootItem(), Drawing::StringBuffer(name)) : nullptr;
    int32_t top = 0;
    int32_t level = 0;
    if (row == nullptr || !grid->FindRowTop(row, top, level))
        return false;
    grid->OnAreaPress(Drawing::Windows::LeftMouseButton, grid->GetValueColumnLeft() + 5, top + 2);
    auto* edit = qobject_cast<QLineEdit*>(grid->GetInplace());
    if (edit == nullptr)
        return false;
    edit->setText(text);
    return true;
}

} // namespace TestSupport
