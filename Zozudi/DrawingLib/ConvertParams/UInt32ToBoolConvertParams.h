/*
 * Declares a converter that picks one of two stored flags by whether a number is zero; its setters
 * are defined out of line because they need the descriptors.
 */
#pragma once

#include "DrawingLib/ConvertParams/TypedConvertParams.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing {

// "Zero/NonZero Values": one flag for zero, another for every other value.
class UInt32ToBoolConvertParams : public TypedConvertParams<UInt32PDTraits, BoolPDTraits> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    // The implicit copy constructor copies both flags, so a member added later is cloned without
    // further code.
    UInt32ToBoolConvertParams* Clone() const override { return new UInt32ToBoolConvertParams(*this); }

    bool Convert(const uint32_t& value) const override;
    void ConvertBack(const bool& value, uint32_t& source) const override;

    bool GetValueWhenZero() const noexcept { return _valueWhenZero; }
    void SetValueWhenZero(bool value);
    bool GetValueWhenNonZero() const noexcept { return _valueWhenNonZero; }
    void SetValueWhenNonZero(bool value);

private:
    // The descriptors name the private members directly, which needs this friendship.
    friend struct UInt32ToBoolConvertParamsDescriptors;

    bool _valueWhenZero = false;
    bool _valueWhenNonZero = true;
};

} // namespace Drawing
