/*
 * Edits an element's text through a TextEditor laid over it and turns the outcome into at most one
 * step of the history. Start creates the editor, and the input methods then forward presses,
 * drags, keys and characters to it while they are not handled elsewhere. Every ending passes
 * through Complete, whose flag decides whether the editor's text reaches the element. Until then
 * the element keeps its old text, which is why Complete and CutShort can still read it from there.
 */
#include "ViewStates/EditTextVS.h"

#include "ViewStates/MouseButtons.h"
#include "DrawingD2D/VirtualKeyCodes.h"
#include "DrawingD2D/TextEditor.h"
#include "DrawingD2D/ZoomableWindow.h"
#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/Elements/RectangularElement.h"
#include "DrawingLib/IPlayWindow.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TypedValuePropertyDescriptorBase.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "EditActions/SetTextEA.h"
#include "IEditArea.h"
#include "IEditorProject.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace Drawing::Windows::VirtualKeyCodes;

namespace {

// The FillColor property's default.
constexpr ColorId defaultBackground = 1;

// Null both for an element without a text descriptor and for a descriptor that is not a value one;
// callers then go on with an empty old text.
ValuePropertyDescriptor* TextDescriptor(Element* element)
{
    PropertyDescriptor* descriptor = element->GetTextPD();
    return descriptor != nullptr ? descriptor->AsValuePD() : nullptr;
}

} // namespace

ViewStateEditText::ViewStateEditText(const ViewStateContext& context, RectangularElement* element)
    : ViewState(context), _element(element)
{
}

ViewStateEditText::~ViewStateEditText() = default;

void ViewStateEditText::Start(uint32_t modifierFlags)
{
    ViewState::Start(modifierFlags);
    ColorId background = defaultBackground;
    using ColorPD = TypedValuePropertyDescriptorBase<ColorPDTraits>;
    if (const auto* fill = dynamic_cast<ColorPD*>(_element->GetFillColorPD())) {
        const ColorId fillColor = fill->GetValue(_element);
        // A see-through fill would show the element's own text under the edited one.
        const ColorTable* table = _area->GetProject()->GetColorTable();
        // The top byte of the colour is its alpha: 0x00FFFFFF shifted by 24 gives 0 and keeps the
        // default background, 0x80FF0000 gives 0x80 and takes the fill. Without a colour table the
        // fill is taken untested.
        if (table == nullptr || (table->GetArgb(fillColor) >> 24) != 0)
            background = fillColor;
    }
    ZoomableWindow* window = _area->GetZoomableWindow();
    _editor = RefCountedPtr<TextEditor>(
        new TextEditor(dynamic_cast<IPlayWindow*>(window), window, window, _element, background), adoptRef);
    window->InvalidateDrawingRect(nullptr);
}

void ViewStateEditText::Complete(bool cancelled)
{
    if (!cancelled && _editor) {
        StringBuffer current;
        if (ValuePropertyDescriptor* descriptor = TextDescriptor(_element))
            descriptor->GetValueText(_element, current);
        // One step of the history; the history drops it when the text is as it was, so nothing is recorded then.
        _actionList->DoAndRecord(std::make_unique<UndoRedoSetText>(_element, current, _editor->GetText()));
    }
    _area->GetZoomableWindow()->InvalidateDrawingRect(nullptr);
    ViewState::Complete(cancelled);
}

void ViewStateEditText::CutShort()
{
    // Nothing typed is no step: a save or a command must not mark the drawing changed.
    StringBuffer current;
    if (ValuePropertyDescriptor* descriptor = TextDescriptor(_element))
        descriptor->GetValueText(_element, current);
    // The comparison serves as the cancelled flag: "Pump" left as "Pump" ends as cancelled, "Pump
    // 2" is committed. A missing editor also counts as cancelled and is tested first, so it is not
    // dereferenced.
    Complete(!_editor || _editor->GetText().View() == current.View());
}

bool ViewStateEditText::OutlivesDeactivation() const
{
    return true;
}

bool ViewStateEditText::IsInsideEditor(float x, float y) const
{
    if (!_editor)
        return false;
    const PointF drawing = _area->GetZoomableWindow()->ScreenToDrawing(x, y);
    const PointF p = _element->TransformPointFromRoot(drawing.x, drawing.y);
    const Rect& r = _editor->GetEditingRect();
    return r.Contains(p);
}

Qt::CursorShape ViewStateEditText::GetCursor(int32_t, int32_t, float x, float y)
{
    return IsInsideEditor(x, y) ? Qt::IBeamCursor : Qt::ArrowCursor;
}

void ViewStateEditText::MouseDown(uint32_t button, int32_t, int32_t, float x, float y, uint32_t modifiers)
{
    // The first press is swallowed wherever it lies; passed on, one outside the editing rectangle
    // would end the edit at once.
    if (_ignoreFirstPress) {
        _ignoreFirstPress = false;
        return;
    }
    if (IsInsideEditor(x, y))
        _editor->OnPointerDown(button, x, y, modifiers);
    else
        Complete(false);
}

void ViewStateEditText::MouseMove(int32_t, int32_t, float x, float y, uint32_t keyFlags)
{
    // No test of the place here, unlike for presses: a drag goes on reaching the editor after the
    // pointer has left its rectangle.
    if ((keyFlags & LeftButtonHeldFlag) != 0 && _editor)
        _editor->OnPointerDrag(x, y);
}

void ViewStateEditText::KeyDown(uint32_t virtualKey, uint32_t modifiers, bool& handled)
{
    // Tested before the handled flag, so Escape drops the edit even when the key was taken
    // already.
    if (virtualKey == VK_ESCAPE) {
        Complete(true);
        handled = true;
        return;
    }
    if (!handled && _editor)
        handled = _editor->OnKeyDown(virtualKey, modifiers);
}

void ViewStateEditText::KeyUp(uint32_t virtualKey, uint32_t modifiers, bool& handled)
{
    if (handled)
        return;
    // Enter commits on its release; its press goes to the editor like any other key.
    if (virtualKey == VK_RETURN) {
        Complete(false);
        handled = true;
        return;
    }
    if (_editor)
        handled = _editor->OnKeyUp(virtualKey, modifiers);
}

void ViewStateEditText::Char(char16_t character, uint32_t, bool& handled)
{
    if (!handled && _editor)
        handled = _editor->OnChar(character);
}

void ViewStateEditText::Draw()
{
    // Complete does not release the editor, so the pending test is what stops it from being drawn
    // afterwards.
    if (_editor && IsPending())
        _editor->Draw(_area->GetZoomableWindow());
}
