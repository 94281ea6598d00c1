#pragma once

#include <cstddef>
#include <cstdint>
#include <typeindex>
#include <typeinfo>

namespace Drawing {

class Object;
class PropertyDescriptor;

// The argument of the property notifications. A plain value change is {descriptor, -1, -1}; a change of
// a collection property is {descriptor, 0 insertion / 1 removal, index}.
struct EventArgs {
    PropertyDescriptor* descriptor = nullptr;
    int32_t a = -1;
    int32_t b = -1;
};

// An event type is an empty tag type naming its sender and argument types:
//     struct PropertyChangedEvent { using Sender = Object; using Argument = EventArgs; };
// Handlers are identified by (function, context).
template <typename E>
using EventHandler = void (*)(void* context, typename E::Sender* sender, const typename E::Argument& argument);

namespace EventRegistry {

using ErasedFunction = void (*)();
using Invoker = void (*)(ErasedFunction function, void* context, void* sender, const void* argument);

void Subscribe(const void* source, const std::type_info& eventType, ErasedFunction function, void* context);
void Unsubscribe(const void* source, ErasedFunction function, const std::type_info& eventType, void* context);
void Raise(const void* source, const std::type_info& eventType, Invoker invoker, void* sender,
           const void* argument);
void SubscribeAnySource(const std::type_info& eventType, ErasedFunction function, void* context);
void UnsubscribeAnySource(ErasedFunction function, const std::type_info& eventType, void* context);

// For tests and diagnostics: whether the source has any handler at all.
bool HasHandlers(const void* source);

// How many sources with handlers fall on each slot of their address. Most raises come from objects nobody
// listens to (every property set while a drawing is read): an empty slot answers them where they are
// raised, without a call or a lookup.
inline constexpr size_t SourceSlotCount = 1024;
extern uint32_t g_sourceSlots[SourceSlotCount];
// How many handlers listen to every source; while there are none, a source without handlers is answered
// where it raises.
extern uint32_t g_anySourceHandlerCount;

inline uint32_t& SourceSlot(const void* source) noexcept
{
    // Objects are at least 16-byte aligned: the low bits would leave most slots unused.
    return g_sourceSlots[(reinterpret_cast<uintptr_t>(source) >> 4) % SourceSlotCount];
}

// Whether no handler can hear a raise from the source: none on its slot and none from every source.
inline bool IsQuietSource(const void* source) noexcept
{
    return SourceSlot(source) == 0 && g_anySourceHandlerCount == 0;
}

template <typename E>
void Invoke(ErasedFunction function, void* context, void* sender, const void* argument)
{
    reinterpret_cast<EventHandler<E>>(function)(context, static_cast<typename E::Sender*>(sender),
                                                 *static_cast<const typename E::Argument*>(argument));
}

} // namespace EventRegistry

// Subscriptions are keyed by the source's address; the registry owns neither source nor context, so a
// subscriber unsubscribes before the source goes away. A pair subscribed twice is called twice.
template <typename E>
void SubscribeEvent(const void* source, EventHandler<E> function, void* context)
{
    EventRegistry::Subscribe(source, typeid(E), reinterpret_cast<EventRegistry::ErasedFunction>(function), context);
}

template <typename E>
void UnsubscribeEvent(const void* source, EventHandler<E> function, void* context)
{
    EventRegistry::Unsubscribe(source, reinterpret_cast<EventRegistry::ErasedFunction>(function), typeid(E),
                               context);
}

// One subscription to E from every source, for a listener of many sources (each element of a large selection)
// that tells its own senders apart: subscribing to each would cost a subscription per source, every time the
// listener changes its mind. The handler is called after the source's own handlers, with every raise of E
// from any source, and must filter cheaply.
template <typename E>
void SubscribeEventFromAnySource(EventHandler<E> function, void* context)
{
    EventRegistry::SubscribeAnySource(typeid(E), reinterpret_cast<EventRegistry::ErasedFunction>(function), context);
}

template <typename E>
void UnsubscribeEventFromAnySource(EventHandler<E> function, void* context)
{
    EventRegistry::UnsubscribeAnySource(reinterpret_cast<EventRegistry::ErasedFunction>(function), typeid(E), context);
}

// Calls the handlers of (source, E) in subscription order, then those of E from any source. A handler
// unsubscribed during the raise is not called afterwards in it; one subscribed during the raise is first
// called by the next raise.
template <typename E>
void RaiseEvent(const void* source, typename E::Sender* sender, const typename E::Argument& argument)
{
    if (EventRegistry::IsQuietSource(source))
        return;
    EventRegistry::Raise(source, typeid(E), &EventRegistry::Invoke<E>,
                         const_cast<void*>(static_cast<const void*>(sender)), &argument);
}

// The argument of events that carry none.
struct NoEventArgument {};

struct PropertyChangingEvent {
    using Sender = Object;
    using Argument = EventArgs;
};
struct PropertyChangedEvent {
    using Sender = Object;
    using Argument = EventArgs;
};
struct PDInsertingEvent {
    using Sender = Object;
    using Argument = PropertyDescriptor*;
};
struct PDInsertedEvent {
    using Sender = Object;
    using Argument = PropertyDescriptor*;
};
struct PDRemovingEvent {
    using Sender = Object;
    using Argument = PropertyDescriptor*;
};
struct PDRemovedEvent {
    using Sender = Object;
    using Argument = PropertyDescriptor*;
};

// The periodic ticks; the host raises them on its application object.
struct AnimationTickEvent {
    using Sender = void;
    using Argument = NoEventArgument;
};
struct OneSecondTickEvent {
    using Sender = void;
    using Argument = NoEventArgument;
};

} // namespace Drawing
