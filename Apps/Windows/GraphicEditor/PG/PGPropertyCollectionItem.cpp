/*
 * Shows a property collection as one row with its entry count and a "+" button, and carries out
 * the insertions and removals asked for here or by the entry rows. Every change becomes a step
 * object that can run in both directions, and ApplyEntryStep runs it through the action list, or
 * directly when there is none. The entry rows are taken down before the step and built again after
 * it, so callers must not rely on a child row once InsertEntry or RemoveEntry has been called.
 */
#include "PG/PGPropertyCollectionItem.h"

#include <algorithm>
#include <memory>

#include <QPainter>

#include "DrawingLib/Bindings/IPropertyCollectionObject.h"
#include "DrawingLib/PropertyDescriptors/ObjectPropertyDescriptor.h"
#include "PG/IPropertyGridServices.h"
#include "PG/PGRootItem.h"
#include "UndoRedo.h"

using namespace Drawing;

namespace PG {

// Null covers three cases at once: no owner, an owner whose property holds no object, and an
// object that is not a collection. Callers therefore need a single check.
IPropertyCollectionObject* GetPropertyCollection(ObjectPropertyDescriptor* descriptor, Object* owner)
{
    return owner != nullptr ? dynamic_cast<IPropertyCollectionObject*>(descriptor->GetObject(owner)) : nullptr;
}

namespace {

// Inserts an empty entry at the index; undone by removing it again.
struct InsertCollectionEntryStep {
    // The counted reference keeps the owner alive as long as the step sits in the history. The
    // collection is not stored but looked up at each run, so the step works on the object the
    // property holds at that time.
    RefCountedPtr<Object> owner;
    ObjectPropertyDescriptor* descriptor;
    uint32_t index;

    void operator()(UndoOrRedo direction) const
    {
        IPropertyCollectionObject* collection = GetPropertyCollection(descriptor, owner.Get());
        if (collection == nullptr)
            return;
        if (direction == UndoOrRedo::Redo)
            collection->InsertAt(index);
        else
            collection->RemoveAt(index);
    }
};

// Removes the entry at the index; undone by inserting it again with its text and its binding, which the
// removal dropped.
struct RemoveCollectionEntryStep {
    struct Saved {
        StringBuffer text;
        RefCountedPtr<Binding> binding;
        uint32_t bindingIndex = 0;
    };

    RefCountedPtr<Object> owner;
    ObjectPropertyDescriptor* descriptor;
    uint32_t index;
    // Shared, because the step is copied into a std::function and its call operator is const: what
    // Redo saves must be found by a later Undo, whichever copy runs.
    std::shared_ptr<Saved> saved = std::make_shared<Saved>();

