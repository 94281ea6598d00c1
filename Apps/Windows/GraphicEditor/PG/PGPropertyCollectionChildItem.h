#pragma once

#include "PG/PGValueItem.h"

namespace PG {

class PropertyCollectionItem;

// The row of one entry of a property collection, named "SubString%d" by position: its text, edited in place,
// with "x" removing the entry and "+" inserting an empty one after it.
class PropertyCollectionChildItem : public ValueItem {
public:
    using ValueItem::ValueItem;

    int32_t HitTest(int32_t x, int32_t y, const Rect& rowRect, int32_t nameLeft, int32_t valueLeft, Rect* zoneRect,
                    CursorKind* cursor) override;
    void DrawValue(QPainter& painter, const Rect& cell, const Rect& insets, const QFont& normalFont,
                   const QFont& boldFont) override;
    void OnValueClick(int32_t button, const Rect& rowRect, const Rect& zoneRect, int32_t x, int32_t y) override;
    Drawing::StringBuffer GetName() override;
    void DrawValueText(QPainter& painter, const Rect& cell, const Rect& textRect, bool selected, bool hot,
                       const QFont& normalFont, const QFont& boldFont) override;
    Rect GetBindButtonRect(const Rect& cell) override;

    // The position among the parent's rows.
    uint32_t GetIndex() const;
    // The click areas on the row's first line.
    Rect GetRemoveRect(const Rect& rowRect);
    Rect GetInsertRect(const Rect& rowRect);

private:
    int32_t GlyphWidth();
};

} // namespace PG
