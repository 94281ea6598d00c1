#include "DrawingLib/Event.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "DrawingLib/Assert.h"

namespace Drawing::EventRegistry {

DRAWING_ASSERT_SOURCE(u"Event");

// Zero before any code runs: no order of initialisation to mind.
uint32_t g_sourceSlots[SourceSlotCount] = {};
uint32_t g_anySourceHandlerCount = 0;

namespace {

struct Handler {
    ErasedFunction function;
    void* context;

    bool operator==(const Handler& other) const { return function == other.function && context == other.context; }
};

struct HandlerHash {
    size_t operator()(const Handler& handler) const noexcept
    {
        return std::hash<void*>()(reinterpret_cast<void*>(handler.function)) * 31 +
               std::hash<void*>()(handler.context);
    }
};

// How often each pair is registered, in one array probed from the pair's home slot on. A list of thousands
// (every image of a drawing follows the theme of one application) then adds and removes a pair without a node
// of its own to allocate, free and chase through memory. Its slots lie far apart in memory, and a drawing being
// read or let go of touches one per image: adds and removes wait in short queues and are counted a queue at a
// time, their slots fetched together instead of one cache miss after another.
class RegistrationCounts {
public:
    void Add(const Handler& handler)
    {
        _pendingAdds.push_back(handler);
        if (_pendingAdds.size() == QueueLength)
            Flush();
    }

    void Remove(const Handler& handler)
    {
        _pendingRemoves.push_back(handler);
        if (_pendingRemoves.size() == QueueLength)
            Flush();
    }

    uint32_t Count(const Handler& handler)
    {
        Flush();
        return _slots.empty() ? 0 : _slots[IndexOf(handler)].count;
    }

    // False when no pair is registered more than once. Removes still queued can only lower the answer.
    bool MayHaveRepeats()
    {
        if (!_pendingAdds.empty())
            Flush();
        return _repeats != 0;
    }

private:
    static constexpr size_t QueueLength = 32;

    struct Slot {
        Handler handler{};
        uint32_t count = 0;
    };

    // The adds first: a queued remove may be of a pair still queued to be added.
    void Flush()
    {
        if (_pendingAdds.empty() && _pendingRemoves.empty())
            return;
        while ((_used + _pendingAdds.size()) * 2 > _slots.size())
            Grow();
        for (const Handler& handler : _pendingAdds)
            __builtin_prefetch(&_slots[Home(handler)]);
        for (const Handler& handler : _pendingRemoves)
            __builtin_prefetch(&_slots[Home(handler)]);
        for (const Handler& handler : _pendingAdds)
            AddNow(handler);
        _pendingAdds.clear();
        for (const Handler& handler : _pendingRemoves)
            RemoveNow(handler);
        _pendingRemoves.clear();
    }

    void AddNow(const Handler& handler)
    {
        Slot& slot = _slots[IndexOf(handler)];
        if (slot.count == 0) {
            slot.handler = handler;
            ++_used;
        } else {
            ++_repeats;
        }
        ++slot.count;
    }

    void RemoveNow(const Handler& handler)
    {
        if (_slots.empty())
            return;
        size_t hole = IndexOf(handler);
        if (_slots[hole].count == 0)
            return;
        if (--_slots[hole].count > 0) {
            --_repeats;
            return;
        }
        // Pull later pairs of the run back over the hole, so that each stays reachable from its home slot.
        const size_t mask = _slots.size() - 1;
        for (size_t next = (hole + 1) & mask; _slots[next].count != 0; next = (next + 1) & mask) {
            const size_t home = Home(_slots[next].handler);
            if (((next - home) & mask) >= ((next - hole) & mask)) {
                _slots[hole] = _slots[next];
                hole = next;
            }
        }
        _slots[hole].count = 0;
        if (--_used == 0)
            _slots = std::vector<Slot>();
    }

    size_t Home(const Handler& handler) const noexcept
    {
        uint64_t x = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handler.context)) ^
                     static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handler.function)) * 0x9E3779B97F4A7C15ull;
        x *= 0xFF51AFD7ED558CCDull;
        x ^= x >> 32;
        return static_cast<size_t>(x) & (_slots.size() - 1);
    }

    // The pair's slot, or the empty slot where it would go. Half the slots at least are empty.
    size_t IndexOf(const Handler& handler) const noexcept
    {
        const size_t mask = _slots.size() - 1;
        size_t i = Home(handler);
        while (_slots[i].count != 0 && !(_slots[i].handler == handler))
            i = (i + 1) & mask;
        return i;
    }

    void Grow()
    {
        const size_t size = std::max<size_t>(32, _slots.size() * 2);
        std::vector<Slot> old = std::exchange(_slots, std::vector<Slot>(size));
        for (const Slot& slot : old) {
            if (slot.count != 0)
                _slots[IndexOf(slot.handler)] = slot;
        }
    }

    std::vector<Slot> _slots; // a power of two in size, or empty
    size_t _used = 0;
    size_t _repeats = 0; // registrations beyond the first of their pair
    std::vector<Handler> _pendingAdds;
    std::vector<Handler> _pendingRemoves;
};

