#pragma once

#include <vector>

#include "DrawingLib/Elements/Element.h"
#include "UndoRedo.h"

// Turns the elements a quarter turn clockwise about the mean of their centres; Undo turns them three more.
// Every element must be able to turn by a quarter.
class RotateElements90 : public UndoRedoAction {
public:
    explicit RotateElements90(const std::vector<Drawing::Element*>& elements);
    void Redo() override { QuarterTurn(); }
    void Undo() override;

private:
    void QuarterTurn();

    std::vector<Drawing::RefCountedPtr<Drawing::Element>> _elements;
};
