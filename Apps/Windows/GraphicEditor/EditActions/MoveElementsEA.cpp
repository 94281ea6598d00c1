/*
 * Moves recorded elements between containers and puts their exact placements back. Undo and Redo
 * both change the container first and restore placements second, since a placement is in the child
 * coordinates of the container it was recorded in.
 */
#include "EditActions/MoveElementsEA.h"

#include <algorithm>

#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Elements/IContainer.h"

using namespace Drawing;

void ReturnToFormerIndices(IContainer* container, const std::vector<MoveRecord>& records)
{
    std::vector<PlacedChild> placed;
    // Elements already in this container are left out and keep their present index, so undoing a
    // move within one container changes placements only.
    for (const MoveRecord& record : records)
        if (record.element->GetContainer() != container)
            placed.push_back({record.element, uint32_t(record.index)});
    container->MoveChildrenHere(std::move(placed));
}

UndoRedoMoveElements::UndoRedoMoveElements(std::vector<MoveRecord> records, IContainer* startContainer,
                                           IContainer* newContainer)
    : UndoRedoAction(u"Move element(s)"),
      _records(std::move(records)),
      _startContainer(startContainer),
      _newContainer(newContainer)
{
    for (const MoveRecord& record : _records)
        _held.emplace_back(record.element, addRef);
    _held.emplace_back(startContainer->GetOwnerElement(), addRef);
    _held.emplace_back(newContainer->GetOwnerElement(), addRef);
}

void UndoRedoMoveElements::Redo()
{
    // On top of the new container, in the order recorded; all in one move.
    std::vector<PlacedChild> placed;
    uint32_t index = _newContainer->GetChildCount();
    // The index advances only for elements that really change container: with four children there,
    // the first two arrivals get 4 and 5, leaving no gap.
    for (const MoveRecord& record : _records)
        if (record.element->GetContainer() != _newContainer)
            placed.push_back({record.element, index++});
    _newContainer->MoveChildrenHere(std::move(placed));
    for (const MoveRecord& record : _records)
        record.end.Restore(record.element);
}

void UndoRedoMoveElements::Undo()
{
    ReturnToFormerIndices(_startContainer, _records);
    for (const MoveRecord& record : _records)
        record.start.Restore(record.element);
}
