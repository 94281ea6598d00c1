#include "EditActions/MoveElementsEA.h"

#include <algorithm>

#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Elements/IContainer.h"

using namespace Drawing;

void ReturnToFormerIndices(IContainer* container, const std::vector<MoveRecord>& records)
{
    std::vector<const MoveRecord*> byIndex;
    for (const MoveRecord& record : records)
        if (record.element->GetContainer() != container)
            byIndex.push_back(&record);
    std::stable_sort(byIndex.begin(), byIndex.end(),
                     [](const MoveRecord* a, const MoveRecord* b) { return a->index < b->index; });
    for (const MoveRecord* record : byIndex) {
        const uint32_t index = std::min(uint32_t(record->index), container->GetChildCount());
        container->MoveChildHere(index, record->element);
    }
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
    for (const MoveRecord& record : _records) {
        if (record.element->GetContainer() != _newContainer)
            _newContainer->MoveChildHere(_newContainer->GetChildCount(), record.element);
        record.end.Restore(record.element);
    }
}

void UndoRedoMoveElements::Undo()
{
    ReturnToFormerIndices(_startContainer, _records);
    for (const MoveRecord& record : _records)
        record.start.Restore(record.element);
}
