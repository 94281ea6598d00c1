/*
 * Draws and handles one entry row of a property collection, adding an "x" and a "+" button at the
 * right end of an ordinary value row. The button areas, the text limit and the shift of the bind
 * button all derive from GlyphWidth, so they must change together. A click is resolved to a button
 * by its position, and the change itself is handed to the parent PropertyCollectionItem together
 * with this row's current index.
 */
#include "PG/PGPropertyCollectionChildItem.h"

#include <algorithm>

#include <QPainter>

#include "DrawingLib/Assert.h"
#include "DrawingLib/PropertyDescriptors/MissingValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ObjectPropertyDescriptor.h"
#include "PG/IPropertyGridServices.h"
#include "PG/PGPropertyCollectionItem.h"

DRAWING_ASSERT_SOURCE(u"PG\\PGPropertyCollectionChildItem");

using namespace Drawing;

namespace PG {

// Searched afresh on every call, because inserting or removing a sibling shifts the positions. A
// row that is not among its parent's children would get the number of children as its index.
uint32_t PropertyCollectionChildItem::GetIndex() const
{
    const auto& siblings = static_cast<ExpandableItem*>(_parentItem)->_childItems;
    const auto it = std::find_if(siblings.begin(), siblings.end(),
                                 [this](const std::unique_ptr<Item>& item) { return item.get() == this; });
    return static_cast<uint32_t>(it - siblings.begin());
}

StringBuffer PropertyCollectionChildItem::GetName()
{
    return StringBuffer::Formatted(u"SubString%d", static_cast<int32_t>(GetIndex()));
}

// The row height less the margin on both sides and one pixel: a height of 20 with a margin of 2
// gives 20 - 4 - 1 = 15.
int32_t PropertyCollectionChildItem::GlyphWidth()
{
    IPropertyGridServices* grid = GetGrid();
    return grid->GetRowHeight() - 2 * grid->GetGlyphMargin() - 1;
}

Rect PropertyCollectionChildItem::GetRemoveRect(const Rect& rowRect)
{
    const int32_t w = GlyphWidth();
    return {rowRect.right - w, rowRect.top, rowRect.right, rowRect.top + GetGrid()->GetRowHeight() - 1};
}

// Directly left of the remove area. With a right edge of 200 and a glyph width of 15, "+" spans
// 170 to 185 and "x" spans 185 to 200.
Rect PropertyCollectionChildItem::GetInsertRect(const Rect& rowRect)
{
    const int32_t w = GlyphWidth();
    return {rowRect.right - 2 * w, rowRect.top, rowRect.right - w, rowRect.top + GetGrid()->GetRowHeight() - 1};
}

Rect PropertyCollectionChildItem::GetBindButtonRect(const Rect& cell)
{
    // Left of the two glyph buttons.
    Rect button = ValueItem::GetBindButtonRect(cell);
    const int32_t shift = 2 * GlyphWidth();
    button.left -= shift;
    button.right -= shift;
    return button;
}

int32_t PropertyCollectionChildItem::HitTest(int32_t x, int32_t y, const Rect& rowRect, int32_t nameLeft,
                                             int32_t valueLeft, Rect* zoneRect, CursorKind* cursor)
{
    // The value row's test already gives the bind button and the binding's second line.
    const int32_t zone = ValueItem::HitTest(x, y, rowRect, nameLeft, valueLeft, zoneRect, cursor);
    // The buttons exist on the first line of the row only; a click on a binding's second line
    // keeps the zone the base class found. The same holds when the row cannot be bound or the grid
    // is read-only.
    if (zone != ZoneValue || !CanBind() || GetGrid()->IsReadOnly() || y >= rowRect.top + GetGrid()->GetRowHeight())
        return zone;
    if (GetRemoveRect(rowRect).Contains(x, y) || GetInsertRect(rowRect).Contains(x, y)) {
        if (cursor != nullptr)
            *cursor = CursorKind::Arrow;
        return GetRemoveRect(rowRect).Contains(x, y) ? ZoneButton1 : ZoneButton2;
    }
    return zone;
}

void PropertyCollectionChildItem::DrawValue(QPainter& painter, const Rect& cell, const Rect& insets,
                                            const QFont& normalFont, const QFont& boldFont)
{
    IPropertyGridServices* grid = GetGrid();
    const bool gray = grid->IsReadOnly() || IsMissingProperty() || _parentItem->IsReadOnly();
    const QColor color = grid->GetSysColor(gray ? SysColor::GrayText : SysColor::WindowText);
    grid->DrawGlyphButton(painter, cell, false, u'x', color);
    // The glyph is placed from the right edge of the rectangle it is given, so moving that edge by
    // one glyph width puts "+" beside "x" instead of over it.
    Rect left = cell;
    left.right -= GlyphWidth();
    grid->DrawGlyphButton(painter, left, false, u'+', color);
    ValueItem::DrawValue(painter, cell, insets, normalFont, boldFont);
}

void PropertyCollectionChildItem::DrawValueText(QPainter& painter, const Rect& cell, const Rect& textRect,
                                                bool selected, bool hot, const QFont& normalFont, const QFont& boldFont)
{
    // The text stops before the glyph buttons.
    Rect text = textRect;
    // The smaller edge wins, so a text rectangle that already ends further left is not widened.
    text.right = std::min(text.right, cell.right - 2 * GlyphWidth());
    ValueItem::DrawValueText(painter, cell, text, selected, hot, normalFont, boldFont);
}

// The areas are tested again from the coordinates, since the zone number is not passed in. For the
// row at index 2, "x" removes entry 2 and "+" inserts at 3; a click elsewhere on the row changes
// nothing.
void PropertyCollectionChildItem::OnValueClick(int32_t, const Rect& rowRect, const Rect&, int32_t x, int32_t y)
{
    auto* collection = dynamic_cast<PropertyCollectionItem*>(_parentItem);
    DRAWING_ASSERT(collection != nullptr, u"collectionItem != nullptr");
    if (collection == nullptr || collection->GetOwnerObject() == nullptr)
        return;
    ObjectPropertyDescriptor* d = collection->GetCollectionDescriptor();
    DRAWING_ASSERT(d != nullptr, u"pd != nullptr");
    if (d == nullptr)
        return;
    const uint32_t i = GetIndex();
    // Each step rebuilds the entry rows, this one among them: nothing of this row is used afterwards.
    if (GetRemoveRect(rowRect).Contains(x, y))
        collection->RemoveEntry(i, StringBuffer::Formatted(u"Remove %s[%d]", d->GetName(), static_cast<int32_t>(i)));
    else if (GetInsertRect(rowRect).Contains(x, y))
        collection->InsertEntry(i + 1, StringBuffer::Formatted(u"Insert %s[%d]", d->GetName(), static_cast<int32_t>(i)));
}

} // namespace PG
