/*
 * Carries out the undoable edits of the drawing and the helpers they share for saving and putting
 * back state. Deletion records container and index per element, then removes and reinserts from
 * those entries. The other actions write back saved placements, handle positions or value texts
 * instead of reversing the arithmetic. The actions hold their elements and objects by counted
 * reference, so an undone or redone step can still reach them. Constructing an action changes
 * nothing in the drawing; its first Redo does.
 */
#include "EditActions.h"

#include <algorithm>
#include <unordered_map>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"

DRAWING_ASSERT_SOURCE(u"EditActions\\EditActions");

using Drawing::Element;
using Drawing::RefCountedPtr;

// Each call replaces the earlier snapshot, so a repeated Redo records the values as they stand
// just before that change.
void ValueSnapshot::Take(const std::vector<RefCountedPtr<Element>>& elements)
{
    _values.clear();
    for (const RefCountedPtr<Element>& element : elements)
        TakeObject(element.Get());
}

// Records the object's values in descriptor order and descends into the items of its collections,
// so that one flat list covers the element and its parts.
void ValueSnapshot::TakeObject(Drawing::Object* object)
{
    std::vector<Drawing::PropertyDescriptor*> descriptors;
    object->GetPropertyDescriptors(descriptors);
    for (Drawing::PropertyDescriptor* descriptor : descriptors) {
        if (Drawing::ValuePropertyDescriptor* value = descriptor->AsValuePD()) {
            // The counted reference keeps a collection item alive until Restore, even if its
            // element lets go of it meanwhile.
            Value entry{RefCountedPtr<Drawing::Object>(object, Drawing::addRef), value, {}};
            value->GetValueText(object, entry.text);
            _values.push_back(std::move(entry));
        } else if (Drawing::ObjectCollectionPropertyDescriptor* collection = descriptor->AsObjectCollectionPD()) {
            if (collection == &Drawing::ContainerElement::GetChildrenPD() ||
                collection == &Drawing::BindableObject::GetBindingsPD())
                continue;
            const uint32_t count = collection->GetCount(object);
            for (uint32_t i = 0; i < count; ++i)
                if (Drawing::Object* item = collection->GetItem(object, i))
                    TakeObject(item);
        }
    }
}

void ValueSnapshot::Restore() const
{
    // The stored values first; those derived from them then mostly agree already, and the rest (a point's
    // coordinates, which its polyline stores for it) are written after.
    Drawing::StringBuffer current;
    for (const bool stored : {true, false}) {
        for (const Value& value : _values) {
            if (value.descriptor->IsSerializable() != stored)
                continue;
            // The present text is read just before each possible write, not in advance: an earlier
            // write in this loop may already have brought this value back, and then it is skipped.
            value.descriptor->GetValueText(value.object.Get(), current);
            if (!(current == value.text))
                value.descriptor->SetValueFromText(value.object.Get(), value.text.View());
        }
    }
}

// All indices are read before anything is removed, so they refer to the full list of children. For
// children A, B, C, D and the selection D, B the entries hold 3 and 1, in that order.
std::vector<DeletedElementEntry> MakeDeletedElementEntries(const std::vector<Element*>& elements)
{
    DRAWING_ASSERT(!elements.empty(), u"!elements.empty()");
    std::vector<DeletedElementEntry> entries;
    entries.reserve(elements.size());
    // One index map per container, so that a large selection is not a search of the children per element.
    std::unordered_map<const Drawing::IContainer*, std::unordered_map<const Element*, uint32_t>> indices;
    for (Element* element : elements) {
        Drawing::IContainer* container = element->GetContainer();
        DRAWING_ASSERT(container != nullptr, u"false");
        // An element without a container gets no entry, so the result can be shorter than the
        // input.
        if (container == nullptr)
            continue;
        auto mapped = indices.find(container);
        if (mapped == indices.end())
            mapped = indices.emplace(container, container->MapChildIndices()).first;
        const auto found = mapped->second.find(element);
        const uint32_t index = found != mapped->second.end() ? found->second : container->IndexOfChild(element);
        entries.push_back({RefCountedPtr<Element>(element, Drawing::addRef), static_cast<int32_t>(index), container,
                           RefCountedPtr<Element>(container->GetOwnerElement(), Drawing::addRef)});
    }
    return entries;
}

// Gathers the elements that are still in their recorded container and removes them in one call.
// The entries stay unchanged, so the same ones serve every later Undo and Redo.
void RemoveDeletedElements(const std::vector<DeletedElementEntry>& entries)
{
    std::vector<Element*> elements;
    elements.reserve(entries.size());
    for (const DeletedElementEntry& entry : entries) {
        if (entry.element->GetContainer() == entry.container)
            elements.push_back(entry.element.Get());
        else
            entry.container->IndexOfChild(entry.element.Get()); // reports the child it does not hold
    }
    Drawing::RemoveElements(elements);
}

