/*
 * Keeps an object's list of bindings consistent with its properties and with the data provider it
 * is attached to. Bindings arrive either through InsertBinding directly or through the "Bindings"
 * property, which first makes the target name fit a descriptor. While a provider is attached,
 * listed bindings are attached to it and registered with it, except those that target a
 * placeholder descriptor. Teardown mirrors setup: bindings are unregistered first and detached
 * after that, and the provider pointer is cleared last.
 */
#include "DrawingLib/Bindings/BindableObject.h"

#include <algorithm>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Bindings/Binding.h"
#include "DrawingLib/IDataProvider.h"
#include "DrawingLib/PropertyDescriptors/MissingValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Bindings\\BindableObject");

namespace {

// An unchecked cast: it holds because the functions using it serve the "Bindings" property, which
// is in the table of BindableObject's own type.
BindableObject* AsBindable(Object* object)
{
    return static_cast<BindableObject*>(object);
}

const BindableObject* AsBindable(const Object* object)
{
    return static_cast<const BindableObject*>(object);
}

void BindingTypes(const Object*, std::vector<const Type*>& types)
{
    Binding::StaticType.GetCreatableTypes(types);
}

// A child that is null or no binding fails the dynamic cast and is refused before the list's own
// rules are asked.
bool AcceptsBinding(const Object* object, const Object* child)
{
    const auto* binding = dynamic_cast<const Binding*>(child);
    return binding != nullptr && AsBindable(object)->CanInsertBinding(binding);
}

// A null descriptor yields false here, as the dynamic cast of null is null.
bool IsPlaceholder(const PropertyDescriptor* descriptor)
{
    return dynamic_cast<const MissingValuePropertyDescriptor*>(descriptor) != nullptr;
}

} // namespace

ObjectCollectionPropertyDescriptor& BindableObject::GetBindingsPD()
{
    // A function-local static is built on first use, so the descriptor table below can take its
    // address during static initialization.
    static ObjectCollectionPropertyDescriptor bindingsPD(
        u"Bindings", nullptr, nullptr, false, true, &BindableObject::InsertThroughDescriptor,
        [](Object* object, uint32_t index) {
            AsBindable(object)->RemoveBindingAt(index);
            return true;
        },
        [](const Object* object) { return AsBindable(object)->GetBindingCount(); },
        [](const Object* object, uint32_t index) -> Object* { return AsBindable(object)->GetBinding(index); },
        &BindingTypes, &AcceptsBinding);
    return bindingsPD;
}

namespace {

struct BindableObjectDescriptors {
    static inline PropertyDescriptor* const table[] = {&BindableObject::GetBindingsPD()};
};

using D = BindableObjectDescriptors;

} // namespace

const Type BindableObject::StaticType(u"BindableObject", nullptr, &Object::StaticType, nullptr, D::table,
                                      std::size(D::table));

// The provider pointer keeps its null default, so the clones are neither attached nor registered
// until the copy itself is attached.
BindableObject::BindableObject(const BindableObject& other) : Object(other)
{
    _bindings.reserve(other._bindings.size());
    for (const RefCountedPtr<Binding>& binding : other._bindings) {
        // Clone hands over a reference that the pointer adopts; adding another would leak the
        // clone.
        RefCountedPtr<Binding> copy(binding->Clone(), adoptRef);
        copy->SetTargetObject(this);
        _bindings.push_back(std::move(copy));
    }
}

// Bindings are counted and may outlive the object, so each one has its pointer back to the object
// cleared.
BindableObject::~BindableObject()
{
    DRAWING_ASSERT(_dp == nullptr, u"_dp == nullptr");
    for (RefCountedPtr<Binding>& binding : _bindings)
        binding->SetTargetObject(nullptr);
}

void BindableObject::AttachDataProvider(IDataProvider* newDP)
{
    DRAWING_ASSERT(newDP != nullptr, u"newDP != nullptr");
    DRAWING_ASSERT(_dp == nullptr, u"_dp == nullptr");
    if (newDP == nullptr || _dp != nullptr)
        return;
    // Set before the loops because registering goes through this pointer. The loops then walk a
    // copy of the list, which stays valid and keeps the bindings alive if a call changes the list.
    _dp = newDP;
    // Nested bindings register inside the first pass, so they are known before the outer ones.
    const std::vector<RefCountedPtr<Binding>> bindings = _bindings;
    for (const RefCountedPtr<Binding>& binding : bindings)
        binding->AttachDataProvider(newDP);
    // Runs as a second pass, after every binding in the copy has been attached.
    for (const RefCountedPtr<Binding>& binding : bindings)
        RegisterUnlessPlaceholder(binding.Get());
}

