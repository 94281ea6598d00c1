/*
 * Switches elements between two recorded sizes, paired by index across three parallel lists that
 * Add fills.
 */
#include "EditActions/RestoreSizeEA.h"

using namespace Drawing;

void UndoRedoRestoreSize::Add(SizableRectangularElement* element, SizeF naturalSize)
{
    // The current size is read here, so Add must run before Redo changes it.
    _oldSizes.push_back({element->GetWidth(), element->GetHeight()});
    _newSizes.push_back(naturalSize);
    _elements.emplace_back(element, addRef);
}

void UndoRedoRestoreSize::Redo()
{
    for (size_t i = 0; i < _elements.size(); ++i)
        _elements[i]->SetSize(true, _newSizes[i].width, _newSizes[i].height);
}

void UndoRedoRestoreSize::Undo()
{
    for (size_t i = 0; i < _elements.size(); ++i)
        _elements[i]->SetSize(true, _oldSizes[i].width, _oldSizes[i].height);
}
