#include <gtest/gtest.h>

#include <clocale>
#include <iterator>
#include <string>
#include <vector>

#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/MissingValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/Type.h"
#include "DrawingLib/Xml/XmlObjectReader.h"
#include "DrawingLib/Xml/XmlReadError.h"
#include "support/ObjectXml.h"
#include "support/TestObjects.h"

using Drawing::LoadMessage;
using Drawing::RefCountedPtr;
using Drawing::XmlReadError;
using TestSupport::ReadObjectDocument;
using TestSupport::TestNode;
using TestSupport::WriteObjectDocument;

namespace {

using TestSupport::Document;

TestNode* AsNode(const RefCountedPtr<Drawing::Object>& object)
{
    return static_cast<TestNode*>(object.Get());
}

// A node that, once told to export, lists a per-instance "Width" and "Leaf" of its own, which take the names
// before the base class's -- as a frame lists its exported values once its file is read.
class ExportingTestNode : public TestNode {
public:
    static const Drawing::Type StaticType;
    const Drawing::Type& GetType() const override { return StaticType; }

    bool exports = false;
    float exportedWidth = 0;
    float exportedLeaf = 0;
};

struct ExportingTestNodeDescriptors {
    static inline Drawing::StaticValuePropertyDescriptor<Drawing::BoolPDTraits> exportsPD{
        u"Exports", nullptr, nullptr, true, true, false, {&ExportingTestNode::exports}};
    static inline Drawing::StaticValuePropertyDescriptor<Drawing::CoordPDTraits> exportedWidthPD{
        u"Width", nullptr, nullptr, true, true, std::nullopt, {&ExportingTestNode::exportedWidth}};
    static inline Drawing::StaticValuePropertyDescriptor<Drawing::CoordPDTraits> exportedLeafPD{
        u"Leaf", nullptr, nullptr, true, true, std::nullopt, {&ExportingTestNode::exportedLeaf}};
    static inline Drawing::PropertyDescriptor* const table[] = {&exportsPD};

    static void Exported(const Drawing::Object* object, std::vector<Drawing::PropertyDescriptor*>& out)
    {
        if (static_cast<const ExportingTestNode*>(object)->exports) {
            out.push_back(&exportedWidthPD);
            out.push_back(&exportedLeafPD);
        }
    }
};

const Drawing::Type ExportingTestNode::StaticType(
    u"ExportingTestNode", nullptr, &TestNode::StaticType,
    [] { return static_cast<Drawing::Object*>(new ExportingTestNode()); }, ExportingTestNodeDescriptors::table,
    std::size(ExportingTestNodeDescriptors::table), &ExportingTestNodeDescriptors::Exported);

// The node's type is known only while a test needs it: each test leaves the registry as it found it, so the
// tests that read it may run in one process in any order.
struct ExportingTestNodeRegistration {
    ExportingTestNodeRegistration() { Drawing::Type::Register(ExportingTestNode::StaticType); }
    ~ExportingTestNodeRegistration() { Drawing::Type::Unregister(ExportingTestNode::StaticType); }
    ExportingTestNodeRegistration(const ExportingTestNodeRegistration&) = delete;
    ExportingTestNodeRegistration& operator=(const ExportingTestNodeRegistration&) = delete;
};

} // namespace

TEST(XmlObjectRoundTrip, TreeWithUnknownAttributesIsWrittenBackByteForByte)
{
    const std::string original = TestSupport::ReadFileBytes(KOVA_FIXTURES_DIR "/objects/round-trip-unknown-attributes.xml");
    ASSERT_FALSE(original.empty());
    std::vector<LoadMessage> messages;
    RefCountedPtr<Drawing::Object> root = ReadObjectDocument(original, &messages);
    EXPECT_TRUE(messages.empty());

    TestNode* node = AsNode(root);
    EXPECT_EQ(node->name, u"Deck & Pumps");
    EXPECT_FALSE(node->visible);
    ASSERT_EQ(node->children.size(), 2u);
    EXPECT_EQ(node->children[1]->GetType().GetTypeName(), u"TestDerivedNode");
    EXPECT_EQ(node->children[1]->points.size(), 2u);
    ASSERT_NE(node->leaf.Get(), nullptr);
    EXPECT_EQ(node->leaf->factor, 2.5);

    EXPECT_EQ(WriteObjectDocument(root.Get()), original);
}

