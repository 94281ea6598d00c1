#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "DrawingLib/Event.h"
#include "DrawingLib/IRefCounted.h"
#include "DrawingLib/RefCountedImpl.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/StringBuffer.h"

// An undoable change of a drawing: its name and the two directions.
class UndoRedoAction {
public:
    explicit UndoRedoAction(const char16_t* displayName) : _displayName(displayName) {}
    virtual ~UndoRedoAction() = default;

    virtual void Redo() = 0;
    virtual void Undo() = 0;

    const Drawing::StringBuffer& GetDisplayName() const noexcept { return _displayName; }

private:
    Drawing::StringBuffer _displayName;
};

// An action built from two callables: redo first, undo second.
class SimpleUndoRedoAction : public UndoRedoAction {
public:
    SimpleUndoRedoAction(const char16_t* displayName, std::function<void()> redo, std::function<void()> undo)
        : UndoRedoAction(displayName), _redo(std::move(redo)), _undo(std::move(undo))
    {
    }
    void Redo() override { _redo(); }
    void Undo() override { _undo(); }

private:
    std::function<void()> _redo;
    std::function<void()> _undo;
};

// Raised on the history (GetEventSource) after a change of its positions, with the kind of change.
struct ActionListChangedEvent {
    enum Kind : int32_t { Applied = 0, Undone = 1, Saved = 2 };
    using Sender = void;
    using Argument = int32_t;
};

// The linear undo history of one project, shared by every window of the drawing. The actions below the
// current position are applied; the saved position is where the drawing was last saved, so the drawing is
// modified while the two differ. GUI thread only.
class UndoRedoActionList : public Drawing::RefCountedImpl<Drawing::IRefCounted> {
public:
    bool CanUndo() const noexcept { return _currentIndex > 0; }
    bool CanRedo() const noexcept { return _currentIndex < _actions.size(); }
    uint32_t GetSavedIndex() const noexcept { return _savedIndex; }
    uint32_t GetCurrentIndex() const noexcept { return _currentIndex; }
    bool IsModified() const noexcept { return _savedIndex != _currentIndex; }
    bool IsEmpty() const noexcept { return _actions.empty(); }

    // Records an action the caller has already applied; the redo tail is dropped first.
    void Add(std::unique_ptr<UndoRedoAction> action);
    void AddSimple(const char16_t* displayName, std::function<void()> redo, std::function<void()> undo);
    // Require CanUndo and CanRedo; a failing action leaves the positions as they were.
    void Undo();
    void Redo();
    void MarkSaved();

    const void* GetEventSource() const noexcept { return this; }

private:
    friend Drawing::RefCountedPtr<UndoRedoActionList> CreateUndoRedoActionList();
    UndoRedoActionList() = default;
    ~UndoRedoActionList() override;

    void RaiseChanged(int32_t kind);

    static constexpr uint32_t UnreachableIndex = UINT32_MAX;

    std::vector<std::unique_ptr<UndoRedoAction>> _actions;
    uint32_t _savedIndex = 0;
    uint32_t _currentIndex = 0;
};

// A new, empty history holding one reference.
Drawing::RefCountedPtr<UndoRedoActionList> CreateUndoRedoActionList();
