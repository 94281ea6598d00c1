#pragma once

#include "DrawingLib/Event.h"

namespace Drawing {

class Binding;

// What bindings are registered with while a drawing is attached: the project, or the frame that shows the
// drawing. A provider accepts any binding; each registered binding is unregistered exactly once before it
// leaves its object or the object leaves the provider.
class IDataProvider {
public:
    virtual void RegisterBinding(Binding* binding) = 0;
    virtual void UnregisterBinding(Binding* binding) = 0;
    virtual bool AnyBindingRegistered() const = 0;

    // The objects on which the two events below are raised; they frame a batch of writes into bindings.
    virtual const void* GetBeforeWriteEventSource() const = 0;
    virtual const void* GetAfterWriteEventSource() const = 0;

    struct BeforeWriteToBindingsEvent {
        using Sender = IDataProvider;
        using Argument = NoEventArgument;
    };
    struct AfterWriteToBindingsEvent {
        using Sender = IDataProvider;
        using Argument = NoEventArgument;
    };

protected:
    ~IDataProvider() = default;
};

} // namespace Drawing
