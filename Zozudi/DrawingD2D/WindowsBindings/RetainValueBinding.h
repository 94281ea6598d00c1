#pragma once

#include <vector>

#include "DrawingD2D/ILocalRetainService.h"
#include "DrawingD2D/WindowsUserActions/RetainValue.h"
#include "DrawingLib/Bindings/IFormulaBinding.h"
#include "DrawingLib/Bindings/NonFrameBinding.h"

namespace Drawing::Windows {

// Shows one local retain value, named by key and type, in a property (obsolete, still read and working).
// While attached to a data provider it writes each change of that value; at play start it writes the
// current value once. The type questions are answered by a prototype value of the chosen kind.
class RetainValueBinding : public NonFrameBinding, public IFormulaBinding {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    RetainValueBinding();
    // A copy has the key, the type and the prototype, and is neither started nor listening.
    RetainValueBinding(const RetainValueBinding& other);
    ~RetainValueBinding() override;
    RetainValueBinding* Clone() const override { return new RetainValueBinding(*this); }
    void GetDisplayName(StringBuffer& out) const override;
    const char16_t* GetDescription() const override;
    const char16_t* GetValueTypeName() const override;
    void GetSuitableConvertParamsTypes(std::vector<const Type*>& out,
                                       const PropertyDescriptor* descriptor) const override;
    bool IsActive() const override;

    void AttachDataProvider(IDataProvider* newDP) override;
    void DetachDataProvider(IDataProvider* oldDP) override;
    // Without a type chosen, takes the first kind that writes the target property directly.
    void SetTargetObject(Object* object) override;

    void Start() override;
    void Stop() override;

    const StringBuffer& GetRetainKey() const noexcept { return _retainKey; }
    void SetRetainKey(const StringBuffer& key);
    RetainValueType GetRetainValueType() const noexcept { return _retainValueType; }
    // With a target, a type that cannot write it directly comes with the first fitting converter; a type
    // that has none is refused and the old one kept.
    void SetRetainValueType(RetainValueType type);

private:
    static void OnRetainValueWritten(void* context, ILocalRetainService* sender, const RetainValueKey& key);
    void WriteStoredValue();

    StringBuffer _retainKey;
    RetainValueType _retainValueType = NoRetainValueType;
    bool _addedHandler = false;
    RefCountedPtr<RetainValue> _prototype;
    // The service listened to while attached.
    ILocalRetainService* _service = nullptr;
};

} // namespace Drawing::Windows
