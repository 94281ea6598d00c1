#pragma once

#include <cstdint>

#include "DrawingLib/IKeyboardInputElement.h"
#include "DrawingLib/PointF.h"

namespace Drawing {

class Element;
class IContainer;
class IProject;

// A pan gesture as the play window receives it; elements only pass it on to their children.
struct GestureArgs {
    uint32_t id = 0;
    uint32_t flags = 0;
    uint64_t arguments = 0;
};

// A window that shows a playing drawing. Elements reach it only through this interface.
class IPlayWindow {
public:
    // Repaints the polygon, enlarged by the line width, given in the coordinates of the drawing the window
    // shows; no points repaints the whole window.
    virtual void InvalidateArea(const PointF* points, uint32_t count, float lineWidth) = 0;

    // Keyboard input: the element that has it (null: none), and moving it to an element whose callback
    // receives the confirmed text with the context. A window without keyboard input keeps the defaults.
    virtual Element* GetKeyboardInputElement() const { return nullptr; }
    virtual void SetKeyboardInputElement(Element*, IKeyboardInputElement::TextEnteredCallback, void*) {}
    // Whether the operator may act on the element (a password may be asked for).
    virtual bool CheckPermission(IContainer*, Element*) { return true; }
    virtual IProject* GetProject() const { return nullptr; }

protected:
    ~IPlayWindow() = default;
};

} // namespace Drawing
