/*
 * Chooses a kind of retain value by asking a fresh instance of each registered kind, so a new kind
 * joins the search by being registered.
 */
#include "DrawingD2D/WindowsUserActions/RetainValue.h"

#include <vector>

namespace Drawing::Windows {

// The null factory fits an abstract class: only derived kinds can be created.
const Type RetainValue::StaticType(u"RetainValue", u"Retain Value", &BindableObject::StaticType, nullptr, nullptr, 0);

namespace {

// Makes one instance of each registered kind in turn and keeps the first that answers yes.
template <typename Test>
RefCountedPtr<RetainValue> FindFirstKind(Test test)
{
    std::vector<const Type*> kinds;
    RetainValue::StaticType.GetCreatableTypes(kinds);
    for (const Type* kind : kinds) {
        // Takes over the reference the new object starts with, so a rejected instance is released
        // at the end of its turn.
        RefCountedPtr<Object> instance(kind->factory(), adoptRef);
        // The result takes a second reference because the local one ends with this scope.
        if (auto* value = dynamic_cast<RetainValue*>(instance.Get()); value != nullptr && test(*value))
            return RefCountedPtr<RetainValue>(value, addRef);
    }
    return {};
}

RetainValueType TypeOf(const RefCountedPtr<RetainValue>& value)
{
    return value ? value->GetValueType() : NoRetainValueType;
}

} // namespace

RefCountedPtr<RetainValue> CreateRetainValue(uint32_t type)
{
    // For type 1, a Bool instance answers 0 and is dropped, then a Float instance answers 1 and is
    // returned.
    return FindFirstKind([type](const RetainValue& value) { return value.GetValueType() == type; });
}

RetainValueType RetainValueTypeForTargetPD(const PropertyDescriptor* descriptor)
{
    return TypeOf(FindFirstKind([descriptor](const RetainValue& value) { return value.AcceptsTargetPD(descriptor); }));
}

RetainValueType RetainValueTypeForConvertParams(const ConvertParams* convertParams)
{
    return TypeOf(
        FindFirstKind([convertParams](const RetainValue& value) { return value.AcceptsConvertParams(convertParams); }));
}

} // namespace Drawing::Windows
