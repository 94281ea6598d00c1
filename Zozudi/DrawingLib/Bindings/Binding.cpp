/*
 * Keeps what the kinds of binding share: the name of the target property, the link to the target
 * object and the converter the binding holds. The target object comes from outside through a plain
 * store, while name and converter are properties in the grid's table and announce their changes. A
 * data provider attached to the binding is passed on to its converter, so the two stay attached to
 * the same one. Typed writes then ask for the target descriptor and the converter found here.
 */
#include "DrawingLib/Bindings/Binding.h"

#include "DrawingLib/Assert.h"
#include "DrawingLib/ConvertParams/ConvertParams.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TypedObjectPropertyDescriptor.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Bindings\\Binding");

namespace {

// The cast is unchecked; it holds because its callers serve descriptors registered in Binding's
// own table.
const Binding* AsBinding(const Object* object)
{
    return static_cast<const Binding*>(object);
}

// The grid's choice of converters; a free binding has no target to choose for.
void SuitableConvertParamsTypes(const Object* object, std::vector<const Type*>& types)
{
    const Binding* binding = AsBinding(object);
    // GetTargetPropertyDescriptor asserts an object and a name, so both are tested before it is
    // called.
    if (binding->GetTargetObject() == nullptr || binding->GetTargetPropertyName().IsEmpty())
        return;
    binding->GetSuitableConvertParamsTypes(types, binding->GetTargetPropertyDescriptor());
}

struct BindingDescriptors {
    static inline TypedObjectPropertyDescriptor<ConvertParams> convertParamsPD{
        u"ConvertParams", u"These parameters are used for converting the read value before it is written to the target property.",
        nullptr, true, true, &SuitableConvertParamsTypes,
        [](const Object* object) { return AsBinding(object)->GetConvertParams(); },
        [](Object* object, ConvertParams* convertParams) {
            static_cast<Binding*>(object)->SetConvertParams(convertParams);
        }};

    static inline StaticValuePropertyDescriptor<StringPDTraits> targetPropertyNamePD{
        u"TargetPropertyName", nullptr, nullptr, false, true, std::nullopt,
        Members<&Binding::GetTargetPropertyName, &Binding::SetTargetPropertyName>{}};

    static inline PropertyDescriptor* const table[] = {&convertParamsPD, &targetPropertyNamePD};
};

using D = BindingDescriptors;

} // namespace

const Type Binding::StaticType(nullptr, nullptr, &BindableObject::StaticType, nullptr, D::table,
                               std::size(D::table));

Binding::Binding(const Binding& other)
    : BindableObject(other),
      IBinding(other),
      IClonable(other),
      _targetPropertyName(other._targetPropertyName)
{
    if (other._convertParams) {
        // Clone hands over a new reference, which adoptRef takes without counting it again.
        _convertParams = RefCountedPtr<ConvertParams>(other._convertParams->Clone(), adoptRef);
        // The clone must name this copy as its owner, or a later SetConvertParams could not tell
        // whose it is.
        _convertParams->SetOwningBinding(this);
    }
}

Binding::~Binding()
{
    // The converter is reference counted and may outlive the binding, so its back pointer is
    // cleared here.
    if (_convertParams)
        _convertParams->SetOwningBinding(nullptr);
}

void Binding::GetDisplayName(StringBuffer& out) const
{
    const std::u16string_view name = GetType().GetTypeName();
    out.Assign(name.data(), static_cast<uint32_t>(name.size()));
}

void Binding::AttachDataProvider(IDataProvider* newDP)
{
    BindableObject::AttachDataProvider(newDP);
    if (_convertParams)
        _convertParams->AttachDataProvider(newDP);
}

void Binding::DetachDataProvider(IDataProvider* oldDP)
{
    // The reverse of the attach order: the converter lets go before the base does.
    if (_convertParams)
        _convertParams->DetachDataProvider(oldDP);
    BindableObject::DetachDataProvider(oldDP);
}

// The old converter is detached and disowned before the new one is owned and attached, all between
// the two notifications, so listeners to the second see the finished state. Null just removes the
// converter.
void Binding::SetConvertParams(ConvertParams* convertParams)
{
    // A converter belongs to one binding at a time.
    DRAWING_ASSERT(convertParams == nullptr || convertParams->GetOwningBinding() == nullptr ||
                       convertParams->GetOwningBinding() == this,
                   u"convertParams->GetOwningBinding() == nullptr");
    const EventArgs args{&D::convertParamsPD, -1, -1};
    OnPropertyChanging(args);
    IDataProvider* dp = GetDataProvider();
    if (_convertParams) {
        if (dp != nullptr)
            _convertParams->DetachDataProvider(dp);
        _convertParams->SetOwningBinding(nullptr);
    }
    // The new pointer counts its own reference before the old one is dropped, so passing the
    // present converter again keeps it alive. A caller keeps its own reference and still has to
    // release it.
    _convertParams = RefCountedPtr<ConvertParams>(convertParams, addRef);
    if (_convertParams) {
        _convertParams->SetOwningBinding(this);
        if (dp != nullptr)
            _convertParams->AttachDataProvider(dp);
    }
    OnPropertyChanged(args);
}

void Binding::SetTargetPropertyName(const StringBuffer& name)
{
    // No comparison with the present name is made: setting an equal name notifies too.
    const EventArgs args{&D::targetPropertyNamePD, -1, -1};
    OnPropertyChanging(args);
    _targetPropertyName = name;
    OnPropertyChanged(args);
}

PropertyDescriptor* Binding::GetTargetPropertyDescriptor() const
{
    DRAWING_ASSERT(_targetObject != nullptr, u"_targetObject != nullptr");
    DRAWING_ASSERT(!_targetPropertyName.IsEmpty(), u"!_targetPropertyName.IsEmpty()");
    if (_targetObject == nullptr)
        return nullptr;
    // A name the target does not know gives null after the assertion, so a caller has to test the
    // result.
    PropertyDescriptor* pd = _targetObject->GetPropertyDescriptor(_targetPropertyName.View());
    DRAWING_ASSERT(pd != nullptr, u"pd != NULL");
    return pd;
}

} // namespace Drawing
