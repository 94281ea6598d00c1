#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "DrawingLib/Bindings/BindableObject.h"
#include "DrawingLib/Bindings/TypedBinding.h"
#include "DrawingLib/Colors/ColorNames.h"
#include "DrawingLib/ConvertParams/TypedConvertParams.h"
#include "DrawingLib/FlashState.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"

namespace TestSupport {

// A bindable object with one property of each value type a binding can write.
class TestGauge : public Drawing::BindableObject {
public:
    static const Drawing::Type StaticType;
    const Drawing::Type& GetType() const override { return StaticType; }

    TestGauge() = default;
    TestGauge(const TestGauge&) = default;

    // Set to take bindings over instead of listing them.
    bool cancelInserts = false;
    void OnInsertingBinding(uint32_t index, Drawing::Binding* binding, bool& cancel) override
    {
        BindableObject::OnInsertingBinding(index, binding, cancel);
        cancel = cancelInserts;
    }

    float level = 0;                       // "Level", Float
    float width = 0;                       // "Width", Coord
    int32_t count = 0;                     // "Count", Int32
    uint32_t limit = 0;                    // "Limit", UInt32
    bool alarm = false;                    // "Alarm", Bool
    Drawing::ColorId fill = Drawing::ColorNames::MissingColorId; // "Fill", Color
    uint32_t channel = 0;                  // "Channel", ChannelNumber
    Drawing::FlashState flashState{};      // "FlashState"
    Drawing::StringBuffer text;            // "Text", TranslatableString
    Drawing::StringBuffer note;            // "Note", String

    // Per-instance descriptors, as a frame lists the properties its drawing exports; not owned.
    std::vector<Drawing::PropertyDescriptor*> exported;
};

// A Float to Color converter: AlarmRed from Threshold up, NoAlarmGreen below.
class TestFloatToColorConvertParams
    : public Drawing::TypedConvertParams<Drawing::FloatPDTraits, Drawing::ColorPDTraits> {
public:
    static const Drawing::Type StaticType;
    const Drawing::Type& GetType() const override { return StaticType; }

    TestFloatToColorConvertParams* Clone() const override { return new TestFloatToColorConvertParams(*this); }
    Drawing::ColorId Convert(const float& value) const override;
    void ConvertBack(const Drawing::ColorId& value, float& source) const override;

    float threshold = 0.5f; // "Threshold"
};

// The stand-in of a live-data binding: whoever holds it writes values with SetValue.
template <typename T>
class TestValueBinding : public Drawing::TypedBinding<T> {
public:
    TestValueBinding* Clone() const override { return new TestValueBinding(*this); }
    const char16_t* GetDescription() const override { return u"Test value."; }
};

template <typename B>
Drawing::RefCountedPtr<B> MakeBinding(const char16_t* target)
{
    auto binding = Drawing::MakeRefCounted<B>();
    binding->SetTargetPropertyName(Drawing::StringBuffer(target));
    return binding;
}

// Appends a new binding over B to the object's list; the list holds the only reference.
template <typename B>
B* Bind(Drawing::BindableObject* object, const char16_t* target)
{
    auto binding = MakeBinding<B>(target);
    object->InsertBinding(object->GetBindingCount(), binding.Get());
    return binding.Get();
}

// Registers TestGauge and the converter once.
void RegisterBindingTestTypes();

// A test with a fresh gauge to bind.
class GaugeTest : public testing::Test {
protected:
    void SetUp() override { RegisterBindingTestTypes(); }

    template <typename B>
    B* Bind(const char16_t* target)
    {
        return TestSupport::Bind<B>(gauge.Get(), target);
    }

    Drawing::RefCountedPtr<TestGauge> gauge = Drawing::MakeRefCounted<TestGauge>();
};

} // namespace TestSupport
