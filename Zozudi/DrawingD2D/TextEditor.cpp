/*
 * Edits an element's text in place. The constructor reads the element's font, alignment, colour,
 * text and rectangle once, and from then on the editor works on its own copies. Keys, characters
 * and the pointer change _text, _caretIndex and _selectionAnchor; edits of the text end in
 * TextChanged, which puts the caret in bounds, drops the selection, enlarges the box and repaints.
 * Caret, hit test, highlight and drawing share LayoutShown and GetTextOrigin, so they agree on
 * where a character stands. The constructor shows the caret and subscribes to zoom and flash
 * events, and the destructor undoes both.
 */
#include "DrawingD2D/TextEditor.h"

#include <algorithm>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "DrawingD2D/ID2DZoomableWindow.h"
#include "DrawingD2D/MouseButtons.h"
#include "DrawingD2D/VirtualKeyCodes.h"
#include "DrawingD2D/VirtualKeys.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/Elements/DrawingHelpers.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Elements/ProjectRootElement.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/IPlayWindow.h"
#include "DrawingLib/IProject.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/EnumNameValuePair.h"
#include "DrawingLib/PropertyDescriptors/FontPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TranslatableStringPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TypedValuePropertyDescriptorBase.h"

namespace Drawing::Windows {

DRAWING_ASSERT_SOURCE(u"TextEditor");

using namespace VirtualKeyCodes;

namespace {

// Reads the property only if its descriptor carries this value type. Otherwise, and for a null
// descriptor, it returns false and leaves out untouched, so the caller's default stands or another
// type can be tried.
template <typename Traits>
bool ReadValue(PropertyDescriptor* descriptor, const Element* element, typename Traits::ValueType& out)
{
    const auto* typed = dynamic_cast<const TypedValuePropertyDescriptorBase<Traits>*>(descriptor);
    if (typed == nullptr)
        return false;
    out = typed->GetValue(element);
    return true;
}

// An enum property's value through its names, 0 when the element has no such property.
uint8_t ReadEnumByte(PropertyDescriptor* descriptor, const Element* element)
{
    ValuePropertyDescriptor* value = descriptor != nullptr ? descriptor->AsValuePD() : nullptr;
    const EnumNameValuePair* pairs = value != nullptr ? value->GetEnumNameValuePairs() : nullptr;
    if (pairs == nullptr)
        return 0;
    StringBuffer text;
    value->GetValueText(element, text);
    // The list ends at an entry with a null name. A text that matches no name gives 0, like a
    // missing property.
    for (; pairs->name != nullptr; ++pairs)
        if (text == pairs->name)
            return static_cast<uint8_t>(pairs->value);
    return 0;
}

// UTF-16 writes a character above U+FFFF as a high unit followed by a low one: U+1F600 is D83D
// DE00.
bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Whether the index falls between the two halves of a surrogate pair.
bool SplitsPair(const StringBuffer& text, uint32_t index)
{
    // The range checks come first, since both index - 1 and index are read. In a text of one
    // letter and one pair, index 2 splits the pair while 1 and 3 do not.
    return index > 0 && index < text.GetLength() && IsHighSurrogate(text[index - 1]) && IsLowSurrogate(text[index]);
}

// An absent layout measures as a default SizeF, which spares the callers a null check.
SizeF LayoutSize(ITextLayout* layout) { return layout != nullptr ? layout->GetSize() : SizeF{}; }

} // namespace

TextEditor::TextEditor(IPlayWindow* playWindow, IRenderer* renderer, ID2DZoomableWindow* zoomableWindow,
                       Element* element, ColorId backgroundColor)
    : TextEditor(playWindow, renderer, zoomableWindow, element, backgroundColor, UINT32_MAX)
{
}

TextEditor::TextEditor(IPlayWindow* playWindow, IRenderer* renderer, ID2DZoomableWindow* zoomableWindow,
                       Element* element, ColorId backgroundColor, uint32_t caretLimit)
    : _backgroundColor(backgroundColor),
      _playWindow(playWindow),
      _renderer(renderer),
      _zoomableWindow(zoomableWindow),
      _caretLimit(caretLimit)
{
    // The project's shared colour table is preferred. If the window, project, root or table file
    // is absent, the editor makes a table of its own, so Draw can use _colorTable without a check.
    IProject* project = playWindow != nullptr ? playWindow->GetProject() : nullptr;
    auto* root = project != nullptr ? dynamic_cast<ProjectRootElement*>(project->GetRootElement()) : nullptr;
    if (root != nullptr && root->GetSharedColorTableFile() != nullptr)
        _colorTable = root->GetSharedColorTableFile()->GetTable();
    if (_colorTable == nullptr) {
        _ownColorTable = MakeRefCounted<ColorTable>();
        _colorTable = _ownColorTable.Get();
    }

    DRAWING_ASSERT(element->GetFontPD() != nullptr, u"e->GetFontPD() != nullptr");
    DRAWING_ASSERT(element->GetTextPD() != nullptr, u"e->GetTextPD() != nullptr");
    ReadValue<FontPDTraits>(element->GetFontPD(), element, _font);
    _horzAlignment = HorzAlignment(ReadEnumByte(element->GetHorzAlignmentPD(), element));
    _vertAlignment = VertAlignment(ReadEnumByte(element->GetVertAlignmentPD(), element));
    bool obfuscate = false;
    ReadValue<BoolPDTraits>(element->GetObfuscateTextsPD(), element, obfuscate);
    _obfuscate = obfuscate ? 1 : 0;
    // The text property may be translatable or plain; the plain type is tried only when the first
    // read fails.
    if (!ReadValue<TranslatableStringPDTraits>(element->GetTextPD(), element, _text))
        ReadValue<StringPDTraits>(element->GetTextPD(), element, _text);
    element->GetTextRect(_rect);
    _transform = GetElementToRootTransform(element);
    // The default has to be set before the read, which leaves it alone when the element has no
    // colour property.
    _textColor = Element::GetPredefinedColorId(u"Foreground");
    ReadValue<ColorPDTraits>(element->GetTextColorPD(), element, _textColor);

    // Font, alignment, text and rectangle must be known by now, because measuring, growing and
    // placing the caret all depend on them.
    GrowToFitText();
    // Extending moves the caret alone and leaves _selectionAnchor at its initial value, so the
    // text between the two starts out selected.
    SetCaretIndex(GetCaretBound(), true);
    UpdateCaret();
    _renderer->ShowCaret();
    SubscribeEvent<ZoomOrOriginChangedEvent>(_zoomableWindow, &OnZoomOrOriginChanged, this);
    // The caret blinks with the application's flash tick.
    _flashSource = GetDrawingApplication();
    if (_flashSource != nullptr)
        SubscribeEvent<FlashEvent>(_flashSource, &OnFlash, this);
    Invalidate();
}

TextEditor::~TextEditor()
{
    // The handlers get this as a raw pointer, so both subscriptions must end before the editor is
    // gone. The flash source was kept from the constructor so that the same object is unsubscribed
    // from.
    if (_flashSource != nullptr)
        UnsubscribeEvent<FlashEvent>(_flashSource, &OnFlash, this);
    UnsubscribeEvent<ZoomOrOriginChangedEvent>(_zoomableWindow, &OnZoomOrOriginChanged, this);
    _renderer->HideCaret();
}

void TextEditor::AddRef()
{
    DRAWING_ASSERT(_refCount > 0, u"_refCount > 0");
    ++_refCount;
}

void TextEditor::Release()
{
    DRAWING_ASSERT(_refCount > 0, u"_refCount > 0");
    // Checked again after the assertion, so that a surplus call does not count below zero where
    // execution goes on.
    if (_refCount <= 0)
        return;
    // The last release deletes the editor, so it must have been made with new, and no member may
    // be touched afterwards.
    if (--_refCount == 0)
        delete this;
}

void TextEditor::OnZoomOrOriginChanged(void* context, ID2DZoomableWindow*, const NoEventArgument&)
{
    // The caret rectangle is held in screen coordinates, so it goes stale as soon as the zoom or
    // origin changes.
    static_cast<TextEditor*>(context)->UpdateCaret();
}

void TextEditor::OnFlash(void* context, void*, const uint32_t& counter)
{
    // Only stored here; it takes effect at the next Draw, which hands it to UpdateCaretVisibility.
    static_cast<TextEditor*>(context)->_flashCounter = counter;
}

RefCountedPtr<ITextLayout> TextEditor::MakeLayout(const char16_t* text, uint32_t count) const
{
    IDrawingApplication* application = GetDrawingApplication();
    if (application == nullptr)
        return nullptr;
    return application->CreateTextLayout(text, static_cast<int32_t>(count), _font, 0, true);
}

// A password is measured as it is shown, so that caret, hit test and highlight line up with the stars
// whatever the alignment.
RefCountedPtr<ITextLayout> TextEditor::LayoutShown(uint32_t start, uint32_t count) const
{
    const bool whole = start == 0 && count == _text.GetLength();
    if (whole && _wholeLayout && _wholeLayoutText == _text)
        return _wholeLayout;
    RefCountedPtr<ITextLayout> layout;
    if (!_obfuscate) {
        layout = MakeLayout(_text.GetText() + start, count);
    } else {
        // One star for each UTF-16 unit keeps indices into the stars equal to indices into _text;
        // a surrogate pair shows as two stars.
        const std::u16string masked(count, u'*');
        layout = MakeLayout(masked.data(), count);
    }
    if (whole) {
        _wholeLayout = layout;
        _wholeLayoutText = _text;
    }
    return layout;
}

// Layout ---------------------------------------------------------------------------------------------------

PointF TextEditor::GetTextOrigin(ITextLayout* layout) const
{
    // The origin is the text's top left corner in the element's coordinates. For a box at x 10 of
    // width 100 and a text of width 40, Left gives 10, Center 10 + 50 - 20 = 40 and Right 10 + 100
    // - 40 = 70.
    const SizeF size = LayoutSize(layout);
    PointF origin{_rect.x, _rect.y};
    switch (_horzAlignment) {
    case HorzAlignment::Left: break;
    case HorzAlignment::Center: origin.x = _rect.x + _rect.width / 2 - size.width / 2; break;
    case HorzAlignment::Right: origin.x = _rect.x + _rect.width - size.width; break;
    default: DRAWING_ASSERT(false, u"false");
    }
    switch (_vertAlignment) {
    case VertAlignment::Top: break;
    case VertAlignment::Center: origin.y = _rect.y + _rect.height / 2 - size.height / 2; break;
    case VertAlignment::Bottom: origin.y = _rect.y + _rect.height - size.height; break;
    case VertAlignment::Baseline:
        // The first line's baseline, not the bottom of the text, lands on the box's lower edge:
        // with y 0, height 20 and a baseline at 12 the text starts at 8.
        origin.y = _rect.y + _rect.height - (layout != nullptr ? layout->GetFirstLineBaseline() : 0.0f);
        break;
    default: DRAWING_ASSERT(false, u"false");
    }
    return origin;
}

void TextEditor::GrowToFitText()
{
    // The box only grows: when text is deleted it keeps the size it has reached.
    const RefCountedPtr<ITextLayout> layout = LayoutShown(0, _text.GetLength());
    const SizeF size = LayoutSize(layout.Get());
    Rect grown = _rect;
    if (size.width > grown.width) {
        // The box grows away from the edge the text is aligned to, so that edge stays put. A box
        // at x 10 of width 100 that needs 120 keeps x 10 for Left, moves to 0 for Center and to
        // -10 for Right.
        const float excess = size.width - grown.width;
        grown.width = size.width;
        if (_horzAlignment == HorzAlignment::Center)
            grown.x -= excess / 2;
        else if (_horzAlignment == HorzAlignment::Right)
            grown.x -= excess;
    }
    if (size.height > grown.height) {
        const float excess = size.height - grown.height;
        grown.height = size.height;
        // Bottom and Baseline are both measured from the lower edge, so for both it is the top
        // that moves.
        if (_vertAlignment == VertAlignment::Center)
            grown.y -= excess / 2;
        else if (_vertAlignment == VertAlignment::Bottom || _vertAlignment == VertAlignment::Baseline)
            grown.y -= excess;
    }
    if (grown == _rect)
        return;
    Invalidate();
    _rect = grown;
    Invalidate();
}

void TextEditor::Invalidate()
{
    PointF corners[4] = {{_rect.x, _rect.y},
                         {_rect.x + _rect.width, _rect.y},
                         {_rect.x + _rect.width, _rect.y + _rect.height},
                         {_rect.x, _rect.y + _rect.height}};
    // The transform may turn or shear the box, so two opposite corners would not be enough: all
    // four are transformed and the smallest upright rectangle around them is invalidated.
    Matrix3x2::TransformPoints(_transform, corners, 4);
    float left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y;
    for (const PointF& p : corners) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    const Rect box{left, top, right - left, bottom - top};
    _zoomableWindow->InvalidateDrawingRect(&box);
}

void TextEditor::UpdateCaret()
{
    const RefCountedPtr<ITextLayout> layout = LayoutShown(0, _text.GetLength());
    const PointF origin = GetTextOrigin(layout.Get());
    float prefixWidth = 0;
    // The caret stands at the width of the text before it, laid out by itself; at index 0 that
    // width is 0 without a layout.
    if (_caretIndex != 0) {
        const RefCountedPtr<ITextLayout> prefix = LayoutShown(0, _caretIndex);
        prefixWidth = LayoutSize(prefix.Get()).width;
    }
    const float height = LayoutSize(layout.Get()).height;
    const PointF top = _transform.TransformPoint({origin.x + prefixWidth, origin.y});
    // The vector (0, height) through the matrix without its translation, since this is a direction
    // and not a point. With a plain scale of 2 and a height of 10 it is (0, 20); under a rotation
    // x is no longer 0 and the caret leans with the text.
    const PointF direction{height * _transform.m21, height * _transform.m22};
    const PointF point = _zoomableWindow->DrawingToScreen(top.x, top.y);
    const SizeF scaled = _zoomableWindow->ScaleSize(direction.x, direction.y);
    const RectF caret{point.x, point.y, point.x + scaled.width, point.y + scaled.height};
    _renderer->SetCaretRect(&caret);
}

// Caret and selection --------------------------------------------------------------------------------------

void TextEditor::SetCaretIndex(uint32_t index, bool extend)
{
    // A date longer than its format (from the element, or grown by separators) keeps the caret at the limit.
    DRAWING_ASSERT(index <= GetCaretBound(), _caretLimit != UINT32_MAX
                                                 ? u"(newCaretIndex >= 0) && (newCaretIndex <= DATELEN)"
                                                 : u"(newCaretIndex >= 0) && (newCaretIndex <= _text.GetStrLen())");
    index = std::min(index, GetCaretBound());
    if (extend) {
        // The anchor stays, so the selection becomes whatever lies between it and the new caret. A
        // repaint is needed only if the caret really moved.
        if (index != _caretIndex) {
            _caretIndex = index;
            Invalidate();
        }
        return;
    }
    // Caret and anchor are about to fall together, which ends the selection, and its highlight
    // must be painted away. The visible caret does not move here: callers follow up with
    // UpdateCaret, directly or through TextChanged.
    if (HasSelection())
        Invalidate();
    _caretIndex = index;
    _selectionAnchor = index;
}

uint32_t TextEditor::HitTest(float x, float y, bool* inside) const
{
    const RefCountedPtr<ITextLayout> layout = LayoutShown(0, _text.GetLength());
    const PointF origin = GetTextOrigin(layout.Get());
    // The point is taken back the way the text came: from the window to the drawing, through the
    // inverse transform to the element, and then relative to the text's origin.
    const PointF drawing = _zoomableWindow->ScreenToDrawing(x, y);
    const PointF local = Matrix3x2::Invert(_transform).TransformPoint(drawing);
    uint32_t index = 0;
    bool insideText = false;
    if (layout) {
        bool trailing = false;
        index = layout->HitTestPoint(local.x - origin.x, local.y - origin.y, &trailing, &insideText);
        // A hit on the trailing half of a character puts the caret behind it.
        if (trailing)
            ++index;
    }
    PointF corners[4] = {{_rect.x, _rect.y},
                         {_rect.x + _rect.width, _rect.y},
                         {_rect.x + _rect.width, _rect.y + _rect.height},
                         {_rect.x, _rect.y + _rect.height}};
    Matrix3x2::TransformPoints(_transform, corners, 4);
    PointF window[4];
    // The box counts as well as the text, so a click on its empty part is still inside. The test
    // uses the transformed corners, because the box need not be upright in the window.
    _zoomableWindow->DrawingToScreenPoints(corners, window, 4);
    *inside = insideText || IsPointInPolygon(window, 4, x, y);
    // The layout's index may come from a host that does not know the editor's bound.
    index = std::min(index, GetCaretBound());
    // This comes after the clamp, because the bound itself could fall between the halves of a
    // pair.
    if (SplitsPair(_text, index))
        --index;
    return index;
}

bool TextEditor::OnPointerDown(uint32_t button, float x, float y, uint32_t flags)
{
    bool inside = false;
    const uint32_t index = HitTest(x, y, &inside);
    // Only the left button moves the caret, but the result tells for whichever button whether the
    // point was inside. Shift keeps the anchor and so extends the selection.
    if (button == LeftMouseButton && inside) {
        SetCaretIndex(index, (flags & ShiftKeyFlag) != 0);
        UpdateCaret();
    }
    return inside;
}

void TextEditor::OnPointerDrag(float x, float y)
{
    bool inside = false;
    // A drag extends from the anchor the press left behind. Whether the point is inside is
    // ignored, so the selection goes on following the pointer outside the box.
    SetCaretIndex(HitTest(x, y, &inside), true);
    UpdateCaret();
}

void TextEditor::TextChanged(uint32_t caret)
{
    // Clamping here lets callers pass the position after an insertion even where it lies beyond
    // the caret limit, without tripping the assertion in SetCaretIndex.
    SetCaretIndex(std::min(caret, GetCaretBound()), false);
    ShowTextChange();
}

void TextEditor::ShowTextChange()
{
    GrowToFitText();
    UpdateCaret();
    Invalidate();
}

void TextEditor::DeleteSelection()
{
    // Taken before the erase and kept, because the caret and anchor hold their old positions until
    // TextChanged sets them anew.
    const uint32_t start = SelectionStart();
    _text.Erase(start, SelectionEnd() - start);
    TextChanged(start);
}

void TextEditor::InsertText(const char16_t* text, uint32_t count)
{
    // A selection is replaced: typing X over the cd of abcdef gives abXef with the caret at 3.
    // Erasing here rather than through DeleteSelection means a single TextChanged for the whole
    // step.
    uint32_t at = _caretIndex;
    if (HasSelection()) {
        at = SelectionStart();
        _text.Erase(at, SelectionEnd() - at);
    }
    _text.Insert(at, text, count);
    TextChanged(at + count);
}

void TextEditor::SelectAll()
{
    if (SelectionStart() == 0 && SelectionEnd() == _text.GetLength())
        return;
    // Set directly, because extending in SetCaretIndex moves only the caret.
    _selectionAnchor = 0;
    SetCaretIndex(GetCaretBound(), true);
    UpdateCaret();
    // SetCaretIndex repaints only when the caret moves, and it may have stood at the end already
    // while the anchor jumped to 0.
    Invalidate();
}

// Drawing --------------------------------------------------------------------------------------------------

void TextEditor::Draw(IRenderer* renderer)
{
    Matrix3x2 saved;
    // The element's transform applies during this call only; the renderer gets the saved one back
    // at the end.
    renderer->GetTransform(&saved);
    renderer->PushTransform(&_transform);
    renderer->FillRectangle(_colorTable->GetArgb(_backgroundColor), LightingStyle::None, 0, FillPattern::Solid, 0,
                            &_rect, 0);
    const RefCountedPtr<ITextLayout> layout = LayoutShown(0, _text.GetLength());
    const PointF origin = GetTextOrigin(layout.Get());
    if (HasSelection()) {
        const uint32_t start = SelectionStart(), end = SelectionEnd();
        // The highlight starts where the text before the selection ends and takes its size from
        // the selected part laid out alone. It is filled after the background and before the text,
        // so that the text stays readable on it.
        const RefCountedPtr<ITextLayout> first = LayoutShown(0, start);
        const RefCountedPtr<ITextLayout> second = LayoutShown(start, end - start);
        const SizeF selectedSize = LayoutSize(second.Get());
        const Rect highlight{origin.x + LayoutSize(first.Get()).width, origin.y, selectedSize.width,
                             selectedSize.height};
        renderer->FillRectangle(_colorTable->GetArgb(Element::GetPredefinedColorId(u"SelectedTextBackground")),
                                LightingStyle::None, 0, FillPattern::Solid, 0, &highlight, 0);
    }
    const uint32_t textColor = _colorTable->GetArgb(_textColor);
    if (layout) {
        renderer->DrawTextLayout(layout.Get(), origin.x, origin.y, textColor, Matrix3x2::Identity(), nullptr,
                                 HorzAlignment::Left);
    }
    renderer->UpdateCaretVisibility(_flashCounter);
    renderer->SetTransform(&saved);
}

// Keys -----------------------------------------------------------------------------------------------------

bool TextEditor::OnNavigationOrCopyKey(uint32_t virtualKey, uint32_t flags, bool* handled)
{
    // The return value says whether the key was settled here, and *handled what OnKeyDown then
    // reports. False lets OnKeyDown try the key itself: Shift+Insert fails the Control test below
    // and goes on to paste.
    const bool plainOrShift = flags == 0 || flags == ShiftKeyFlag;
    const bool shift = flags == ShiftKeyFlag;
    const uint32_t bound = GetCaretBound();
    switch (virtualKey) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END: {
        if (!plainOrShift)
            return false;
        uint32_t caret = _caretIndex;
        if (virtualKey == VK_LEFT) {
            caret = caret > 0 ? caret - 1 : 0;
            // A surrogate pair is one character: the caret never stands inside it.
            if (SplitsPair(_text, caret))
                --caret;
        } else if (virtualKey == VK_RIGHT) {
            // With one letter and one pair the bound is 3: Right from 1 first reaches 2, inside
            // the pair, and goes on to 3, while Left from 3 passes 2 and stops at 1.
            caret = std::min(caret + 1, bound);
            if (SplitsPair(_text, caret) && caret < bound)
                ++caret;
        } else {
            caret = virtualKey == VK_HOME ? 0 : bound;
        }
        SetCaretIndex(std::min(caret, bound), shift);
        UpdateCaret();
        *handled = true;
        return true;
    }
    case 'A':
        if (flags != ControlKeyFlag)
            return false;
        SelectAll();
        *handled = true;
        return true;
    case 'C':
    case VK_INSERT:
        if (flags != ControlKeyFlag)
            return false;
        // The key counts as handled even when there was nothing to copy.
        CopySelection();
        *handled = true;
        return true;
    default: return false;
    }
}

