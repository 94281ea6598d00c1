#pragma once

#include <cstdint>

#include <QColor>

#include "DrawingLib/StringBuffer.h"
#include "PG/PGDialogs.h"

class QPainter;

namespace PG {

class Item;
struct Rect;

// The system colours the grid paints with; each maps to a role of the widget's palette.
enum class SysColor {
    Window,
    WindowText,
    BtnFace,
    BtnShadow,
    BtnText,
    GrayText,
    Highlight,
    HighlightText,
    InactiveCaption,
    InactiveCaptionText,
};

// What the rows ask of the grid that shows them: its layout measures in device pixels, its read-only state, the
// selected and hot rows, and the repaint, glyph, dialog and message services. The rows reach it through their
// root row; the application, project, undo history and owner window are the root row's own. The grid owns the
// rows and outlives them. GUI thread only; rows call it from their drawing, clicks and object notifications.
class IPropertyGridServices {
public:
    // The height of one row line; a group is one and a half of it.
    virtual int32_t GetRowHeight() const = 0;
    // The space around a glyph button inside its row line.
    virtual int32_t GetGlyphMargin() const = 0;
    // The width of "Bind" and the space on each side of it in the bind button.
    virtual int32_t GetBindTextWidth() const = 0;
    virtual int32_t GetBindPadding() const = 0;
    // The width of the grid area's client rectangle.
    virtual int32_t GetAreaWidth() const = 0;
    // A read-only grid shows the values and refuses every edit.
    virtual bool IsReadOnly() = 0;

    // The rows that point into the tree; a row clears them before it destroys the row they name.
    virtual Item* GetSelectedItem() const = 0;
    virtual void SetSelectedItem(Item* item) = 0;
    virtual Item* GetHotItem() const = 0;
    virtual void SetHotItem(Item* item) = 0;

    // What rows have learnt about their objects' bindings holds while the generation stays the same.
    virtual uint64_t GetBindingFactsGeneration() const = 0;
    // Makes every row learn its binding facts again at its next question.
    virtual void AdvanceBindingFactsGeneration() = 0;

    // After rows were added or removed: new scroll range and a repaint.
    virtual void RefreshLayout() = 0;
    // Restarts the deferred repaint: a burst of changes repaints once, 200 ms after the last.
    virtual void ScheduleRefresh() = 0;
    // Within a refresh batch (PropertyGridRefreshBatch) a row leaves a plain value's change to the batch: it
    // notes that one of its objects changed (binding facts to forget) and whether a shown property changed
    // (a refresh due), and asks no more once both are noted. Null outside a batch.
    struct HeldChanges {
        bool factsStale = false;
        bool refreshDue = false;
    };
    virtual HeldChanges* GetHeldChanges() { return nullptr; }
    // Closes the in-place editor without applying it.
    virtual void CancelEdit() = 0;
    // A square button with the glyph at the right end of the cell, at the cell's top or centred in it.
    virtual void DrawGlyphButton(QPainter& painter, const Rect& cell, bool centered, char16_t glyph,
                                 const QColor& color) = 0;
    virtual QColor GetSysColor(SysColor color) const = 0;
    virtual const DialogFactories& GetDialogs() const noexcept = 0;
    // Shows a message box titled with the product name.
    virtual void ShowMessage(const Drawing::StringBuffer& text) = 0;

protected:
    ~IPropertyGridServices() = default;
};

} // namespace PG
