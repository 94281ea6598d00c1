#pragma once

#include <cstdint>

#include <QColor>

#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TypedValuePropertyDescriptor.h"
#include "PG/PGValueItem.h"

class IEditorProject;

namespace PG {

// The row of a colour property: the value cell is a swatch of the colour in the current theme with the
// colour's name on it; a click opens the colour dialog. It follows the theme, the colours' values and the
// drawing's colour table.
class ColorItem : public ValueItem {
public:
    using ColorPD = Drawing::TypedValuePropertyDescriptor<Drawing::ColorPDTraits>;

    ColorItem(ExpandableItem* parent, ColorPD* descriptor);
    ~ColorItem() override;

    int32_t HitTest(int32_t x, int32_t y, const Rect& rowRect, int32_t nameLeft, int32_t valueLeft, Rect* zoneRect,
                    CursorKind* cursor) override;
    void OnValueClick(int32_t button, const Rect& rowRect, const Rect& zoneRect, int32_t x, int32_t y) override;
    void DrawValueText(QPainter& painter, const Rect& cell, const Rect& textRect, bool selected, bool hot,
                       const QFont& normalFont, const QFont& boldFont) override;

    // The common colour id of the objects; false when they differ.
    bool GetCommonColor(Drawing::ColorId& id);
    // Black on light colours, white on dark ones, by the luminance of the ARGB value.
    static QColor GetTextColor(uint32_t argb);

private:
    Drawing::ColorTable* GetColorTable();
    void* GetThemeSource();

    static void ScheduleRefresh(void* context, void* sender, const uint32_t& theme);
    static void OnColorArgbChanged(void* context, Drawing::ColorTable* sender, const Drawing::ColorTableEventArgs& args);
    static void OnColorTableChanging(void* context, IEditorProject* sender, const Drawing::NoEventArgument& args);
    static void OnColorTableChanged(void* context, IEditorProject* sender, const Drawing::NoEventArgument& args);

    // The table subscribed to, kept so that the unsubscription reaches the same one.
    Drawing::ColorTable* _subscribedTable = nullptr;
};

} // namespace PG
