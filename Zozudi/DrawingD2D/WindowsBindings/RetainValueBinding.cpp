/*
 * Copies a value held by the host's retain service into the target property. Key and type select
 * the value; a prototype of that type, replaced whenever the type changes, answers which targets
 * and converters fit. Attaching subscribes to the service, detaching or destruction unsubscribes,
 * and Start adds one write of the current value. The event handler and Start both end in
 * WriteStoredValue, which looks the value up afresh, so the binding keeps no copy of it.
 */
#include "DrawingD2D/WindowsBindings/RetainValueBinding.h"

#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/ConvertParams/ConvertParams.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"

namespace Drawing::Windows {

namespace {

DRAWING_ASSERT_SOURCE(u"WindowsBindings\\RetainValueBinding");

struct RetainValueBindingDescriptors {
    // The constructor sets the same u"VAR", so a new default has to be entered in both places.
    static inline StaticValuePropertyDescriptor<StringPDTraits> retainKeyPD{
        u"RetainKey", u"The key of the retain value.", nullptr, false, true, StringBuffer(u"VAR"),
        Members<&RetainValueBinding::GetRetainKey, &RetainValueBinding::SetRetainKey>{}};
    static inline StaticValuePropertyDescriptor<RetainValueTypePDTraits> retainValueTypePD{
        u"RetainValueType", u"The type of retain value", nullptr, false, true, NoRetainValueType,
        Members<&RetainValueBinding::GetRetainValueType, &RetainValueBinding::SetRetainValueType>{}};