bool TextEditor::OnKeyDown(uint32_t virtualKey, uint32_t flags)
{
    bool handled = false;
    if (OnNavigationOrCopyKey(virtualKey, flags, &handled))
        return handled;
    const auto cut = [this] {
        // The deletion waits for a successful copy, so no text is lost when the clipboard is
        // unavailable. A password is neither copied nor deleted.
        if (!_obfuscate && HasSelection() && CopySelection())
            DeleteSelection();
    };
    switch (virtualKey) {
    case 'X':
        if (flags != ControlKeyFlag)
            return false;
        cut();
        return true;
    case 'V':
        if (flags != ControlKeyFlag)
            return false;
        Paste();
        return true;
    case VK_INSERT:
        if (flags != ShiftKeyFlag)
            return false;
        Paste();
        return true;
    case VK_DELETE:
        if (flags == ShiftKeyFlag) {
            cut();
            return true;
        }
        if (flags != 0)
            return false;
        if (HasSelection()) {
            DeleteSelection();
        } else if (_caretIndex < _text.GetLength()) {
            // If index + 1 lies between the halves of a pair, the caret stands right before that
            // pair and both units must go, or half a character would remain. At the end of the
            // text nothing is erased, yet the key is still handled.
            _text.Erase(_caretIndex, SplitsPair(_text, _caretIndex + 1) ? 2 : 1);
            TextChanged(_caretIndex);
        }
        return true;
    case VK_BACK:
        if (flags != 0)
            return false;
        if (HasSelection()) {
            DeleteSelection();
        } else if (_caretIndex > 0) {
            // The mirror image of Delete: if the index before the caret splits a pair, the pair
            // ends at the caret and both of its units go.
            const uint32_t count = SplitsPair(_text, _caretIndex - 1) ? 2 : 1;
            _text.Erase(_caretIndex - count, count);
            TextChanged(_caretIndex - count);
        }
        return true;
    default: return false;
    }
}