TEST(XmlObjectRoundTrip, SameBytesUnderAGermanLocale)
{
    const std::string original = TestSupport::ReadFileBytes(KOVA_FIXTURES_DIR "/objects/round-trip-unknown-attributes.xml");
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale installed";
    const std::string written = WriteObjectDocument(ReadObjectDocument(original).Get());
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(written, original);
}

// Objects of one class share the class's list of what to write; unknown attributes belong to one object.
TEST(XmlObjectRoundTrip, UnknownAttributesStayWithTheirOwnObject)
{
    const std::string original = Document("<TestNode Width=\"0\">\r\n\t<Children>\r\n"
                                          "\t\t<TestNode Width=\"1\"/>\r\n"
                                          "\t\t<TestNode Width=\"2\" Foo=\"x\"/>\r\n"
                                          "\t\t<TestNode Width=\"3\"/>\r\n"
                                          "\t\t<TestDerivedNode Width=\"4\" Bar=\"y\"/>\r\n"
                                          "\t\t<TestDerivedNode Width=\"5\"/>\r\n"
                                          "\t</Children>\r\n</TestNode>\r\n");
    EXPECT_EQ(WriteObjectDocument(ReadObjectDocument(original).Get()), original);
}

// Each of many unknown names on one element is found by its name, as the reader looks up every one it meets:
// a repeated name sets the value of the first, and all are written back in the order they were read.
TEST(XmlObjectRoundTrip, ManyUnknownAttributesOnOneElementKeepTheirValuesAndOrder)
{
    std::string attributes;
    for (int i = 0; i < 20000; ++i)
        attributes += " U" + std::to_string(i) + "=\"" + std::to_string(i * 7) + "\"";
    const std::string original = Document("<TestNode Width=\"0\"" + attributes + "/>\r\n");
    RefCountedPtr<Drawing::Object> root = ReadObjectDocument(original);
    for (const int i : {0, 1, 9999, 19999}) {
        const Drawing::StringBuffer name = Drawing::StringBuffer::FromUtf8("U" + std::to_string(i));
        auto* descriptor = dynamic_cast<Drawing::MissingValuePropertyDescriptor*>(root->GetPropertyDescriptor(name.View()));
        ASSERT_NE(descriptor, nullptr) << i;
        Drawing::StringBuffer value;
        descriptor->GetValueText(root.Get(), value);
        EXPECT_EQ(value.ToUtf8(), std::to_string(i * 7));
    }
    EXPECT_EQ(WriteObjectDocument(root.Get()), original);

    const std::string repeated = Document("<TestNode Width=\"0\" U1=\"a\" U2=\"b\" U1=\"c\"/>\r\n");
    EXPECT_EQ(WriteObjectDocument(ReadObjectDocument(repeated).Get()),
              Document("<TestNode Width=\"0\" U1=\"c\" U2=\"b\"/>\r\n"));
}

// The reader reuses the room of one tag's values for the next tag's: every object still gets its own values,
// plain and decoded, however many tags fill the kept blocks and where a value crosses from one to the next.
TEST(XmlObjectRoundTrip, EveryObjectKeepsItsValuesWhileTheReaderReusesTheirRoom)
{
    const auto nameOf = [](int i) {
        return "node " + std::to_string(i) + std::string(static_cast<size_t>(i % 700), 'n') + (i % 3 == 0 ? " &amp; more" : "");
    };
    std::string children;
    const int count = 600;
    for (int i = 0; i < count; ++i) {
        children += "\t\t<TestNode Name=\"" + nameOf(i) + "\" Width=\"" + std::to_string(i) + "\">\r\n"
                    "\t\t\t<Points>\r\n\t\t\t\t<Point Coord=\"" + std::to_string(i) + ";" + std::to_string(-i) +
                    "\"/>\r\n\t\t\t</Points>\r\n\t\t</TestNode>\r\n";
    }
    // Then names longer than a block of kept units, each in a block of its own, and small ones after them.
    const std::string large(100000, 'L');
    for (int i = 0; i < 2; ++i)
        children += "\t\t<TestNode Name=\"" + large + "\" Width=\"1\"/>\r\n";
    children += "\t\t<TestNode Name=\"after\" Width=\"2\"/>\r\n";
    const std::string original =
        Document("<TestNode Width=\"0\">\r\n\t<Children>\r\n" + children + "\t</Children>\r\n</TestNode>\r\n");
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass); // the second read takes the blocks the first one left
        RefCountedPtr<Drawing::Object> root = ReadObjectDocument(original);
        TestNode* node = AsNode(root);
        ASSERT_EQ(node->children.size(), size_t(count + 3));
        EXPECT_EQ(node->children[count]->name.ToUtf8(), large);
        EXPECT_EQ(node->children[count + 1]->name.ToUtf8(), large);
        EXPECT_EQ(node->children[count + 2]->name, u"after");
        for (int i = 0; i < count; ++i) {
            std::string expected = nameOf(i);
            if (const size_t at = expected.find("&amp;"); at != std::string::npos)
                expected.replace(at, 5, "&");
            ASSERT_EQ(node->children[i]->name.ToUtf8(), expected) << i;
            ASSERT_EQ(node->children[i]->points.size(), 1u) << i;
            EXPECT_EQ(node->children[i]->points[0].y, float(-i)) << i;
        }
        EXPECT_EQ(WriteObjectDocument(root.Get()), original);
    }
}

