#pragma once

#include <vector>

#include "DrawingLib/RefCountedPtr.h"
#include "UndoRedo.h"

namespace Drawing {
class Element;
class IContainer;
} // namespace Drawing

// Elements placed into a container at its end, in order; Undo takes them out again. The action keeps the
// elements alive while they are out of the drawing.
class UndoRedoPlaceElements : public UndoRedoAction {
public:
    UndoRedoPlaceElements(const char16_t* displayName, Drawing::IContainer* container,
                          std::vector<Drawing::RefCountedPtr<Drawing::Element>> elements);
    void Redo() override;
    void Undo() override;

private:
    Drawing::IContainer* _container;
    // Keeps the container alive with the action, whatever happens to the drawing around it.
    Drawing::RefCountedPtr<Drawing::Element> _containerOwner;
    std::vector<Drawing::RefCountedPtr<Drawing::Element>> _elements;
};
