/*
 * Picks one of several values by the first condition that is true, or a default when none is. One
 * template serves nine value types, and its inputs are descriptors made for each binding instead
 * of a shared static table. The same descriptor objects are listed for the grid, copied with the
 * binding and recognised by address when an input changes, which makes the base class compute and
 * write again. A separate function turns an unsigned integer binding into a channel number binding
 * when its target property calls for it.
 */
#include "DrawingLib/Bindings/SelectFirstConditionBinding.h"

namespace Drawing {

namespace {

constexpr const char16_t* conditionHelp =
    u"If this condition is true and all the previous conditions are false, the corresponding value is selected. You would normally bind a condition to something like a channel alarm.";
constexpr const char16_t* valueHelp = u"This is the value written to the target property.";
// All nine kinds show this name; only the registered type name tells them apart.
constexpr const char16_t* displayName = u"Select Condition";

// Gives each record a factory of its own member type. The object comes back as a bare pointer, so
// the caller takes over its first reference.
template <typename M>
Object* Create()
{
    return new SelectFirstConditionBinding<M>();
}

} // namespace

template <typename M>
SelectFirstConditionBinding<M>::SelectFirstConditionBinding()
{
    for (uint32_t i = 0; i < ConditionCount; ++i) {
        // The index becomes part of the name: the first pair is ConditionValue0 and
        // SelectedValue0. Nested bindings find their input by these names, so changing the pattern
        // would cut them off.
        _conditions[i] = std::make_unique<SelectFirstValuePropertyDescriptor<BoolPDTraits>>(
            StringBuffer::Formatted(u"ConditionValue%u", i), conditionHelp, false);
        _selectedValues[i] = std::make_unique<SelectFirstValuePropertyDescriptor<Traits>>(
            StringBuffer::Formatted(u"SelectedValue%u", i), valueHelp, M::SelectedValueDefault());
    }
    // The default is a separate input with its own initial value, which the member type may choose
    // differently from that of the selected values.
    _defaultValue = std::make_unique<SelectFirstValuePropertyDescriptor<Traits>>(StringBuffer(u"DefaultValue"),
                                                                                 valueHelp, M::DefaultValueDefault());
}

template <typename M>
SelectFirstConditionBinding<M>::SelectFirstConditionBinding(const SelectFirstConditionBinding& other)
    : FormulaBinding<Traits>(other)
{
    // Each descriptor is duplicated, never shared: every binding owns its set through unique
    // pointers, and IsInputProperty relies on an address belonging to one binding.
    for (uint32_t i = 0; i < ConditionCount; ++i) {
        _conditions[i].reset(other._conditions[i]->Copy());
        _selectedValues[i].reset(other._selectedValues[i]->Copy());
    }
    _defaultValue.reset(other._defaultValue->Copy());
}

template <typename M>
const char16_t* SelectFirstConditionBinding<M>::GetDescription() const
{
    return u"Select First. A future software release will have a different user interface (a table) for this particular type of binding.";
}

template <typename M>
bool SelectFirstConditionBinding<M>::CanWriteDirectly(const PropertyDescriptor* descriptor) const
{
    // Only a descriptor of exactly this value type family counts; another type needs a converter,
    // and a null descriptor gives false.
    return dynamic_cast<const TypedValuePropertyDescriptor<Traits>*>(descriptor) != nullptr;
}

template <typename M>
typename SelectFirstConditionBinding<M>::ValueType SelectFirstConditionBinding<M>::Compute() const
{
    // The lowest index wins. With conditions 1 and 3 true the result is SelectedValue1, and
    // condition 3 is not even read.
    for (uint32_t i = 0; i < ConditionCount; ++i) {
        if (GetConditionValue(i))
            return GetSelectedValue(i);
    }
    return GetDefaultValue();
}

template <typename M>
bool SelectFirstConditionBinding<M>::IsInputProperty(const PropertyDescriptor* descriptor) const
{
    // Inputs that do not affect the present choice count as well, so changing the value of a false
    // condition still writes the selected value again.
    for (uint32_t i = 0; i < ConditionCount; ++i) {
        if (descriptor == _conditions[i].get() || descriptor == _selectedValues[i].get())
            return true;
    }
    return descriptor == _defaultValue.get();
}

template <typename M>
void SelectFirstConditionBinding<M>::GetInstanceDescriptors(const Object* object, std::vector<PropertyDescriptor*>& out)
{
    // The cast is unchecked and relies on each record naming the function of its own member type.
    const auto* binding = static_cast<const SelectFirstConditionBinding*>(object);
    // The order is condition, value, condition, value, with the default last. Entries are appended
    // to what out already holds; they stay owned by the binding and are valid only as long as it
    // lives.
    for (uint32_t i = 0; i < ConditionCount; ++i) {
        out.push_back(binding->_conditions[i].get());
        out.push_back(binding->_selectedValues[i].get());
    }
    out.push_back(binding->_defaultValue.get());
}

// Returns null when there is nothing to upgrade: the binding is of another kind, or its target is
// not a channel number property. Otherwise the result is a new binding and the old one is left
// unchanged, so the caller has to put the new one in its place.
RefCountedPtr<Binding> UpgradeSelectFirstBinding(const Object* object, Binding* binding)
{
    auto* old = dynamic_cast<SelectFirstUInt32Binding*>(binding);
    if (old == nullptr)
        return nullptr;
    // The target is looked up on the object passed in, so the old binding need not have a target
    // object yet.
    const PropertyDescriptor* target = object->GetPropertyDescriptor(old->GetTargetPropertyName().View());
    // An unknown property name gives a null descriptor, which fails this cast too and ends in no
    // upgrade.
    if (dynamic_cast<const TypedValuePropertyDescriptor<ChannelNumberPDTraits>*>(target) == nullptr)
        return nullptr;
    auto upgraded = MakeRefCounted<SelectFirstChannelNumberBinding>();
    upgraded->SetTargetPropertyName(old->GetTargetPropertyName());
    for (uint32_t i = 0; i < SelectFirstUInt32Binding::ConditionCount; ++i) {
        upgraded->SetConditionValue(i, old->GetConditionValue(i));
        upgraded->SetSelectedValue(i, old->GetSelectedValue(i));
    }
    upgraded->SetDefaultValue(old->GetDefaultValue());
    for (uint32_t i = 0; i < old->GetBindingCount(); ++i) {
        // The old binding keeps its nested bindings, and the new one gets clones. A clone has no
        // target object but keeps its target property name, which exists on the new binding too
        // because both kinds name their inputs alike.
        RefCountedPtr<Binding> nested(old->GetBinding(i)->Clone(), adoptRef);
        // Inserting at the present count appends, which keeps the order of the nested bindings.
        upgraded->InsertBinding(upgraded->GetBindingCount(), nested.Get());
    }
    return upgraded;
}

// The members' records: each lists its seventeen inputs per instance.
template <>
const Type SelectFirstColorBinding::StaticType(u"SelectFirstColorBinding", displayName, &Binding::StaticType, &Create<SelectFirstColorMember>, nullptr, 0,
                           &SelectFirstColorBinding::GetInstanceDescriptors);
// The static table is empty in each record, so the inputs are reached through the instance
// function alone. Factory, function and record must name the same member type.
template <>
const Type SelectFirstTextBinding::StaticType(u"SelectFirstTextBinding", displayName, &Binding::StaticType, &Create<SelectFirstTextMember>, nullptr, 0,
                           &SelectFirstTextBinding::GetInstanceDescriptors);
template <>
const Type SelectFirstFloatBinding::StaticType(u"SelectFirstFloatBinding", displayName, &Binding::StaticType, &Create<SelectFirstFloatMember>, nullptr, 0,
                           &SelectFirstFloatBinding::GetInstanceDescriptors);
template <>
const Type SelectFirstCoordBinding::StaticType(u"SelectFirstCoordBinding", displayName, &Binding::StaticType, &Create<SelectFirstCoordMember>, nullptr, 0,
                           &SelectFirstCoordBinding::GetInstanceDescriptors);
template <>
const Type SelectFirstBoolBinding::StaticType(u"SelectFirstBoolBinding", displayName, &Binding::StaticType, &Create<SelectFirstBoolMember>, nullptr, 0,
                           &SelectFirstBoolBinding::GetInstanceDescriptors);
template <>
const Type SelectFirstFlashStateBinding::StaticType(u"SelectFirstFlashStateBinding", displayName, &Binding::StaticType, &Create<SelectFirstFlashStateMember>, nullptr, 0,
                           &SelectFirstFlashStateBinding::GetInstanceDescriptors);
template <>
const Type SelectFirstInt32Binding::StaticType(u"SelectFirstInt32Binding", displayName, &Binding::StaticType, &Create<SelectFirstInt32Member>, nullptr, 0,
                           &SelectFirstInt32Binding::GetInstanceDescriptors);
template <>
const Type SelectFirstUInt32Binding::StaticType(u"SelectFirstUInt32Binding", displayName, &Binding::StaticType, &Create<SelectFirstUInt32Member>, nullptr, 0,
                           &SelectFirstUInt32Binding::GetInstanceDescriptors);
template <>
const Type SelectFirstChannelNumberBinding::StaticType(u"SelectFirstChannelNumberBinding", displayName, &Binding::StaticType, &Create<SelectFirstChannelNumberMember>, nullptr, 0,
                           &SelectFirstChannelNumberBinding::GetInstanceDescriptors);

// The member functions are defined in this source file, so each kind has to be instantiated here
// for other files to link against it. A new kind needs a record above and a line here.
template class SelectFirstConditionBinding<SelectFirstColorMember>;
template class SelectFirstConditionBinding<SelectFirstTextMember>;
template class SelectFirstConditionBinding<SelectFirstFloatMember>;
template class SelectFirstConditionBinding<SelectFirstCoordMember>;
template class SelectFirstConditionBinding<SelectFirstBoolMember>;
template class SelectFirstConditionBinding<SelectFirstFlashStateMember>;
template class SelectFirstConditionBinding<SelectFirstInt32Member>;
template class SelectFirstConditionBinding<SelectFirstUInt32Member>;
template class SelectFirstConditionBinding<SelectFirstChannelNumberMember>;

} // namespace Drawing
