/*
 * Checks retain values on their own, without a user action around them. A RetainValue plays two
 * parts: as an entry it is held by LocalRetainServices under a key and a kind, and as a setting it
 * carries a key, a value and an operation that ApplyTo carries out on the entry. The tests follow
 * that path for floats, then cover parsing from text, the choice of a kind for a target property,
 * reading from XML and the notifications an entry raises.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "DrawingD2D/LocalRetainServices.h"
#include "DrawingD2D/WindowsUserActions/TypedRetainValue.h"
#include "DrawingLib/Bindings/BindingTestObjects.h"
#include "DrawingLib/Xml/XmlReadError.h"
#include "support/ObjectXml.h"
#include "support/PropertyChecks.h"

namespace Drawing::Windows {
namespace {

TEST(RetainValueTest, ApplyingAFloatValueFollowsItsOperation)
{
    const float nan = std::nanf("");
    struct Case {
        const char* label;
        _ENUM_SET_VARIABLE operation;
        float value;
        std::optional<float> entry; // none: the service holds no value of the key yet
        float expected;
    };
    // Percentages are taken of the entry and not of the setting: 10 % of 50 is 5, giving 55 or 45.
    // A toggle ignores the setting's 9 and turns 0 into 1 and a non-zero entry, negative ones
    // included, into 0; an entry without a value stays without one.
    const Case cases[] = {
        {"set", SetVariableValue, 7, 3, 7},
        {"increment a new entry", SetVariableIncrementByValue, 5, std::nullopt, 5},
        {"decrement", SetVariableDecrementByValue, 2, 50, 48},
        {"increment by %", SetVariableIncrementByPercent, 10, 50, 55},
        {"decrement by %", SetVariableDecrementByPercent, 10, 50, 45},
        {"toggle 0", SetVariableToggle, 9, 0, 1},
        {"toggle 3.5", SetVariableToggle, 9, 3.5f, 0},
        {"toggle -1", SetVariableToggle, 9, -1, 0},
        {"toggle no value", SetVariableToggle, 9, nan, nan},
    };
    for (const Case& c : cases) {
        LocalRetainServices service;
        // Without a starting value the service is left empty, so ApplyTo has to create the entry
        // itself; the increment then counts from 0 and stores 5.
        if (c.entry)
            static_cast<FloatRetainValue*>(service.GetRetainValue(StringBuffer(u"Speed"), FloatRetainValueType))
                ->SetValue(*c.entry);
        auto action = MakeRefCounted<FloatRetainValue>();
        action->SetKey(StringBuffer(u"Speed"));
        action->SetValue(c.value);
        action->SetSetValueType(c.operation);
        action->ApplyTo(service);
        const float stored =
            static_cast<FloatRetainValue*>(service.FindRetainValue(StringBuffer(u"Speed"), FloatRetainValueType))
                ->GetValue();
        // NaN compares unequal to itself, so EXPECT_EQ could not confirm it.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(stored)) << c.label;
        else
            EXPECT_EQ(stored, c.expected) << c.label;
    }
}

TEST(RetainValueTest, TextsParseByKind)
{
    struct Case {
        const char* label;
        RetainValueType type;
        const char16_t* text;
        bool ok;
        const char* stored; // the value text afterwards
    };
    // A refused text leaves the new value at its default, False or 0, and a number followed by
    // letters is refused as a whole: 12abc does not become 12. Four dashes are the text of a float
    // that has no value.
    const Case cases[] = {
        {"bool lower case", BoolRetainValueType, u"true", true, "True"},
        {"bool upper case", BoolRetainValueType, u"FALSE", true, "False"},
        {"bool digit", BoolRetainValueType, u"1", false, "False"},
        {"bool word", BoolRetainValueType, u"yes", false, "False"},
        {"bool empty", BoolRetainValueType, u"", false, "False"},
        {"float no value", FloatRetainValueType, u"----", true, "----"},
        {"float exponent", FloatRetainValueType, u"1e3", true, "1000"},
        {"float letters after", FloatRetainValueType, u"12abc", false, "0"},
        {"float empty", FloatRetainValueType, u"", false, "0"},
        {"string", StringRetainValueType, u"", true, ""},
    };
    for (const Case& c : cases) {
        RefCountedPtr<RetainValue> value = CreateRetainValue(c.type);
        ASSERT_TRUE(value) << c.label;
        EXPECT_EQ(value->SetValueFromText(c.text), c.ok) << c.label;
        EXPECT_EQ(TestSupport::PropertyText(value.Get(), u"Value"), c.stored) << c.label;
    }
}

// The three kinds in their registration order, and what each is chosen for.
TEST(RetainValueTest, KindsAreChosenInRegistrationOrder)
{
    // Comes first, since the gauge's property descriptors are looked up right after.
    TestSupport::RegisterBindingTestTypes();
    auto gauge = MakeRefCounted<TestSupport::TestGauge>();
    struct Case {
        const char16_t* property;
        RetainValueType expected;
    };
    const Case cases[] = {
        {u"Alarm", BoolRetainValueType},  {u"Limit", BoolRetainValueType},  {u"Count", BoolRetainValueType},
        {u"Level", FloatRetainValueType}, {u"Width", FloatRetainValueType}, {u"Note", StringRetainValueType},
        {u"Fill", NoRetainValueType},     {u"Text", NoRetainValueType},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RetainValueTypeForTargetPD(gauge->GetPropertyDescriptor(c.property)), c.expected)
            << std::string(StringBuffer(c.property).ToUtf8());

    struct Kind {
        uint32_t type;
        const char16_t* typeName;
        const char16_t* valueTypeName;
        const char* defaultText;
    };
    // The plain numbers 0 to 2 pin the order of the kinds, so moving a registration shows up here
    // as a wrong type name.
    const Kind kinds[] = {
        {0, u"BoolRetainValue", u"Bool", "False"},
        {1, u"FloatRetainValue", u"Float", "0"},
        {2, u"StringRetainValue", u"String", "(Value)"},
    };
    for (const Kind& k : kinds) {
        RefCountedPtr<RetainValue> value = CreateRetainValue(k.type);
        ASSERT_TRUE(value);
        EXPECT_EQ(value->GetType().GetTypeName(), k.typeName);
        EXPECT_EQ(std::u16string(value->GetValueTypeName()), k.valueTypeName);
        EXPECT_EQ(TestSupport::PropertyText(value.Get(), u"Value"), k.defaultText);
    }
    // The answer for a property that no kind fits creates nothing, and the caller gets an empty
    // pointer.
    EXPECT_FALSE(CreateRetainValue(NoRetainValueType));
}

TEST(RetainValueTest, AFileNamingTheAbstractRetainValueIsARefusedRead)
{
    const std::string file = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RetainValue Value=\"1\"/>\r\n";
    try {
        TestSupport::ReadObjectDocument(file);
        ADD_FAILURE() << "read";
    } catch (const XmlReadError& error) {
        EXPECT_EQ(error.line, 2u);
    }
    // The counterpart: a concrete kind reads from the same sort of document, and its operation
    // name is accepted in lower case.
    RefCountedPtr<Object> read = TestSupport::ReadObjectDocument(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<FloatRetainValue SetValueType=\"toggle digital\" Value=\"2\"/>\r\n");
    auto* value = dynamic_cast<FloatRetainValue*>(read.Get());
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetSetValueType(), SetVariableToggle);
    EXPECT_EQ(value->GetValue(), 2.0f);
}

TEST(RetainValueTest, ApplyingAnEqualValueRaisesNothing)
{
    LocalRetainServices service;
    RetainValue* entry = service.GetRetainValue(StringBuffer(u"Pump"), BoolRetainValueType);
    auto action = MakeRefCounted<BoolRetainValue>();
    action->SetKey(StringBuffer(u"Pump"));
    // Listens to the service's entry and not to the action, so changing the action's own value
    // further down leaves no trace in the log.
    TestSupport::PropertyNotificationLog log(entry);
    // A new Bool entry and a new Bool setting both hold false, so there is nothing to change and
    // nothing is announced.
    action->ApplyTo(service);
    EXPECT_TRUE(log.Take().empty());
    action->SetValue(true);
    action->ApplyTo(service);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"changing Value -1 -1", "changed Value -1 -1"}));
}

} // namespace
} // namespace Drawing::Windows
