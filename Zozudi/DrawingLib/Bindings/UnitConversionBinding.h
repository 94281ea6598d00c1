/*
 * Declares a linear formula over three float fields, which a caller changes through setters
 * defined out of line, where the property descriptors are known.
 */
#pragma once

#include "DrawingLib/Bindings/FormulaBinding.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"

namespace Drawing {

// Writes A × X + B.
class UnitConversionBinding : public FormulaBinding<FloatPDTraits> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    UnitConversionBinding() = default;
    UnitConversionBinding(const UnitConversionBinding&) = default;
    UnitConversionBinding* Clone() const override { return new UnitConversionBinding(*this); }

    const char16_t* GetDescription() const override;
    float Compute() const override;
    bool IsInputProperty(const PropertyDescriptor* descriptor) const override;

    float GetX() const noexcept { return _x; }
    void SetX(float value);
    float GetA() const noexcept { return _a; }
    void SetA(float value);
    float GetB() const noexcept { return _b; }
    void SetB(float value);

private:
    // These initial values repeat the defaults given to the descriptors, so change both together.
    // As they stand, with A = 1 and B = 0, the result is X unchanged.
    float _x = 0.0f;
    float _a = 1.0f;
    float _b = 0.0f;
};

} // namespace Drawing
