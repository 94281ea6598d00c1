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

// The direction handed to the one callable of SimpleUndoRedoAction2.
enum class UndoOrRedo : int32_t { Undo = 0, Redo = 1 };

// An action built from one callable that is told the direction.
class SimpleUndoRedoAction2 : public UndoRedoAction {
public:
    SimpleUndoRedoAction2(const char16_t* displayName, std::function<void(UndoOrRedo)> undoOrRedo)
        : UndoRedoAction(displayName), _undoOrRedo(std::move(undoOrRedo))
    {
    }
    void Redo() override { _undoOrRedo(UndoOrRedo::Redo); }
    void Undo() override { _undoOrRedo(UndoOrRedo::Undo); }

private:
    std::function<void(UndoOrRedo)> _undoOrRedo;
};

// A change built from two callables (redo, undo), or from one told the direction.
std::unique_ptr<UndoRedoAction> MakeUndoRedoAction(const char16_t* displayName, std::function<void()> redo,
                                                   std::function<void()> undo);
std::unique_ptr<UndoRedoAction> MakeUndoRedoAction(const char16_t* displayName,
                                                   std::function<void(UndoOrRedo)> undoOrRedo);

// One step made of several actions: Redo runs them in order, Undo in reverse. When a part throws, the parts
// already run in this direction are turned back before the exception goes on, so the step is either whole
// or not made at all and the history's positions stay true.
class CompositeUndoRedoAction : public UndoRedoAction {
public:
    CompositeUndoRedoAction(const char16_t* displayName, std::vector<std::unique_ptr<UndoRedoAction>> parts);
    void Redo() override;
    void Undo() override;

    bool IsEmpty() const noexcept { return _parts.empty(); }

private:
    std::vector<std::unique_ptr<UndoRedoAction>> _parts;
};

// Raised on the history (GetEventSource) after a change of its positions, with the kind of change.
struct ActionListChangedEvent {
    enum Kind : int32_t { Applied = 0, Undone = 1, Saved = 2 };
    using Sender = void;
    using Argument = int32_t;
};

// The undo history as its users hold it. RecordDone records a change the caller has made already; DoAndRecord
// makes it first and records it only when it returned normally (an exception leaves the history untouched and
// the action destroyed). GUI thread only; ActionListChangedEvent handlers run
// inside the operation that raised the event.
class IActionList : public Drawing::IRefCounted {
public:
    virtual bool CanUndo() const noexcept = 0;
    virtual bool CanRedo() const noexcept = 0;
    virtual uint32_t GetSavedIndex() const noexcept = 0;
    virtual uint32_t GetCurrentIndex() const noexcept = 0;
    virtual bool IsModified() const noexcept = 0;
    // Records a change the caller has made already; the redo tail is dropped first. Runs nothing.
    virtual void RecordDone(std::unique_ptr<UndoRedoAction> action) = 0;
    // Makes the change (the action's Redo) and records it only when that returned normally and changed something:
    // a Redo whose every value set left the value as it was, and that changed no structure, records nothing.
    virtual void DoAndRecord(std::unique_ptr<UndoRedoAction> action) = 0;
    // Undo and Last require CanUndo, Redo requires CanRedo; a failing action leaves the positions as they were.
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual void MarkSaved() = 0;
    // No action at all, done or undone.
    virtual bool IsEmpty() const noexcept = 0;
    virtual const void* GetEventSource() const noexcept = 0;
    // The action Undo would revert, still owned by the history.
    virtual UndoRedoAction* Last() const = 0;
    // Drops every action and both positions, without an event.
    virtual void Clear() = 0;

protected:
    ~IActionList() = default;
};

// The linear undo history of one project, shared by every window of the drawing. The actions below the
// current position are applied; the saved position is where the drawing was last saved, so the drawing is
// modified while the two differ.
class UndoRedoActionList : public Drawing::RefCountedImpl<IActionList> {
public:
    bool CanUndo() const noexcept override { return _currentIndex > 0; }
    bool CanRedo() const noexcept override { return _currentIndex < _actions.size(); }
    uint32_t GetSavedIndex() const noexcept override { return _savedIndex; }
    uint32_t GetCurrentIndex() const noexcept override { return _currentIndex; }
    bool IsModified() const noexcept override { return _savedIndex != _currentIndex; }
    bool IsEmpty() const noexcept override { return _actions.empty(); }

    void RecordDone(std::unique_ptr<UndoRedoAction> action) override;
    void DoAndRecord(std::unique_ptr<UndoRedoAction> action) override;
    void Undo() override;
    void Redo() override;
    void MarkSaved() override;
    const void* GetEventSource() const noexcept override { return this; }
    UndoRedoAction* Last() const override;
    void Clear() override;

private:
    friend Drawing::RefCountedPtr<UndoRedoActionList> CreateUndoRedoActionList();
    UndoRedoActionList() = default;
    ~UndoRedoActionList() override;

    void RaiseChanged(int32_t kind);
    void DestroyActionsFrom(uint32_t first);

    static constexpr uint32_t UnreachableIndex = UINT32_MAX;

    std::vector<std::unique_ptr<UndoRedoAction>> _actions;
    uint32_t _savedIndex = 0;
    uint32_t _currentIndex = 0;
};

// A new, empty history holding one reference.
Drawing::RefCountedPtr<UndoRedoActionList> CreateUndoRedoActionList();
