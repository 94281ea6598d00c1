#include "UndoRedo.h"

#include "DrawingLib/Assert.h"

DRAWING_ASSERT_SOURCE(u"Apps/Windows/GraphicEditor/UndoRedo");

UndoRedoActionList::~UndoRedoActionList()
{
    DestroyActionsFrom(0);
}

void UndoRedoActionList::DestroyActionsFrom(uint32_t first)
{
    // In the order they were recorded; the vector shrinks only afterwards, so an action's destructor never
    // sees a half-erased history.
    for (size_t i = first; i < _actions.size(); ++i)
        _actions[i].reset();
    _actions.resize(first);
}

void UndoRedoActionList::Add(std::unique_ptr<UndoRedoAction> action)
{
    // The saved state lies in the redo tail about to go: no position reaches it any more.
    if (_savedIndex > _currentIndex)
        _savedIndex = UnreachableIndex;
    DestroyActionsFrom(_currentIndex);
    _actions.push_back(std::move(action));
    ++_currentIndex;
    RaiseChanged(ActionListChangedEvent::Applied);
}

void UndoRedoActionList::AddSimple2(const char16_t* displayName, std::function<void(UndoOrRedo)> undoOrRedo)
{
    Add(std::make_unique<SimpleUndoRedoAction2>(displayName, std::move(undoOrRedo)));
}

void UndoRedoActionList::AddSimple(const char16_t* displayName, std::function<void()> redo, std::function<void()> undo)
{
    Add(std::make_unique<SimpleUndoRedoAction>(displayName, std::move(redo), std::move(undo)));
}

void UndoRedoActionList::DoAndAddSimple2(const char16_t* displayName, std::function<void(UndoOrRedo)> undoOrRedo)
{
    DoAndAdd(std::make_unique<SimpleUndoRedoAction2>(displayName, std::move(undoOrRedo)));
}

void UndoRedoActionList::DoAndAddSimple(const char16_t* displayName, std::function<void()> redo,
                                        std::function<void()> undo)
{
    DoAndAdd(std::make_unique<SimpleUndoRedoAction>(displayName, std::move(redo), std::move(undo)));
}

void UndoRedoActionList::DoAndAdd(std::unique_ptr<UndoRedoAction> action)
{
    // A Redo that throws leaves the history as it was; the unrecorded action goes with the unwinding.
    action->Redo();
    Add(std::move(action));
}

void UndoRedoActionList::Undo()
{
    DRAWING_ASSERT(CanUndo(), u"CanUndo()");
    if (!CanUndo())
        return;
    _actions[_currentIndex - 1]->Undo();
    --_currentIndex;
    RaiseChanged(ActionListChangedEvent::Undone);
}

void UndoRedoActionList::Redo()
{
    DRAWING_ASSERT(CanRedo(), u"CanRedo()");
    if (!CanRedo())
        return;
    _actions[_currentIndex]->Redo();
    ++_currentIndex;
    RaiseChanged(ActionListChangedEvent::Applied);
}

void UndoRedoActionList::MarkSaved()
{
    _savedIndex = _currentIndex;
    RaiseChanged(ActionListChangedEvent::Saved);
}

UndoRedoAction* UndoRedoActionList::Last() const
{
    DRAWING_ASSERT(CanUndo(), u"CanUndo()");
    return CanUndo() ? _actions[_currentIndex - 1].get() : nullptr;
}

void UndoRedoActionList::Clear()
{
    DestroyActionsFrom(0);
    _savedIndex = 0;
    _currentIndex = 0;
}

void UndoRedoActionList::RaiseChanged(int32_t kind)
{
    Drawing::RaiseEvent<ActionListChangedEvent>(GetEventSource(), nullptr, kind);
}

Drawing::RefCountedPtr<UndoRedoActionList> CreateUndoRedoActionList()
{
    return Drawing::RefCountedPtr<UndoRedoActionList>(new UndoRedoActionList(), Drawing::adoptRef);
}
