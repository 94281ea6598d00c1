/*
 * Records what values and lists looked like before their first change, and later reads them again
 * to tell whether anything differs in the end. The watches alive on a thread form a chain from the
 * innermost outwards, and each note walks all of it, since each watch has its own starting point.
 * A structural change settles a watch's answer, so it records nothing more.
 */
#include "DrawingLib/NetChangeWatch.h"

#include "DrawingLib/Event.h"
#include "DrawingLib/Object.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"

namespace Drawing {

NetChangeWatch::NetChangeWatch() noexcept : _outer(_current)
{
    _current = this;
}

NetChangeWatch::~NetChangeWatch()
{
    // Correct only if watches end in the reverse order of their creation, on the thread that made
    // them.
    _current = _outer;
}

void NetChangeWatch::NoteValue(Object* object, const ValuePropertyDescriptor& descriptor)
{
    for (NetChangeWatch* watch = _current; watch != nullptr; watch = watch->_outer) {
        if (watch->_structural)
            continue;
        // An object being destroyed cannot be held to be read again: its going counts as a change.
        if (object->GetRefCount() == 0) {
            watch->_structural = true;
            continue;
        }
        // Only the first set is recorded: a value going 1, 2, 1 ends equal to its entry and counts
        // as unchanged.
        auto [entry, added] = watch->_values.try_emplace(Key{object, &descriptor});
        if (!added)
            continue;
        // The reference also keeps the key's raw pointer valid until ChangedAnything reads through
        // it.
        entry->second.object = RefCountedPtr<Object>(object, addRef);
        descriptor.GetValueText(object, entry->second.text);
    }
}

void NetChangeWatch::NoteOrder(Object* owner, const void* list, const std::function<OrderedList()>& read)
{
    for (NetChangeWatch* watch = _current; watch != nullptr; watch = watch->_outer) {
        if (watch->_structural)
            continue;
        if (owner->GetRefCount() == 0) {
            watch->_structural = true;
            continue;
        }
        // Tested before read() is called, because that call copies the whole list.
        if (watch->_orders.contains(list))
            continue;
        // Holding the owner keeps the list alive, which read refers to and does not own.
        watch->_orders.emplace(list, Order{RefCountedPtr<Object>(owner, addRef), read, read()});
    }
}

void NetChangeWatch::NoteChange(Object* object, const EventArgs& args)
{
    // A plain value change is {descriptor, -1, -1}; anything else changes a collection or a structure.
    ValuePropertyDescriptor* value = args.descriptor != nullptr ? args.descriptor->AsValuePD() : nullptr;
    if (value != nullptr && args.a == -1 && args.b == -1) {
        // Adds nothing where the descriptor already noted this value before setting it.
        NoteValue(object, *value);
        return;
    }
    for (NetChangeWatch* watch = _current; watch != nullptr; watch = watch->_outer)
        watch->_structural = true;
}

bool NetChangeWatch::ChangedAnything() const
{
    if (_structural)
        return true;
    for (const auto& [list, order] : _orders)
        if (order.read() != order.before)
            return true;
    for (const auto& [key, before] : _values) {
        StringBuffer now;
        key.descriptor->GetValueText(key.object, now);
        if (now.View() != before.text.View())
            return true;
    }
    return false;
}

} // namespace Drawing
