#pragma once

#include <cstdint>
#include <functional>

#include "DrawingLib/Colors/ColorNames.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/Font.h"
#include "DrawingLib/HorzAlignment.h"
#include "DrawingLib/IRefCounted.h"
#include "DrawingLib/ITextLayout.h"
#include "DrawingLib/Matrix3x2.h"
#include "DrawingLib/PointF.h"
#include "DrawingLib/Rect.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/StringBuffer.h"
#include "DrawingLib/VertAlignment.h"

namespace Drawing {
class ColorTable;
class Element;
class IPlayWindow;
class IRenderer;
} // namespace Drawing

namespace Drawing::Windows {

class ID2DZoomableWindow;

// The in-place editor of a text box while a drawing plays: its own copy of the text, a caret and a
// selection, drawn over the element after the element has drawn. The play window hands over what it is made
// of: the renderer (caret, drawing) and the zoomable window (mapping, invalidation). The variants keep the
// drawing, caret and selection and replace the key and character rules.
class TextEditor : public IRefCounted {
public:
    // The element must offer a font and a text.
    TextEditor(IPlayWindow* playWindow, IRenderer* renderer, ID2DZoomableWindow* zoomableWindow, Element* element,
               ColorId backgroundColor);
    TextEditor(const TextEditor&) = delete;
    TextEditor& operator=(const TextEditor&) = delete;

    void AddRef() override;
    void Release() override;
    virtual bool OnKeyDown(uint32_t virtualKey, uint32_t flags);
    virtual bool OnKeyUp(uint32_t virtualKey, uint32_t flags);
    virtual bool OnChar(char16_t unit);

    // x, y in window DIPs; answers whether the point is inside the editor.
    bool OnPointerDown(uint32_t button, float x, float y, uint32_t flags);
    // A move with the left button held, x and y in window DIPs: the caret follows, extending the selection.
    void OnPointerDrag(float x, float y);
    void Draw(IRenderer* renderer);

    const StringBuffer& GetText() const noexcept { return _text; }
    uint32_t GetSelectionAnchor() const noexcept { return _selectionAnchor; }
    uint32_t GetCaretIndex() const noexcept { return _caretIndex; }
    const Rect& GetEditingRect() const noexcept { return _rect; }

protected:
    virtual ~TextEditor();

    // The variants that limit the caret to a fixed index, whatever the length of the text.
    TextEditor(IPlayWindow* playWindow, IRenderer* renderer, ID2DZoomableWindow* zoomableWindow, Element* element,
               ColorId backgroundColor, uint32_t caretLimit);

    // The largest index the caret may take.
    uint32_t GetCaretBound() const noexcept { return _text.GetLength() < _caretLimit ? _text.GetLength() : _caretLimit; }

    void SetCaretIndex(uint32_t index, bool extend);
    void UpdateCaret();
    void Invalidate();
    void GrowToFitText();
    PointF GetTextOrigin(ITextLayout* layout) const;
    // The index nearest to the window point, and whether the point is inside the text or the editing area.
    uint32_t HitTest(float x, float y, bool* inside) const;
    void InsertText(const char16_t* text, uint32_t count);
    void SelectAll();

    static bool IsDigit(char16_t unit) noexcept { return unit >= u'0' && unit <= u'9'; }
    bool HasSelection() const noexcept { return _selectionAnchor != _caretIndex; }
    uint32_t SelectionStart() const noexcept { return _selectionAnchor < _caretIndex ? _selectionAnchor : _caretIndex; }
    uint32_t SelectionEnd() const noexcept { return _selectionAnchor < _caretIndex ? _caretIndex : _selectionAnchor; }
    // The text changed: caret (no extend), then ShowTextChange.
    void TextChanged(uint32_t caret);
    // Growth, caret shape, repaint.
    void ShowTextChange();
    // Erases the selection; the caret goes to its start.
    void DeleteSelection();

    // The keys every editor shares: Left, Right, Home, End with or without Shift, Control+A, and copying with
    // Control+C or Control+Insert. False when the key is not one of them.
    bool OnNavigationOrCopyKey(uint32_t virtualKey, uint32_t flags, bool* handled);
    // Puts the selected units on the clipboard; false when nothing was put there.
    bool CopySelection();
    void Paste();

    // The field rules of the date, time and geographic editors. A field lies between the separator before it
    // (-1 for the first) and the separator or end after it; full when it holds its maximum of units.
    struct Field {
        int32_t before;
        int32_t after;
        int32_t length;
        int32_t maximum;
        bool neverFull;
    };
    // Puts the digit into the first field that takes it; false when none does.
    bool PutDigitInFields(char16_t digit, const Field* fields, uint32_t count);
    // Every digit of the selection becomes the unit; the caret goes to the selection's start.
    void ReplaceSelectedDigits(char16_t unit);
    // Delete and Backspace that never remove a unit the predicate marks as fixed: the caret steps over it
    // instead. A selection's digits become the unit.
    bool DeleteKeepingFixed(uint32_t virtualKey, char16_t selectionUnit, const std::function<bool(char16_t)>& fixed);

    RefCountedPtr<ITextLayout> MakeLayout(const char16_t* text, uint32_t count) const;
    RefCountedPtr<ITextLayout> LayoutShown(uint32_t start, uint32_t count) const;

    ColorTable* _colorTable = nullptr;
    Font _font;
    Matrix3x2 _transform;
    HorzAlignment _horzAlignment = HorzAlignment::Left;
    VertAlignment _vertAlignment = VertAlignment::Top;
    ColorId _textColor = 0;
    ColorId _backgroundColor = 0;
    Rect _rect;
    uint8_t _obfuscate = 0;
    StringBuffer _text;
    IPlayWindow* _playWindow = nullptr;
    IRenderer* _renderer = nullptr;
    ID2DZoomableWindow* _zoomableWindow = nullptr;
    uint32_t _selectionAnchor = 0;
    uint32_t _caretIndex = 0;

private:
    static void OnZoomOrOriginChanged(void* context, ID2DZoomableWindow* sender, const NoEventArgument& argument);
    static void OnFlash(void* context, void* sender, const uint32_t& counter);

    int32_t _refCount = 1;
    uint32_t _caretLimit;
    // The whole text's layout and the text it was made of: repaints, caret moves and hit tests between two
    // edits lay nothing out again.
    mutable RefCountedPtr<ITextLayout> _wholeLayout;
    mutable StringBuffer _wholeLayoutText;
    // The colour table of a project without a colour-table file of its own.
    RefCountedPtr<ColorTable> _ownColorTable;
    const void* _flashSource = nullptr;
    uint32_t _flashCounter = 0;
};

} // namespace Drawing::Windows
