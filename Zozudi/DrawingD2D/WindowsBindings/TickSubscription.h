#pragma once

#include <cstdint>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/IDrawingApplication.h"

namespace Drawing::Windows {

// A runtime binding's subscription to one of the application's ticks (E), with the `_addedHandler` rule:
// adding while added and removing while not added are broken invariants, and the destructor removes a
// subscription still held. The handler is removed from the application it was added to, also when another
// one has been installed since. GUI thread only.
template <typename E>
class TickSubscription {
public:
    TickSubscription(EventHandler<E> handler, void* context) : _handler(handler), _context(context) {}
    // Not copied: a binding's copy makes its own, unsubscribed, with itself as context.
    TickSubscription(const TickSubscription&) = delete;
    TickSubscription& operator=(const TickSubscription&) = delete;
    ~TickSubscription()
    {
        if (_addedHandler)
            UnsubscribeEvent<E>(_source, _handler, _context);
    }

    bool IsAdded() const noexcept { return _addedHandler; }

    void Add()
    {
        DRAWING_ASSERT(!_addedHandler, u"!_addedHandler");
        if (_addedHandler)
            return;
        _source = GetDrawingApplication();
        SubscribeEvent<E>(_source, _handler, _context);
        _addedHandler = true;
    }

    void Remove()
    {
        DRAWING_ASSERT(_addedHandler, u"_addedHandler");
        if (!_addedHandler)
            return;
        UnsubscribeEvent<E>(_source, _handler, _context);
        _addedHandler = false;
    }

private:
    static constexpr const char16_t* kDrawingAssertSource = u"Zozudi/DrawingD2D/WindowsBindings/TickSubscription";

    EventHandler<E> _handler;
    void* _context;
    const void* _source = nullptr;
    bool _addedHandler = false;
};

// The application's animation time in milliseconds, which the animation tick does not carry; 0 while no
// application is installed.
inline int64_t CurrentAnimationTime()
{
    const IDrawingApplication* application = GetDrawingApplication();
    return application != nullptr ? static_cast<int64_t>(application->GetAnimationTime()) : 0;
}

} // namespace Drawing::Windows
