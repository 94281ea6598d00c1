#pragma once

#include <cstdint>
#include <vector>

#include "DrawingLib/PointF.h"
#include "DrawingLib/RefCountedPtr.h"
#include "EditActions/ElementPlacement.h"
#include "UndoRedo.h"

namespace Drawing {
class Element;
class IContainer;
} // namespace Drawing

// One moved element: where it was and where the move left it, in its container's child coordinates.
struct MoveRecord {
    Drawing::Element* element;
    // Location minus the pressed element's location, both when the move began.
    Drawing::PointF offset;
    // Among its container's children when the move began.
    int32_t index;
    // Where it lay before and after the move; undo, redo and a cancel put these back rather than recomputing
    // them from the offsets, whose float sums may differ in the last digit.
    ElementPlacement start;
    ElementPlacement end;
};

// Puts the recorded elements back into the container at their former indices, in one move of them all, as
// moving them back one at a time from the lowest index up would leave them: in the order selected, an element
// with a high index could be inserted past the end of a container that has not got its lower siblings back yet.
void ReturnToFormerIndices(Drawing::IContainer* container, const std::vector<MoveRecord>& records);

// "Move element(s)": the selected elements dragged to other locations, perhaps into another container.
// The action holds references on the elements and the containers' owners, so that an action left in the redo
// tail never reaches an element that a later change released.
class UndoRedoMoveElements : public UndoRedoAction {
public:
    UndoRedoMoveElements(std::vector<MoveRecord> records, Drawing::IContainer* startContainer,
                         Drawing::IContainer* newContainer);

    void Redo() override;
    void Undo() override;

private:
    std::vector<MoveRecord> _records;
    Drawing::IContainer* _startContainer;
    Drawing::IContainer* _newContainer;
    std::vector<Drawing::RefCountedPtr<Drawing::Element>> _held;
};
