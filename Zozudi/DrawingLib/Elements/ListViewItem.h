#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "DrawingLib/Colors/ColorNames.h"
#include "DrawingLib/Elements/ListViewSubItem.h"
#include "DrawingLib/Rect.h"

namespace Drawing {

class IRenderer;
class ListView;
class ListViewColumn;
struct DrawContext;

// One row of a list: cell i belongs to column i. Rows exist only while they are in view.
class ListViewItem {
public:
    explicit ListViewItem(ListView* owner) : _owner(owner) {}
    virtual ~ListViewItem();
    ListViewItem(const ListViewItem&) = delete;
    ListViewItem& operator=(const ListViewItem&) = delete;

    // A new cell before position index, which must not exceed the number of cells.
    ListViewSubItem* InsertSubItem(uint32_t index);

    // Cells left of the row's right edge, one per column; cells without a column are not drawn.
    virtual void Draw(IRenderer* renderer, const DrawContext& context, ColorId defaultTextColor,
                      const std::vector<std::unique_ptr<ListViewColumn>>& columns, const Rect& row) const;

    ListView* GetOwner() const noexcept { return _owner; }
    uint32_t GetSubItemCount() const noexcept { return static_cast<uint32_t>(_subItems.size()); }
    ListViewSubItem* GetSubItem(uint32_t index) const { return _subItems.at(index).get(); }

private:
    ListView* _owner;
    std::vector<std::unique_ptr<ListViewSubItem>> _subItems;
};

} // namespace Drawing
