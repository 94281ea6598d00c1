#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "DrawingLib/IKeyboardInputElement.h"
#include "DrawingLib/Rect.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {
class Animation;
class Element;
class FloatingFrame;
class IDrawingApplication;
class IPlayWindow;
class IRenderer;
} // namespace Drawing

namespace Drawing::Windows {

class ID2DZoomableWindow;
class TextEditor;

// The keyboard-input controller a play window owns: it remembers the element that has the keyboard (the
// target), routes keys, characters, presses and drawing to it and, when the target takes text, runs an
// in-place editor over it with the on-screen keypad beside it. Enter hands the edited text to the target's
// callback, Escape cancels. GUI thread only; the keypad moves by the application's animation time.
class KeyboardInput {
public:
    // Input types: 0 free text, 1 to 4 geographic positions, 5 to 8 dates and times.
    static constexpr uint32_t FreeText = 0;
    static constexpr uint32_t FirstDateTimeType = 5;
    static constexpr uint32_t LastDateTimeType = 8;
    // How long the keypad takes to open and to close.
    static constexpr uint32_t KeyboardAnimationMs = 120;

    // The play window gives what it is made of: the renderer and the zoomable window the editor draws and
    // maps with, and itself for the project, the permissions and the repaints.
    KeyboardInput(IDrawingApplication* application, IPlayWindow* playWindow, IRenderer* renderer,
                  ID2DZoomableWindow* zoomableWindow);
    KeyboardInput(const KeyboardInput&) = delete;
    KeyboardInput& operator=(const KeyboardInput&) = delete;
    // Ends any edit without committing.
    ~KeyboardInput();

    // Makes the element the target (a previous edit ends without commit). With a callback an editor of the
    // input type runs over it and, when showKeyboard is set and the project names a keypad drawing, the keypad
    // opens beside it; without one the target receives the keys itself.
    void BeginInput(Element* element, void* context, bool showKeyboard, uint32_t inputType, uint32_t decimals,
                    IKeyboardInputElement::TextEnteredCallback onTextEntered);
    // Ends any edit without committing and forgets the target.
    void ClearTarget();

    // Enter commits and Escape cancels while editing; a key linked to a keypad button presses it. A refusal
    // thrown by the callback is shown in the window's message box and the edit stays open.
    bool OnKeyDown(uint32_t virtualKey, uint32_t flags);
    bool OnKeyUp(uint32_t virtualKey, uint32_t flags);
    bool OnChar(char16_t unit);
    // x, y in window DIPs. A press in the keypad presses its element and the edit goes on; otherwise the
    // editor takes it when it is inside. The capture receives the keypad element that takes the pointer.
    bool OnPointerDown(uint32_t button, uint32_t flags, RefCountedPtr<Element>& captureOut, float x, float y);
    // After the element tree: the editor, then the keypad. Nothing is loaded here.
    void Draw();
    // Hands the edited text to the callback, then ends the edit and closes the keypad. Must be editing.
    bool CommitEdit();
    // Drops the editor; the target stays.
    void EndEditing();
    // Starts the keypad's closing movement back onto the target.
    void CloseKeyboardFrame();
    // Takes the keypad away at once.
    void RemoveKeyboardFrame();
    // What the play window does after each paint: advances the keypad's movement, repaints the keypad
    // while it moves and removes it when the closing movement has finished.
    void OnAfterPaint();

    bool IsEditing() const noexcept { return _target && _editor; }
    // Editing the very text whose commit the target refused last.
    bool IsEditRefusedUnchanged() const;
    Element* GetTarget() const noexcept { return _target.Get(); }
    TextEditor* GetEditor() const noexcept { return _editor.Get(); }
    FloatingFrame* GetKeyboardFrame() const noexcept { return _keyboardFrame.Get(); }
    Animation* GetKeyboardAnimation() const noexcept { return _keyboardAnimation.get(); }
    bool IsKeyboardClosing() const noexcept { return _keyboardClosing; }

private:
    static void OnTargetRemoving(void* context, Element* sender, IPlayWindow* const& window);
    void OpenKeyboardFrame();
    void StartKeyboardAnimation(const Rect& from, const Rect& to);
    // The target's bounds in the coordinates of the drawing the window shows.
    Rect GetTargetRootBounds() const;

    IDrawingApplication* _application;
    IPlayWindow* _playWindow;
    IRenderer* _renderer;
    ID2DZoomableWindow* _zoomableWindow;
    RefCountedPtr<Element> _target;
    IKeyboardInputElement::TextEnteredCallback _onTextEntered = nullptr;
    void* _context = nullptr;
    RefCountedPtr<TextEditor> _editor;
    RefCountedPtr<FloatingFrame> _keyboardFrame;
    std::unique_ptr<Animation> _keyboardAnimation;
    bool _keyboardClosing = false;
    // The text of the edit's last refused commit.
    std::optional<StringBuffer> _refusedText;
};

} // namespace Drawing::Windows
