/*
 * Opens and closes the rows that have children. Expand lets the derived row build its children
 * into a local list and takes them over when the row is still closed afterwards; Collapse destroys
 * them one at a time, first clearing the grid's selection and hot row where they point at the
 * child. Both end by asking the grid for a new layout. Children exist only while the row counts as
 * expanded, so a row has to be collapsed before it is destroyed.
 */
#include "PG/PGExpandableItem.h"

#include "DrawingLib/Assert.h"
#include "PG/IPropertyGridServices.h"

DRAWING_ASSERT_SOURCE(u"PG\\PGExpandableItem");

namespace PG {

ExpandableItem::~ExpandableItem()
{
    DRAWING_ASSERT(_childItems.empty(), u"_childItems.empty()");
}

void ExpandableItem::OnValueClick(int32_t, const Rect&, const Rect&, int32_t, int32_t)
{
    Toggle();
}

void ExpandableItem::Toggle()
{
    if (_expanded)
        Collapse();
    else if (CanExpand())
        Expand(false);
}

void ExpandableItem::Expand(bool recursive)
{
    if (!CanExpand())
        return;
    if (!_expanded) {
        DRAWING_ASSERT(_childItems.empty(), u"_childItems.empty()");
        std::vector<std::unique_ptr<Item>> children;
        BuildChildren(children);
        // Building may have rebuilt this row already (a nested object made on opening).
        if (!_expanded) {
            _childItems = std::move(children);
            _expanded = true;
        } else {
            // These rows are surplus and die with the local list; one that was opened meanwhile
            // has to lose its children before its destructor checks for them.
            for (auto& child : children)
                if (auto* expandable = dynamic_cast<ExpandableItem*>(child.get()))
                    expandable->Collapse();
        }
    }
    if (recursive) {
        // A copy: expanding a child may change the list through the events it raises.
        std::vector<Item*> children;
        for (auto& child : _childItems)
            children.push_back(child.get());
        for (Item* child : children)
            if (auto* expandable = dynamic_cast<ExpandableItem*>(child);
                expandable != nullptr && expandable->CanExpand() && !expandable->ExpandsByMaking())
                expandable->Expand(true);
    }
    GetGrid()->RefreshLayout();
}

void ExpandableItem::Collapse()
{
    if (!_expanded)
        return;
    IPropertyGridServices* grid = GetGrid();
    while (!_childItems.empty()) {
        Item* child = _childItems.back().get();
        if (auto* expandable = dynamic_cast<ExpandableItem*>(child))
            expandable->Collapse();
        if (grid->GetSelectedItem() == child) {
            grid->CancelEdit();
            grid->SetSelectedItem(nullptr);
        }
        if (grid->GetHotItem() == child)
            grid->SetHotItem(nullptr);
        // The child leaves the list before it is destroyed, so code reached from its destructor no
        // longer finds it there.
        std::unique_ptr<Item> owned = std::move(_childItems.back());
        _childItems.pop_back();
    }
    _expanded = false;
    grid->RefreshLayout();
}

} // namespace PG
