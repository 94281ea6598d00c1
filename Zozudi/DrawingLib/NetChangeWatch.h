#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {

class Object;
class ValuePropertyDescriptor;
struct EventArgs;

// Whether a piece of work changed anything of a drawing. While alive, a watch sees what its thread does through
// the property descriptors and the change notifications: each value set, compared as text with the value it had
// before it was first set, and each change of a collection or other structure, which counts as a change.
// Watches nest; each sees the work done while it is alive. A change that passes by both descriptors and
// notifications is not seen: SawAnything then stays false, and a caller takes the work as a change.
class NetChangeWatch {
public:
    NetChangeWatch() noexcept;
    ~NetChangeWatch();
    NetChangeWatch(const NetChangeWatch&) = delete;
    NetChangeWatch& operator=(const NetChangeWatch&) = delete;

    // Whether any value was set or any change notified while watched.
    bool SawAnything() const noexcept { return _structural || !_values.empty() || !_orders.empty(); }
    // Whether a structure changed, or a value set now differs from the value before its first set.
    bool ChangedAnything() const;

    // Whether any watch is alive on this thread: the callers of the notes below skip their own work without one.
    static bool IsWatching() noexcept { return _current != nullptr; }

    // Called by the descriptors before they set a value, and by objects before a change is notified.
    static void NoteValueSet(Object* object, const ValuePropertyDescriptor& descriptor)
    {
        if (_current != nullptr)
            NoteValue(object, descriptor);
    }
    static void NoteChanging(Object* object, const EventArgs& args)
    {
        if (_current != nullptr)
            NoteChange(object, args);
    }
    // Called before the order of a list changes without a notification (a child brought to the front): the
    // list, which the owner holds, is compared with its order before its first change. Only that first change
    // copies the list.
    using OrderedList = std::vector<RefCountedPtr<Object>>;
    template <typename T>
    static void NoteReordering(Object* owner, const std::vector<RefCountedPtr<T>>& list)
    {
        if (_current == nullptr)
            return;
        NoteOrder(owner, &list, [&list] {
            _orderWork += list.size();
            return OrderedList(list.begin(), list.end());
        });
    }
    // How many entries of lists the watches of this thread have copied: a meter for cost tests.
    static uint64_t GetOrderWorkOnThisThread() noexcept { return _orderWork; }

private:
    struct Key {
        const Object* object;
        const ValuePropertyDescriptor* descriptor;
        bool operator==(const Key& other) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const noexcept
        {
            return std::hash<const void*>()(key.object) * 31 + std::hash<const void*>()(key.descriptor);
        }
    };
    struct Before {
        // Held so that the value can be read again at the end.
        RefCountedPtr<Object> object;
        StringBuffer text;
    };

    struct Order {
        RefCountedPtr<Object> owner;
        std::function<OrderedList()> read;
        OrderedList before;
    };

    static void NoteValue(Object* object, const ValuePropertyDescriptor& descriptor);
    static void NoteOrder(Object* owner, const void* list, const std::function<OrderedList()>& read);
    static void NoteChange(Object* object, const EventArgs& args);

    std::unordered_map<Key, Before, KeyHash> _values;
    std::unordered_map<const void*, Order> _orders;
    bool _structural = false;
    NetChangeWatch* _outer;
    static inline thread_local NetChangeWatch* _current = nullptr;
    static inline thread_local uint64_t _orderWork = 0;
};

} // namespace Drawing
