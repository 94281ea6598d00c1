/*
 * Checks that properties whose setters depend on one another come out of a drawing's text as they
 * were put in, whatever their attribute order. Each test builds a small drawing around one
 * element, reads it, finds the object by type name and takes its property values as text. The
 * drawing is then written and read a second time, and both sets of values must equal the expected
 * ones. The first reading shows faults of the reader, the second those of the text the writer
 * produced.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChartFixture.h"
#include "DrawingLib/NumberText.h"
#include "DrawingLib/Object.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "support/ObjectXml.h"

using Drawing::Object;
using Drawing::StringBuffer;

namespace {

const StringBuffer kDrawingPath(u"C:\\Ship\\Engine.dorv");

// Every kind whose setters of two properties look at each other: the run chart's and the log chart's runs (top
// and bottom), the slider (minimum and maximum) and the group chart (the dates, taken only in file trending).
class PairedPropertiesRoundTripTest : public TestSupport::ChartFixture {
protected:
    // The first object of the type in the tree, through every object collection.
    static Object* Find(Object* object, const std::u16string& typeName)
    {
        // The search is depth first and tests an object before its children, so an outer object of
        // the type is found before one nested in it.
        if (object->GetType().typeName != nullptr && object->GetType().typeName == typeName)
            return object;
        std::vector<Drawing::PropertyDescriptor*> descriptors;
        object->GetPropertyDescriptors(descriptors);
        for (Drawing::PropertyDescriptor* descriptor : descriptors) {
            // Null for a property that is not a collection of objects; such a property has no
            // children to search.
            const Drawing::ObjectCollectionPropertyDescriptor* collection = descriptor->AsObjectCollectionPD();
            if (collection == nullptr)
                continue;
            for (uint32_t i = 0; i < collection->GetCount(object); ++i) {
                if (Object* found = Find(collection->GetItem(object, i), typeName))
                    return found;
            }
        }
        return nullptr;
    }

    // Takes the value through its descriptor as text, the form in which a drawing stores it, so
    // numbers, switches and dates compare alike. The name must be that of a value property of the
    // object.
    static std::u16string Text(const Object* object, const char16_t* property)
    {
        StringBuffer text;
        object->GetPropertyDescriptor(property)->AsValuePD()->GetValueText(object, text);
        return std::u16string(text.View());
    }

    // Within the class this name does not get in the way of the namespace: the lookup of a name
    // before :: passes over functions, so Drawing::Object and the like still resolve.
    static std::string Drawing(const std::string& element)
    {
        return TestSupport::Document("<RootElement Width=\"800\" Height=\"600\">\r\n<Children>\r\n" + element +
                                     "\r\n</Children>\r\n</RootElement>\r\n");
    }

    // The named properties of the type's first object in the drawing's text; none when it holds no such object.
    static std::vector<std::u16string> Read(const std::string& drawing, const std::u16string& typeName,
                                            const std::vector<const char16_t*>& properties, std::string* written)
    {
        // The root has to stay in scope to the end, because object is a plain pointer into its
        // tree.
        auto root = TestSupport::ReadProjectDocument(drawing, kDrawingPath);
        Object* object = Find(root.Get(), typeName);
        // An ASSERT cannot stand in a function that returns a value, so the run goes on after a
        // failure. That is why the loop tests the pointer again; the caller then gets an empty
        // list, which fails its own comparison.
        EXPECT_NE(object, nullptr) << drawing;
        std::vector<std::u16string> values;
        for (const char16_t* property : properties)
            if (object != nullptr)
                values.push_back(Text(object, property));
        if (written != nullptr)
            *written = TestSupport::WriteProjectDocument(root.Get(), kDrawingPath);
        return values;
    }

    // The properties read from the drawing, then from what the writer wrote of it.
    static std::pair<std::vector<std::u16string>, std::vector<std::u16string>>
    ReadWriteRead(const std::string& drawing, const std::u16string& typeName,
                  const std::vector<const char16_t*>& properties)
    {
        std::string written;
        std::vector<std::u16string> first = Read(drawing, typeName, properties, &written);
        // The second reading starts from the text the first one left in written, and passes null
        // because nothing needs writing after it.
        return {first, Read(written, typeName, properties, nullptr)};
    }
};

// The low and high names serve twice: as attribute names in the drawing text and as property names
// when the values are read back.
struct BoundsKind {
    const char* label;
    std::u16string typeName;
    // The drawing text of the kind's element with %s where the object's attributes go.
    std::string element;
    const char16_t* low;
    const char16_t* high;
};

// Works on its own copy, so one template serves all ranges. Only the first %s is replaced, and a
// text without one makes replace throw.
std::string Fill(std::string text, const std::string& attributes)
{
    text.replace(text.find("%s"), 2, attributes);
    return text;
}

// Cuts each unit down to a char, which is right for plain ASCII names such as the attribute names
// here and for nothing wider.
std::string Narrow(const char16_t* text)
{
    return std::string(text, text + std::char_traits<char16_t>::length(text));
}

TEST_F(PairedPropertiesRoundTripTest, EveryRangeReadsBackAsWrittenWhereverItLiesAndWhateverItsAttributeOrder)
{
    const BoundsKind kinds[] = {
        {"run chart run", u"TrendingRun",
         "<Trending><Runs><TrendingRun %s ChannelNumber=\"209010\"/></Runs></Trending>", u"BottomValue",
         u"TopValue"},
        {"log chart channel run", u"TrendChartRun", "<LogChart><Runs><TrendChartRun %s/></Runs></LogChart>",
         u"BottomValue", u"TopValue"},
        {"log chart symbol run", u"TrendChartSymbolRun",
         "<LogChart><SymbolRuns><TrendChartSymbolRun %s/></SymbolRuns></LogChart>", u"BottomValue", u"TopValue"},
        {"slider", u"Slider", "<Slider %s/>", u"MinValue", u"MaxValue"},
    };
    // Below, inside, around and above the defaults' ranges (runs -100..100, slider 0..100), and a range of one
    // value's width.
    const std::pair<const char*, const char*> ranges[] = {
        {"-500", "-300"}, {"-50", "50"}, {"-1000", "1000"}, {"200", "300"}, {"400", "800"}, {"250", "250.5"},
    };
    // Four kinds, six ranges and two attribute orders make 48 drawings. A run starts at -100 to
    // 100, so for 200 to 300 a BottomValue read first lies above the default top and becomes valid
    // only with the TopValue after it. For -500 to -300 the same happens to a TopValue read first.
    for (const BoundsKind& kind : kinds) {
        for (const auto& [low, high] : ranges) {
            const std::string lowText = Narrow(kind.low) + "=\"" + low + "\"";
            const std::string highText = Narrow(kind.high) + "=\"" + high + "\"";
            for (const std::string& attributes : {lowText + " " + highText, highText + " " + lowText}) {
                SCOPED_TRACE(std::string(kind.label) + ": " + attributes);
                const auto [read, reread] =
                    ReadWriteRead(Drawing(Fill(kind.element, attributes)), kind.typeName, {kind.low, kind.high});
                // The expected texts are the attribute texts themselves, so 250.5 must come back
                // with neither rounding nor extra digits.
                const std::vector<std::u16string> expected{std::u16string(low, low + strlen(low)),
                                                           std::u16string(high, high + strlen(high))};
                EXPECT_EQ(read, expected);
                EXPECT_EQ(reread, expected);
            }
        }
    }
}

TEST_F(PairedPropertiesRoundTripTest, ARangeThatCrossesItselfLosesTheSameEndInEitherOrder)
{
    // The setters' rule still holds once both ends are read: the run keeps its default bottom, the slider its
    // default minimum.
    const struct {
        // For the run, 200 is above the default bottom and stands, while 300 is above the top of
        // 200 and is dropped, leaving -100 and 200. The slider keeps 0 and 200 in the same way.
        // The order of the attributes must not change which end is lost.
        const char* label;
        std::u16string typeName;
        std::string first, second;
        std::vector<std::u16string> expected;
    } cases[] = {
        {"run", u"TrendingRun", "BottomValue=\"300\"", "TopValue=\"200\"", {u"-100", u"200"}},
        {"slider", u"Slider", "MinValue=\"300\"", "MaxValue=\"200\"", {u"0", u"200"}},
    };
    for (const auto& c : cases) {
        const std::string element = c.typeName == u"Slider"
                                        ? "<Slider %s/>"
                                        : "<Trending><Runs><TrendingRun %s/></Runs></Trending>";
        // The low end comes first in both lists, matching the order of the expected values.
        const std::vector<const char16_t*> names =
            c.typeName == u"Slider" ? std::vector<const char16_t*>{u"MinValue", u"MaxValue"}
                                    : std::vector<const char16_t*>{u"BottomValue", u"TopValue"};
        for (const std::string& attributes : {c.first + " " + c.second, c.second + " " + c.first}) {
            SCOPED_TRACE(std::string(c.label) + ": " + attributes);
            const auto [read, reread] = ReadWriteRead(Drawing(Fill(element, attributes)), c.typeName, names);
            EXPECT_EQ(read, c.expected);
            // What was written holds the corrected range, so the second reading has no conflict
            // left to settle and must agree with the first.
            EXPECT_EQ(reread, c.expected);
        }
    }
}

TEST_F(PairedPropertiesRoundTripTest, AGroupChartsDatesReadBackWhateverTheOrderOfTheModeThatTakesThem)
{
    // Both switches must have these values before the chart takes dates. A reader that set
    // properties strictly in text order would lose dates that stand before them.
    const std::string mode = "UseStartEnd=\"True\" ShowMemoryTrending=\"False\"";
    const std::string dates = "StartDate=\"20260312\" StartTime=\"61500\" EndDate=\"20260313\" EndTime=\"1200\"";
    const std::vector<const char16_t*> names{u"UseStartEnd", u"ShowMemoryTrending", u"StartDate",
                                             u"StartTime",   u"EndDate",            u"EndTime"};
    const std::vector<std::u16string> expected{u"True", u"False", u"20260312", u"61500", u"20260313", u"1200"};
    // The third order puts one switch before the dates and the other after them, so the mode is
    // only half set when the dates are reached.
    for (const std::string& attributes : {mode + " " + dates, dates + " " + mode,
                                          "ShowMemoryTrending=\"False\" " + dates + " UseStartEnd=\"True\""}) {
        SCOPED_TRACE(attributes);
        const auto [read, reread] = ReadWriteRead(Drawing("<TrendChart " + attributes + "/>"), u"TrendChart", names);
        EXPECT_EQ(read, expected);
        EXPECT_EQ(reread, expected);
    }
}

} // namespace