namespace {

// Grows by one per entry restored and is not reset here: the cost of one restoration is the
// difference between two readings.
thread_local uint64_t restoreWork = 0;

} // namespace

uint64_t GetRestoreWorkOnThisThread() noexcept
{
    return restoreWork;
}

void RestoreDeletedElements(const std::vector<DeletedElementEntry>& entries)
{
    // Each container takes its elements back in one insertion of all of them, each at its former index, as
    // inserting them one at a time from the lowest index up would leave them. Containers keep the order in which
    // they first appear; the entries are sorted out to them in one pass, not once per container.
    std::vector<Drawing::IContainer*> containers;
    // Maps a container to its position in both containers and placed, which must grow together.
    std::unordered_map<const Drawing::IContainer*, size_t> places;
    std::vector<std::vector<Drawing::PlacedChild>> placed;
    for (const DeletedElementEntry& entry : entries) {
        ++restoreWork;
        // The current size is the next free position; try_emplace ignores it for a container
        // already seen. Entries in containers P, Q, P get positions 0, 1, 0, so both elements of P
        // end up in placed[0].
        const auto [at, added] = places.try_emplace(entry.container, containers.size());
        if (added) {
            containers.push_back(entry.container);
            placed.emplace_back();
        }
        placed[at->second].push_back({entry.element.Get(), static_cast<uint32_t>(entry.index)});
    }
    // With B and D taken out of A, B, C, D, the container holds A, C and receives B at 1 and D at
    // 3, which gives the old order again. Index 3 is valid only once B is back, hence the single
    // insertion.
    for (size_t i = 0; i < containers.size(); ++i)
        containers[i]->InsertChildren(std::move(placed[i]));
}

UndoRedoDeleteElements::UndoRedoDeleteElements(const std::vector<Element*>& elements, const char16_t* displayName)
    : UndoRedoAction(displayName), _entries(MakeDeletedElementEntries(elements))
{
}

void UndoRedoDeleteElements::Redo()
{
    RemoveDeletedElements(_entries);
}

void UndoRedoDeleteElements::Undo()
{
    RestoreDeletedElements(_entries);
}

KeyMoveAction::KeyMoveAction(const Drawing::StringBuffer& displayName, const std::vector<Element*>& elements,
                             uint32_t key, float dx, float dy)
    : UndoRedoAction(displayName.GetText()), _key(key), _dx(dx), _dy(dy)
{
    for (Element* element : elements)
        _elements.emplace_back(element, Drawing::addRef);
}

// An empty _after marks the first Redo, which saves the starting placements and moves by the
// offset. Once an Undo has filled _after, Redo puts back those placements and no longer uses the
// offset.
void KeyMoveAction::Redo()
{
    if (_after.empty()) {
        _before = Placements();
        MoveBy(_dx, _dy);
    } else {
        Restore(_after);
    }
}

void KeyMoveAction::Undo()
{
    // Merged presses moved the elements after the first Redo: where they stand now is the redone state.
    _after = Placements();
    // _before is empty if no Redo of this action has run; the offset, including what AddOffset
    // added, is then subtracted instead.
    if (_before.empty())
        MoveBy(-_dx, -_dy);
    else
        Restore(_before);
}

std::vector<ElementPlacement> KeyMoveAction::Placements() const
{
    std::vector<ElementPlacement> placements;
    placements.reserve(_elements.size());
    for (const RefCountedPtr<Element>& element : _elements)
        placements.push_back(ElementPlacement::Of(element.Get()));
    return placements;
}

// Placements are matched to elements by position: both lists follow the order of _elements, which
// does not change after construction.
void KeyMoveAction::Restore(const std::vector<ElementPlacement>& placements)
{
    for (size_t i = 0; i < _elements.size() && i < placements.size(); ++i)
        placements[i].Restore(_elements[i].Get());
}

void KeyMoveAction::MoveBy(float dx, float dy)
{
    for (const RefCountedPtr<Element>& element : _elements) {
        const Drawing::PointF location = element->GetLocation();
        element->SetLocation(location.x + dx, location.y + dy);
    }
}

UndoRedoDeleteMissingProperty::UndoRedoDeleteMissingProperty(Drawing::Object* object,
                                                             Drawing::MissingValuePropertyDescriptor* descriptor,
                                                             Drawing::Binding* binding)
    : UndoRedoAction(u"Delete Missing Property"),
      _object(object, Drawing::addRef),
      _descriptor(descriptor),
      _binding(binding, Drawing::addRef)
{
}

// Ownership of the descriptor follows _removed: Redo passes it to the action, Undo gives it back
// to the object. Destroying an undone action must therefore leave the descriptor alone.
UndoRedoDeleteMissingProperty::~UndoRedoDeleteMissingProperty()
{
    // A removed descriptor was handed back by the object: nobody else frees it.
    if (_removed)
        delete _descriptor;
}

