#pragma once

#include <cmath>

#include "DrawingLib/ApplicationEvents/AppEvent.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/IDataProvider.h"

namespace Drawing {

inline constexpr char16_t AppEventValueHelpText[] =
    u"The value to be monitored for change. You would usually bind this to things such as a channel value. "
    u"If value is derived from binding leave the default to \"----\"";
inline constexpr char16_t AppEventRoundToIntegerHelpText[] =
    u"When True, the value is round to the nearest integer before comparison.";

// The base of the application events: it follows the batches of the provider it is attached to and raises
// TriggeredEvent (no argument) when its condition holds at the end of one.
template <typename = void>
class TypedAppEvent : public AppEvent {
public:
    // Shared by the kinds; no type name, so it is never registered.
    static inline const Type StaticType{nullptr, nullptr, &BindableObject::StaticType, nullptr, nullptr, 0};
    const Type& GetType() const override { return StaticType; }

    struct TriggeredEvent {
        using Sender = TypedAppEvent;
        using Argument = NoEventArgument;
    };

    void AttachDataProvider(IDataProvider* newDP) override
    {
        const bool wasAttached = GetDataProvider() != nullptr;
        BindableObject::AttachDataProvider(newDP);
        if (wasAttached || GetDataProvider() != newDP)
            return;
        SubscribeEvent<IDataProvider::BeforeWriteToBindingsEvent>(newDP->GetBeforeWriteEventSource(),
                                                                  &BeforeWriteHandler, this);
        SubscribeEvent<IDataProvider::AfterWriteToBindingsEvent>(newDP->GetAfterWriteEventSource(),
                                                                 &AfterWriteHandler, this);
    }

    void DetachDataProvider(IDataProvider* oldDP) override
    {
        if (oldDP != nullptr && GetDataProvider() == oldDP) {
            UnsubscribeEvent<IDataProvider::BeforeWriteToBindingsEvent>(oldDP->GetBeforeWriteEventSource(),
                                                                        &BeforeWriteHandler, this);
            UnsubscribeEvent<IDataProvider::AfterWriteToBindingsEvent>(oldDP->GetAfterWriteEventSource(),
                                                                       &AfterWriteHandler, this);
        }
        BindableObject::DetachDataProvider(oldDP);
    }

protected:
    TypedAppEvent() = default;
    TypedAppEvent(const TypedAppEvent&) = default;

    void RaiseTriggered() { RaiseEvent<TriggeredEvent>(this, this, NoEventArgument{}); }

    // The nearest integer, halves away from zero, when asked; NaN stays NaN.
    static float RoundIfAsked(bool roundToInteger, float value)
    {
        return roundToInteger && !std::isnan(value) ? std::round(value) : value;
    }

private:
    static void BeforeWriteHandler(void* context, IDataProvider*, const NoEventArgument&)
    {
        static_cast<TypedAppEvent*>(context)->OnBeforeWriteToBindings();
    }
    static void AfterWriteHandler(void* context, IDataProvider*, const NoEventArgument&)
    {
        static_cast<TypedAppEvent*>(context)->OnAfterWriteToBindings();
    }
};

} // namespace Drawing
