#pragma once

#include <cstdint>
#include <vector>

#include "DrawingLib/Object.h"
#include "DrawingLib/RefCountedPtr.h"

namespace Drawing {

class Binding;
class IDataProvider;
class ObjectCollectionPropertyDescriptor;

// An object whose properties can be bound: it owns an ordered list of bindings, one per target property,
// and remembers the data provider it is attached to. Bindings and converters are bindable objects too, so
// attaching, registering, detaching and copying recurse through the bindings nested in them.
class BindableObject : public Object {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    // The property that holds the bindings: not browsable (the grid shows bindings on their target
    // properties), saved.
    static ObjectCollectionPropertyDescriptor& GetBindingsPD();

    BindableObject() = default;
    // A copy holds a clone of each binding, in order, targeting the copy, and no provider.
    BindableObject(const BindableObject& other);
    BindableObject& operator=(const BindableObject&) = delete;
    // The object must be detached first.
    ~BindableObject() override;

    virtual void AttachDataProvider(IDataProvider* newDP);
    virtual void DetachDataProvider(IDataProvider* oldDP);
    // Called before anything changes; an override may set cancel to take the binding over instead of
    // listing it (the caller then keeps its reference).
    virtual void OnInsertingBinding(uint32_t index, Binding* binding, bool& cancel);
    virtual void OnBindingInserted(uint32_t index, Binding* binding);
    virtual void OnRemovingBinding(uint32_t index, Binding* binding);
    virtual void OnBindingRemoved(uint32_t index, Binding* binding);

    // A binding of a descriptor that appears or disappears at run time starts or stops receiving values.
    void OnPDInserted(PropertyDescriptor* descriptor) override;
    void OnPDRemoving(PropertyDescriptor* descriptor) override;

    // Inserts a free binding (no target object) whose target property the object has and no other binding
    // targets; the list takes a reference.
    void InsertBinding(uint32_t index, Binding* binding);
    void RemoveBindingAt(uint32_t index);
    void RemoveBinding(Binding* binding);

    // The binding targeting the descriptor's name (exact), or null; index is set only when found.
    Binding* FindBinding(const PropertyDescriptor* descriptor, uint32_t* index = nullptr) const;
    Binding* FindBinding(std::u16string_view name, uint32_t* index = nullptr) const;

    uint32_t GetBindingCount() const noexcept { return static_cast<uint32_t>(_bindings.size()); }
    Binding* GetBinding(uint32_t index) const { return _bindings[index].Get(); }
    IDataProvider* GetDataProvider() const noexcept { return _dp; }

    // Whether a binding read from a file may go into the object's list: it must name a target property,
    // not one another binding already targets, and not one that holds objects. The file readers refuse the
    // others with a load message instead of breaking the list's invariants.
    bool CanInsertBinding(const Binding* binding) const;

    // Sender is the object, argument the binding.
    struct BindingInsertingEvent {
        using Sender = BindableObject;
        using Argument = Binding*;
    };
    struct BindingInsertedEvent {
        using Sender = BindableObject;
        using Argument = Binding*;
    };
    struct BindingRemovingEvent {
        using Sender = BindableObject;
        using Argument = Binding*;
    };
    struct BindingRemovedEvent {
        using Sender = BindableObject;
        using Argument = Binding*;
    };

private:
    // The insert of the "Bindings" property: gives a binding to a property the object lacks a placeholder
    // descriptor, so that it survives in the list and the file without ever being registered.
    static void InsertThroughDescriptor(Object* object, uint32_t index, Object* child);

    void RegisterUnlessPlaceholder(Binding* binding);
    void UnregisterUnlessPlaceholder(Binding* binding);

    IDataProvider* _dp = nullptr;
    std::vector<RefCountedPtr<Binding>> _bindings;
};

} // namespace Drawing
