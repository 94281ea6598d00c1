#pragma once

#include <string>
#include <vector>

#include "DrawingLib/IDataProvider.h"

namespace Drawing {
class Binding;
}

namespace TestSupport {

// A data provider that logs every registration as "register Name" or "unregister Name" (the binding's
// target property name) and fails the test when a binding is registered twice or unregistered without
// being registered. While playing it starts and stops formula bindings, as the project does.
class RecordingDataProvider : public Drawing::IDataProvider {
public:
    ~RecordingDataProvider();

    void RegisterBinding(Drawing::Binding* binding) override;
    void UnregisterBinding(Drawing::Binding* binding) override;
    bool AnyBindingRegistered() const override { return !registered.empty(); }
    const void* GetBeforeWriteEventSource() const override { return this; }
    const void* GetAfterWriteEventSource() const override { return this; }

    bool IsRegistered(const Drawing::Binding* binding) const;

    bool playing = false;
    std::vector<std::string> log;
    std::vector<Drawing::Binding*> registered;
};

} // namespace TestSupport