// Undoes AttachDataProvider in reverse: the object's own bindings are unregistered before the ones
// nested in them, which go in the second loop.
void BindableObject::DetachDataProvider(IDataProvider* oldDP)
{
    DRAWING_ASSERT(oldDP != nullptr, u"oldDP != nullptr");
    DRAWING_ASSERT(_dp == oldDP, u"_dp == oldDP");
    if (oldDP == nullptr || _dp != oldDP)
        return;
    const std::vector<RefCountedPtr<Binding>> bindings = _bindings;
    for (const RefCountedPtr<Binding>& binding : bindings)
        UnregisterUnlessPlaceholder(binding.Get());
    for (const RefCountedPtr<Binding>& binding : bindings)
        binding->DetachDataProvider(oldDP);
    // Cleared last, since unregistering still calls the provider through it.
    _dp = nullptr;
}

// Leaves cancel untouched, so the insert goes on unless an override sets it; handlers of the event
// receive the binding but not the flag.
void BindableObject::OnInsertingBinding(uint32_t, Binding* binding, bool&)
{
    RaiseEvent<BindingInsertingEvent>(this, this, binding);
}

void BindableObject::OnBindingInserted(uint32_t, Binding* binding)
{
    RaiseEvent<BindingInsertedEvent>(this, this, binding);
}

void BindableObject::OnRemovingBinding(uint32_t, Binding* binding)
{
    RaiseEvent<BindingRemovingEvent>(this, this, binding);
}

void BindableObject::OnBindingRemoved(uint32_t, Binding* binding)
{
    RaiseEvent<BindingRemovedEvent>(this, this, binding);
}

// Without a provider there is nothing to register with; AttachDataProvider registers the binding
// later.
void BindableObject::OnPDInserted(PropertyDescriptor* descriptor)
{
    if (_dp != nullptr && !IsPlaceholder(descriptor)) {
        if (Binding* binding = FindBinding(descriptor))
            _dp->RegisterBinding(binding);
    }
    Object::OnPDInserted(descriptor);
}

void BindableObject::OnPDRemoving(PropertyDescriptor* descriptor)
{
    // The base class goes first here, whereas OnPDInserted calls it last.
    Object::OnPDRemoving(descriptor);
    if (_dp != nullptr && !IsPlaceholder(descriptor)) {
        if (Binding* binding = FindBinding(descriptor))
            _dp->UnregisterBinding(binding);
    }
}

// Checks everything before the first change, so a refused binding leaves the list as it was. The
// order then is: ask through OnInsertingBinding, list and target the binding between the changing
// and changed notices, connect it to the provider, and announce it.
void BindableObject::InsertBinding(uint32_t index, Binding* binding)
{
    DRAWING_ASSERT(index <= _bindings.size(), u"index <= _bindings.size()");
    DRAWING_ASSERT(binding != nullptr, u"binding != nullptr");
    if (index > _bindings.size() || binding == nullptr)
        return;
    const StringBuffer& name = binding->GetTargetPropertyName();
    DRAWING_ASSERT(!name.IsEmpty(), u"!binding->GetTargetPropertyName().IsEmpty()");
    // The comparison is exact, so the name must already be spelled as the descriptor carries it;
    // InsertThroughDescriptor sees to that for its callers.
    const bool duplicate = FindBinding(name.View()) != nullptr;
    DRAWING_ASSERT(!duplicate, u"_bindings[i]->GetTargetPropertyName() != binding->GetTargetPropertyName()");
    DRAWING_ASSERT(binding->_targetObject == nullptr, u"binding->_targetObject == nullptr");
    const PropertyDescriptor* pd = GetPropertyDescriptor(name.View());
    DRAWING_ASSERT(pd != nullptr, u"pd != nullptr");
    // Past an ignored report the list must still keep its invariants.
    if (name.IsEmpty() || duplicate || binding->_targetObject != nullptr || pd == nullptr)
        return;

    bool cancel = false;
    OnInsertingBinding(index, binding, cancel);
    if (cancel)
        return;

    const EventArgs args{&GetBindingsPD(), 0, static_cast<int32_t>(index)};
    // Listing and targeting both happen between the two notices, so whoever hears the second finds
    // the binding in place.
    OnPropertyChanging(args);
    _bindings.insert(_bindings.begin() + index, RefCountedPtr<Binding>(binding, addRef));
    binding->SetTargetObject(this);
    OnPropertyChanged(args);

    if (_dp != nullptr) {
        // Attached before it is registered, which keeps the nested-first order of
        // AttachDataProvider.
        binding->AttachDataProvider(_dp);
        RegisterUnlessPlaceholder(binding);
    }
    OnBindingInserted(index, binding);
}

