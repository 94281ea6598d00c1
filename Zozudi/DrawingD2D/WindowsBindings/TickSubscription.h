#pragma once

#include <cstdint>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/IDrawingApplication.h"

namespace Drawing::Windows {

// A runtime binding's subscription to one of the application's ticks (E), with the `_addedHandler` rule:
// adding while added and removing while not added are broken invariants, and the destructor removes a
// subscription still held. The handler is removed from the application it was added to, also when another
// one has been installed since. Broken invariants are reported under the owner's source path. GUI thread
// only.
template <typename E>
class TickSubscription {
public:
    TickSubscription(EventHandler<E> handler, void* context,
                     const char16_t* assertSource = u"WindowsBindings\\TickSubscription")
        : _handler(handler), _context(context), _assertSource(assertSource)
    {
    }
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
        if (_addedHandler) {
            AssertFailed(u"!_addedHandler", _assertSource, __LINE__);
            return;
        }
        _source = GetDrawingApplication();
        SubscribeEvent<E>(_source, _handler, _context);
        _addedHandler = true;
    }

    // False, after the report, when nothing was added.
    bool Remove()
    {
        if (!_addedHandler) {
            AssertFailed(u"_addedHandler", _assertSource, __LINE__);
            return false;
        }
        UnsubscribeEvent<E>(_source, _handler, _context);
        _addedHandler = false;
        return true;
    }

private:
    EventHandler<E> _handler;
    void* _context;
    const char16_t* _assertSource;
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
