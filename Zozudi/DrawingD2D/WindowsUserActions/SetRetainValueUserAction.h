#pragma once

#include <vector>

#include "DrawingD2D/WindowsUserActions/RetainValue.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing {
class PropertyDescriptor;
}

namespace Drawing::Windows {

class ILocalRetainService;

// What the set-retain-value actions share: the key ("RetainKey") and type ("RetainValueType") of the local
// retain value they write, and the retain values the button and check-box actions own, which always carry
// the action's key. No record of its own: each action lists the descriptors in its own table.
class SetRetainValueUserAction : public UserAction {
public:
    static PropertyDescriptor& GetRetainKeyPD();
    static PropertyDescriptor& GetRetainValueTypePD();

    const StringBuffer& GetRetainKey() const noexcept { return _retainKey; }
    void SetRetainKey(const StringBuffer& key);
    RetainValueType GetRetainValueType() const noexcept { return _retainValueType; }
    void SetRetainValueType(RetainValueType type);

    // "Set Retain: <key> (obsolete)".
    void GetDisplayName(StringBuffer& out) const override;

    void AttachDataProvider(IDataProvider* newDP) override;
    void DetachDataProvider(IDataProvider* oldDP) override;

protected:
    SetRetainValueUserAction() = default;
    SetRetainValueUserAction(const SetRetainValueUserAction&) = default;

    virtual const char16_t* GetDisplayFormat() const { return u"Set Retain: %s (obsolete)"; }
    // The retain values the action holds, in property order; none for the slider and text-box actions.
    virtual std::vector<RefCountedPtr<RetainValue>*> GetHeldRetainValues() { return {}; }
    // After the type changed: the button and check-box actions make fresh values of the new type.
    virtual void OnRetainValueTypeChanged() {}

    // The held value of a slot becomes the given one (null empties it), with the action's key, between the
    // property's notifications; the new one follows the action's data provider.
    void ReplaceRetainValue(RefCountedPtr<RetainValue>& slot, RetainValue* value, PropertyDescriptor& descriptor);
    // A fresh value of the action's type in the slot.
    void RenewRetainValue(RefCountedPtr<RetainValue>& slot, PropertyDescriptor& descriptor);
    // A copy of a held value for a clone, with the same key.
    static RefCountedPtr<RetainValue> CopyRetainValue(const RefCountedPtr<RetainValue>& value);
    // The service's value of the action's key and type; null without a service or for no type.
    RetainValue* GetServiceEntry(IDrawingApplication* application) const;
    // Applies a held value to the service.
    static void Apply(IDrawingApplication* application, const RefCountedPtr<RetainValue>& value);

private:
    StringBuffer _retainKey{u"VAR"};
    RetainValueType _retainValueType = FloatRetainValueType;
};

} // namespace Drawing::Windows