bool TextEditor::OnKeyUp(uint32_t, uint32_t) { return false; }

bool TextEditor::OnChar(char16_t unit)
{
    // Control characters below the space are refused, among them Backspace (8), Tab (9) and Enter
    // (13); erasing is done in OnKeyDown. A character above U+FFFF comes as two units and so takes
    // two calls.
    if (unit < 32)
        return false;
    InsertText(&unit, 1);
    return true;
}

// Clipboard ------------------------------------------------------------------------------------------------

// Stands in for the Windows clipboard's Unicode text: the process's Qt clipboard, which has no owner window.
bool TextEditor::CopySelection()
{
    if (!HasSelection() || _obfuscate)
        return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        return false;
    const uint32_t start = SelectionStart();
    clipboard->setText(QString::fromUtf16(_text.GetText() + start, static_cast<qsizetype>(SelectionEnd() - start)));
    return true;
}

void TextEditor::Paste()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard != nullptr ? clipboard->mimeData() : nullptr;
    if (data == nullptr || !data->hasText())
        return;
    const QString text = data->text();
    // The clipboard's text ends at its first null.
    qsizetype length = text.indexOf(QChar(u'\0'));
    if (length < 0)
        length = text.size();
    // The pointer refers to text's own buffer, so text has to live until the insertion is done.
    InsertText(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<uint32_t>(length));
}

