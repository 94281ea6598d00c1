#pragma once

#include <cstdint>
#include <vector>

#include "DrawingLib/Bindings/Binding.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/PropertyDescriptors/MissingValuePropertyDescriptor.h"
#include "DrawingLib/RefCountedPtr.h"
#include "EditActions/ElementPlacement.h"
#include "UndoRedo.h"

namespace Drawing {
class IContainer;
}

// Where a deleted element stood: its container (held through the container's owner element, so that it
// outlives the drawing's own references) and its index among the children when the action was made.
struct DeletedElementEntry {
    Drawing::RefCountedPtr<Drawing::Element> element;
    int32_t index;
    Drawing::IContainer* container;
    Drawing::RefCountedPtr<Drawing::Element> containerOwner;
};

// Removes the elements from their containers. Undo puts each back at its former index, whatever the order
// in which they were given; Redo looks their indices up anew, so later edits in between do no harm. Every
// element must be a child of a container.
class UndoRedoDeleteElements : public UndoRedoAction {
public:
    explicit UndoRedoDeleteElements(const std::vector<Drawing::Element*>& elements,
                                    const char16_t* displayName = u"Delete elements");
    void Redo() override;
    void Undo() override;

private:
    std::vector<DeletedElementEntry> _entries;
};

// Moves the elements by an offset; the arrow keys make it and may grow the offset of the one the history
// would undo next (they move the elements themselves then). Undo and a later Redo put back the placements
// that were there, not ones computed again from the offset: a float sum may differ in its last digit, and
// the file would then change.
class KeyMoveAction : public UndoRedoAction {
public:
    KeyMoveAction(const Drawing::StringBuffer& displayName, const std::vector<Drawing::Element*>& elements,
                  uint32_t key, float dx, float dy);
    void Redo() override;
    void Undo() override;

    uint32_t GetKey() const noexcept { return _key; }
    const std::vector<Drawing::RefCountedPtr<Drawing::Element>>& GetElements() const noexcept { return _elements; }
    void AddOffset(float dx, float dy)
    {
        _dx += dx;
        _dy += dy;
    }

private:
    void MoveBy(float dx, float dy);
    std::vector<ElementPlacement> Placements() const;
    void Restore(const std::vector<ElementPlacement>& placements);

    std::vector<Drawing::RefCountedPtr<Drawing::Element>> _elements;
    // Taken by the first Redo and by every Undo.
    std::vector<ElementPlacement> _before;
    std::vector<ElementPlacement> _after;
    uint32_t _key;
    float _dx;
    float _dy;
};

// Deletes a property that the drawing file held but no descriptor knows, with the binding on it, if any.
// While the property is deleted the action owns its descriptor.
class UndoRedoDeleteMissingProperty : public UndoRedoAction {
public:
    UndoRedoDeleteMissingProperty(Drawing::Object* object, Drawing::MissingValuePropertyDescriptor* descriptor,
                                  Drawing::Binding* binding);
    ~UndoRedoDeleteMissingProperty() override;
    void Redo() override;
    void Undo() override;

private:
    Drawing::RefCountedPtr<Drawing::Object> _object;
    Drawing::MissingValuePropertyDescriptor* _descriptor;
    Drawing::RefCountedPtr<Drawing::Binding> _binding;
    Drawing::RefCountedPtr<Drawing::Binding> _removedBinding;
    bool _removed = false;
};

// The stored values of elements and of the objects in their collections (a polyline's points), read before a
// change computed in floats, so that undoing it writes back exactly the values it started from (turning back
// by three quarter turns would only come close). Only values that differ are written, each through its
// descriptor. Children and bindings are left out: turns and flips change neither.
class ValueSnapshot {
public:
    void Take(const std::vector<Drawing::RefCountedPtr<Drawing::Element>>& elements);
    void Restore() const;

private:
    struct Value {
        Drawing::RefCountedPtr<Drawing::Object> object;
        Drawing::ValuePropertyDescriptor* descriptor;
        Drawing::StringBuffer text;
    };
    void TakeObject(Drawing::Object* object);

    std::vector<Value> _values;
};

// Brings the element to the handle positions: first as many handles as there were, then each one in place.
// Only for elements whose points are their handles.
void RestoreHandles(Drawing::Element* element, const std::vector<Drawing::PointF>& handles);

// An element's whole list of handle positions, before and after a change that added or removed handles.
class UndoRedoSetHandles : public UndoRedoAction {
public:
    UndoRedoSetHandles(const char16_t* displayName, Drawing::Element* element, std::vector<Drawing::PointF> before,
                       std::vector<Drawing::PointF> after);
    void Redo() override;
    void Undo() override;

private:
    Drawing::RefCountedPtr<Drawing::Element> _element;
    std::vector<Drawing::PointF> _before;
    std::vector<Drawing::PointF> _after;
};

// One grab handle of an element moved from one position to another.
class UndoRedoMoveGrabHandle : public UndoRedoAction {
public:
    UndoRedoMoveGrabHandle(const char16_t* displayName, Drawing::Element* element, uint32_t handle,
                           Drawing::PointF before, Drawing::PointF after);
    void Redo() override;
    void Undo() override;

private:
    Drawing::RefCountedPtr<Drawing::Element> _element;
    uint32_t _handle;
    Drawing::PointF _before;
    Drawing::PointF _after;
};

// Stored values of one object written back as the texts they were saved as, so that a value computed again in
// floats cannot differ from them in its last digit. Both directions write in the order the values were added.
class UndoRedoSetValueTexts : public UndoRedoAction {
public:
    UndoRedoSetValueTexts(const char16_t* displayName, Drawing::Object* object);
    void Add(Drawing::ValuePropertyDescriptor* descriptor, Drawing::StringBuffer before, Drawing::StringBuffer after);
    bool IsEmpty() const noexcept { return _values.empty(); }
    void Redo() override;
    void Undo() override;

private:
    struct Value {
        Drawing::ValuePropertyDescriptor* descriptor;
        Drawing::StringBuffer before;
        Drawing::StringBuffer after;
    };
    Drawing::RefCountedPtr<Drawing::Object> _object;
    std::vector<Value> _values;
};

// The entries of elements about to be deleted, in the given order. Each must be a child of a container.
std::vector<DeletedElementEntry> MakeDeletedElementEntries(const std::vector<Drawing::Element*>& elements);
// Removes each entry's element from its container, its index looked up anew.
void RemoveDeletedElements(const std::vector<DeletedElementEntry>& entries);
// Puts every element back where it stood, the entries of each container in ascending order of index.
void RestoreDeletedElements(const std::vector<DeletedElementEntry>& entries);
// How many entries this thread's restorations of deleted elements have looked at: a meter for cost tests.
uint64_t GetRestoreWorkOnThisThread() noexcept;
