/*
 * Writes variable values through bindings into the properties of a gauge object and reads the
 * result back as text. The fixture supplies the gauge and the Bind helper, which attaches a typed
 * test binding to a named property. The first tests follow a value from variable to binding to
 * property, with and without a converter and with a binding that is inactive. The last one asks,
 * without writing anything, which properties and converters variables can serve.
 */
#include <gtest/gtest.h>

#include <string>

#include "DrawingLib/Bindings/BindingTestObjects.h"
#include "DrawingLib/Variables/IVariable.h"
#include "DrawingLib/Variables/SystemVariable.h"
#include "DrawingLib/Variables/TypedVariable.h"
#include "support/PropertyChecks.h"

using namespace Drawing;
using TestSupport::GaugeTest;
using TestSupport::TestFloatToColorConvertParams;
using TestSupport::TestValueBinding;

namespace {

// Adds text access to the gauge inherited from GaugeTest, so that properties of different value
// types can be compared in the same way.
class VariableBindingTest : public GaugeTest {
protected:
    std::string GaugeText(const char16_t* property) { return TestSupport::PropertyText(gauge.Get(), property); }
};

} // namespace

TEST_F(VariableBindingTest, WriteToBindingPutsTheValueIntoTheBoundProperty)
{
    RefCountedPtr<FloatVariable> level = MakeRefCounted<FloatVariable>();
    level->SetValue(2.5f);
    level->WriteToBinding(*Bind<TestValueBinding<FloatPDTraits>>(u"Count"));
    EXPECT_EQ(GaugeText(u"Count"), "3"); // rounded half up into an Int32

    // No value is set first: a new BoolVariable already holds True, and that is what arrives.
    RefCountedPtr<BoolVariable> alarm = MakeRefCounted<BoolVariable>();
    alarm->WriteToBinding(*Bind<TestValueBinding<BoolPDTraits>>(u"Alarm"));
    EXPECT_EQ(GaugeText(u"Alarm"), "True");

    RefCountedPtr<SystemVariable> station = MakeRefCounted<SystemVariable>();
    station->SetValue(StringBuffer(u"Bridge"));
    // SystemVariable derives from StringVariable, so it feeds a String binding like any other
    // string variable.
    station->WriteToBinding(*Bind<TestValueBinding<StringPDTraits>>(u"Note"));
    EXPECT_EQ(GaugeText(u"Note"), "Bridge");
}

TEST_F(VariableBindingTest, WriteToBindingGoesThroughTheConverter)
{
    auto* binding = Bind<TestValueBinding<FloatPDTraits>>(u"Fill");
    // The temporary pointer drops its reference at the end of this statement, so the binding has
    // to hold one of its own for the converter to be there when the value is written.
    binding->SetConvertParams(MakeRefCounted<TestFloatToColorConvertParams>().Get());
    RefCountedPtr<FloatVariable> level = MakeRefCounted<FloatVariable>();
    level->SetValue(0.75f);
    level->WriteToBinding(*binding);
    EXPECT_EQ(GaugeText(u"Fill"), "AlarmRed");
}

TEST_F(VariableBindingTest, AnInactiveBindingDropsTheValue)
{
    // A Bool binding cannot drive a Float property.
    auto* binding = Bind<TestValueBinding<BoolPDTraits>>(u"Level");
    ASSERT_FALSE(binding->IsActive());
    // The variable holds True, so the unchanged "0" shows that the value was dropped.
    MakeRefCounted<BoolVariable>()->WriteToBinding(*binding);
    EXPECT_EQ(GaugeText(u"Level"), "0");
}

TEST_F(VariableBindingTest, VariableTypesTellWhichTargetsAndConvertersAVariableCanFeed)
{
    struct Case {
        const char16_t* property;
        bool accepted;
    };
    // Float, integer, Bool and String targets are accepted; Fill and Channel are not, even though
    // a converter can still lead a float to Fill.
    const Case cases[] = {
        {u"Level", true}, {u"Width", true}, {u"Count", true}, {u"Limit", true},
        {u"Alarm", true}, {u"Note", true},  {u"Fill", false}, {u"Channel", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StringBuffer(c.property).ToUtf8());
        EXPECT_EQ(VariableTypesAcceptTargetPD(gauge->GetPropertyDescriptor(c.property)), c.accepted);
    }
    RefCountedPtr<TestFloatToColorConvertParams> floatToColor = MakeRefCounted<TestFloatToColorConvertParams>();
    // The free functions answer for variable types in general, while the member functions answer
    // for one variable. That is why this converter, like the Level property, is accepted in
    // general but refused by a single String or Bool variable.
    EXPECT_TRUE(VariableTypesAcceptConvertParams(floatToColor.Get()));
    EXPECT_FALSE(MakeRefCounted<StringVariable>()->AcceptsConvertParams(floatToColor.Get()));
    EXPECT_FALSE(MakeRefCounted<StringVariable>()->CanWriteDirectly(gauge->GetPropertyDescriptor(u"Level")));
    EXPECT_FALSE(MakeRefCounted<BoolVariable>()->CanWriteDirectly(gauge->GetPropertyDescriptor(u"Level")));
}
