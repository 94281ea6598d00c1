#pragma once

#include <memory>
#include <vector>

#include "PG/PGItem.h"

namespace PG {

class ObjectItem;

// A row with child rows: they are built when it expands and destroyed when it collapses, so rows exist only
// for the open parts of the tree and always show the current descriptors.
class ExpandableItem : public Item {
public:
    using Item::Item;
    // The row must be collapsed first.
    ~ExpandableItem() override;

    void OnValueClick(int32_t button, const Rect& rowRect, const Rect& zoneRect, int32_t x, int32_t y) override;

    virtual void BuildChildren(std::vector<std::unique_ptr<Item>>& children) = 0;
    virtual bool CanExpand() = 0;
    // Whether opening the row changes the drawing (it makes a nested object); such rows open only when the
    // user asks, never through a recursive expansion.
    virtual bool ExpandsByMaking() { return false; }

    // Nothing when CanExpand is false. Recursion expands every expandable descendant that can expand.
    void Expand(bool recursive);
    // Destroys the children from the last to the first; a destroyed selected row closes the in-place editor.
    void Collapse();
    void Toggle();
    bool IsExpanded() const noexcept { return _expanded; }
    const std::vector<std::unique_ptr<Item>>& GetChildItems() const noexcept { return _childItems; }

    std::vector<std::unique_ptr<Item>> _childItems;
    bool _expanded = false;
};

// The common base of group and object rows: it tells a child which object row it belongs to.
class GroupOrObjectItem : public ExpandableItem {
public:
    using ExpandableItem::ExpandableItem;
    virtual ObjectItem* GetObjectItem() = 0;
};

} // namespace PG