// Fields ---------------------------------------------------------------------------------------------------

bool TextEditor::PutDigitInFields(char16_t digit, const Field* fields, uint32_t count)
{
    // The first field that accepts the caret takes the digit. For 12:45 and a field with before
    // -1, after 2, length 2 and maximum 2, a 3 typed at caret 1 gives 13:45; the caret reaches 2,
    // the field's end, and hops over the colon to 3.
    for (uint32_t i = 0; i < count; ++i) {
        const Field& f = fields[i];
        // Signed, so that it can be compared with a before of -1, a field that starts at the
        // text's first unit.
        int32_t c = static_cast<int32_t>(_caretIndex);
        const bool roomy = f.neverFull || f.length < f.maximum;
        if (f.maximum <= 0)
            continue;
        // A caret within the field is enough by itself; one just behind it or ahead of it counts
        // only while the field has room for another digit.
        if (!((f.before <= c && c < f.after) || (c == f.after && roomy) || (c < f.before && roomy)))
            continue;
        // before is the position in front of the field's first digit, so the digit goes one
        // further on.
        if (c == f.before)
            ++c;
        // A full field has the digit at the caret overwritten and keeps its width; otherwise the
        // digit is inserted and the field grows.
        const bool full = !f.neverFull && f.length >= f.maximum && f.length > 0;
        if (full && c < static_cast<int32_t>(_text.GetLength()))
            _text.SetAt(static_cast<uint32_t>(c), digit);
        else
            _text.Insert(static_cast<uint32_t>(c), &digit, 1);
        ++c;
        // The fields were measured before the edit, so this holds only when a digit was
        // overwritten in a field already at its maximum. Past the end of the text, TextChanged
        // pulls the caret back.
        if (c == f.after && !f.neverFull && f.length == f.maximum)
            ++c;
        TextChanged(static_cast<uint32_t>(c));
        return true;
    }
    // No field took the digit; text and caret are as they were.
    return false;
}