// Disconnects the binding from the provider while it is still listed and still targets this
// object, then takes it out between the property notices.
void BindableObject::RemoveBindingAt(uint32_t index)
{
    DRAWING_ASSERT(index < _bindings.size(), u"index < _bindings.size()");
    if (index >= _bindings.size())
        return;
    // Held until the removed event's handlers have seen it.
    const RefCountedPtr<Binding> binding = _bindings[index];
    DRAWING_ASSERT(binding->_targetObject == this, u"binding->_targetObject == this");

    OnRemovingBinding(index, binding.Get());
    if (_dp != nullptr) {
        UnregisterUnlessPlaceholder(binding.Get());
        binding->DetachDataProvider(_dp);
    }

    const EventArgs args{&GetBindingsPD(), 1, static_cast<int32_t>(index)};
    OnPropertyChanging(args);
    binding->SetTargetObject(nullptr);
    _bindings.erase(_bindings.begin() + index);
    OnPropertyChanged(args);

    OnBindingRemoved(index, binding.Get());
}

// Finds the binding by identity, not by name; one that is not in the list is reported and nothing
// is removed.
void BindableObject::RemoveBinding(Binding* binding)
{
    const auto it = std::find_if(_bindings.begin(), _bindings.end(),
                                 [binding](const RefCountedPtr<Binding>& listed) { return listed.Get() == binding; });
    DRAWING_ASSERT(it != _bindings.end(), u"false");
    if (it != _bindings.end())
        RemoveBindingAt(static_cast<uint32_t>(it - _bindings.begin()));
}

Binding* BindableObject::FindBinding(const PropertyDescriptor* descriptor, uint32_t* index) const
{
    return FindBinding(descriptor->GetName().View(), index);
}

// A linear search; as no two listed bindings share a target name, the first match is the only one.
Binding* BindableObject::FindBinding(std::u16string_view name, uint32_t* index) const
{
    for (size_t i = 0; i < _bindings.size(); ++i) {
        if (_bindings[i]->GetTargetPropertyName().View() == name) {
            if (index != nullptr)
                *index = static_cast<uint32_t>(i);
            return _bindings[i].Get();
        }
    }
    return nullptr;
}

bool BindableObject::CanInsertBinding(const Binding* binding) const
{
    // A binding that already targets an object belongs to another list and cannot be shared.
    if (binding->GetTargetObject() != nullptr)
        return false;
    std::u16string_view name = binding->GetTargetPropertyName().View();
    if (name.empty())
        return false;
    // The insert maps the name to the one the object's descriptor carries; that name must be free.
    if (PropertyDescriptor* pd = GetPropertyDescriptor(name)) {
        // A property without a value descriptor cannot receive a bound value.
        if (pd->AsValuePD() == nullptr)
            return false;
        name = pd->GetName().View();
    }
    // A name the object has no descriptor for gets this far and is accepted if no binding uses it,
    // because InsertThroughDescriptor will add a placeholder for it.
    return FindBinding(name) == nullptr;
}

// Prepares the target name so that InsertBinding's checks can pass; an empty name is left alone,
// and InsertBinding reports it.
void BindableObject::InsertThroughDescriptor(Object* object, uint32_t index, Object* child)
{
    BindableObject* self = AsBindable(object);
    auto* binding = dynamic_cast<Binding*>(child);
    DRAWING_ASSERT(binding != nullptr, u"binding != nullptr");
    if (binding == nullptr)
        return;
    const StringBuffer& name = binding->GetTargetPropertyName();
    if (!name.IsEmpty()) {
        PropertyDescriptor* pd = self->GetPropertyDescriptor(name.View());
        // The placeholder must exist before InsertBinding runs, which refuses a name without a
        // descriptor.
        if (pd == nullptr)
            self->AddMissingPropertyDescriptor(new MissingValuePropertyDescriptor(name.View(), StringBuffer()));
        else if (pd->GetName() != name)
            binding->SetTargetPropertyName(pd->GetName());
    }
    self->InsertBinding(index, binding);
}

// Needs an attached provider, as _dp is used without a test; the callers run it only while one is
// set.
void BindableObject::RegisterUnlessPlaceholder(Binding* binding)
{
    if (!IsPlaceholder(binding->GetTargetPropertyDescriptor()))
        _dp->RegisterBinding(binding);
}

// Applies the same test as registering, so a binding that was skipped there is skipped here too.
void BindableObject::UnregisterUnlessPlaceholder(Binding* binding)
{
    if (!IsPlaceholder(binding->GetTargetPropertyDescriptor()))
        _dp->UnregisterBinding(binding);
}

} // namespace Drawing
