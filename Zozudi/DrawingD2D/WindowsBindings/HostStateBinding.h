#pragma once

#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Bindings/IFormulaBinding.h"
#include "DrawingLib/Bindings/TypedBinding.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/IDrawingApplication.h"

namespace Drawing::Windows {

// The common part of the bindings that show what the host application knows: from Start to Stop the
// binding refreshes its target at once and again at every raise of its tick on the application object
// (the 500 ms formula tick unless Self names another). Self gives StaticType, description, assertSource
// (the path its broken invariants report) and Refresh(), which asks for the value and writes it. GUI thread
// only.
template <typename T, typename Self, typename TickEvent = FormulaBindingEvent>
class HostStateBinding : public TypedBinding<T>, public IFormulaBinding {
public:
    const Type& GetType() const override { return Self::StaticType; }
    Binding* Clone() const override { return new Self(static_cast<const Self&>(*this)); }
    const char16_t* GetDescription() const override { return Self::description; }

    void Start() override
    {
        static_cast<Self*>(this)->Refresh();
        SubscribeTick();
    }

    void Stop() override
    {
        if (!AssertStarted())
            return;
        UnsubscribeTick();
    }

    // True exactly while the tick handler is subscribed.
    bool IsStarted() const noexcept { return _addedHandler; }

protected:
    HostStateBinding() = default;
    // A copy is idle until it is started itself.
    HostStateBinding(const HostStateBinding& other) : TypedBinding<T>(other), IFormulaBinding(other) {}
    ~HostStateBinding() override
    {
        if (_addedHandler)
            UnsubscribeTick();
    }

    // The host's operations; null while no runtime host is installed, and then nothing is asked.
    static IEditorKEPClientApplication* Host() { return GetEditorKEPClientApplication(); }
    // The host's login session; null without one.
    static ILoginSession* LoginSession()
    {
        IEditorKEPClientApplication* host = Host();
        return host != nullptr ? host->GetLoginSession() : nullptr;
    }
    // The name of an enum value's row, for display texts.
    template <typename Traits> static StringBuffer RowName(typename Traits::ValueType value)
    {
        StringBuffer name;
        Traits::ToString(value, name);
        return name;
    }
    // A text the host keeps, copied; a null pointer reads as an empty text.
    static StringBuffer CopyHostText(const char16_t* text)
    {
        return text != nullptr ? StringBuffer(text) : StringBuffer();
    }

    void SubscribeTick()
    {
        if (_addedHandler) {
            AssertFailed(u"!_addedHandler", Self::assertSource, __LINE__);
            return;
        }
        SubscribeEvent<TickEvent>(GetDrawingApplication(), &OnTick, this);
        _addedHandler = true;
    }

    // False, after the report, when the binding was not started.
    bool AssertStarted() const
    {
        if (!_addedHandler)
            AssertFailed(u"_addedHandler", Self::assertSource, __LINE__);
        return _addedHandler;
    }

    void UnsubscribeTick()
    {
        UnsubscribeEvent<TickEvent>(GetDrawingApplication(), &OnTick, this);
        _addedHandler = false;
    }

private:
    static void OnTick(void* context, void*, const NoEventArgument&)
    {
        static_cast<Self*>(static_cast<HostStateBinding*>(context))->Refresh();
    }

    bool _addedHandler = false;
};

} // namespace Drawing::Windows