TEST(XmlObjectWriter, DefaultsAreLeftOutAndPropertiesWithoutDefaultAlwaysWritten)
{
    RefCountedPtr<TestNode> node(new TestNode(), Drawing::adoptRef);
    EXPECT_EQ(WriteObjectDocument(node.Get()), Document("<TestNode Width=\"0\"/>\r\n"));

    // Empty collections and an empty object property write nothing either.
    node->children.push_back(RefCountedPtr<TestNode>(new TestNode(), Drawing::adoptRef));
    node->points.push_back({1, 2});
    EXPECT_EQ(WriteObjectDocument(node.Get()),
              Document("<TestNode Width=\"0\">\r\n\t<Children>\r\n\t\t<TestNode Width=\"0\"/>\r\n\t</Children>\r\n"
                       "\t<Points>\r\n\t\t<Point Coord=\"1;2\"/>\r\n\t</Points>\r\n</TestNode>\r\n"));
}

TEST(XmlObjectReader, RefusedValuesBecomeLoadMessagesAndReadingGoesOn)
{
    std::vector<LoadMessage> messages;
    RefCountedPtr<Drawing::Object> root = ReadObjectDocument(
        Document("<TestNode Width=\"wide\" Visible=\"maybe\" Name=\"kept\"/>\r\n"), &messages);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, u"Can't set value 'wide' to property 'Width' of type 'Coord' on object 'Test node'");
    EXPECT_EQ(messages[0].line, 2u);
    EXPECT_EQ(AsNode(root)->width, 0.0f);
    EXPECT_EQ(AsNode(root)->name, u"kept");
}

TEST(XmlObjectReader, ReservedAttributeNamesAreRefusedWithALoadMessage)
{
    std::vector<LoadMessage> messages;
    RefCountedPtr<Drawing::Object> root =
        ReadObjectDocument(Document("<TestNode Width=\"1\" xmlns=\"urn:x\" XMLdata=\"1\"/>\r\n"), &messages);
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(root->GetMissingPropertyDescriptors(), nullptr);
    EXPECT_EQ(WriteObjectDocument(root.Get()), Document("<TestNode Width=\"1\"/>\r\n"));
}

TEST(XmlObjectReader, ElementTypeMustFitTheExistingObject)
{
    // A file element named after a base class reads into the derived object.
    RefCountedPtr<TestSupport::TestDerivedNode> derived(new TestSupport::TestDerivedNode(), Drawing::adoptRef);
    const std::string bytes = Document("<TestNode Name=\"x\" Width=\"1\"/>\r\n");
    {
        Drawing::XmlObjectReader reader(bytes, Drawing::StringBuffer(u"test"));
        reader.ReadXmlDeclaration(nullptr);
        reader.ReadNextObject(derived.Get());
    }
    EXPECT_EQ(derived->name, u"x");

    RefCountedPtr<TestNode> plain(new TestNode(), Drawing::adoptRef);
    const std::string derivedBytes = Document("<TestDerivedNode/>\r\n");
    Drawing::XmlObjectReader reader(derivedBytes, Drawing::StringBuffer(u"test"));
    reader.ReadXmlDeclaration(nullptr);
    EXPECT_THROW(reader.ReadNextObject(plain.Get()), XmlReadError);
}

