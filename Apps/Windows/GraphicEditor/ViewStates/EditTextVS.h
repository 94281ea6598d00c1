#pragma once

#include "DrawingLib/RefCountedPtr.h"
#include "ViewStates/ViewState.h"

namespace Drawing {
class Element;
class RectangularElement;
}
namespace Drawing::Windows {
class TextEditor;
}

// Typing the text of an element on the canvas: the runtime's in-place editor over the element takes keys,
// characters and presses; Enter released or a press outside the text commits the text as one "Edit text"
// action, Escape drops the edit. Another window taking the focus leaves the editor open; a command, a save or
// the window's close commits a changed text. The edit area replays the press that started the editing; it
// is not passed on. The element stays untouched until the commit.
class ViewStateEditText : public ViewState {
public:
    ViewStateEditText(const ViewStateContext& context, Drawing::RectangularElement* element);
    ~ViewStateEditText() override;

    void Start(uint32_t modifierFlags) override;
    void Complete(bool cancelled) override;
    void CutShort() override;
    bool OutlivesDeactivation() const override;
    Qt::CursorShape GetCursor(int32_t pixelX, int32_t pixelY, float x, float y) override;
    void MouseDown(uint32_t button, int32_t pixelX, int32_t pixelY, float x, float y, uint32_t modifiers) override;
    void MouseMove(int32_t pixelX, int32_t pixelY, float x, float y, uint32_t keyFlags) override;
    void KeyDown(uint32_t virtualKey, uint32_t modifiers, bool& handled) override;
    void KeyUp(uint32_t virtualKey, uint32_t modifiers, bool& handled) override;
    void Char(char16_t character, uint32_t modifiers, bool& handled) override;
    void Draw() override;

    // The editor while editing; null before Start.
    Drawing::Windows::TextEditor* GetEditor() const noexcept { return _editor.Get(); }

private:
    // Whether the window point (DIPs) lies inside the editor's rectangle, in the element's coordinates.
    bool IsInsideEditor(float x, float y) const;

    Drawing::RectangularElement* _element;
    Drawing::RefCountedPtr<Drawing::Windows::TextEditor> _editor;
    bool _ignoreFirstPress = true;
};
