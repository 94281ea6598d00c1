/*
 * Brings a variable's value from the application's variable manager into the binding's target.
 * Attaching registers the binding and subscribes to the manager's write event; when that event
 * names a variable with the same key, the variable writes itself into the binding. Replacing the
 * variable raises the changing and changed events around the swap, and the manager uses them to
 * move its use count from the old key to the new one. Without a manager, attaching, detaching and
 * Start do no more than the base class work.
 */
#include "DrawingD2D/WindowsBindings/VariableBinding.h"

#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingLib/Bindings/ConvertParamsChoice.h"
#include "DrawingLib/PropertyDescriptors/TypedObjectPropertyDescriptor.h"

namespace Drawing::Windows {

namespace {

struct VariableBindingDescriptors {
    using B = VariableBinding;
    // Saved: the variable is written inside the binding with its own properties.
    static inline TypedObjectPropertyDescriptor<IVariable> variablePD{
        u"Variable", nullptr, nullptr, true, true, nullptr,
        [](const Object* object) { return static_cast<const B*>(object)->GetVariable(); },
        [](Object* object, IVariable* variable) { static_cast<B*>(object)->SetVariable(variable); }};

    static inline PropertyDescriptor* const table[] = {&variablePD};
};

using D = VariableBindingDescriptors;

IVariableManager* GetApplicationVariableManager()
{
    IEditorKEPClientApplication* application = GetEditorKEPClientApplication();
    return application != nullptr ? application->GetVariableManager() : nullptr;
}

} // namespace

const Type VariableBinding::StaticType(u"VariableBinding", u"Variable Binding", &Binding::StaticType,
                                       [] { return static_cast<Object*>(new VariableBinding()); }, D::table,
                                       std::size(D::table));

// The manager is looked up once, here. A binding built before the application is installed stays
// without one, and so do its copies.
VariableBinding::VariableBinding() : _manager(GetApplicationVariableManager()) {}

void VariableBinding::GetDisplayName(StringBuffer& out) const
{
    if (_variable)
        out = StringBuffer::Formatted(u"Variable: %s", _variable->GetName());
    else
        out = StringBuffer(u"No Variable");
}

const char16_t* VariableBinding::GetValueTypeName() const
{
    return _variable ? _variable->GetValueTypeName() : u"Unknow";
}

const char16_t* VariableBinding::GetDescription() const
{
    return u"Binds the property to the variable";
}

const ObjectPropertyDescriptor* VariableBinding::GetVariablePropertyDescriptor() const
{
    return &D::variablePD;
}

bool VariableBinding::AcceptsConvertParams(ConvertParams* convertParams) const
{
    return _variable ? _variable->AcceptsConvertParams(convertParams)
                     : VariableTypesAcceptConvertParams(convertParams);
}

bool VariableBinding::CanWriteDirectly(const PropertyDescriptor* descriptor) const
{
    return _variable ? _variable->CanWriteDirectly(descriptor) : VariableTypesAcceptTargetPD(descriptor);
}

bool VariableBinding::IsActive() const
{
    return IsConvertParamsChoiceActive(*this);
}

void VariableBinding::GetSuitableConvertParamsTypes(std::vector<const Type*>& out,
                                                    const PropertyDescriptor* descriptor) const
{
    ListSuitableConvertParamsTypes(*this, out, descriptor);
}

void VariableBinding::SetVariable(IVariable* variable)
{
    // Objects are compared, not keys: another object with the same key still counts as a change
    // and raises both events.
    if (variable == _variable.Get())
        return;
    const EventArgs args{&D::variablePD, -1, -1};
    // This call must come before the assignment and OnPropertyChanged after it. While registered,
    // the manager reads the variable back from this binding in both handlers, dropping a use of
    // the old one first and adding a use of the new one afterwards.
    OnPropertyChanging(args);
    _variable = RefCountedPtr<IVariable>(variable, addRef);
    OnPropertyChanged(args);
    if (_variable)
        FitConvertParamsToSource(*this);
}

void VariableBinding::SetTargetObject(Object* object)
{
    NonFrameBinding::SetTargetObject(object);
    // A binding leaving its object is offered nothing.
    if (object == nullptr || _variable || _manager == nullptr)
        return;
    // A binding that gets a target but has no variable yet takes the first one the manager offers;
    // an empty offer leaves it without.
    std::vector<RefCountedPtr<IVariable>> offered;
    _manager->GetVariablesForBinding(offered, this);
    if (!offered.empty())
        SetVariable(offered.front().Get());
}

void VariableBinding::AttachDataProvider(IDataProvider* newDP)
{
    NonFrameBinding::AttachDataProvider(newDP);
    if (_manager == nullptr)
        return;
    // The binding is its own source here, so the manager also listens to its property changes.
    // DetachDataProvider has to name the same source, or those handlers would stay subscribed.
    _manager->RegisterBinding(this, this);
    SubscribeEvent<IVariableManager::AfterWriteToVariableEvent>(_manager, &AfterVariableWritten, this);
}

void VariableBinding::DetachDataProvider(IDataProvider* oldDP)
{
    NonFrameBinding::DetachDataProvider(oldDP);
    if (_manager == nullptr)
        return;
    UnsubscribeEvent<IVariableManager::AfterWriteToVariableEvent>(_manager, &AfterVariableWritten, this);
    _manager->UnregisterBinding(this, this);
}

// Matched by key: variables of the same name in other groups are other variables.
void VariableBinding::AfterVariableWritten(void* context, IVariableManager*, IVariable* const& variable)
{
    auto* binding = static_cast<VariableBinding*>(context);
    // The object delivered is usually the manager's own and not the one held here, so comparing
    // pointers would miss it.
    if (binding->_variable && binding->_variable->GetNameWithGroupNumber() == variable->GetNameWithGroupNumber())
        variable->WriteToBinding(*binding);
}

void VariableBinding::Start()
{
    if (!_variable || _manager == nullptr)
        return;
    // The manager's object is used because it carries the live value, while the one held here is
    // the saved description. When the manager finds none, nothing is written.
    if (const RefCountedPtr<IVariable> current = _manager->GetVariable(_variable->GetNameWithGroupNumber()))
        current->WriteToBinding(*this);
}

} // namespace Drawing::Windows