TEST(XmlObjectReader, MalformedTreesFailAtTheirLine)
{
    struct Case {
        const char* what;
        std::string body;
        uint32_t line;
    };
    const Case cases[] = {
        {"unregistered element", "<NoSuchType/>\r\n", 2},
        {"abstract element", "<Object/>\r\n", 2},
        {"child without descriptor", "<TestNode>\r\n\t<Nothing/>\r\n</TestNode>\r\n", 3},
        {"value property as element", "<TestNode>\r\n\t<Name/>\r\n</TestNode>\r\n", 3},
        {"collection as attribute", "<TestNode Children=\"1\"/>\r\n", 2},
        // Reading stops after the whitespace that follows a tag's end.
        {"empty object property", "<TestNode>\r\n\t<Leaf/>\r\n</TestNode>\r\n", 4},
        {"two objects in one property",
         "<TestNode>\r\n\t<Leaf>\r\n\t\t<TestLeaf/>\r\n\t\t<TestLeaf/>\r\n\t</Leaf>\r\n</TestNode>\r\n", 5},
        {"wrong entry attribute", "<TestNode>\r\n\t<Points>\r\n\t\t<Point X=\"1;2\"/>\r\n\t</Points>\r\n</TestNode>\r\n", 4},
        {"unreadable entry", "<TestNode>\r\n\t<Points>\r\n\t\t<Point Coord=\"a\"/>\r\n\t</Points>\r\n</TestNode>\r\n", 4},
        {"entry with content",
         "<TestNode>\r\n\t<Points>\r\n\t\t<Point Coord=\"1;2\">\r\n\t\t</Point>\r\n\t</Points>\r\n</TestNode>\r\n", 5},
        {"text inside an object", "<TestNode>\r\nhello\r\n</TestNode>\r\n", 3},
    };
    for (const Case& c : cases) {
        try {
            ReadObjectDocument(Document(c.body));
            ADD_FAILURE() << c.what << ": no read error";
        } catch (const XmlReadError& e) {
            EXPECT_EQ(e.line, c.line) << c.what;
        }
    }
}

// Entries as the writer lays them out are read the short way; every other form, and every fault, the general
// way: each form gives the same points or the same error line either way, wherever in a list it comes.
TEST(XmlObjectReader, ListEntriesInEveryFormReadAsTheGeneralStepsRead)
{
    struct Case {
        const char* what;
        std::string entry;
        std::vector<Drawing::PointF> points; // read after "1;2" and before "5;6"
        uint32_t errorLine;                   // 0: read
    };
    const Case cases[] = {
        {"the writer's form", "<Point Coord=\"3;4\"/>", {{1, 2}, {3, 4}, {5, 6}}, 0},
        {"an empty value", "<Point Coord=\"\"/>", {}, 5},
        {"a blank before the end", "<Point Coord=\"3;4\" />", {{1, 2}, {3, 4}, {5, 6}}, 0},
        {"blanks around '='", "<Point Coord = \"3;4\"/>", {{1, 2}, {3, 4}, {5, 6}}, 0},
        {"a tab after the name", "<Point\tCoord=\"3;4\"/>", {{1, 2}, {3, 4}, {5, 6}}, 0},
        {"a line break inside the value", "<Point Coord=\"3;\r\n4\"/>", {{1, 2}, {3, 4}, {5, 6}}, 0},
        {"two attributes", "<Point Coord=\"3;4\" Coord=\"7;8\"/>", {{1, 2}, {3, 4}, {7, 8}, {5, 6}}, 0},
        {"an unreadable value", "<Point Coord=\"3;x\"/>", {}, 5},
        {"a reference in the value", "<Point Coord=\"3&amp;4\"/>", {}, 5},
        {"an apostrophe in the value", "<Point Coord=\"3'4\"/>", {}, 5},
        {"a character beyond ASCII in the value", "<Point Coord=\"3;4\xC3\xA9\"/>", {}, 5},
        {"a longer element name", "<PointX Coord=\"3;4\"/>", {}, 5},
        {"a longer attribute name", "<Point CoordX=\"3;4\"/>", {}, 5},
        {"content", "<Point Coord=\"3;4\">\r\n\t\t</Point>", {}, 6},
        {"no end of the tag", "<Point Coord=\"3;4\"", {}, 6}, // found after the line break
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string body = "<TestNode>\r\n\t<Points>\r\n\t\t<Point Coord=\"1;2\"/>\r\n\t\t" + c.entry +
                                 "\r\n\t\t<Point Coord=\"5;6\"/>\r\n\t</Points>\r\n</TestNode>\r\n";
        try {
            const RefCountedPtr<Drawing::Object> root = ReadObjectDocument(Document(body));
            EXPECT_EQ(c.errorLine, 0u) << "no read error";
            const std::vector<Drawing::PointF>& points = AsNode(root)->points;
            ASSERT_EQ(points.size(), c.points.size());
            for (size_t i = 0; i < points.size(); ++i) {
                EXPECT_EQ(points[i].x, c.points[i].x) << i;
                EXPECT_EQ(points[i].y, c.points[i].y) << i;
            }
        } catch (const XmlReadError& error) {
            EXPECT_EQ(error.line, c.errorLine);
        }
    }
    // A file that ends inside an entry's opening bytes, at each of them.
    const std::string opening = "<Point Coord=\"3;4\"/>";
    for (size_t cut = 0; cut < opening.size(); ++cut) {
        SCOPED_TRACE(cut);
        const std::string bytes =
            Document("<TestNode>\r\n\t<Points>\r\n\t\t<Point Coord=\"1;2\"/>\r\n\t\t") +
            opening.substr(0, cut);
        EXPECT_THROW(ReadObjectDocument(bytes), XmlReadError);
    }
}

