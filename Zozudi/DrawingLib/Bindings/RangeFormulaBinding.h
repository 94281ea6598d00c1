#pragma once

#include "DrawingLib/Bindings/FormulaBinding.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"

namespace Drawing {

// Maps Value linearly from the input range onto the output range, unclamped.
class RangeFormulaBinding : public FormulaBinding<FloatPDTraits> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    RangeFormulaBinding() = default;
    RangeFormulaBinding(const RangeFormulaBinding&) = default;
    RangeFormulaBinding* Clone() const override { return new RangeFormulaBinding(*this); }

    const char16_t* GetDescription() const override;
    float Compute() const override;
    bool IsInputProperty(const PropertyDescriptor* descriptor) const override;

    // The "Value" input; named apart from the binding's own SetValue, which writes the target.
    float GetInputValue() const noexcept { return _value; }
    void SetInputValue(float value);
    float GetInRangeBegin() const noexcept { return _inRangeBegin; }
    void SetInRangeBegin(float value);
    float GetInRangeEnd() const noexcept { return _inRangeEnd; }
    void SetInRangeEnd(float value);
    float GetOutRangeBegin() const noexcept { return _outRangeBegin; }
    void SetOutRangeBegin(float value);
    float GetOutRangeEnd() const noexcept { return _outRangeEnd; }
    void SetOutRangeEnd(float value);

private:
    float _value = 0.0f;
    float _inRangeBegin = -100.0f;
    float _inRangeEnd = 100.0f;
    float _outRangeBegin = -100.0f;
    float _outRangeEnd = 100.0f;
};

} // namespace Drawing
