#pragma once

#include <QColor>

#include "DrawingLib/PropertyDescriptors/PathPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TypedValuePropertyDescriptor.h"
#include "PG/PGValueItem.h"

namespace PG {

// The row of a file path: shown relative to the drawing file; a click picks a file in the file dialog and
// sets it on every object as one "Change Path" step.
class PathItem : public ValueItem {
public:
    using PathPD = Drawing::TypedValuePropertyDescriptor<Drawing::PathPDTraits>;

    PathItem(ExpandableItem* parent, PathPD* descriptor);

    int32_t HitTest(int32_t x, int32_t y, const Rect& rowRect, int32_t nameLeft, int32_t valueLeft, Rect* zoneRect,
                    CursorKind* cursor) override;
    void OnValueClick(int32_t button, const Rect& rowRect, const Rect& zoneRect, int32_t x, int32_t y) override;
    // Also read-only when the property offers no file types.
    bool IsReadOnly() override;
    void DrawValueText(QPainter& painter, const Rect& cell, const Rect& textRect, bool selected, bool hot,
                       const QFont& normalFont, const QFont& boldFont) override;

    // The text the cell shows and whether it shows in red (a relative path kept in the drawing).
    Drawing::StringBuffer GetPathText(bool& red);
};

} // namespace PG
