#pragma once

#include "DrawingLib/Bindings/BindableObject.h"
#include "DrawingLib/Bindings/Binding.h"

namespace Drawing {

class Element;

// A trigger that judges its bound values once per batch of live values: it remembers them when the batch
// begins and compares when it ends.
class AppEvent : public BindableObject {
public:
    virtual void OnBeforeWriteToBindings() = 0;
    virtual void OnAfterWriteToBindings() = 0;

    // The element whose trigger property holds the event; it follows that element's data provider.
    Element* GetOwner() const noexcept { return _owner; }
    void SetOwner(Element* owner);
    void ClearOwner(Element* owner);

protected:
    AppEvent() = default;
    // A copy belongs to no element yet.
    AppEvent(const AppEvent& other) : BindableObject(other) {}

private:
    Element* _owner = nullptr; // not counted: the owner holds the event
};

} // namespace Drawing