void TextEditor::ReplaceSelectedDigits(char16_t unit)
{
    // Digits are overwritten where they stand, so the length and the separators survive: 12:45
    // wholly selected becomes 00:00 with the unit 0. The caret then goes to the start and the
    // selection ends, but the display is left to the caller.
    const uint32_t start = SelectionStart(), end = SelectionEnd();
    for (uint32_t i = start; i < end; ++i)
        if (IsDigit(_text[i]))
            _text.SetAt(i, unit);
    SetCaretIndex(start, false);
}

bool TextEditor::DeleteKeepingFixed(uint32_t virtualKey, char16_t selectionUnit,
                                    const std::function<bool(char16_t)>& fixed)
{
    // Units for which fixed returns true are stepped over and not erased. A key other than
    // VK_DELETE is treated as Backspace, and true is returned on each path, even when there is
    // nothing to erase.
    if (HasSelection()) {
        ReplaceSelectedDigits(selectionUnit);
        // _caretIndex is already the start of the former selection; the call is there to measure
        // and repaint.
        TextChanged(_caretIndex);
        return true;
    }
    if (virtualKey == VK_DELETE) {
        if (_caretIndex >= _text.GetLength())
            return true;
        // With the colon of 12:45 fixed, Delete at 2 leaves the text alone and moves the caret to
        // 3, so that the next press erases the 4.
        if (fixed(_text[_caretIndex])) {
            SetCaretIndex(std::min(_caretIndex + 1, GetCaretBound()), false);
            UpdateCaret();
            return true;
        }
        _text.Erase(_caretIndex, 1);
        TextChanged(_caretIndex);
        return true;
    }
    if (_caretIndex == 0)
        return true;
    // Backspace looks at the unit before the caret: at 3 in 12:45 it only steps back over the
    // colon to 2, and the next press erases the 2.
    if (fixed(_text[_caretIndex - 1])) {
        SetCaretIndex(_caretIndex - 1, false);
        UpdateCaret();
        return true;
    }
    _text.Erase(_caretIndex - 1, 1);
    TextChanged(_caretIndex - 1);
    return true;
}

} // namespace Drawing::Windows
