/*
 * Holds a name, a value text and an optional binding, and describes them to the property system
 * through a table of three descriptors. Each setter goes through its descriptor or raises the
 * change events with it, and a write that changes nothing ends early. The descriptors reach the
 * fields through the public getters and setters, so writes through them notify as well.
 */
#include "DrawingLib/UserActions/SavedProperty.h"

#include "DrawingLib/Bindings/Binding.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TypedObjectPropertyDescriptor.h"

namespace Drawing {

namespace {

using P = SavedProperty;

// Offers the creatable types under Binding as candidates for the property; the object asked makes
// no difference.
void BindingTypes(const Object*, std::vector<const Type*>& types)
{
    Binding::StaticType.GetCreatableTypes(types);
}

struct SavedPropertyDescriptors {
    // No defaults: both texts are always written.
    static inline StaticValuePropertyDescriptor<StringPDTraits> namePD{
        u"Name", nullptr, nullptr, false, true, std::nullopt, Members<&P::GetName, &P::SetName>{}};
    static inline StaticValuePropertyDescriptor<StringPDTraits> valuePD{
        u"Value", nullptr, nullptr, false, true, std::nullopt, Members<&P::GetValue, &P::SetValue>{}};
    static inline TypedObjectPropertyDescriptor<Binding> bindingPD{
        u"Binding", nullptr, nullptr, false, true, &BindingTypes,
        [](const Object* object) { return static_cast<const P*>(object)->GetBinding(); },
        [](Object* object, Binding* binding) { static_cast<P*>(object)->SetBinding(binding); }};

    static inline PropertyDescriptor* const table[] = {&namePD, &valuePD, &bindingPD};
};

using D = SavedPropertyDescriptors;

} // namespace

const Type SavedProperty::StaticType(
    u"SavedProperty", nullptr, &Object::StaticType, [] { return static_cast<Object*>(new SavedProperty()); },
    D::table, std::size(D::table));

// Constructor and destructor are defined here because the header only forward declares Binding,
// while releasing the counted pointer needs the complete type.
SavedProperty::SavedProperty() = default;
SavedProperty::~SavedProperty() = default;

void SavedProperty::SetName(const StringBuffer& name)
{
    D::namePD.SetIfChanged(this, _name, name);
}

void SavedProperty::SetValue(const StringBuffer& value)
{
    D::valuePD.SetIfChanged(this, _value, value);
}

void SavedProperty::SetBinding(Binding* binding)
{
    // Compares identity, not content: setting the same binding again raises no events, while an
    // equal but distinct binding replaces the old one.
    if (binding == _binding.Get())
        return;
    const EventArgs args{&D::bindingPD, -1, -1};
    OnPropertyChanging(args);
    // The swap sits between the two events, so listeners to the first still read the old binding
    // and listeners to the second the new one. addRef takes a reference of this object's own.
    _binding = RefCountedPtr<Binding>(binding, addRef);
    OnPropertyChanged(args);
}

} // namespace Drawing
