#include "DrawingLib/Event.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

#include "DrawingLib/Assert.h"

namespace Drawing::EventRegistry {

DRAWING_ASSERT_SOURCE(u"Zozudi/DrawingLib/Event");

namespace {

struct Handler {
    ErasedFunction function;
    void* context;

    bool operator==(const Handler& other) const { return function == other.function && context == other.context; }
};

// One source's handlers, grouped by event type in subscription order.
using HandlerTable = std::unordered_map<std::type_index, std::vector<Handler>>;

// Lives for the whole process; no locks: the GUI thread alone subscribes, unsubscribes and raises.
std::unordered_map<const void*, HandlerTable>& EventHandlers()
{
    static auto* handlers = new std::unordered_map<const void*, HandlerTable>();
    return *handlers;
}

// Pairs unsubscribed since the outermost raise in progress began.
std::vector<Handler>& RemovedHandlers()
{
    static auto* removed = new std::vector<Handler>();
    return *removed;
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
    const std::vector<Handler>& removed = RemovedHandlers();
    return removed.empty() || std::find(removed.begin(), removed.end(), handler) == removed.end();
}

} // namespace

void Subscribe(const void* source, const std::type_info& eventType, ErasedFunction function, void* context)
{
    EventHandlers()[source][std::type_index(eventType)].push_back(Handler{function, context});
}

void Unsubscribe(const void* source, ErasedFunction function, const std::type_info& eventType, void* context)
{
    auto& handlers = EventHandlers();
    const auto it1 = handlers.find(source);
    DRAWING_ASSERT(it1 != handlers.end(), u"it1 != eventHandlers.end()");
    if (it1 == handlers.end())
        return;
    HandlerTable& table = it1->second;
    const auto range = table.find(std::type_index(eventType));
    const Handler wanted{function, context};
    std::vector<Handler>* list = range == table.end() ? nullptr : &range->second;
    const auto it = list ? std::find(list->begin(), list->end(), wanted) : std::vector<Handler>::iterator();
    DRAWING_ASSERT(list != nullptr && it != list->end(), u"it != range.second");
    if (list == nullptr || it == list->end())
        return;
    // Only a raise in progress needs to know; the outermost raise starts the list afresh anyway.
    if (g_raiseDepth > 0)
        RemovedHandlers().push_back(wanted);
    list->erase(it);
    if (list->empty())
        table.erase(range);
    if (table.empty())
        handlers.erase(it1);
}

void Raise(const void* source, const std::type_info& eventType, Invoker invoker, void* sender, const void* argument)
{
    // Collect a copy first: handlers may subscribe or unsubscribe while we call them.
    auto& handlers = EventHandlers();
    const auto it1 = handlers.find(source);
    if (it1 == handlers.end())
        return;
    const auto it = it1->second.find(std::type_index(eventType));
    if (it == it1->second.end() || it->second.empty())
        return;

    const std::vector<Handler>& registered = it->second;
    const size_t count = registered.size();
    std::array<Handler, 8> local;
    std::vector<Handler> heap;
    const Handler* copy = nullptr;
    if (count <= local.size()) {
        std::copy(registered.begin(), registered.end(), local.begin());
        copy = local.data();
    } else {
        heap = registered;
        copy = heap.data();
    }
    if (g_raiseDepth == 0)
        RemovedHandlers().clear();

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
