#pragma once

#include <cstdint>
#include <vector>

#include "DrawingLib/IKeyboardInputElement.h"
#include "DrawingLib/PointF.h"
#include "DrawingLib/Rect.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {

class Element;
class FloatingFrame;
class IContainer;
class IProject;
class RectangularElement;

// A pan gesture as the play window receives it; elements only pass it on to their children.
struct GestureArgs {
    uint32_t id = 0;
    uint32_t flags = 0;
    uint64_t arguments = 0;
};

// A window that shows a playing drawing. Elements reach it only through this interface.
class IPlayWindow {
public:
    // The project the window shows; what buttons and check boxes hand to their actions.
    virtual IProject* GetProject() = 0;
    // 0 refuses; any other answer permits, 3 also ends a button's press at once.
    virtual uint32_t CheckPermission(IContainer* container, Element* element) = 0;
    // A message box over the window, titled with the product name.
    virtual void ShowMessageBox(const StringBuffer& text) = 0;
    // A button with a linked key was pressed.
    virtual void OnLinkedKeyDown(uint32_t virtualKey) = 0;
    // Sends a press and a release of the key to the system's input.
    virtual void SimulateKeyPress(uint32_t virtualKey) = 0;

    // Repaints the polygon, enlarged by the line width, given in the coordinates of the drawing the window
    // shows; no points repaints the whole window.
    virtual void InvalidateArea(const PointF* points, uint32_t count, float lineWidth) = 0;

    // Keyboard input: the element that has it (null: none), and moving it to an element whose callback
    // receives the confirmed text with the context. A window without keyboard input keeps the defaults.
    // Arguments: element, callback, context, whether the on-screen keypad may open beside the element.
    virtual Element* GetKeyboardInputElement() const { return nullptr; }
    virtual void SetKeyboardInputElement(Element*, IKeyboardInputElement::TextEnteredCallback, void*, bool) {}

    // The floating frames shown over the drawing while it plays, bottom to top: shown next to the element
    // that opened them (the offsets move them from its centre), closed with their animation or removed at
    // once. A window that shows none keeps the defaults.
    // Arguments: frame, opener, x offset, y offset, opening animation in ms, auto-close time in s (0: none).
    virtual void ShowFloatingFrame(FloatingFrame*, RectangularElement*, float, float, uint32_t, uint32_t) {}
    virtual void CloseFloatingFrame(FloatingFrame*) {}
    virtual void RemoveFloatingFrame(FloatingFrame*) {}
    virtual std::vector<FloatingFrame*> GetFloatingFrames() const { return {}; }
    virtual bool IsFloatingFrameShown(FloatingFrame*) const { return false; }

    // The part of the drawing the window shows, in drawing coordinates. Without a default: a window that
    // is also a zoomable view answers with that view's rectangle.
    virtual Rect GetVisibleDrawingRect() = 0;

protected:
    ~IPlayWindow() = default;
};

} // namespace Drawing
