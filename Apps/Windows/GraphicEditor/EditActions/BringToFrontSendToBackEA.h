#pragma once

#include <vector>

#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/RefCountedPtr.h"
#include "UndoRedo.h"

namespace Drawing {
class IContainer;
}

// Moves the selected elements to one end of their container's children. Undo puts every child back in the
// order the container had when the action was made. Each step is one reorder of the children, whatever their
// number. The elements, the children and the container (through its
// owner element) are held by reference: a frame reload or a closing window may drop the drawing's own ones.
// The elements must be non-empty and share one container.
class UndoRedoB2F_S2B : public UndoRedoAction {
public:
    void Undo() override;

protected:
    UndoRedoB2F_S2B(const char16_t* displayName, const std::vector<Drawing::Element*>& elements);

    Drawing::IContainer* _container = nullptr;
    Drawing::RefCountedPtr<Drawing::Element> _containerOwner;
    // In selection order.
    std::vector<Drawing::RefCountedPtr<Drawing::Element>> _elements;
    // Every child of the container, back to front.
    std::vector<Drawing::RefCountedPtr<Drawing::Element>> _savedOrder;
};

// The first selected element ends frontmost, the others beneath it in selection order.
class UndoRedoBringToFront : public UndoRedoB2F_S2B {
public:
    explicit UndoRedoBringToFront(const std::vector<Drawing::Element*>& elements);
    void Redo() override;
};

// The first selected element ends backmost, the others above it in selection order.
class UndoRedoSendToBack : public UndoRedoB2F_S2B {
public:
    explicit UndoRedoSendToBack(const std::vector<Drawing::Element*>& elements);
    void Redo() override;
};
