#pragma once

#include "DrawingLib/Bindings/BindableObject.h"
#include "DrawingLib/Bindings/Binding.h"

namespace Drawing {

// A trigger that judges its bound values once per batch of live values: it remembers them when the batch
// begins and compares when it ends.
class AppEvent : public BindableObject {
public:
    virtual void OnBeforeWriteToBindings() = 0;
    virtual void OnAfterWriteToBindings() = 0;

protected:
    AppEvent() = default;
    AppEvent(const AppEvent&) = default;
};

} // namespace Drawing