    void operator()(UndoOrRedo direction) const
    {
        IPropertyCollectionObject* collection = GetPropertyCollection(descriptor, owner.Get());
        if (collection == nullptr)
            return;
        if (direction == UndoOrRedo::Redo) {
            // Text and binding have to be read before RemoveAt, while the index still refers to
            // this entry. The reference taken here keeps the binding alive after the collection
            // lets go of it.
            saved->text = collection->GetValueAt(index);
            const std::vector<PropertyDescriptor*> entries = collection->GetPropertyDescriptors();
            if (index < entries.size())
                saved->binding = RefCountedPtr<Binding>(collection->FindBinding(entries[index], &saved->bindingIndex), addRef);
            collection->RemoveAt(index);
            return;
        }
        collection->InsertAt(index);
        collection->SetValueAt(index, saved->text);
        // Fetched after InsertAt, so that the list includes the entry just restored and the index
        // gives its descriptor.
        const std::vector<PropertyDescriptor*> entries = collection->GetPropertyDescriptors();
        if (saved->binding != nullptr && index < entries.size()) {
            // The entry comes back under a new name: the binding follows it.
            saved->binding->SetTargetPropertyName(entries[index]->GetName());
            // The saved position is capped at the present number of bindings: a saved 3 with two
            // bindings left inserts at 2, the end.
            collection->InsertBinding(std::min(saved->bindingIndex, collection->GetBindingCount()), saved->binding.Get());
        }
        *saved = Saved();
    }
};

} // namespace

PropertyCollectionItem::PropertyCollectionItem(ExpandableItem* parent, ObjectPropertyDescriptor* descriptor)
    : ObjectItemFromPD(parent, descriptor), _collectionPD(descriptor)
{
}

// With several owners GetOwnerObject is null, so the text says "(multiple selection)" instead of a
// count.
StringBuffer PropertyCollectionItem::GetCountText()
{
    IPropertyCollectionObject* collection = GetPropertyCollection(_collectionPD, GetOwnerObject());
    if (GetOwnerObject() == nullptr || collection == nullptr)
        return StringBuffer(u"(multiple selection)");
    const uint32_t count = collection->GetCount();
    if (count == 0)
        return StringBuffer(u"(empty)");
    if (count == 1)
        return StringBuffer(u"(one entry)");
    return StringBuffer::Formatted(u"(%d entries)", static_cast<int32_t>(count));
}

// A square at the right end of the first line, inset by the margin. For a right edge of 200, a top
// of 40, a row height of 20 and a margin of 2 it spans 182 to 197 across and 42 to 57 down.
Rect PropertyCollectionItem::GetAddButtonRect(const Rect& cell)
{
    IPropertyGridServices* grid = GetGrid();
    const int32_t h = grid->GetRowHeight();
    const int32_t m = grid->GetGlyphMargin();
    return {cell.right - h + m, cell.top + m, cell.right - m - 1, cell.top + h - m - 1};
}

void PropertyCollectionItem::DrawValue(QPainter& painter, const Rect& cell, const Rect& insets, const QFont& normalFont,
                                       const QFont& boldFont)
{
    IPropertyGridServices* grid = GetGrid();
    painter.setPen(grid->GetSysColor(SysColor::GrayText));
    Rect text = cell.Inset(insets);
    IPropertyCollectionObject* collection = GetPropertyCollection(_collectionPD, GetOwnerObject());
    // Without a single collection to add to, the text takes the whole cell and no "+" is drawn.
    if (collection == nullptr) {
        painter.setFont(boldFont);
        painter.drawText(text.ToQRect(), Qt::AlignLeft | Qt::AlignTop, ToQString(GetCountText()));
        return;
    }
    // Keeps the text clear of the "+" button, which lies within one row height of the right edge.
    text.right -= grid->GetRowHeight();
    painter.setFont(collection->GetCount() > 0 ? boldFont : normalFont);
    const QRect r = text.ToQRect();
    painter.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(ToQString(GetCountText()), Qt::ElideRight, std::max(0, r.width())));
    grid->DrawGlyphButton(painter, cell, false, u'+',
                          grid->GetSysColor(IsReadOnly() ? SysColor::GrayText : SysColor::WindowText));
}

void PropertyCollectionItem::OnValueClick(int32_t, const Rect&, const Rect& zoneRect, int32_t x, int32_t y)
{
    // The zone rectangle is taken as the value cell here; a click beside the button opens or
    // closes the row.
    if (!GetAddButtonRect(zoneRect).Contains(x, y)) {
        Toggle();
        return;
    }
    IPropertyCollectionObject* collection = GetPropertyCollection(_collectionPD, GetOwnerObject());
    if (collection == nullptr)
        return;
    // The count is also the index just past the last entry: with three entries the new one goes in
    // at 3.
    const uint32_t count = collection->GetCount();
    // Recorded like any other insertion, so that Undo takes the new entry away again.
    InsertEntry(count, StringBuffer::Formatted(u"Insert %s[%d]", _collectionPD->GetName(), static_cast<int32_t>(count)));
}

void PropertyCollectionItem::InsertEntry(uint32_t index, const StringBuffer& actionName)
{
    if (Object* owner = GetOwnerObject())
        ApplyEntryStep(InsertCollectionEntryStep{RefCountedPtr<Object>(owner, addRef), _collectionPD, index},
                       actionName);
}

void PropertyCollectionItem::RemoveEntry(uint32_t index, const StringBuffer& actionName)
{
    if (Object* owner = GetOwnerObject())
        ApplyEntryStep(RemoveCollectionEntryStep{RefCountedPtr<Object>(owner, addRef), _collectionPD, index},
                       actionName);
}

// The name and the step must not belong to an entry row, as those rows are gone after the first
// Collapse. The callers pass temporaries, which last until this call returns.
void PropertyCollectionItem::ApplyEntryStep(const std::function<void(UndoOrRedo)>& step, const StringBuffer& actionName)
{
    // The entry rows go first: the clicked one among them must not see its list change under it.
    Collapse();
    // Redo is also the first run of a step; without an action list it takes effect but cannot be
    // undone.
    if (IActionList* history = GetRoot()->_actionList)
        history->DoAndRecord(MakeUndoRedoAction(actionName.GetText(), step));
    else
        step(UndoOrRedo::Redo);
    // Closing and opening once more makes the rows match the list as the step left it, and leaves
    // the collection open even if it was closed when "+" was clicked.
    Collapse();
    Expand(true);
}

} // namespace PG