    static inline PropertyDescriptor* const table[] = {&retainKeyPD, &retainValueTypePD};
};

using D = RetainValueBindingDescriptors;

// Null when there is no host application, so callers have to test the result.
ILocalRetainService* HostRetainService()
{
    IEditorKEPClientApplication* host = GetEditorKEPClientApplication();
    return host != nullptr ? host->GetLocalRetainService() : nullptr;
}

} // namespace

const Type RetainValueBinding::StaticType(
    u"RetainValueBinding", u"Retain Value", &Binding::StaticType,
    [] { return static_cast<Object*>(new RetainValueBinding()); }, D::table, std::size(D::table));

RetainValueBinding::RetainValueBinding() : _retainKey(u"VAR") {}

// The prototype is shared with the original. That works because this class only asks it questions
// and swaps in another object when the type changes. _service and _addedHandler keep their
// defaults, since the original's subscription was made with its own address.
RetainValueBinding::RetainValueBinding(const RetainValueBinding& other)
    : NonFrameBinding(other), IFormulaBinding(other), _retainKey(other._retainKey),
      _retainValueType(other._retainValueType), _prototype(other._prototype)
{
}

// The subscription holds a raw this pointer, so a binding destroyed while attached has to withdraw
// it, or the next write would call into a dead object.
RetainValueBinding::~RetainValueBinding()
{
    if (_service != nullptr)
        UnsubscribeEvent<ILocalRetainService::AfterWriteToRetainValueBindingEvent>(_service, &OnRetainValueWritten,
                                                                                   this);
}

void RetainValueBinding::GetDisplayName(StringBuffer& out) const
{
    out = StringBuffer::Formatted(u"RETAIN %s (obsolete)", _retainKey);
}

const char16_t* RetainValueBinding::GetDescription() const
{
    return u"Binds the property to the value of a local retain.Whenever the channel value changes, the property "
           u"reflects the new value.";
}

const char16_t* RetainValueBinding::GetValueTypeName() const
{
    return _prototype ? _prototype->GetValueTypeName() : u"";
}

// A null entry stands for writing without a converter and comes before the converter types.
// SetRetainValueType depends on that order when it looks at front(). Without a prototype the list
// ends up empty.
void RetainValueBinding::GetSuitableConvertParamsTypes(std::vector<const Type*>& out,
                                                       const PropertyDescriptor* descriptor) const
{
    out.clear();
    if (!_prototype)
        return;
    if (_prototype->AcceptsTargetPD(descriptor))
        out.push_back(nullptr);
    AppendConvertParamsTypes(out, descriptor, [this](const ConvertParams* convertParams) {
        return _prototype->AcceptsConvertParams(convertParams);
    });
}

// With a converter, both steps have to fit: the prototype must be able to feed the converter, and
// the converter must reach the target property. Without one, the prototype must accept the target
// itself.
bool RetainValueBinding::IsActive() const
{
    if (!_prototype)
        return false;
    const PropertyDescriptor* target = GetTargetPropertyDescriptor();
    ConvertParams* convertParams = GetConvertParams();
    if (convertParams == nullptr)
        return _prototype->AcceptsTargetPD(target);
    return _prototype->AcceptsConvertParams(convertParams) && convertParams->CanConvertTo(target);
}

void RetainValueBinding::AttachDataProvider(IDataProvider* newDP)
{
    NonFrameBinding::AttachDataProvider(newDP);
    // A second attach does not subscribe twice. If no service was found, _service stays null and
    // the next attach tries again.
    if (_service == nullptr) {
        _service = HostRetainService();
        if (_service != nullptr)
            SubscribeEvent<ILocalRetainService::AfterWriteToRetainValueBindingEvent>(_service, &OnRetainValueWritten,
                                                                                     this);
    }
}

void RetainValueBinding::DetachDataProvider(IDataProvider* oldDP)
{
    if (_service != nullptr) {
        UnsubscribeEvent<ILocalRetainService::AfterWriteToRetainValueBindingEvent>(_service, &OnRetainValueWritten,
                                                                                   this);
        // Null means not listening, which keeps the destructor and a repeated detach from
        // unsubscribing again.
        _service = nullptr;
    }
    NonFrameBinding::DetachDataProvider(oldDP);
}

void RetainValueBinding::SetTargetObject(Object* object)
{
    // The base has to take the object first, because the target descriptor used below is looked up
    // through it.
    NonFrameBinding::SetTargetObject(object);
    if (object == nullptr || _retainValueType != NoRetainValueType || GetTargetPropertyName().IsEmpty() ||
        object->GetPropertyDescriptor(GetTargetPropertyName().View()) == nullptr)
        return;
    const RetainValueType type = RetainValueTypeForTargetPD(GetTargetPropertyDescriptor());
    if (type != NoRetainValueType)
        SetRetainValueType(type);
}

void RetainValueBinding::Start()
{
    DRAWING_ASSERT(!_addedHandler, u"!_addedHandler");
    if (_addedHandler)
        return;
    WriteStoredValue();
    // The flag only records that Start has run; listening is tied to attach and detach instead.
    _addedHandler = true;
}

void RetainValueBinding::Stop()
{
    DRAWING_ASSERT(_addedHandler, u"_addedHandler");
    _addedHandler = false;
}

void RetainValueBinding::SetRetainKey(const StringBuffer& key)
{
    D::retainKeyPD.SetIfChanged(this, _retainKey, key);
}

void RetainValueBinding::SetRetainValueType(RetainValueType type)
{
    if (type == _retainValueType)
        return;
    RefCountedPtr<RetainValue> prototype = type != NoRetainValueType ? CreateRetainValue(type) : nullptr;
    Object* target = GetTargetObject();
    if (target != nullptr && !GetTargetPropertyName().IsEmpty() &&
        target->GetPropertyDescriptor(GetTargetPropertyName().View()) != nullptr) {
        const PropertyDescriptor* descriptor = GetTargetPropertyDescriptor();
        // NoRetainValueType has no prototype and so comes here too. It finds no converters and is
        // refused as long as the target property exists.
        if (!prototype || !prototype->AcceptsTargetPD(descriptor)) {
            // The converters are those the new kind can feed.
            std::swap(_prototype, prototype);
            // GetSuitableConvertParamsTypes reads _prototype, so the new one is lent to it for
            // this call. It is swapped back before the early return, so that a refused type leaves
            // the binding unchanged.
            std::vector<const Type*> converters;
            GetSuitableConvertParamsTypes(converters, descriptor);
            std::swap(_prototype, prototype);
            if (converters.empty() || converters.front() == nullptr)
                return;
            RefCountedPtr<Object> converter(converters.front()->factory(), adoptRef);
            SetConvertParams(dynamic_cast<ConvertParams*>(converter.Get()));
        } else if (GetConvertParams() != nullptr) {
            // The new kind writes the target directly, so a converter chosen for the old kind must
            // not stay in between.
            SetConvertParams(nullptr);
        }
    }
    // Type and prototype change together between the two events: handlers of the first still see
    // the old pair, handlers of the second the new one. The converter has been settled before
    // either event.
    const EventArgs args{&D::retainValueTypePD, -1, -1};
    OnPropertyChanging(args);
    _retainValueType = type;
    _prototype = std::move(prototype);
    OnPropertyChanged(args);
}

// The event brings only the key, so a match leads to a fresh lookup. A write to the same name
// under another type is ignored.
void RetainValueBinding::OnRetainValueWritten(void* context, ILocalRetainService*, const RetainValueKey& key)
{
    auto* self = static_cast<RetainValueBinding*>(context);
    // Names are compared exactly: "speed" is not "Speed".
    if (key.type == self->_retainValueType && key.name == self->_retainKey)
        self->WriteStoredValue();
}

void RetainValueBinding::WriteStoredValue()
{
    // When no service is subscribed, the host is asked directly, so Start can write without a
    // prior attach. A key with no stored value leaves the target as it is.
    ILocalRetainService* service = _service != nullptr ? _service : HostRetainService();
    if (service == nullptr || GetTargetObject() == nullptr)
        return;
    if (const RetainValue* value = service->FindRetainValue(_retainKey, _retainValueType))
        value->WriteToBinding(*this);
}

} // namespace Drawing::Windows
