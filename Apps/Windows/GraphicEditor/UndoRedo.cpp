#include "UndoRedo.h"

#include "DrawingLib/Assert.h"

DRAWING_ASSERT_SOURCE(u"Apps/Windows/GraphicEditor/UndoRedo");

UndoRedoActionList::~UndoRedoActionList()
{
    // First to last, as they were recorded.
    for (auto& action : _actions)
        action.reset();
}

void UndoRedoActionList::Add(std::unique_ptr<UndoRedoAction> action)
{
    // The saved state lies in the redo tail about to go: no position reaches it any more.
    if (_savedIndex > _currentIndex)
        _savedIndex = UnreachableIndex;
    while (_actions.size() > _currentIndex) {
        // The earliest undone action goes first.
        _actions[_currentIndex].reset();
        _actions.erase(_actions.begin() + _currentIndex);
    }
    _actions.push_back(std::move(action));
    ++_currentIndex;
    RaiseChanged(ActionListChangedEvent::Applied);
}

void UndoRedoActionList::AddSimple(const char16_t* displayName, std::function<void()> redo, std::function<void()> undo)
{
    Add(std::make_unique<SimpleUndoRedoAction>(displayName, std::move(redo), std::move(undo)));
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

void UndoRedoActionList::RaiseChanged(int32_t kind)
{
    Drawing::RaiseEvent<ActionListChangedEvent>(GetEventSource(), nullptr, kind);
}

Drawing::RefCountedPtr<UndoRedoActionList> CreateUndoRedoActionList()
{
    return Drawing::RefCountedPtr<UndoRedoActionList>(new UndoRedoActionList(), Drawing::adoptRef);
}
