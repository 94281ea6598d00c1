/*
 * Cuts elements as one undoable step. The constructor records where each element stands, Redo
 * passes the elements to the copy callback and then removes them, and Undo reinserts them from the
 * records without calling the callback.
 */
#include "CutElementsEA.h"

#include <algorithm>

#include "DrawingLib/Assert.h"

DRAWING_ASSERT_SOURCE(u"EditActions\\CutElementsEA");

UndoRedoCutElements::UndoRedoCutElements(CopyElements copyElements, const std::vector<Drawing::Element*>& elements)
    : UndoRedoAction(u"Cut element(s)"),
      _copyElements(std::move(copyElements)),
      _elementPointers(elements),
      _entries(MakeDeletedElementEntries(elements))
{
    Drawing::IContainer* container = elements.empty() ? nullptr : elements.front()->GetContainer();
    DRAWING_ASSERT(std::all_of(elements.cbegin(), elements.cend(),
                               [=](auto& e) { return e->GetContainer() == container; }),
                   u"all_of (elements.cbegin(), elements.cend(), [=](auto& e) { return e->GetContainer() == "
                   u"_container; })");
}

void UndoRedoCutElements::Redo()
{
    // The copy comes first, while the elements still stand in their container.
    _copyElements(_elementPointers);
    RemoveDeletedElements(_entries);
}

void UndoRedoCutElements::Undo()
{
    RestoreDeletedElements(_entries);
}