// An entry is an element like any other for the limit on nesting: refused on its line one level past it.
TEST(XmlObjectReader, ListEntriesCountTowardsTheNestingLimit)
{
    // Node k of the chain opens at depth 2k - 1; its list's entries open at 2k + 1.
    const auto chain = [](int nodes) {
        std::string body;
        for (int k = 1; k < nodes; ++k)
            body += "<TestNode>\n<Children>\n";
        body += "<TestNode>\n<Points>\n<Point Coord=\"1;2\"/>\n</Points>\n</TestNode>\n";
        for (int k = 1; k < nodes; ++k)
            body += "</Children>\n</TestNode>\n";
        return Document(body);
    };
    const uint32_t entryLine = 2 + 2 * (static_cast<uint32_t>(Drawing::XmlReader::MaxDepth) / 2 - 1) + 2;
    EXPECT_NO_THROW(ReadObjectDocument(chain(static_cast<int>(Drawing::XmlReader::MaxDepth) / 2 - 1)));
    try {
        ReadObjectDocument(chain(static_cast<int>(Drawing::XmlReader::MaxDepth) / 2));
        ADD_FAILURE() << "no read error";
    } catch (const XmlReadError& error) {
        EXPECT_EQ(error.line, entryLine);
    }
}

TEST(XmlObjectReader, ObjectsOfTheWrongClassAreRefusedWithALoadMessage)
{
    std::vector<LoadMessage> messages;
    RefCountedPtr<Drawing::Object> root = ReadObjectDocument(
        Document("<TestNode>\r\n\t<Leaf>\r\n\t\t<TestNode/>\r\n\t</Leaf>\r\n\t<Children>\r\n\t\t<TestLeaf/>\r\n"
                 "\t</Children>\r\n</TestNode>\r\n"),
        &messages);
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(AsNode(root)->leaf.Get(), nullptr);
    EXPECT_TRUE(AsNode(root)->children.empty());
}

TEST(XmlObjectReader, ExistingChildObjectIsReadIntoNotReplaced)
{
    RefCountedPtr<TestNode> node(new TestNode(), Drawing::adoptRef);
    node->leaf = RefCountedPtr<TestSupport::TestLeaf>(new TestSupport::TestLeaf(), Drawing::adoptRef);
    TestSupport::TestLeaf* before = node->leaf.Get();
    const std::string bytes = Document("<TestNode>\r\n\t<Leaf>\r\n\t\t<TestLeaf Factor=\"3\"/>\r\n\t</Leaf>\r\n</TestNode>\r\n");
    Drawing::XmlObjectReader reader(bytes, Drawing::StringBuffer(u"test"));
    reader.ReadXmlDeclaration(nullptr);
    reader.ReadNextObject(node.Get());
    EXPECT_EQ(node->leaf.Get(), before);
    EXPECT_EQ(before->factor, 3.0);
}

