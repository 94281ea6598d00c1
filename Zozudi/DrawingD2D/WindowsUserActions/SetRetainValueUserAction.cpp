/*
 * Keeps the key and type by which retain actions address the local retain service, and manages the
 * values that some of them own. Two ways lead to the service: GetServiceEntry finds its entry for
 * an action to write into, while Apply lets an owned value write itself. A derived class names its
 * slots in GetHeldRetainValues, and key and data provider are passed on to each filled slot. Slots
 * should change through ReplaceRetainValue, which keeps both in step and raises the notifications.
 */
#include "DrawingD2D/WindowsUserActions/SetRetainValueUserAction.h"

#include "DrawingD2D/ILocalRetainService.h"
#include "DrawingD2D/WindowsUserActions/UserActionHost.h"
#include "DrawingLib/IDataProvider.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"
#include "DrawingLib/Xml/XmlObjectCopy.h"

namespace Drawing::Windows {

namespace {

using A = SetRetainValueUserAction;

// Written, never shown: the grid offers these actions no more.
StaticValuePropertyDescriptor<RetainValueTypePDTraits>
    retainValueTypePD(u"RetainValueType", u"The type of retain value", nullptr, false, true, FloatRetainValueType,
                      Members<&A::GetRetainValueType, &A::SetRetainValueType>{});
StaticValuePropertyDescriptor<StringPDTraits> retainKeyPD(u"RetainKey", u"The key of the retain value.", nullptr, false,
                                                          true, StringBuffer(u"VAR"),
                                                          Members<&A::GetRetainKey, &A::SetRetainKey>{});

} // namespace

// The descriptors have internal linkage, so derived actions in other source files get them through
// these accessors for their own tables.
PropertyDescriptor& SetRetainValueUserAction::GetRetainKeyPD()
{
    return retainKeyPD;
}

PropertyDescriptor& SetRetainValueUserAction::GetRetainValueTypePD()
{
    return retainValueTypePD;
}

void SetRetainValueUserAction::SetRetainKey(const StringBuffer& key)
{
    if (key == _retainKey)
        return;
    const EventArgs args{&retainKeyPD, -1, -1};
    OnPropertyChanging(args);
    _retainKey = key;
    // Done before the changed notification, so listeners find the held values already under the
    // new key.
    for (RefCountedPtr<RetainValue>* held : GetHeldRetainValues())
        if (*held)
            (*held)->SetKey(key);
    OnPropertyChanged(args);
}

void SetRetainValueUserAction::SetRetainValueType(RetainValueType type)
{
    if (type == _retainValueType)
        return;
    const EventArgs args{&retainValueTypePD, -1, -1};
    OnPropertyChanging(args);
    _retainValueType = type;
    OnPropertyChanged(args);
    // Comes last, after the type's own notifications: the overrides need the new _retainValueType
    // to make their values, and filling the slots raises notifications of its own.
    OnRetainValueTypeChanged();
}

void SetRetainValueUserAction::GetDisplayName(StringBuffer& out) const
{
    out = StringBuffer::Formatted(GetDisplayFormat(), _retainKey);
}

void SetRetainValueUserAction::AttachDataProvider(IDataProvider* newDP)
{
    UserAction::AttachDataProvider(newDP);
    for (RefCountedPtr<RetainValue>* held : GetHeldRetainValues())
        if (*held)
            (*held)->AttachDataProvider(newDP);
}

void SetRetainValueUserAction::DetachDataProvider(IDataProvider* oldDP)
{
    // The reverse of attaching: the held values let go first, then the action.
    for (RefCountedPtr<RetainValue>* held : GetHeldRetainValues())
        if (*held)
            (*held)->DetachDataProvider(oldDP);
    UserAction::DetachDataProvider(oldDP);
}

void SetRetainValueUserAction::ReplaceRetainValue(RefCountedPtr<RetainValue>& slot, RetainValue* value,
                                                  PropertyDescriptor& descriptor)
{
    if (value == slot.Get())
        return;
    const EventArgs args{&descriptor, -1, -1};
    OnPropertyChanging(args);
    // Has to precede the assignment, which may release the last reference to the old value.
    if (slot && GetDataProvider() != nullptr)
        slot->DetachDataProvider(GetDataProvider());
    slot = RefCountedPtr<RetainValue>(value, addRef);
    if (slot) {
        // Set before attaching, so the value already has the action's key when it meets the
        // provider.
        slot->SetKey(_retainKey);
        if (GetDataProvider() != nullptr)
            slot->AttachDataProvider(GetDataProvider());
    }
    OnPropertyChanged(args);
}

void SetRetainValueUserAction::RenewRetainValue(RefCountedPtr<RetainValue>& slot, PropertyDescriptor& descriptor)
{
    // The local pointer keeps the value alive until the slot has taken its own reference.
    const RefCountedPtr<RetainValue> fresh = CreateRetainValue(_retainValueType);
    ReplaceRetainValue(slot, fresh.Get(), descriptor);
}

RefCountedPtr<RetainValue> SetRetainValueUserAction::CopyRetainValue(const RefCountedPtr<RetainValue>& value)
{
    const RefCountedPtr<Object> copy = CopyObject(value.Get());
    // Adds a reference, because copy gives up its own on return. A copy that is no RetainValue
    // leaves typed null.
    RefCountedPtr<RetainValue> typed(dynamic_cast<RetainValue*>(copy.Get()), addRef);
    // The key is set explicitly, so it does not depend on what CopyObject carries over.
    if (typed)
        typed->SetKey(value->GetKey());
    return typed;
}

RetainValue* SetRetainValueUserAction::GetServiceEntry(IDrawingApplication* application) const
{
    ILocalRetainService* service = HostOf(application).GetLocalRetainService();
    return service != nullptr ? service->GetRetainValue(_retainKey, _retainValueType) : nullptr;
}

void SetRetainValueUserAction::Apply(IDrawingApplication* application, const RefCountedPtr<RetainValue>& value)
{
    ILocalRetainService* service = HostOf(application).GetLocalRetainService();
    if (service != nullptr && value)
        value->ApplyTo(*service);
}

} // namespace Drawing::Windows
