#pragma once

#include <functional>
#include <vector>

#include "EditActions.h"

// Copies the elements to the clipboard and removes them from their one common container; every Redo copies
// again. Undo puts each element back at its former index, as deleting does. The copy is handed in, so the
// action needs no window or clipboard of its own.
class UndoRedoCutElements : public UndoRedoAction {
public:
    using CopyElements = std::function<void(const std::vector<Drawing::Element*>& elements)>;

    UndoRedoCutElements(CopyElements copyElements, const std::vector<Drawing::Element*>& elements);
    void Redo() override;
    void Undo() override;

private:
    CopyElements _copyElements;
    std::vector<Drawing::Element*> _elementPointers; // in the given order, for the copy
    std::vector<DeletedElementEntry> _entries;
};