// The handlers of one source for one event type, in subscription order. Most lists hold a handler or two
// (each element of a large selection has its own): those are searched as they stand. A long list also
// counts how often each pair is among them: while no pair is registered twice, a pair is found from the end,
// where the children of a large drawing, released from the last to the first, find theirs at once.
struct HandlerList {
    static constexpr size_t countedFrom = 8;

    std::vector<Handler> handlers;
    std::unique_ptr<RegistrationCounts> registrations; // none until the list grows long

    void Add(const Handler& handler)
    {
        handlers.push_back(handler);
        if (registrations) {
            registrations->Add(handler);
        } else if (handlers.size() >= countedFrom) {
            registrations = std::make_unique<RegistrationCounts>();
            for (const Handler& h : handlers)
                registrations->Add(h);
        }
    }

    // The first registration of the pair in subscription order, or the end.
    std::vector<Handler>::iterator Find(const Handler& wanted)
    {
        if (!registrations)
            return std::find(handlers.begin(), handlers.end(), wanted);
        if (registrations->MayHaveRepeats()) {
            const uint32_t count = registrations->Count(wanted);
            if (count == 0)
                return handlers.end();
            if (count > 1)
                return std::find(handlers.begin(), handlers.end(), wanted);
        }
        const auto last = std::find(handlers.rbegin(), handlers.rend(), wanted);
        return last == handlers.rend() ? handlers.end() : std::prev(last.base());
    }

    void Remove(std::vector<Handler>::iterator it)
    {
        const Handler removed = *it;
        handlers.erase(it);
        if (registrations)
            registrations->Remove(removed);
    }
};

// One source's handlers, grouped by event type. A source has handlers for a few types at most (an element of a
// large selection has about ten, from the selection and the grid): a short list searched by the type's address
// costs no allocation per type and no hash of the type's name, which subscribing a whole drawing paid per call.
class HandlerTable {
public:
    HandlerList* Find(const std::type_info& eventType)
    {
        for (auto& [type, list] : _lists)
            if (type == &eventType)
                return &list;
        // The same type seen through another copy of its type information.
        for (auto& [type, list] : _lists)
            if (*type == eventType)
                return &list;
        return nullptr;
    }
    HandlerList& FindOrAdd(const std::type_info& eventType)
    {
        if (HandlerList* list = Find(eventType))
            return *list;
        return _lists.emplace_back(&eventType, HandlerList()).second;
    }
    void Erase(const HandlerList* list)
    {
        const auto it = std::find_if(_lists.begin(), _lists.end(), [list](const auto& entry) { return &entry.second == list; });
        if (it != _lists.end())
            _lists.erase(it);
    }
    bool IsEmpty() const noexcept { return _lists.empty(); }

private:
    std::vector<std::pair<const std::type_info*, HandlerList>> _lists;
};

// Lives for the whole process; no locks: the GUI thread alone subscribes, unsubscribes and raises.
std::unordered_map<const void*, HandlerTable>& EventHandlers()
{
    static auto* handlers = new std::unordered_map<const void*, HandlerTable>();
    return *handlers;
}

// The handlers of every source, by event type.
HandlerTable& AnySourceHandlers()
{
    static auto* handlers = new HandlerTable();
    return *handlers;
}

// Pairs unsubscribed since the outermost raise in progress began: a handler that lets go of a large
// selection unsubscribes hundreds of thousands, and every handler called after it asks about itself.
using HandlerSet = std::unordered_set<Handler, HandlerHash>;
HandlerSet& RemovedHandlers()
{
    static auto* removed = new HandlerSet();
    return *removed;
}

void ForgetRemovedHandlers()
{
    HandlerSet& removed = RemovedHandlers();
    if (removed.empty())
        return;
    // A set that once held many would clear all its buckets at every raise after.
    if (removed.bucket_count() > 1024)
        removed = HandlerSet();
    else
        removed.clear();
}

int g_raiseDepth = 0;

