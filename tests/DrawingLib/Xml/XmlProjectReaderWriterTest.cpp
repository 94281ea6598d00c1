/*
 * Checks that a drawing survives the trip through the project writer and reader, and that the
 * rules peculiar to drawing files hold on the way. A small test root covers paths, colours and the
 * root name: Write turns it into bytes, Read puts such bytes into a fresh root, and File builds
 * the expected text. The later tests read real library elements to check how attributes, listeners
 * and containers behave across several objects in one file. Types have to be registered before
 * anything is read, so each test begins with a registration call.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "DrawingLib/Colors/ColorNames.h"
#include "DrawingLib/Elements/Ellipse.h"
#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/Image.h"
#include "DrawingLib/Elements/MovableSizableRectangularElement.h"
#include "DrawingLib/Elements/ProjectRootElement.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/MissingValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/TypedValueCollectionPropertyDescriptor.h"
#include "DrawingLib/Xml/UTF8Encoder.h"
#include "DrawingLib/Xml/WriteBuffer.h"
#include "DrawingLib/Xml/XmlProjectReader.h"
#include "DrawingLib/Xml/XmlProjectWriter.h"
#include "DrawingLib/Xml/XmlReadError.h"
#include "support/FatalErrors.h"
#include "support/ObjectXml.h"

using namespace Drawing;

namespace {

// A drawing-like root with a path, a list of paths and a colour.
class TestDrawing : public Object {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    StringBuffer image;
    std::vector<StringBuffer> addresses;
    ColorId fill = 2; // Foreground
};

struct TestDrawingDescriptors {
    // The default is an empty path, so a drawing without an image writes no Image attribute.
    // PathPDTraits is what makes this a path instead of a plain text: it is stored relative to the
    // drawing and made absolute on reading.
    static inline StaticValuePropertyDescriptor<PathPDTraits> imagePD{
        u"Image", nullptr, nullptr, true, true, u"", {&TestDrawing::image}, nullptr};
    static inline TypedValueCollectionPropertyDescriptor<PathPDTraits> addressesPD{
        u"Addresses", nullptr, nullptr, true, true, false,
        [](const Object* o) { return static_cast<uint32_t>(static_cast<const TestDrawing*>(o)->addresses.size()); },
        nullptr, u"Address", u"Value",
        [](Object* o, uint32_t i, const StringBuffer& v) {
            auto& list = static_cast<TestDrawing*>(o)->addresses;
            // Position i may be at most the current size; an index equal to the size appends,
            // which keeps the addresses in file order when the reader adds them one after another.
            list.insert(list.begin() + i, v);
        },
        [](const Object* o, uint32_t i) { return static_cast<const TestDrawing*>(o)->addresses[i]; }};
    static inline StaticValuePropertyDescriptor<ColorPDTraits> fillPD{
        u"Fill", nullptr, nullptr, true, true, ColorId(2), {&TestDrawing::fill}};
    // Image and Fill are written as attributes in the start tag, and the address list becomes a
    // child element.
    static inline PropertyDescriptor* const table[] = {&imagePD, &fillPD, &addressesPD};
};

using D = TestDrawingDescriptors;
const Type TestDrawing::StaticType(u"TestDrawing", nullptr, &Object::StaticType,
                                   [] { return static_cast<Object*>(new TestDrawing()); }, D::table,
                                   std::size(D::table));

void RegisterOnce()
{
    // The initialiser of a function-local static runs once per process, so each test can call this
    // first and the type is still registered a single time, whichever test runs first or alone.
    static const bool done = [] {
        Type::Register(TestDrawing::StaticType);
        return true;
    }();
    (void)done;
}

// The writer names the root "RootElement", a base of every real root; the test drawing reads back under
// its own name.
std::string AsTestDrawing(std::string text)
{
    // Both names are eleven characters long, and the replacement does not contain the searched
    // name, so the loop ends once the last occurrence is gone. It replaces the word anywhere in
    // the text, in start tag, end tag and values alike, so test data must not hold it for another
    // purpose.
    for (size_t at = text.find("RootElement"); at != std::string::npos; at = text.find("RootElement"))
        text.replace(at, 11, "TestDrawing");
    return text;
}

const char16_t* const kDrawingPath = u"C:\\Zozudi\\Plant\\Deck.dorv";

std::string Write(TestDrawing* drawing, const char16_t* path = kDrawingPath)
{
    // The buffer collects what the encoder produces and the encoder serves the writer, so they are
    // created in that order and, as locals, destroyed in reverse. The bytes are copied into the
    // returned string before the buffer goes.
    RefCountedPtr<WriteBuffer> buffer(CreateWriteBuffer(), adoptRef);
    RefCountedPtr<UTF8Encoder> encoder(CreateUTF8Encoder(*buffer), adoptRef);
    XmlProjectWriter writer(*encoder, StringBuffer(path));
    writer.Write(drawing);
    return std::string(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetSize());
}

RefCountedPtr<TestDrawing> Read(const std::string& bytes, std::vector<LoadMessage>* messages = nullptr,
                                const char16_t* path = kDrawingPath)
{
    auto drawing = MakeRefCounted<TestDrawing>();
    // Text that already uses the name TestDrawing passes through the replacement unchanged, so
    // callers can hand in either root name. The reader fills the drawing it is given instead of
    // creating a root.
    XmlProjectReader reader(AsTestDrawing(bytes), StringBuffer(path), drawing.Get(), 0);
    reader.Read();
    // The messages belong to the local reader, so they are copied out before it is destroyed. If
    // reading throws, the caller's list is left as it was.
    if (messages)
        *messages = reader.GetLoadMessages();
    return drawing;
}

// Builds the text the writer is expected to produce. An empty body gives a self-closing root,
// because the writer uses that form for an object without child elements; attributes must bring
// their own leading space.
std::string File(const std::string& attributes, const std::string& body = "")
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement" + attributes;
    return body.empty() ? head + "/>\r\n" : head + ">\r\n" + body + "</RootElement>\r\n";
}

} // namespace

TEST(XmlProjectFile, PathsAreStoredRelativeToTheDrawing)
{
    RegisterOnce();
    auto drawing = MakeRefCounted<TestDrawing>();
    // Three relations to the drawing's folder: below it, beside it and on another drive. The first
    // two become .\img\pump.png and ..\Common\a.dorv, while no relative path leads from C: to D:,
    // so the last stays absolute.
    drawing->image = StringBuffer(u"C:\\Zozudi\\Plant\\img\\pump.png");
    drawing->addresses = {StringBuffer(u"C:\\Zozudi\\Common\\a.dorv"), StringBuffer(u"D:\\Other\\b.dorv")};
    const std::string written = Write(drawing.Get());
    EXPECT_EQ(written, File(" Image=\".\\img\\pump.png\"",
                            "\t<Addresses>\r\n\t\t<Address Value=\"..\\Common\\a.dorv\"/>\r\n"
                            "\t\t<Address Value=\"D:\\Other\\b.dorv\"/>\r\n\t</Addresses>\r\n"));

    auto back = Read(written);
    EXPECT_EQ(back->image, u"C:\\Zozudi\\Plant\\img\\pump.png");
    ASSERT_EQ(back->addresses.size(), 2u);
    EXPECT_EQ(back->addresses[0], u"C:\\Zozudi\\Common\\a.dorv");
    EXPECT_EQ(back->addresses[1], u"D:\\Other\\b.dorv");
    // Writing what was read must give the same bytes again, so opening and saving a drawing leaves
    // its paths unchanged.
    EXPECT_EQ(Write(back.Get()), written);
}

TEST(XmlProjectFile, RepeatedPathsReadAndWriteAsEachAloneWould)
{
    // Reader and writer keep the last path they worked out: a repeat, a change and a return must all hold.
    RegisterOnce();
    auto drawing = MakeRefCounted<TestDrawing>();
    drawing->image = StringBuffer(u"C:\\Zozudi\\Common\\a.dorv");
    // The image already holds the first address, so the sequence is the same path three times,
    // then another drive, then the first again. A remembered result used for the wrong path would
    // show at the change or at the return.
    for (const char16_t* address : {u"C:\\Zozudi\\Common\\a.dorv", u"C:\\Zozudi\\Common\\a.dorv",
                                    u"D:\\Other\\b.dorv", u"C:\\Zozudi\\Common\\a.dorv"})
        drawing->addresses.push_back(StringBuffer(address));
    const std::string written = Write(drawing.Get());
    EXPECT_EQ(written, File(" Image=\"..\\Common\\a.dorv\"",
                            "\t<Addresses>\r\n\t\t<Address Value=\"..\\Common\\a.dorv\"/>\r\n"
                            "\t\t<Address Value=\"..\\Common\\a.dorv\"/>\r\n"
                            "\t\t<Address Value=\"D:\\Other\\b.dorv\"/>\r\n"
                            "\t\t<Address Value=\"..\\Common\\a.dorv\"/>\r\n\t</Addresses>\r\n"));

    auto back = Read(written);
    EXPECT_EQ(back->image, drawing->image);
    ASSERT_EQ(back->addresses.size(), drawing->addresses.size());
    for (size_t i = 0; i < drawing->addresses.size(); ++i)
        EXPECT_EQ(back->addresses[i], drawing->addresses[i]) << i;

    // A path that cannot be made absolute is refused each time it comes, and the next good one still reads.
    std::vector<LoadMessage> messages;
    // The folder with its final backslash has 16 characters, so 250 more make an absolute path of
    // 266, which is refused. Image stands three times in one tag: the first two each add a message
    // and the third sets the value.
    const std::string tooLong = " Image=\"" + std::string(250, 'a') + "\"";
    auto refused = Read(File(tooLong + tooLong + " Image=\".\\b.png\""), &messages);
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(refused->image, u"C:\\Zozudi\\Plant\\b.png");
}

TEST(XmlProjectFile, ColoursAreReadByNameWithUpgrades)
{
    RegisterOnce();
    struct Case {
        std::string text;
        std::u16string name;
    };
    // Text in the file against the name after loading: a current name stays, a literal colour gets
    // a name built from its digits, two older names are replaced by their current ones, and a name
    // unknown so far is kept as it is.
    const Case cases[] = {
        {"AlarmRed", u"AlarmRed"},
        {"#FF102030", u"Color_FF102030"},
        {"Theme Background", u"Background"},
        {"FillBarNormal", u"NoAlarmGreen"},
        {"TestOnlyProjectColour", u"TestOnlyProjectColour"},
    };
    for (const Case& c : cases) {
        auto drawing = Read(File(" Fill=\"" + c.text + "\""));
        EXPECT_EQ(ColorNames::GetColorName(drawing->fill).View(), c.name) << c.text;
        // Saved back under the current name.
        const std::string written = Write(drawing.Get());
        // The quotes around the name make this an exact match of the attribute's value, so a
        // longer name that merely begins with the expected one would not pass.
        EXPECT_NE(written.find("Fill=\"" + StringBuffer(c.name).ToUtf8() + "\""), std::string::npos) << written;
    }
}

TEST(XmlProjectFile, PathsThatCannotBeMadeAbsoluteAreRefusedWithALoadMessage)
{
    RegisterOnce();
    std::vector<LoadMessage> messages;
    auto drawing = Read(File(" Image=\"" + std::string(250, 'a') + "\""), &messages);
    EXPECT_EQ(messages.size(), 1u);
    // A refused value leaves the property at its default; the load itself goes on and does not
    // throw.
    EXPECT_TRUE(drawing->image.IsEmpty());
}

TEST(XmlProjectFile, RootIsAlwaysWrittenAsRootElementFromAnAbsolutePath)
{
    RegisterOnce();
    auto drawing = MakeRefCounted<TestDrawing>();
    // Nothing differs from its default, so the root has neither attributes nor children.
    EXPECT_EQ(Write(drawing.Get()), File(""));
    // A relative drawing path gives no folder against which stored paths could be worked out, so
    // the writer treats it as a broken precondition and not as bad input.
    EXPECT_BROKEN_INVARIANT(Write(drawing.Get(), u"relative\\Deck.dorv"), u"!PathIsRelative(drawingPath)");

    auto own = Read("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TestDrawing Image=\"x.png\"/>\r\n");
    EXPECT_EQ(own->image, u"C:\\Zozudi\\Plant\\x.png");
}

TEST(XmlProjectFile, EmptyOrUnknownElementNamesAreReadErrors)
{
    RegisterOnce();
    // After the declaration the text ends, so the root's name comes out empty. In the next check
    // the name is present but is not the entry name that Addresses expects. Both stop the read,
    // unlike a bad path, which only leaves a message.
    EXPECT_THROW(Read("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"), XmlReadError);
    EXPECT_THROW(Read(File("", "\t<Addresses>\r\n\t\t<NoSuchThing/>\r\n\t</Addresses>\r\n")), XmlReadError);
}

// The reader remembers which descriptor each attribute position named for a class: objects of the class that
// differ from the first, by order, older names or unknown attributes, still read as each alone would.
TEST(XmlProjectFile, ObjectsOfOneClassReadTheirOwnAttributesInAnyOrder)
{
    RegisterLibraryTypes();
    const auto root = TestSupport::ReadProjectDocument(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"100\" Height=\"100\">\r\n\t<Children>\r\n"
        "\t\t<Ellipse ArcBegin=\"10\" RadiusX=\"3\"/>\r\n"
        "\t\t<Ellipse AngleStart=\"20\" RadiusX=\"4\"/>\r\n"
        "\t\t<Ellipse Shade=\"1\" ArcBegin=\"30\"/>\r\n"
        "\t\t<Ellipse RadiusX=\"5\" ArcBegin=\"40\" Shade=\"2\"/>\r\n"
        "\t\t<Ellipse ArcBegin=\"50\" Shade=\"3\"/>\r\n"
        "\t</Children>\r\n</RootElement>\r\n",
        StringBuffer(u"/d/a.dorv"));
    // What each ellipse must hold after the read, in file order. A radius of -1 marks an ellipse
    // whose tag has no RadiusX.
    struct Expected {
        float arcBegin;
        float radiusX;
        const char16_t* missing; // the one unknown attribute kept, or none
    };
    // The second ellipse uses the older name AngleStart and must still set ArcBegin to 20. From
    // the third on, Shade moves from first to last place and RadiusX comes and goes, so a
    // descriptor remembered by position alone would put a value into the wrong property.
    const Expected expected[] = {{10, 3, nullptr}, {20, 4, nullptr}, {30, -1, u"Shade"}, {40, 5, u"Shade"},
                                 {50, -1, u"Shade"}};
    ASSERT_EQ(root->GetChildCount(), std::size(expected));
    // Taken from a fresh ellipse, so the test does not depend on what the default radius is.
    const float defaultRadius = MakeRefCounted<Ellipse>()->GetRadiusX();
    for (uint32_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        auto* ellipse = static_cast<Ellipse*>(root->GetChild(i));
        EXPECT_EQ(ellipse->GetArcBegin(), expected[i].arcBegin);
        EXPECT_EQ(ellipse->GetRadiusX(), expected[i].radiusX < 0 ? defaultRadius : expected[i].radiusX);
        const auto* missing = ellipse->GetMissingPropertyDescriptors();
        // An element without unknown attributes has no list at all, not an empty one; callers have
        // to test the pointer first.
        if (expected[i].missing == nullptr) {
            EXPECT_EQ(missing, nullptr);
        } else {
            ASSERT_NE(missing, nullptr);
            ASSERT_EQ(missing->size(), 1u);
            EXPECT_EQ(missing->front()->GetName().View(), expected[i].missing);
        }
    }
}

// A listener added after loading hears the element's changes, and nothing once it has left.
TEST(XmlProjectFile, ALoadedElementNotifiesItsListeners)
{
    RegisterLibraryTypes();
    const auto root = TestSupport::ReadProjectDocument(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"100\" Height=\"100\">\r\n\t<Children>\r\n"
        "\t\t<Ellipse ArcBegin=\"10\"/>\r\n\t</Children>\r\n</RootElement>\r\n",
        StringBuffer(u"/d/a.dorv"));
    Object* ellipse = root->GetChild(0);
    std::vector<std::u16string> heard;
    // The handler captures nothing and gets its target through the context pointer. Unsubscribing
    // passes the same handler and context as subscribing, so heard must outlive the subscription.
    const EventHandler<PropertyChangedEvent> listen = [](void* context, Object*, const EventArgs& args) {
        static_cast<std::vector<std::u16string>*>(context)->emplace_back(args.descriptor->GetName().View());
    };
    SubscribeEvent<PropertyChangedEvent>(ellipse, listen, &heard);
    static_cast<Ellipse*>(ellipse)->SetArcBegin(20);
    UnsubscribeEvent<PropertyChangedEvent>(ellipse, listen, &heard);
    static_cast<Ellipse*>(ellipse)->SetArcBegin(30);
    // The change to 20 is heard and the change to 30 comes after the listener has left, so exactly
    // one name is expected.
    EXPECT_EQ(heard, (std::vector<std::u16string>{u"ArcBegin"}));
}

// Paths, colours and fill patterns keep their drawing-file rules for every object of a class, also for those
// read after the first, whose attribute names the reader already knows.
TEST(XmlProjectFile, LaterObjectsOfAClassReadPathsColoursAndLightingAsTheFirst)
{
    RegisterLibraryTypes();
    // Two classes take turns, so the second Rectangle and the second Bitmap are read after their
    // class has been met and another class has come between.
    const auto root = TestSupport::ReadProjectDocument(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"100\" Height=\"100\">\r\n\t<Children>\r\n"
        "\t\t<Rectangle FillColor=\"#FF102030\" FillPattern=\"VerticalLighting\"/>\r\n"
        "\t\t<Bitmap FilePath=\".\\a.png\"/>\r\n"
        "\t\t<Rectangle FillColor=\"#FF405060\" FillPattern=\"RadialLighting\"/>\r\n"
        "\t\t<Bitmap FilePath=\".\\b.png\"/>\r\n"
        "\t</Children>\r\n</RootElement>\r\n",
        StringBuffer(u"C:\\Zozudi\\Plant\\Deck.dorv"));
    ASSERT_EQ(root->GetChildCount(), 4u);
    const auto* first = static_cast<Rectangle*>(root->GetChild(0));
    const auto* second = static_cast<Rectangle*>(root->GetChild(2));
    EXPECT_EQ(ColorNames::GetColorName(first->GetFillColor()).View(), u"Color_FF102030");
    EXPECT_EQ(ColorNames::GetColorName(second->GetFillColor()).View(), u"Color_FF405060");
    // FillPattern in the file also sets the lighting style: VerticalLighting and RadialLighting
    // arrive as two different styles, which shows that the second rectangle did not inherit the
    // first one's value.
    EXPECT_EQ(first->GetLightingStyle(), LightingStyle::Vertical);
    EXPECT_EQ(second->GetLightingStyle(), LightingStyle::Radial);
    EXPECT_EQ(static_cast<Image*>(root->GetChild(1))->GetFilePath(), u"C:\\Zozudi\\Plant\\a.png");
    EXPECT_EQ(static_cast<Image*>(root->GetChild(3))->GetFilePath(), u"C:\\Zozudi\\Plant\\b.png");
}

// Children read from a file join their container at the end in file order, each announced to a listener the
// container had before the read, and with the flashing ones listed; a child the container refuses (a tab
// panel takes tab pages only) is left out with a message, and the next child still takes its place.
TEST(XmlProjectFile, ReadChildrenJoinTheirContainerInOrderAndTheRefusedAreReported)
{
    RegisterLibraryTypes();
    // The root gets four direct children with X values 1, 2, 3 and 5. The rectangle with X 4 sits
    // inside the tab panel, which refuses it, so that value must not turn up among the root's
    // children.
    const std::string file =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"100\" Height=\"100\">\r\n\t<Children>\r\n"
        "\t\t<Rectangle X=\"1\"/>\r\n"
        "\t\t<Rectangle X=\"2\" Flash=\"True\"/>\r\n"
        "\t\t<TabPanel X=\"3\">\r\n\t\t\t<Children>\r\n"
        "\t\t\t\t<Rectangle X=\"4\"/>\r\n"
        "\t\t\t\t<TabPage PageName=\"A\"/>\r\n"
        "\t\t\t</Children>\r\n\t\t</TabPanel>\r\n"
        "\t\t<Rectangle X=\"5\" Flash=\"True\"/>\r\n"
        "\t</Children>\r\n</RootElement>\r\n";
    auto root = MakeRefCounted<ProjectRootElement>();
    std::vector<int32_t> insertedAt;
    const EventHandler<PropertyChangedEvent> listen = [](void* context, Object*, const EventArgs& args) {
        // The root may report other changes too, such as its width and height, so only events for
        // the Children property are counted. Their argument b carries the position of the
        // insertion.
        if (args.descriptor == static_cast<PropertyDescriptor*>(&ContainerElement::GetChildrenPD()))
            static_cast<std::vector<int32_t>*>(context)->push_back(args.b);
    };
    // Subscribed before the read, as the point is that insertions during loading are announced.
    // The root is therefore created here and handed to the reader.
    SubscribeEvent<PropertyChangedEvent>(root.Get(), listen, &insertedAt);
    XmlProjectReader reader(file, StringBuffer(u"/d/a.dorv"), root.Get(), 0);
    reader.Read();
    UnsubscribeEvent<PropertyChangedEvent>(root.Get(), listen, &insertedAt);

    // Four positions, not five: the page inside the tab panel joins another container and is not
    // announced as a child of the root.
    EXPECT_EQ(insertedAt, (std::vector<int32_t>{0, 1, 2, 3}));
    const ContainerElement& children = root->AsContainer()->GetContainerElement();
    ASSERT_EQ(children.GetChildCount(), 4u);
    const float xs[] = {1, 2, 3, 5};
    for (uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto* child = static_cast<MovableSizableRectangularElement*>(children.GetChild(i));
        EXPECT_EQ(child->GetX(), xs[i]);
        // Joining must also set the child's link back to its container, not just put the child
        // into the list.
        EXPECT_EQ(child->GetContainer(), root->AsContainer());
    }
    // Children 1 and 3 carry Flash. Both the list of direct flashing children and the count over
    // descendants have to be kept up during loading, and here they agree because nothing inside
    // the tab panel flashes.
    EXPECT_EQ(children.GetFlashingChildren(), (std::vector<Element*>{children.GetChild(1), children.GetChild(3)}));
    EXPECT_EQ(children.GetFlashingDescendants(), 2u);
    const ContainerElement& pages = children.GetChild(2)->AsContainer()->GetContainerElement();
    // The refused rectangle came first in the panel, so the page has to land at position 0 without
    // a gap.
    ASSERT_EQ(pages.GetChildCount(), 1u);
    EXPECT_EQ(std::u16string_view(pages.GetChild(0)->GetType().typeName), u"TabPage");
    EXPECT_EQ(pages.GetChild(0)->GetContainer(), children.GetChild(2)->AsContainer());
    ASSERT_EQ(reader.GetLoadMessages().size(), 1u);
    // The text names the refused type, the property and the container, so the user can find what
    // was left out.
    EXPECT_EQ(reader.GetLoadMessages()[0].text.View(),
              u"Can't insert object 'Rectangle' into property 'Children' on object 'TabPanel'");
}
