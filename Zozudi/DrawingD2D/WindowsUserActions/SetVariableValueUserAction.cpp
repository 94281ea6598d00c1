/*
 * Holds the variable and the setter handling that the set-variable actions share. SetVariable
 * swaps the reference between two notifications and then calls OnVariableChanged, where a derived
 * action can renew its setters through ReplaceSetter. CopySetter serves copy constructors, and the
 * attach and detach helpers accept an empty slot.
 */
#include "DrawingD2D/WindowsUserActions/SetVariableValueUserAction.h"

#include "DrawingLib/PropertyDescriptors/TypedObjectPropertyDescriptor.h"
#include "DrawingLib/Variables/MimicVariable.h"
#include "DrawingLib/Variables/TypedVariableSeter.h"
#include "DrawingLib/Xml/XmlObjectCopy.h"

namespace Drawing::Windows {

void GetVariableTypes(const Object*, std::vector<const Type*>& types)
{
    MimicVariable::StaticType.GetCreatableTypes(types);
}

void GetVariableSetterTypes(const Object*, std::vector<const Type*>& types)
{
    // One call for each value kind a setter can have: float, bool and string. A new kind has to be
    // added here to be offered.
    TypedVariableSeter<FloatPDTraits>::StaticType.GetCreatableTypes(types);
    TypedVariableSeter<BoolPDTraits>::StaticType.GetCreatableTypes(types);
    TypedVariableSeter<StringPDTraits>::StaticType.GetCreatableTypes(types);
}

namespace {

TypedObjectPropertyDescriptor<IVariable> variablePD(
    u"Variable", nullptr, nullptr, true, true, &GetVariableTypes,
    [](const Object* object) { return static_cast<const SetVariableValueUserAction*>(object)->GetVariable(); },
    [](Object* object, IVariable* variable) {
        // The static_cast is unchecked, so this descriptor may be listed only in tables of classes
        // derived from SetVariableValueUserAction.
        static_cast<SetVariableValueUserAction*>(object)->SetVariable(variable);
    });

} // namespace

PropertyDescriptor& SetVariableValueUserAction::GetVariablePD()
{
    return variablePD;
}

void SetVariableValueUserAction::SetVariable(IVariable* variable)
{
    // Compares identity, not content: another object with the same name still counts as a change.
    if (variable == _variable.Get())
        return;
    const EventArgs args{&variablePD, -1, -1};
    OnPropertyChanging(args);
    // Keeps the old variable alive until the end of the method, because OnVariableChanged still
    // reads it.
    const RefCountedPtr<IVariable> old = std::move(_variable);
    _variable = RefCountedPtr<IVariable>(variable, addRef);
    OnPropertyChanged(args);
    // Comes after the changed notification, so listeners to Variable still see the former setter;
    // its replacement raises notifications of its own.
    OnVariableChanged(old.Get());
}

void SetVariableValueUserAction::OnVariableChanged(IVariable*)
{
}

void SetVariableValueUserAction::GetDisplayName(StringBuffer& out) const
{
    // For a variable named Speed the default format gives "Set Variable: Speed to value".
    if (_variable)
        out = StringBuffer::Formatted(GetDisplayFormat(), _variable->GetName());
    else
        out = StringBuffer(u"No Target Variable");
}

void SetVariableValueUserAction::ReplaceSetter(RefCountedPtr<IVariableSetter>& slot, IVariableSetter* setter,
                                               PropertyDescriptor& descriptor)
{
    // Setting the same setter again must not clear and reset its owner or raise notifications.
    if (setter == slot.Get())
        return;
    const EventArgs args{&descriptor, -1, -1};
    OnPropertyChanging(args);
    // The owner is cleared while the slot still holds its reference, since assigning the slot
    // below may release the last one.
    if (slot)
        slot->ClearOwner(this);
    if (setter != nullptr)
        setter->SetOwner(this);
    slot = RefCountedPtr<IVariableSetter>(setter, addRef);
    OnPropertyChanged(args);
}

RefCountedPtr<IVariableSetter> SetVariableValueUserAction::CopySetter(const RefCountedPtr<IVariableSetter>& setter)
{
    const RefCountedPtr<Object> copy = CopyObject(setter.Get());
    // The copy arrives as a plain Object. The typed pointer adds its own reference because the
    // first one ends with this method; a copy that is no setter gives an empty result.
    RefCountedPtr<IVariableSetter> typed(dynamic_cast<IVariableSetter*>(copy.Get()), addRef);
    if (typed)
        typed->SetOwner(this);
    return typed;
}

void SetVariableValueUserAction::AttachSetter(IVariableSetter* setter, IDataProvider* provider)
{
    if (setter != nullptr)
        setter->AttachDataProvider(provider);
}

void SetVariableValueUserAction::DetachSetter(IVariableSetter* setter, IDataProvider* provider)
{
    if (setter != nullptr)
        setter->DetachDataProvider(provider);
}

} // namespace Drawing::Windows