// The depth is restored when a handler throws, so later raises still empty the removed list.
class RaiseDepthScope {
public:
    RaiseDepthScope() { ++g_raiseDepth; }
    ~RaiseDepthScope() { --g_raiseDepth; }
    RaiseDepthScope(const RaiseDepthScope&) = delete;
    RaiseDepthScope& operator=(const RaiseDepthScope&) = delete;
};

bool IsEventHandlerStillSubscribed(const Handler& handler)
{
    const HandlerSet& removed = RemovedHandlers();
    return removed.empty() || removed.count(handler) == 0;
}

} // namespace

void Subscribe(const void* source, const std::type_info& eventType, ErasedFunction function, void* context)
{
    auto [entry, added] = EventHandlers().try_emplace(source);
    if (added)
        ++SourceSlot(source);
    entry->second.FindOrAdd(eventType).Add(Handler{function, context});
}

void Unsubscribe(const void* source, ErasedFunction function, const std::type_info& eventType, void* context)
{
    auto& handlers = EventHandlers();
    const auto it1 = handlers.find(source);
    DRAWING_ASSERT(it1 != handlers.end(), u"it1 != eventHandlers.end()");
    if (it1 == handlers.end())
        return;
    HandlerTable& table = it1->second;
    const Handler wanted{function, context};
    HandlerList* list = table.Find(eventType);
    const auto it = list ? list->Find(wanted) : std::vector<Handler>::iterator();
    DRAWING_ASSERT(list != nullptr && it != list->handlers.end(), u"it != range.second");
    if (list == nullptr || it == list->handlers.end())
        return;
    // Only a raise in progress needs to know; the outermost raise starts the list afresh anyway.
    if (g_raiseDepth > 0)
        RemovedHandlers().insert(wanted);
    list->Remove(it);
    if (list->handlers.empty())
        table.Erase(list);
    if (table.IsEmpty()) {
        handlers.erase(it1);
        --SourceSlot(source);
    }
}

void SubscribeAnySource(const std::type_info& eventType, ErasedFunction function, void* context)
{
    AnySourceHandlers().FindOrAdd(eventType).Add(Handler{function, context});
    ++g_anySourceHandlerCount;
}

void UnsubscribeAnySource(ErasedFunction function, const std::type_info& eventType, void* context)
{
    HandlerTable& table = AnySourceHandlers();
    const Handler wanted{function, context};
    HandlerList* list = table.Find(eventType);
    const auto it = list ? list->Find(wanted) : std::vector<Handler>::iterator();
    DRAWING_ASSERT(list != nullptr && it != list->handlers.end(), u"it != range.second");
    if (list == nullptr || it == list->handlers.end())
        return;
    if (g_raiseDepth > 0)
        RemovedHandlers().insert(wanted);
    list->Remove(it);
    if (list->handlers.empty())
        table.Erase(list);
    --g_anySourceHandlerCount;
}

void Raise(const void* source, const std::type_info& eventType, Invoker invoker, void* sender, const void* argument)
{
    // Collect a copy first: handlers may subscribe or unsubscribe while we call them.
    const HandlerList* list = nullptr;
    if (SourceSlot(source) != 0) {
        auto& handlers = EventHandlers();
        if (const auto it1 = handlers.find(source); it1 != handlers.end())
            list = it1->second.Find(eventType);
    }
    const HandlerList* anySource = g_anySourceHandlerCount != 0 ? AnySourceHandlers().Find(eventType) : nullptr;
    const size_t own = list != nullptr ? list->handlers.size() : 0;
    const size_t count = own + (anySource != nullptr ? anySource->handlers.size() : 0);
    if (count == 0)
        return;

    std::array<Handler, 8> local;
    std::vector<Handler> heap;
    Handler* copy = local.data();
    if (count > local.size()) {
        heap.resize(count);
        copy = heap.data();
    }
    if (list != nullptr)
        std::copy(list->handlers.begin(), list->handlers.end(), copy);
    if (anySource != nullptr)
        std::copy(anySource->handlers.begin(), anySource->handlers.end(), copy + own);
    if (g_raiseDepth == 0)
        ForgetRemovedHandlers();

    RaiseDepthScope depth;
    for (size_t i = 0; i < count; ++i) {
        if (IsEventHandlerStillSubscribed(copy[i]))
            invoker(copy[i].function, copy[i].context, sender, argument);
    }
}

bool HasHandlers(const void* source)
{
    return EventHandlers().count(source) != 0;
}

} // namespace Drawing::EventRegistry
