#pragma once

#include "DrawingLib/RefCountedPtr.h"
#include "UndoRedo.h"

namespace Drawing {
class Element;
}

// A recorded creation. It keeps the element and the owner of its container counted, so an undone element
// lives on for Redo and the container cannot go while the history refers to it.
class CreatedElement : public UndoRedoAction {
public:
    // The element is in its container now.
    CreatedElement(const char16_t* displayName, Drawing::Element* element);
    // Appends the element to its container again, as its last child.
    void Redo() override;
    void Undo() override;

private:
    Drawing::RefCountedPtr<Drawing::Element> _element;
    Drawing::RefCountedPtr<Drawing::Element> _containerOwner;
};
