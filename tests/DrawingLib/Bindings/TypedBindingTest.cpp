/*
 * Checks which value types a binding can write into which target properties, how a converter
 * changes what fits, and what the ConvertParams property accepts. The tests share one pattern: a
 * binding is attached to a property of the fixture's gauge, SetValue pushes a value through it,
 * and the property is read back as text. A value that does not fit is dropped without an error, so
 * the check is that the property still shows its initial text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BindingTestObjects.h"
#include "DrawingLib/Bindings/SelectFirstConditionBinding.h"
#include "DrawingLib/PropertyDescriptors/ObjectPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "support/FatalErrors.h"

using namespace Drawing;
using TestSupport::TestFloatToColorConvertParams;
using TestSupport::TestGauge;
using TestSupport::TestValueBinding;

namespace {

class TypedBindingTest : public testing::Test {
public:
    void SetUp() override { TestSupport::RegisterBindingTestTypes(); }

    // Binds the gauge's property with a fresh binding over T and writes one value through it.
    template <typename T>
    TestValueBinding<T>* Bind(const char16_t* target)
    {
        // Only attaches the binding; the caller does the writing with SetValue. T decides the type
        // of the values the binding carries, whatever the type of the target property.
        return TestSupport::Bind<TestValueBinding<T>>(gauge.Get(), target);
    }

    // Reads the property through its descriptor in text form, so that numbers, colours and enums
    // can all be compared with one expected string.
    std::string ValueText(const char16_t* property)
    {
        StringBuffer text;
        gauge->GetPropertyDescriptor(property)->AsValuePD()->GetValueText(gauge.Get(), text);
        return text.ToUtf8();
    }

    // Built with the fixture object and therefore before SetUp runs. The table test replaces it
    // for each case, so Bind and ValueText look at the member on each call.
    RefCountedPtr<TestGauge> gauge = MakeRefCounted<TestGauge>();
};

// The write step is a std::function because each case uses another binding type, and the differing
// template instances have to fit into one vector.
struct WriteCase {
    const char* what;
    const char16_t* target;
    std::function<void(TypedBindingTest&, const char16_t*)> write;
    const char* expected; // the target's text afterwards; "0"/"False"/... when the value was dropped
};

// Captures the value but binds nothing yet. The binding is made when the case runs, because the
// loop puts a new gauge in place just before that.
template <typename T>
std::function<void(TypedBindingTest&, const char16_t*)> Write(typename T::ValueType value)
{
    return [value](TypedBindingTest& test, const char16_t* target) { test.Bind<T>(target)->SetValue(value); };
}

TEST_F(TypedBindingTest, WritesEachValueTypeIntoTheTargetsItFits)
{
    // Halves round towards positive infinity, as floor(x + 0.5) does: 2.5 gives 3, -2.5 gives -2
    // and 4.5 gives 5. Bool changes at the same point, 0.5 being True and 0.49 False. The value
    // 4000000000 is above the largest Int32, 2147483647, so it shows that UInt32 is not squeezed
    // through a signed type. Conversions are not symmetric: UInt32 goes into Int32, but Int32 into
    // UInt32 is dropped.
    const std::vector<WriteCase> cases = {
        {"Float into Float", u"Level", Write<FloatPDTraits>(2.25f), "2.25"},
        {"Float into Coord", u"Width", Write<FloatPDTraits>(7.5f), "7.5"},
        {"Float 2.5 into Int32 rounds up", u"Count", Write<FloatPDTraits>(2.5f), "3"},
        {"Float -2.5 into Int32 rounds up", u"Count", Write<FloatPDTraits>(-2.5f), "-2"},
        {"Float into UInt32", u"Limit", Write<FloatPDTraits>(4.5f), "5"},
        {"Float 0.5 into Bool", u"Alarm", Write<FloatPDTraits>(0.5f), "True"},
        {"Float 0.49 into Bool", u"Alarm", Write<FloatPDTraits>(0.49f), "False"},
        {"Float into Color is dropped", u"Fill", Write<FloatPDTraits>(3.0f), "MissingColor"},
        {"Float into ChannelNumber is dropped", u"Channel", Write<FloatPDTraits>(3.0f), "0"},
        {"Bool into Bool", u"Alarm", Write<BoolPDTraits>(true), "True"},
        {"Bool into Int32", u"Count", Write<BoolPDTraits>(true), "1"},
        {"Bool into UInt32", u"Limit", Write<BoolPDTraits>(true), "1"},
        {"Bool into Float is dropped", u"Level", Write<BoolPDTraits>(true), "0"},
        {"UInt32 into UInt32", u"Limit", Write<UInt32PDTraits>(4000000000u), "4000000000"},
        {"UInt32 into Int32", u"Count", Write<UInt32PDTraits>(5u), "5"},
        {"UInt32 into Float", u"Level", Write<UInt32PDTraits>(5u), "5"},
        {"UInt32 into Coord", u"Width", Write<UInt32PDTraits>(5u), "5"},
        {"UInt32 into Bool is dropped", u"Alarm", Write<UInt32PDTraits>(1u), "False"},
        {"UInt32 into ChannelNumber is dropped", u"Channel", Write<UInt32PDTraits>(9u), "0"},
        {"Int32 into Int32", u"Count", Write<Int32PDTraits>(-4), "-4"},
        {"Int32 into UInt32 is dropped", u"Limit", Write<Int32PDTraits>(4), "0"},
        {"Coord into Float is dropped", u"Level", Write<CoordPDTraits>(4.0f), "0"},
        {"ChannelNumber into ChannelNumber", u"Channel", Write<ChannelNumberPDTraits>(1234u), "1234"},
        {"ChannelNumber into UInt32 is dropped", u"Limit", Write<ChannelNumberPDTraits>(1234u), "0"},
        {"Color into Color", u"Fill", Write<ColorPDTraits>(ColorNames::GetColorIdByName(u"AlarmRed")), "AlarmRed"},
        {"FlashState into FlashState", u"FlashState", Write<FlashStatePDTraits>(FlashState::SteadyOn), "SteadyOn"},
        {"TranslatableString into TranslatableString", u"Text", Write<TranslatableStringPDTraits>(u"Hi"), "Hi"},
        {"TranslatableString into String is dropped", u"Note", Write<TranslatableStringPDTraits>(u"Hi"), ""},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Dropped writes are recognized by the initial text, so values must not carry over. On a
        // shared gauge, "Bool into Float is dropped" would find the 2.25 that the first case left
        // in Level.
        gauge = MakeRefCounted<TestGauge>();
        c.write(*this, c.target);
        EXPECT_EQ(ValueText(c.target), c.expected);
    }
}

TEST_F(TypedBindingTest, ConverterWritesIntoTheTypeItConvertsTo)
{
    auto* binding = Bind<FloatPDTraits>(u"Fill");
    // A Float has no direct way into a colour, so the binding stays inactive until a converter
    // bridges the two types.
    EXPECT_FALSE(binding->IsActive());
    // The temporary reference ends with this statement, so the binding must hold its own for the
    // SetValue calls below.
    binding->SetConvertParams(MakeRefCounted<TestFloatToColorConvertParams>().Get());
    EXPECT_TRUE(binding->IsActive());
    binding->SetValue(0.7f);
    EXPECT_EQ(ValueText(u"Fill"), "AlarmRed");
    binding->SetValue(0.2f);
    EXPECT_EQ(ValueText(u"Fill"), "NoAlarmGreen");
}

TEST_F(TypedBindingTest, ConverterOfAnotherTypeMakesTheBindingInactive)
{
    // A Float-to-Color converter on a Float property, and on a Bool binding.
    auto* level = Bind<FloatPDTraits>(u"Level");
    // The converter is not bypassed: a plain Float would fit Level, but the converter turns it
    // into a colour, which Level cannot take, so the 3 never arrives.
    level->SetConvertParams(MakeRefCounted<TestFloatToColorConvertParams>().Get());
    level->SetValue(3.0f);
    EXPECT_EQ(ValueText(u"Level"), "0");

    auto* fill = Bind<BoolPDTraits>(u"Fill");
    // Here the output side fits, as Fill takes a colour, but the converter expects a Float while
    // the binding carries a Bool.
    fill->SetConvertParams(MakeRefCounted<TestFloatToColorConvertParams>().Get());
    EXPECT_FALSE(fill->IsActive());
}

TEST_F(TypedBindingTest, SuitableConvertersFollowTheTargetDescriptor)
{
    auto* fill = Bind<FloatPDTraits>(u"Fill");
    std::vector<const Type*> types;
    fill->GetSuitableConvertParamsTypes(types, fill->GetTargetPropertyDescriptor());
    EXPECT_EQ(types, (std::vector<const Type*>{&TestFloatToColorConvertParams::StaticType}));

    auto* level = Bind<FloatPDTraits>(u"Level");
    // The same vector is passed again without clearing it, and only the new result is expected, so
    // the call must replace the contents. The single null entry stands for using no converter,
    // since a Float fits Level directly.
    level->GetSuitableConvertParamsTypes(types, level->GetTargetPropertyDescriptor());
    EXPECT_EQ(types, (std::vector<const Type*>{nullptr}));

    // The grid reaches the same list through the "ConvertParams" property.
    std::vector<const Type*> offered;
    ASSERT_TRUE(fill->GetPropertyDescriptor(u"ConvertParams")->AsObjectPD()->ListChildTypes(fill, offered));
    EXPECT_EQ(offered, (std::vector<const Type*>{&TestFloatToColorConvertParams::StaticType}));
}

TEST_F(TypedBindingTest, ConvertParamsPropertyAcceptsOnlyConverters)
{
    auto* fill = Bind<FloatPDTraits>(u"Fill");
    ObjectPropertyDescriptor* pd = fill->GetPropertyDescriptor(u"ConvertParams")->AsObjectPD();
    auto other = MakeRefCounted<TestValueBinding<FloatPDTraits>>();
    EXPECT_FALSE(pd->AcceptsObject(other.Get()));
    // AcceptsObject only answers the question; SetObject treats the right type as a precondition
    // and breaks an invariant otherwise. Callers with an object of unknown type have to ask first.
    EXPECT_BROKEN_INVARIANT(pd->SetObject(fill, other.Get()), u"typedValue != nullptr");
    auto converter = MakeRefCounted<TestFloatToColorConvertParams>();
    EXPECT_TRUE(pd->AcceptsObject(converter.Get()));
    pd->SetObject(fill, converter.Get());
    EXPECT_EQ(fill->GetConvertParams(), converter.Get());
}

TEST_F(TypedBindingTest, FreeBindingHasNoTargetToWriteTo)
{
    auto binding = MakeRefCounted<TestValueBinding<FloatPDTraits>>();
    // The binding was never attached to an object. Having a target object is a precondition of
    // SetValue, unlike a value of the wrong type, which is merely dropped.
    EXPECT_BROKEN_INVARIANT(binding->SetValue(1.0f), u"_targetObject != nullptr");
}

} // namespace
