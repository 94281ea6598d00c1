#pragma once

#include <vector>

#include "DrawingLib/Elements/SizableRectangularElement.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/WindowCoordinates.h"
#include "EditActions.h"

// Sets the elements to their natural sizes; Undo gives each its own size back. The location stays. The
// elements are held by reference: a frame reload or a closing window may drop the drawing's own ones.
class UndoRedoRestoreSize : public UndoRedoAction {
public:
    UndoRedoRestoreSize() : UndoRedoAction(u"Restore to 100% size") {}
    // Records the element with its current and its natural size.
    void Add(Drawing::SizableRectangularElement* element, Drawing::SizeF naturalSize);
    bool IsEmpty() const noexcept { return _elements.empty(); }
    void Redo() override;
    void Undo() override;

private:
    std::vector<Drawing::SizeF> _oldSizes;
    std::vector<Drawing::SizeF> _newSizes;
    std::vector<Drawing::RefCountedPtr<Drawing::SizableRectangularElement>> _elements;
};
