#pragma once

#include <cstdint>

#include "DrawingLib/Colors/ColorNames.h"
#include "DrawingLib/HorzAlignment.h"
#include "DrawingLib/ITextLayout.h"
#include "DrawingLib/Rect.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {

class IRenderer;
class ListViewItem;
struct DrawContext;

// One cell of a list row. Colour ids of 0 stand for the list's own colours (FillColor, FlashColor and the
// default text colour handed to Draw).
struct ListViewSubItem {
    enum FlashMode : uint8_t { NotFlashing = 0, Blinking = 1, Inverted = 2 };

    explicit ListViewSubItem(ListViewItem* owner);

    // An unchanged text keeps its layout and the old flag. maxWidth 0: no limit.
    void SetText(const StringBuffer& text, bool centerVertically, float maxWidth);
    void SetColor(ColorId color);
    // There is no way back: a subclass stops blinking by building the row anew.
    void StartBlinking();
    void Draw(IRenderer* renderer, const DrawContext& context, ColorId defaultTextColor, HorzAlignment alignment,
              const Rect& cell) const;

    uint8_t flashMode = NotFlashing;
    RefCountedPtr<ITextLayout> textLayout;
    float textMaxWidth = 0; // the limit textLayout was made with
    ColorId backgroundColor;
    ColorId flashColor = 0;
    ColorId textColor = 0;
    bool centerVertically = true;
    ListViewItem* owner;
};

} // namespace Drawing
