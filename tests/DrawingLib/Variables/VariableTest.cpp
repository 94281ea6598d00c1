/*
 * Exercises variables and their setters as single objects, without bindings or files. Most tests
 * create a variable by its registered type name and work through the IVariable interface, so one
 * table of cases can cover the different value types. They check initial values, which texts are
 * accepted, when notifications are sent, and how qualified names are formed. The setter tests
 * check which setter class a variable creates and that each value type has its own set of
 * operation texts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DrawingLib/PropertyDescriptors/TypedValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/Variables/BoolVariableSetter.h"
#include "DrawingLib/Variables/FloatVariableSetter.h"
#include "DrawingLib/Variables/StringVariableSetter.h"
#include "DrawingLib/Variables/SystemVariable.h"
#include "DrawingLib/Variables/TypedVariable.h"
#include "support/PropertyChecks.h"

using namespace Drawing;
using TestSupport::PropertyNotificationLog;
using TestSupport::PropertyText;

namespace {

// Looks the type up by name and takes over the reference that the factory's object comes with.
// EXPECT is used because the ASSERT macros work only in functions that return void.
RefCountedPtr<IVariable> Create(const char16_t* typeName)
{
    const Type* type = Type::FindByName(typeName);
    EXPECT_NE(type, nullptr) << "not registered";
    return RefCountedPtr<IVariable>(dynamic_cast<IVariable*>(type->factory()), adoptRef);
}

// Reads the current value, which is separate from the default and retained values, as text.
std::string ValueText(const IVariable& variable)
{
    StringBuffer text;
    variable.GetValueText(text);
    return text.ToUtf8();
}

std::string DefaultValueText(const IVariable& variable)
{
    StringBuffer text;
    variable.GetDefaultValueText(text);
    return text.ToUtf8();
}

} // namespace

TEST(Variable, NewVariablesStartFromTheirDefaultsAndNameTheirValueType)
{
    struct Case {
        const char16_t* typeName;
        // Bool, Float, String and system variables report 0 to 3. The system variable has its own
        // number but shares the type name "String".
        int32_t valueType;
        const char* valueTypeName;
        const char* value; // the value, the default and the retained value alike
    };
    const Case cases[] = {
        {u"BoolVariable", 0, "Bool", "True"},
        {u"FloatVariable", 1, "Float", "0"},
        {u"StringVariable", 2, "String", ""},
        {u"SystemVariable", 3, "String", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StringBuffer(c.typeName).ToUtf8());
        RefCountedPtr<IVariable> variable = Create(c.typeName);
        EXPECT_EQ(variable->GetValueType(), c.valueType);
        EXPECT_STREQ(StringBuffer(variable->GetValueTypeName()).ToUtf8().c_str(), c.valueTypeName);
        EXPECT_EQ(ValueText(*variable), c.value);
        EXPECT_EQ(DefaultValueText(*variable), c.value);
        // The retained value is read through its property descriptor, by name, unlike the two
        // above.
        EXPECT_EQ(PropertyText(variable.Get(), u"RetainValue"), c.value);
        // Construction leaves the name empty, unlike the descriptor's default "Variable".
        EXPECT_EQ(variable->GetName(), u"");
        EXPECT_TRUE(variable->IsLocal());
        EXPECT_FALSE(variable->IsRetain());
        EXPECT_EQ(variable->GetGroupNumber(), 1u);
        EXPECT_EQ(variable->GetGroupName(), u"");
    }
}

// A refused text leaves the variable as it was. Each case starts with a new variable, so the text
// shown after a refusal is the initial value: True for Bool and 0 for Float.
TEST(Variable, ValueTextsAreReadAndRefusedByTheValueType)
{
    struct Case {
        const char16_t* typeName;
        const char16_t* text;
        bool accepted;
        const char* shown; // the value text afterwards
    };
    // Bool accepts true and false in any case but neither "yes" nor "1". "----" means not-a-number
    // to a Float variable and is plain text to a string one. Empty text is a valid string but not
    // a valid number.
    const Case cases[] = {
        {u"BoolVariable", u"false", true, "False"},
        {u"BoolVariable", u"TRUE", true, "True"},
        {u"BoolVariable", u"yes", false, "True"},
        {u"BoolVariable", u"1", false, "True"},
        {u"FloatVariable", u"12.5", true, "12.5"},
        {u"FloatVariable", u"----", true, "----"},
        {u"FloatVariable", u"", false, "0"},
        {u"FloatVariable", u"12.5x", false, "0"},
        {u"StringVariable", u"Bridge", true, "Bridge"},
        {u"StringVariable", u"", true, ""},
        {u"SystemVariable", u"----", true, "----"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StringBuffer(c.typeName).ToUtf8() + " <- " + StringBuffer(c.text).ToUtf8());
        RefCountedPtr<IVariable> variable = Create(c.typeName);
        // The check and the actual write must agree on each text, so that a caller can test a
        // value before setting it.
        EXPECT_EQ(variable->IsValidValueText(c.text), c.accepted);
        EXPECT_EQ(variable->SetValueFromText(c.text), c.accepted);
        EXPECT_EQ(ValueText(*variable), c.shown);
    }
}

TEST(Variable, ValueChangesNotifyWithTheValueDescriptorAndNaNAlwaysChanges)
{
    RefCountedPtr<IVariable> boolVariable = Create(u"BoolVariable");
    {
        PropertyNotificationLog log(boolVariable.Get());
        EXPECT_TRUE(boolVariable->SetValueFromText(u"false"));
        // Value is not a list, so both index fields are -1.
        EXPECT_EQ(log.Take(), (std::vector<std::string>{"changing Value -1 -1", "changed Value -1 -1"}));
        ASSERT_EQ(log.Descriptors().size(), 2u);
        EXPECT_EQ(log.Descriptors()[0], &BoolVariable::GetValuePD());
        // The text differs in case, but it parses to the value already held, so nothing is
        // announced. A refused text is silent as well.
        EXPECT_TRUE(boolVariable->SetValueFromText(u"False"));
        EXPECT_TRUE(log.Take().empty());
        EXPECT_FALSE(boolVariable->SetValueFromText(u"yes"));
        EXPECT_TRUE(log.Take().empty());
    }

    RefCountedPtr<IVariable> floatVariable = Create(u"FloatVariable");
    PropertyNotificationLog log(floatVariable.Get());
    EXPECT_TRUE(floatVariable->SetValueFromText(u"----"));
    // Not-a-number never compares equal to itself, so setting it again counts as a change: two
    // writes with two entries each give four.
    EXPECT_TRUE(floatVariable->SetValueFromText(u"----"));
    EXPECT_EQ(log.Take().size(), 4u);
    EXPECT_TRUE(std::isnan(static_cast<FloatVariable*>(floatVariable.Get())->GetValue()));
    EXPECT_EQ(ValueText(*floatVariable), "----");
}

TEST(Variable, DefaultAndRetainedValuesNotifyWithTheirOwnDescriptors)
{
    RefCountedPtr<StringVariable> variable = MakeRefCounted<StringVariable>();
    PropertyNotificationLog log(variable.Get());
    variable->SetDefaultValue(StringBuffer(u"a"));
    variable->SetRetainValue(StringBuffer(u"b"));
    // Repeats the retained value already held and must add nothing to the log.
    variable->SetRetainValue(StringBuffer(u"b"));
    EXPECT_EQ(log.Take(),
              (std::vector<std::string>{"changing DefaultValue -1 -1", "changed DefaultValue -1 -1",
                                        "changing RetainValue -1 -1", "changed RetainValue -1 -1"}));
    EXPECT_EQ(DefaultValueText(*variable), "a");
    // The current value stays empty: changing the default or the retained value does not carry
    // over to it.
    EXPECT_EQ(ValueText(*variable), "");
}

// The number is padded to at least two digits, so 1 becomes "01", while 123 is kept whole and not
// cut.
TEST(Variable, QualifiedNamesJoinGroupAndName)
{
    RefCountedPtr<FloatVariable> variable = MakeRefCounted<FloatVariable>();
    variable->SetName(StringBuffer(u"Pump"));
    variable->SetGroupName(StringBuffer(u"Engine"));
    EXPECT_EQ(variable->GetNameWithGroupNumber(), u"01.Pump");
    EXPECT_EQ(variable->GetNameWithGroupName(), u"Engine.Pump");
    variable->SetGroupNumber(123);
    EXPECT_EQ(variable->GetNameWithGroupNumber(), u"123.Pump");
}

TEST(Variable, CreatesTheSetterOfItsValueType)
{
    struct Case {
        const char16_t* variable;
        const char16_t* setter;
    };
    const Case cases[] = {
        {u"BoolVariable", u"BoolVariableSetter"},
        {u"FloatVariable", u"FloatVariableSetter"},
        {u"StringVariable", u"StringVariableSetter"},
        {u"SystemVariable", u"StringVariableSetter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StringBuffer(c.variable).ToUtf8());
        // The variable is a temporary that is released at the end of this statement, so the setter
        // must be usable without it. CreateVariableSetter returns an object that already has a
        // reference, hence adoptRef and the count of exactly 1 below.
        RefCountedPtr<IVariableSetter> setter(Create(c.variable)->CreateVariableSetter(), adoptRef);
        ASSERT_NE(setter.Get(), nullptr);
        EXPECT_EQ(setter->GetType().GetTypeName(), c.setter);
        EXPECT_EQ(setter->GetRefCount(), 1u);
    }
}

// The three setters share the property name SetValueType and its data type name, but each has its
// own table of texts and its own defaults.
TEST(VariableSetter, DefaultsAndEnumTablesDifferPerValueType)
{
    RefCountedPtr<FloatVariableSetter> floatSetter = MakeRefCounted<FloatVariableSetter>();
    RefCountedPtr<BoolVariableSetter> boolSetter = MakeRefCounted<BoolVariableSetter>();
    RefCountedPtr<StringVariableSetter> stringSetter = MakeRefCounted<StringVariableSetter>();
    EXPECT_EQ(PropertyText(floatSetter.Get(), u"Value"), "0");
    EXPECT_EQ(PropertyText(boolSetter.Get(), u"Value"), "False");
    EXPECT_EQ(PropertyText(stringSetter.Get(), u"Value"), "(Text)");
    EXPECT_EQ(PropertyText(floatSetter.Get(), u"SetValueType"), "Set Value");
    EXPECT_EQ(PropertyText(boolSetter.Get(), u"SetValueType"), "Set Value");
    EXPECT_EQ(PropertyText(stringSetter.Get(), u"SetValueType"), "Set String");

    struct Case {
        // Not owned; the setter pointers at the top of the test keep the objects alive.
        Object* setter;
        const char16_t* text;
        bool accepted;
        const char* shown;
    };
    // Cases run in order on the same three objects, so a refused text must show what the previous
    // case left behind. "Toggle" is refused by the Float setter, which keeps "Increment by %", yet
    // the Bool setter accepts it.
    const Case cases[] = {
        {floatSetter.Get(), u"toggle digital", true, "Toggle Digital"},
        {floatSetter.Get(), u"Increment by %", true, "Increment by %"},
        {floatSetter.Get(), u"Toggle", false, "Increment by %"},
        {boolSetter.Get(), u"Toggle", true, "Toggle"},
        {boolSetter.Get(), u"Increment by value", false, "Toggle"},
        {stringSetter.Get(), u"Insert at beginning", true, "Insert at beginning"},
        {stringSetter.Get(), u"Set Value", false, "Insert at beginning"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StringBuffer(c.text).ToUtf8());
        ValuePropertyDescriptor* descriptor = c.setter->GetPropertyDescriptor(u"SetValueType")->AsValuePD();
        EXPECT_STREQ(StringBuffer(descriptor->GetDataTypeName()).ToUtf8().c_str(), "SetValueType");
        EXPECT_EQ(descriptor->SetValueFromText(c.setter, c.text), c.accepted);
        EXPECT_EQ(PropertyText(c.setter, u"SetValueType"), c.shown);
    }
    // The Bool setter toggles with 5, as the Float setter does.
    EXPECT_EQ(boolSetter->GetSetValueType(), SetVariableToggle);
}
