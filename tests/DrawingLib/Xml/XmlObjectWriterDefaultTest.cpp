/*
 * Checks which property values the XML writer leaves out because they equal their default, and how
 * it spells the ones it writes. A sample class describes its properties through a static
 * descriptor table, and the tests change an object, write it as a document and compare the result
 * with the expected text. For two existing classes the value is instead set from text through the
 * descriptor found by name, and the output is searched for one attribute. The sample's starting
 * field values and the defaults in its descriptors have to agree, since the expected texts rely on
 * an unchanged object being at its defaults.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

#include "DrawingLib/Colors/ColorNames.h"
#include "DrawingLib/Object.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"
#include "DrawingLib/PropertyDescriptors/Int32PDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/Type.h"
#include "support/ObjectXml.h"

using namespace Drawing;

namespace {

// One property of each way a class reaches its value (a field, member functions, free functions), with
// and without a default, and a NaN default that no value ever equals.
class DefaultProbeSample : public Object {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    bool GetEnabled() const { return enabled; }
    void SetEnabled(bool value) { enabled = value; }
    StringBuffer GetLabel() const { return label; }
    void SetLabel(const StringBuffer& value) { label = value; }

    float level = 0;
    // Starts at the same NaN as its descriptor's default, yet is still written, as "----", because
    // NaN compares unequal to itself.
    float limit = std::numeric_limits<float>::quiet_NaN();
    // Both colours start at id 2, the default given in their descriptors. Changing one side alone
    // would make an untouched sample write Fill or Edge and break the expected texts.
    ColorId fill = 2;
    ColorId edge = 2;
    bool enabled = true;
    int32_t count = 7;
    StringBuffer label;
};

// Together with the setter below, this gives the Count descriptor its access through free
// functions, which take the object as their first parameter instead of being members.
int32_t GetDefaultProbeCount(const DefaultProbeSample* sample)
{
    return sample->count;
}

void SetDefaultProbeCount(DefaultProbeSample* sample, const int32_t& value)
{
    sample->count = value;
}

struct DefaultProbeSampleDescriptors {
    // The value before the braces is the default, and the braces say how the value is reached,
    // here by a pointer to the field. With a default of 0, a level of 1.5 is written and a level
    // of 0 is not.
    static inline StaticValuePropertyDescriptor<FloatPDTraits> levelPD{
        u"Level", nullptr, nullptr, true, true, 0.0f, {&DefaultProbeSample::level}};
    static inline StaticValuePropertyDescriptor<FloatPDTraits> limitPD{
        u"Limit", nullptr, nullptr, true, true, std::numeric_limits<float>::quiet_NaN(), {&DefaultProbeSample::limit}};
    static inline StaticValuePropertyDescriptor<ColorPDTraits> fillPD{
        u"Fill", nullptr, nullptr, true, true, ColorId(2), {&DefaultProbeSample::fill}};
    static inline StaticValuePropertyDescriptor<ColorPDTraits> edgePD{
        u"Edge", nullptr, nullptr, true, true, ColorId(2), {&DefaultProbeSample::edge}};
    static inline StaticValuePropertyDescriptor<BoolPDTraits> enabledPD{
        u"Enabled", nullptr, nullptr, true, true, true,
        Members<&DefaultProbeSample::GetEnabled, &DefaultProbeSample::SetEnabled>{}};
    static inline StaticValuePropertyDescriptor<Int32PDTraits> countPD{
        u"Count", nullptr, nullptr, true, true, 7, {&GetDefaultProbeCount, &SetDefaultProbeCount}};
    // std::nullopt means there is no default to compare with, so even an empty label is written,
    // as Label="".
    static inline StaticValuePropertyDescriptor<StringPDTraits> labelPD{
        u"Label", nullptr, nullptr, true, true, std::nullopt,
        Members<&DefaultProbeSample::GetLabel, &DefaultProbeSample::SetLabel>{}};
    // The expected texts list their attributes in this order, so moving an entry here means
    // changing them too.
    static inline PropertyDescriptor* const table[] = {&levelPD, &limitPD, &fillPD, &edgePD, &enabledPD, &countPD, &labelPD};
};

const Type DefaultProbeSample::StaticType(u"DefaultProbeSample", nullptr, &Object::StaticType,
                                          [] { return static_cast<Object*>(new DefaultProbeSample()); },
                                          DefaultProbeSampleDescriptors::table,
                                          std::size(DefaultProbeSampleDescriptors::table));

} // namespace

TEST(XmlObjectWriter, EachPropertyIsLeftOutExactlyAtItsDefault)
{
    // Limit's NaN default equals no value, not even NaN: Limit is always written.
    const struct {
        const char* label;
        std::function<void(DefaultProbeSample&)> change;
        const char* attributes; // those before the Label that has no default and so is always written
    } cases[] = {
        {"all at their defaults", [](DefaultProbeSample&) {}, " Limit=\"----\""},
        {"field off its default", [](DefaultProbeSample& s) { s.level = 1.5f; }, " Level=\"1.5\" Limit=\"----\""},
        {"negative zero equals a zero default", [](DefaultProbeSample& s) { s.level = -0.0f; }, " Limit=\"----\""},
        {"NaN differs from a number default", [](DefaultProbeSample& s) { s.level = std::nanf(""); },
         " Level=\"----\" Limit=\"----\""},
        {"number off a NaN default", [](DefaultProbeSample& s) { s.limit = 3; }, " Limit=\"3\""},
        {"colour off its default", [](DefaultProbeSample& s) { s.fill = ColorNames::GetColorIdByName(u"Red"); },
         " Limit=\"----\" Fill=\"Red\""},
        {"member functions off their default", [](DefaultProbeSample& s) { s.enabled = false; },
         " Limit=\"----\" Enabled=\"False\""},
        {"free functions off their default", [](DefaultProbeSample& s) { s.count = -8; },
         " Limit=\"----\" Count=\"-8\""},
        {"every one off its default",
         [](DefaultProbeSample& s) {
             // Zero is off the default for two of these: Limit's is NaN and Count's is 7, so both
             // appear as "0". Edge is not touched and stays at 2, which is why the expected text
             // has no Edge.
             s.level = 2;
             s.limit = 0;
             s.fill = ColorNames::GetColorIdByName(u"Blue");
             s.enabled = false;
             s.count = 0;
             s.label = StringBuffer(u"x");
         },
         " Level=\"2\" Limit=\"0\" Fill=\"Blue\" Enabled=\"False\" Count=\"0\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new sample for each case keeps one case's changes from reaching the next.
        auto sample = MakeRefCounted<DefaultProbeSample>();
        c.change(*sample);
        // The expected label is either empty or "x", the one text a case sets. A case with another
        // label would need this line changed.
        const std::string label = sample->label.IsEmpty() ? "" : "x";
        // Comparing the whole document also catches an extra attribute or a wrong order, not just
        // a missing one.
        EXPECT_EQ(TestSupport::WriteObjectDocument(sample.Get()),
                  TestSupport::Document(std::string("<DefaultProbeSample") + c.attributes + " Label=\"" + label +
                                        "\"/>\r\n"));
    }
}

// A property's default is its own class's: the same name and value may be left out of one class and
// written for another.
TEST(XmlObjectWriter, DefaultsAreThoseOfTheObjectsOwnClass)
{
    // The same three widths run against both classes: 1 is left out for Rectangle but written for
    // FillBar, 2 the other way round, and 0 is written for both.
    const struct {
        const char16_t* typeName;
        const char16_t* borderWidth;
        bool written;
    } cases[] = {
        {u"Rectangle", u"1", false}, {u"Rectangle", u"2", true}, {u"Rectangle", u"0", true},
        {u"FillBar", u"2", false},   {u"FillBar", u"1", true},   {u"FillBar", u"0", true},
    };
    for (const auto& c : cases) {
        // Narrows the name one character at a time, which is right for ASCII names such as these.
        const std::string typeName(c.typeName, c.typeName + std::char_traits<char16_t>::length(c.typeName));
        // Takes the first character alone, so a width in the table must be a single digit: "10"
        // would be searched for as "1".
        const std::string width(c.borderWidth, c.borderWidth + 1);
        SCOPED_TRACE(typeName + " " + width);
        const Type* type = Type::FindByName(c.typeName);
        ASSERT_NE(type, nullptr);
        RefCountedPtr<Object> element(type->factory(), adoptRef);
        ValuePropertyDescriptor* borderWidth = type->FindDescriptor(element.Get(), u"BorderWidth")->AsValuePD();
        // A refused text must stop the test here, as the element would keep its earlier width and
        // the check below would judge the wrong value.
        ASSERT_TRUE(borderWidth->SetValueFromText(element.Get(), c.borderWidth));
        const std::string written = TestSupport::WriteObjectDocument(element.Get());
        // Looks for this one attribute, so whatever else the class writes does not matter. The
        // leading space rules out a longer name ending in BorderWidth, and the closing quote rules
        // out a longer value such as "1.5".
        EXPECT_EQ(written.find(" BorderWidth=\"" + width + "\"") != std::string::npos, c.written) << written;
    }
}

// A writer keeps the colour names it has written: the same and other colours, plain or not, in one document.
TEST(XmlObjectWriter, ColourNamesStayTheSameThroughoutADocument)
{
    // Fill is written before Edge, so a row with equal names tests the second use of a name within
    // one document. "Rust & Ash" must come out with its ampersand escaped both times, and a
    // different name after it must not pick up the earlier text.
    const struct {
        const char16_t* fill;
        const char16_t* edge;
        const char* attributes;
    } cases[] = {
        {u"Red", u"Red", " Fill=\"Red\" Edge=\"Red\""},
        {u"Red", u"Green", " Fill=\"Red\" Edge=\"Green\""},
        {u"Rust & Ash", u"Rust & Ash", " Fill=\"Rust &amp; Ash\" Edge=\"Rust &amp; Ash\""},
        {u"Rust & Ash", u"Teal", " Fill=\"Rust &amp; Ash\" Edge=\"Teal\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        auto sample = MakeRefCounted<DefaultProbeSample>();
        // The name is given here with a plain ampersand; the escaped form belongs to the written
        // XML alone.
        sample->fill = ColorNames::GetColorIdByName(c.fill);
        sample->edge = ColorNames::GetColorIdByName(c.edge);
        // Level, Enabled and Count are left at their defaults and so are missing here, while Limit
        // and the empty Label still appear around the colours.
        EXPECT_EQ(TestSupport::WriteObjectDocument(sample.Get()),
                  TestSupport::Document(std::string("<DefaultProbeSample Limit=\"----\"") + c.attributes +
                                        " Label=\"\"/>\r\n"));
    }
}