// Takes the binding off before the descriptor, and Undo works in the reverse order, so the
// property is there again when its binding returns.
void UndoRedoDeleteMissingProperty::Redo()
{
    if (_binding) {
        _removedBinding = _binding;
        if (auto* bindable = dynamic_cast<Drawing::BindableObject*>(_object.Get()))
            bindable->RemoveBinding(_binding.Get());
    }
    _object->RemoveMissingPropertyDescriptor(_descriptor);
    _removed = true;
}

void UndoRedoDeleteMissingProperty::Undo()
{
    _object->AddMissingPropertyDescriptor(_descriptor);
    _removed = false;
    if (_removedBinding) {
        // The binding returns behind the object's present bindings, as the last one.
        if (auto* bindable = dynamic_cast<Drawing::BindableObject*>(_object.Get()))
            bindable->InsertBinding(bindable->GetBindingCount(), _removedBinding.Get());
    }
}

// Matches the number of handles at the end of the list, then moves all of them, so it need not
// know which handle was added or removed. To go from A, B, C, D to A, C, D it drops the last
// handle, leaving A, B, C, and then moves the second to C and the third to D.
void RestoreHandles(Element* element, const std::vector<Drawing::PointF>& handles)
{
    const uint32_t wanted = uint32_t(handles.size());
    while (element->GetGrabHandleCount() > wanted) {
        const uint32_t count = element->GetGrabHandleCount();
        element->RemoveGrabHandle(count - 1);
        // An unchanged count means the element refused the removal; without this exit the loop
        // would not end. The insertion loop below stops in the same way.
        if (element->GetGrabHandleCount() == count)
            break;
    }
    while (element->GetGrabHandleCount() < wanted) {
        const uint32_t count = element->GetGrabHandleCount();
        // count is both the position after the last handle and the index of the first saved
        // position still lacking a handle; the loop condition keeps it below handles.size().
        element->InsertGrabHandle(count, handles[count].x, handles[count].y);
        if (element->GetGrabHandleCount() == count)
            break;
    }
    // The smaller count is the limit because a refused insertion or removal can leave the two
    // numbers different.
    for (uint32_t i = 0; i < std::min(wanted, element->GetGrabHandleCount()); ++i)
        element->MoveGrabHandle(i, handles[i].x, handles[i].y, 0, 0);
}

UndoRedoSetHandles::UndoRedoSetHandles(const char16_t* displayName, Element* element,
                                       std::vector<Drawing::PointF> before, std::vector<Drawing::PointF> after)
    : UndoRedoAction(displayName), _element(element, Drawing::addRef), _before(std::move(before)),
      _after(std::move(after))
{
}

void UndoRedoSetHandles::Redo()
{
    RestoreHandles(_element.Get(), _after);
}

void UndoRedoSetHandles::Undo()
{
    RestoreHandles(_element.Get(), _before);
}

UndoRedoMoveGrabHandle::UndoRedoMoveGrabHandle(const char16_t* displayName, Element* element, uint32_t handle,
                                               Drawing::PointF before, Drawing::PointF after)
    : UndoRedoAction(displayName), _element(element, Drawing::addRef), _handle(handle), _before(before),
      _after(after)
{
}

// Sets the absolute saved position, not a difference, so repeating it adds up no rounding. The
// handle is found by index, so the element must have its handles in the same order as when the
// action was made.
void UndoRedoMoveGrabHandle::Redo()
{
    _element->MoveGrabHandle(_handle, _after.x, _after.y, 0, 0);
}

void UndoRedoMoveGrabHandle::Undo()
{
    _element->MoveGrabHandle(_handle, _before.x, _before.y, 0, 0);
}

UndoRedoSetValueTexts::UndoRedoSetValueTexts(const char16_t* displayName, Drawing::Object* object)
    : UndoRedoAction(displayName), _object(object, Drawing::addRef)
{
}

// The descriptor is kept as a plain pointer, so it must outlive this action; only the object is
// counted.
void UndoRedoSetValueTexts::Add(Drawing::ValuePropertyDescriptor* descriptor, Drawing::StringBuffer before,
                                Drawing::StringBuffer after)
{
    _values.push_back({descriptor, std::move(before), std::move(after)});
}

// Writes every text without comparing it to the present value, unlike ValueSnapshot::Restore.
// Where one value affects another, the one added last prevails.
void UndoRedoSetValueTexts::Redo()
{
    for (const Value& value : _values)
        value.descriptor->SetValueFromText(_object.Get(), value.after.View());
}

void UndoRedoSetValueTexts::Undo()
{
    for (const Value& value : _values)
        value.descriptor->SetValueFromText(_object.Get(), value.before.View());
}
