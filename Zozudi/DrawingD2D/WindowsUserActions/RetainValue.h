#pragma once

#include <cstdint>

#include "DrawingLib/Bindings/Binding.h"
#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {
class ConvertParams;
class IBinding;
} // namespace Drawing

namespace Drawing::Windows {

class ILocalRetainService;

// The kinds of retain value; NoRetainValueType (3) stands for none chosen and has no name.
enum RetainValueType : uint32_t {
    BoolRetainValueType = 0,
    FloatRetainValueType = 1,
    StringRetainValueType = 2,
    NoRetainValueType = 3,
};
inline constexpr char16_t RetainValueTypeName[] = u"RetainValueType";
inline constexpr EnumNameValuePair RetainValueTypeNVPs[] = {{u"Bool", 0}, {u"Float", 1}, {u"String", 2}, {nullptr, 0}};
using RetainValueTypePDTraits = EnumPDTraits<RetainValueType, RetainValueTypeName, RetainValueTypeNVPs>;

// A local value of the operator station: a bool, float or text kept under a key by the local retain
// service. The service keeps one per key and type; a set-retain-value action keeps its own as the value to
// apply. Abstract: its kinds are the registered classes derived from it. The key is not a property.
class RetainValue : public BindableObject {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    const StringBuffer& GetKey() const noexcept { return _key; }
    void SetKey(const StringBuffer& key) { _key = key; }

    virtual RetainValueType GetValueType() const = 0;
    // The typed binding write: nothing unless the binding fits, through its converter when it has one.
    virtual void WriteToBinding(const IBinding& binding) const = 0;
    // Sets the service's value of this key and type from this one.
    virtual void ApplyTo(ILocalRetainService& service) const = 0;
    virtual bool AcceptsConvertParams(const ConvertParams* convertParams) const = 0;
    virtual bool AcceptsTargetPD(const PropertyDescriptor* descriptor) const = 0;
    virtual const char16_t* GetValueTypeName() const = 0;
    // False, and the value unchanged, when the text does not parse.
    virtual bool SetValueFromText(std::u16string_view text) = 0;

private:
    StringBuffer _key;
};

// A new retain value of the first registered kind of that type; null when no kind has it.
RefCountedPtr<RetainValue> CreateRetainValue(uint32_t type);
// The type of the first registered kind that writes the property directly (or feeds the converter);
// NoRetainValueType when none does. Kinds are asked in registration order: Bool, Float, String.
RetainValueType RetainValueTypeForTargetPD(const PropertyDescriptor* descriptor);
RetainValueType RetainValueTypeForConvertParams(const ConvertParams* convertParams);

} // namespace Drawing::Windows
