#include "UndoRedo.h"

#include "DrawingLib/Assert.h"
#include "DrawingLib/NetChangeWatch.h"

DRAWING_ASSERT_SOURCE(u"UndoRedo");

std::unique_ptr<UndoRedoAction> MakeUndoRedoAction(const char16_t* displayName, std::function<void()> redo,
                                                   std::function<void()> undo)
{
    return std::make_unique<SimpleUndoRedoAction>(displayName, std::move(redo), std::move(undo));
}

std::unique_ptr<UndoRedoAction> MakeUndoRedoAction(const char16_t* displayName,
                                                   std::function<void(UndoOrRedo)> undoOrRedo)
{
    return std::make_unique<SimpleUndoRedoAction2>(displayName, std::move(undoOrRedo));
}

CompositeUndoRedoAction::CompositeUndoRedoAction(const char16_t* displayName,
                                                 std::vector<std::unique_ptr<UndoRedoAction>> parts)
    : UndoRedoAction(displayName), _parts(std::move(parts))
{
}

void CompositeUndoRedoAction::Redo()
{
    size_t done = 0;
    try {
        for (; done < _parts.size(); ++done)
            _parts[done]->Redo();
    } catch (...) {
        while (done > 0)
            _parts[--done]->Undo();
        throw;
    }
}

void CompositeUndoRedoAction::Undo()
{
    size_t left = _parts.size();
    try {
        for (; left > 0; --left)
            _parts[left - 1]->Undo();
    } catch (...) {
        for (; left < _parts.size(); ++left)
            _parts[left]->Redo();
        throw;
    }
}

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

void UndoRedoActionList::RecordDone(std::unique_ptr<UndoRedoAction> action)
{
    // The saved state lies in the redo tail about to go: no position reaches it any more.
    if (_savedIndex > _currentIndex)
        _savedIndex = UnreachableIndex;
    DestroyActionsFrom(_currentIndex);
    _actions.push_back(std::move(action));
    ++_currentIndex;
    RaiseChanged(ActionListChangedEvent::Applied);
}

void UndoRedoActionList::DoAndRecord(std::unique_ptr<UndoRedoAction> action)
{
    // A Redo that throws leaves the history as it was; the unrecorded action goes with the unwinding.
    // A change of nothing (a value set to the one it has, a default reset to itself) is no step of the history and
    // leaves the drawing unmodified. Work the watch did not see at all is taken as a change.
    bool changed = true;
    {
        const Drawing::NetChangeWatch watch;
        action->Redo();
        changed = !watch.SawAnything() || watch.ChangedAnything();
    }
    if (!changed)
        return;
    RecordDone(std::move(action));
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