// The reader remembers per class which descriptor an attribute name found; for an object that lists
// per-instance descriptors, the name is looked up again, as one of its own may take it.
TEST(XmlObjectReader, PerInstanceDescriptorsTakeANameFromTheClassOnlyWhileListed)
{
    const ExportingTestNodeRegistration registration;
    struct Case {
        const char* attributes;
        float width;
        float exportedWidth;
    };
    const Case cases[] = {
        {"Width=\"1\"", 1, 0},
        {"Exports=\"True\" Width=\"2\"", 0, 2},
        {"Width=\"3\" Exports=\"True\"", 3, 0}, // not listed yet when its width was read
        {"Exports=\"True\" Width=\"4\"", 0, 4},
        {"Width=\"5\"", 5, 0},
    };
    std::string body = "<TestNode>\r\n\t<Children>\r\n";
    for (const Case& item : cases)
        body += std::string("\t\t<ExportingTestNode ") + item.attributes + "/>\r\n";
    body += "\t</Children>\r\n</TestNode>\r\n";
    std::vector<LoadMessage> messages;
    RefCountedPtr<Drawing::Object> root = ReadObjectDocument(Document(body), &messages);
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(AsNode(root)->children.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].attributes);
        const auto* node = static_cast<const ExportingTestNode*>(AsNode(root)->children[i].Get());
        EXPECT_EQ(node->width, cases[i].width);
        EXPECT_EQ(node->exportedWidth, cases[i].exportedWidth);
    }
}

// Child elements follow the same rule: "Leaf" holds an object in the class, but names a value of an object that
// lists its own, and a value is never an element -- also after the class's answer was kept for an earlier node.
TEST(XmlObjectReader, PerInstanceDescriptorsTakeAChildElementNameOnlyWhileListed)
{
    const ExportingTestNodeRegistration registration;
    const std::string leaf = "\t\t\t<Leaf>\r\n\t\t\t\t<TestLeaf Factor=\"2\"/>\r\n\t\t\t</Leaf>\r\n";
    const std::string read = Document("<TestNode>\r\n\t<Children>\r\n\t\t<ExportingTestNode>\r\n" + leaf +
                                      "\t\t</ExportingTestNode>\r\n\t\t<ExportingTestNode>\r\n" + leaf +
                                      "\t\t</ExportingTestNode>\r\n\t</Children>\r\n</TestNode>\r\n");
    RefCountedPtr<Drawing::Object> root = ReadObjectDocument(read);
    ASSERT_EQ(AsNode(root)->children.size(), 2u);
    for (const auto& child : AsNode(root)->children) {
        ASSERT_NE(child->leaf.Get(), nullptr);
        EXPECT_EQ(child->leaf->factor, 2.0);
    }

    const std::string refused = Document("<TestNode>\r\n\t<Children>\r\n\t\t<ExportingTestNode>\r\n" + leaf +
                                         "\t\t</ExportingTestNode>\r\n\t\t<ExportingTestNode Exports=\"True\">\r\n" +
                                         leaf + "\t\t</ExportingTestNode>\r\n\t</Children>\r\n</TestNode>\r\n");
    try {
        ReadObjectDocument(refused);
        ADD_FAILURE() << "the listed value was read as an element";
    } catch (const XmlReadError& e) {
        EXPECT_EQ(e.line, 10u);
    }
}

// The reader sets a value straight through its descriptor only where the reader's own hook said it changes
// nothing: a reader that overrides the hook alone still sees the values of every object of a class, also
// of those read after the first, whose names the reader already knows.
TEST(XmlObjectReader, AHookOverriddenAloneSeesEveryValue)
{
    class HookReader : public Drawing::XmlObjectReader {
    public:
        using XmlObjectReader::XmlObjectReader;
        std::vector<std::u16string> seen;

    protected:
        bool SetPropertyValue(Drawing::Object* object, Drawing::ValuePropertyDescriptor* descriptor,
                              std::u16string_view value) override
        {
            seen.push_back(std::u16string(descriptor->GetName().View()) + u"=" + std::u16string(value));
            return XmlObjectReader::SetPropertyValue(object, descriptor, value);
        }
    };
    const std::string text = Document("<TestNode Width=\"1\">\r\n\t<Children>\r\n\t\t<TestNode Width=\"2\" Name=\"a\"/>\r\n"
                                      "\t\t<TestNode Width=\"3\" Name=\"b\"/>\r\n\t</Children>\r\n</TestNode>\r\n");
    HookReader reader(text, Drawing::StringBuffer(u"test"));
    reader.ReadXmlDeclaration(nullptr);
    const auto root = reader.ReadNextObject(nullptr).object;
    EXPECT_EQ(reader.seen, (std::vector<std::u16string>{u"Width=1", u"Width=2", u"Name=a", u"Width=3", u"Name=b"}));
    ASSERT_EQ(AsNode(root)->children.size(), 2u);
    EXPECT_EQ(AsNode(root)->children[1]->width, 3.0f);
}
