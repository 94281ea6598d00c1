/*
 * Holds the cells of one list row and draws them from left to right, taking the width and
 * alignment of each from the column at the same index.
 */
#include "DrawingLib/Elements/ListViewItem.h"

#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/ListViewColumn.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Elements\\ListViewItem");

ListViewItem::~ListViewItem() = default;

ListViewSubItem* ListViewItem::InsertSubItem(uint32_t index)
{
    DRAWING_ASSERT(index <= _subItems.size(), u"index <= _subItems.size()");
    // An index equal to the count is valid and appends; a greater one yields null, as its iterator
    // would lie past the end.
    if (index > _subItems.size())
        return nullptr;
    return _subItems.insert(_subItems.begin() + index, std::make_unique<ListViewSubItem>(this))->get();
}

void ListViewItem::Draw(IRenderer* renderer, const DrawContext& context, ColorId defaultTextColor,
                        const std::vector<std::unique_ptr<ListViewColumn>>& columns, const Rect& row) const
{
    float x = row.x;
    // With widths 100, 80 and 50 in a row 150 wide, cells start at 0 and 100; the third would
    // start at 180 and is skipped.
    for (size_t i = 0; i < _subItems.size() && i < columns.size() && x < row.x + row.width; ++i) {
        const float width = columns[i]->GetWidth();
        _subItems[i]->Draw(renderer, context, defaultTextColor, columns[i]->GetAlignment(),
                           {x, row.y, width, row.height});
        x += width;
    }
}

} // namespace Drawing
