/*
 * Creates retain values on demand and stores them by name, then by type, so one name can hold
 * several values of different types. Each stored value is subscribed to, and its changes are
 * passed on as a service event carrying its key.
 */
#include "DrawingD2D/LocalRetainServices.h"

namespace Drawing::Windows {

LocalRetainServices::~LocalRetainServices()
{
    // Others may still hold references to these values, and a later change would otherwise call
    // the handler with a destroyed service.
    for (auto& [name, byType] : _values) {
        for (auto& [type, value] : byType)
            UnsubscribeEvent<PropertyChangedEvent>(value.Get(), &OnValueChanged, this);
    }
}

RetainValue* LocalRetainServices::FindRetainValue(const StringBuffer& name, uint32_t type)
{
    const auto byName = _values.find(name);
    if (byName == _values.end())
        return nullptr;
    const auto byType = byName->second.find(type);
    return byType != byName->second.end() ? byType->second.Get() : nullptr;
}

RetainValue* LocalRetainServices::GetRetainValue(const StringBuffer& name, uint32_t type)
{
    if (RetainValue* found = FindRetainValue(name, type))
        return found;
    RefCountedPtr<RetainValue> created = CreateRetainValue(type);
    if (!created)
        return nullptr;
    // Named before subscribing, so that setting the key is not announced.
    created->SetKey(name);
    SubscribeEvent<PropertyChangedEvent>(created.Get(), &OnValueChanged, this);
    RetainValue* stored = created.Get();
    _values[name][type] = std::move(created);
    return stored;
}

void LocalRetainServices::OnValueChanged(void* context, Object* sender, const EventArgs&)
{
    auto* self = static_cast<LocalRetainServices*>(context);
    const auto* value = static_cast<const RetainValue*>(sender);
    RaiseEvent<AfterWriteToRetainValueBindingEvent>(static_cast<ILocalRetainService*>(self), self,
                                                    RetainValueKey{value->GetKey(), value->GetValueType()});
}

} // namespace Drawing::Windows
