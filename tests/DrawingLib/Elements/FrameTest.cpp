/*
 * Checks how a frame element loads another drawing from a file and shows it inside its own bounds.
 * The fake application serves files from a map, counts reads and reports changes, while the
 * recording renderer and play window keep what was drawn and repainted, so most tests set a path,
 * act on the frame and compare those records. The same frame is tested alone, inside the big
 * project drawing, and as part of whole drawings read from text. Later tests measure the limits
 * one load pass puts on nesting, frames, elements and bytes, then the properties a small drawing
 * exports to its frame. A test that starts play or attaches a project of its own undoes that where
 * the fixture would not.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "DrawingLib/BindingWriteBatch.h"
#include "DrawingLib/Bindings/FrameBinding.h"
#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/ConvertParams/FloatToCoordConvertParams.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/FrameElement.h"
#include "DrawingLib/Elements/NavFrame.h"
#include "DrawingLib/Elements/DrawingHelpers.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "DrawingLib/Elements/TextBox.h"
#include "DrawingLib/GestureFlags.h"
#include "DrawingLib/PropertyDescriptors/MissingValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "DrawingLib/Xml/UTF8Encoder.h"
#include "DrawingLib/Xml/WriteBuffer.h"
#include "DrawingLib/Xml/XmlProjectReader.h"
#include "DrawingLib/Xml/XmlProjectWriter.h"
#include "DrawingLib/Xml/XmlReader.h"
#include "ElementTestFixture.h"
#include "FrameDrawingFiles.h"
#include "support/FatalErrors.h"
#include "support/FixedTextLayout.h"
#include "support/ObjectXml.h"
#include "support/RecordingRenderer.h"

using namespace Drawing;
using namespace TestSupport;

namespace {

// The fake application that also lays out texts, keeping each text it was asked for.
class FrameApplication : public FakeApplication {
public:
    // The new layout already carries one reference, which adoptRef hands to the returned pointer
    // instead of adding a second. Nothing is measured: the layout only needs the text and the
    // font.
    RefCountedPtr<ITextLayout> CreateTextLayout(const char16_t* text, int32_t, const Font& font, float maxWidth,
                                                bool multiLine) override
    {
        texts.emplace_back(text);
        maxWidths.push_back(maxWidth);
        multiLines.push_back(multiLine);
        return RefCountedPtr<ITextLayout>(new FixedTextLayout(text, font), adoptRef);
    }
    // The three lists grow together, so equal indexes describe one request and back() of each is
    // the latest text laid out. They are not emptied between draws.
    std::vector<std::u16string> texts;
    std::vector<float> maxWidths;
    std::vector<bool> multiLines;
};

// A rectangle whose border width is the frame property "Border" and whose fill colour follows a live value.
const std::string kSmallDrawing =
    DrawingFile(" Width=\"200\" Height=\"100\"",
            "<TestRectangle X=\"0\" Y=\"0\" Width=\"200\" Height=\"100\"/>\r\n"
            "<Rectangle X=\"10\" Y=\"10\" Width=\"50\" Height=\"20\" BorderWidth=\"3\">\r\n"
            "<Bindings>\r\n"
            "<FrameBinding TargetPropertyName=\"BorderWidth\" ExportedPropertyName=\"Border\"/>\r\n"
            "<RangeFormulaBinding TargetPropertyName=\"FillColor\"/>\r\n"
            "</Bindings>\r\n"
            "</Rectangle>\r\n");

// The fixture of the tests below: a frame that starts outside the project, with the small drawing
// ready in the fake file map. A test chooses whether to load the path before or after joining the
// project, because the two orders take different ways through the frame.
class FrameTest : public ElementTest {
protected:
    // The frame is 400 by 100 and the small drawing 200 by 100, so a mapping stretches by 2 across
    // and by 1 down. Unequal factors let a test notice when the two axes are mixed up.
    void SetUp() override
    {
        ElementTest::SetUp();
        app.files[kSmall] = kSmallDrawing;
        project.filePath = StringBuffer(kBig);
        Place(frame.Get(), {40, 20, 400, 100});
        context.colorTable = table.Get();
    }

    // The members of this class are destroyed before those of its base. A frame still in the
    // project's drawing is therefore taken out here, while the application and the colour table it
    // may use are still alive.
    ~FrameTest() override
    {
        if (frame->GetContainer() != nullptr)
            project.root->RemoveChildElement(frame.Get());
    }

    // The window is listed after the drawing is attached, so that the frame hears of it once.
    void ShowInProject(bool playing)
    {
        // The playing flag is set before the drawing is attached, and play is started on the root
        // only once the window is listed. What all this logs and repaints is then dropped, so a
        // test sees only the effects of its own steps.
        project.root->AppendChild(frame.Get());
        project.playing = playing;
        project.Attach();
        project.AddPlayWindow(&window);
        if (playing)
            project.root->OnPlayStarted();
        log.clear();
        window.Clear();
    }

    // Needs a loaded drawing, since the inner root is not checked for null. The two casts below
    // rely on the order of elements in the small drawing: the test rectangle is child 0 and the
    // rectangle with the bindings is child 1. They give null when another drawing holds a
    // different type there.
    Element* Inner(uint32_t index) const { return frame->GetInnerRootElement()->GetChild(index); }
    Rectangle* InnerRectangle() const { return dynamic_cast<Rectangle*>(Inner(1)); }
    TestRectangle* InnerTestRectangle() const { return dynamic_cast<TestRectangle*>(Inner(0)); }

    // Null both when the frame has no property of that name and when the property is not a value
    // property. The lookup is repeated on each call, because loading another drawing can replace
    // the descriptors of exported properties.
    ValuePropertyDescriptor* FramePD(const char16_t* name) const
    {
        PropertyDescriptor* descriptor = frame->GetPropertyDescriptor(name);
        return descriptor != nullptr ? descriptor->AsValuePD() : nullptr;
    }

    // The property must exist, because the descriptor is used without a check.
    std::u16string FrameValue(const char16_t* name) const
    {
        StringBuffer text;
        FramePD(name)->GetValueText(frame.Get(), text);
        return std::u16string(text.View());
    }

    // The first TakeCalls throws away what was recorded earlier, so the answer holds the calls of
    // this one draw.
    std::vector<std::string> Draw()
    {
        renderer.TakeCalls();
        frame->Draw(&renderer, context);
        return renderer.TakeCalls();
    }

    // Every frame under the element, through the drawings the frames show: those that show nothing go into
    // unloaded, the others are handed to loaded before their drawing is walked.
    static void WalkFrames(Element* element, std::vector<Frame*>& unloaded, const std::function<void(Frame*)>& loaded)
    {
        // A loaded frame is replaced by the root of its drawing, so the loop below walks the inner
        // elements. The walk goes depth first in file order, which makes unloaded.front() the
        // first frame left out and unloaded.back() the last.
        if (auto* frame = dynamic_cast<Frame*>(element)) {
            if (frame->GetInnerRootElement() == nullptr) {
                unloaded.push_back(frame);
                return;
            }
            loaded(frame);
            element = frame->GetInnerRootElement();
        }
        if (IContainer* container = element->AsContainer()) {
            for (uint32_t i = 0; i < container->GetChildCount(); ++i)
                WalkFrames(container->GetChild(i), unloaded, loaded);
        }
    }

    // Matches any part of a line, so a test can name just the piece of a call it cares about. An
    // empty list contains nothing.
    static bool Contains(const std::vector<std::string>& lines, const std::string& part)
    {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }

    // Declared before the frame so that it is destroyed after it: members go in reverse order, and
    // the frame may still use the application while it lets go of its file.
    FrameApplication app;
    RefCountedPtr<FrameElement> frame = FrameElement::Create();
    RefCountedPtr<ColorTable> table = MakeRefCounted<ColorTable>();
    DrawContext context;
    RecordingRenderer renderer;
};

TEST_F(FrameTest, RegisteredAsFrameOnTheFrameBase)
{
    const Type* type = Type::FindByName(u"Frame");
    ASSERT_EQ(type, &FrameElement::StaticType);
    EXPECT_EQ(type->GetDisplayName(), u"Frame");
    const Type* base = Type::FindByName(u"FrameBase");
    ASSERT_EQ(base, &Frame::StaticType);
    // The base type can be found by name but has no factory, so no plain base frame can be made
    // through its type.
    EXPECT_EQ(base->factory, nullptr);
    RefCountedPtr<Object> made(type->factory(), adoptRef);
    EXPECT_EQ(&made->GetType(), &FrameElement::StaticType);

    std::vector<PropertyDescriptor*> descriptors;
    frame->GetPropertyDescriptors(descriptors);
    std::vector<std::u16string> names;
    for (PropertyDescriptor* descriptor : descriptors)
        names.emplace_back(descriptor->GetName().View());
    // Gives the position of a name, or the size of the list when the name is absent. An absent
    // name can therefore never be less than another position, and a comparison with it on the left
    // fails.
    const auto at = [&](const char16_t* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    EXPECT_LT(at(u"ShadowColor"), at(u"ShadowRadius"));
    EXPECT_LT(at(u"ShadowRadius"), at(u"ShadowStyle"));
    EXPECT_LT(at(u"ShadowStyle"), at(u"Path"));
    EXPECT_LT(at(u"Path"), at(u"KeepHorizontal"));
    // Nothing has been set on this frame yet, so these are the starting values. The shadow colour
    // reads as a colour's name, not as its components.
    EXPECT_EQ(FrameValue(u"ShadowStyle"), u"RightShadow");
    EXPECT_EQ(FrameValue(u"ShadowColor"), u"ShadowColor");
}

TEST_F(FrameTest, LoadsTheDrawingAtItsPathAndWatchesTheFile)
{
    frame->SetPath(StringBuffer(kSmall));
    ASSERT_NE(frame->GetInnerRootElement(), nullptr);
    EXPECT_EQ(frame->GetInnerRootElement()->GetChildCount(), 2u);
    // The inner root answers the frame as its owner, which is how the elements of the small
    // drawing reach the frame instead of a project.
    EXPECT_EQ(frame->GetInnerRootElement()->GetProjectOrFrame(), static_cast<IProjectOrFrame*>(frame.Get()));
    SizeF size;
    EXPECT_TRUE(frame->GetContentSize(&size));
    EXPECT_EQ(size, (SizeF{200, 100}));
    EXPECT_EQ(app.WatchedPaths(), std::vector<std::u16string>{kSmall});

    // The counter is taken after the first load, so an equal value afterwards proves that no
    // second read was tried.
    const int reads = app.reads;
    frame->SetPath(StringBuffer(kSmall));
    EXPECT_EQ(app.reads, reads) << "the same text never reloads";
}

TEST_F(FrameTest, RelativePathLoadsButIsNotWatched)
{
    // The frame is not in any drawing here, and a file is stored under the relative name itself.
    // The load succeeds with it, yet no watch is asked for.
    app.files[u"Small.dorv"] = kSmallDrawing;
    frame->SetPath(StringBuffer(u"Small.dorv"));
    EXPECT_NE(frame->GetInnerRootElement(), nullptr);
    EXPECT_TRUE(app.WatchedPaths().empty());
}

TEST_F(FrameTest, MissingFileDrawsItsMessageInRedWithAGreyOutline)
{
    frame->SetPath(StringBuffer(u"C:\\Mimics\\Gone.dorv"));
    EXPECT_EQ(frame->GetInnerRootElement(), nullptr);
    EXPECT_FALSE(frame->IsRecursive());
    EXPECT_TRUE(app.WatchedPaths().empty());
    // The size pointer may be null, and without a drawing the answer is false.
    EXPECT_FALSE(frame->GetContentSize(nullptr));

    const std::vector<std::string> calls = Draw();
    ASSERT_FALSE(app.texts.empty());
    EXPECT_EQ(app.texts.back(), u"Could not load\r\nC:\\Mimics\\Gone.dorv");
    // The message is wrapped to the frame's own width of 400 and drawn from the frame's top left
    // corner, (40, 20), not through any mapping of a small drawing.
    EXPECT_EQ(app.maxWidths.back(), 400.0f);
    EXPECT_TRUE(app.multiLines.back());
    EXPECT_TRUE(Contains(calls, "DrawTextLayout layout (40,20) #FFFF0000"));
    EXPECT_TRUE(Contains(calls, "DrawRectangle #FF606060 Flat w=1"));
}

TEST_F(FrameTest, EmptyPathDrawsOnlyTheEditorOutlineAndTheShadow)
{
    frame->SetShadowRadius(4);
    context.designView = true;
    const std::vector<std::string> calls = Draw();
    // The exact count matters: a load message would add a text call, so three calls prove that an
    // empty path is not treated as a failed load.
    ASSERT_EQ(calls.size(), 3u) << "the dirty test, the outline and the shadow";
    EXPECT_TRUE(Contains(calls, "DrawRectangle"));
    EXPECT_TRUE(Contains(calls, "DrawShadow {40,20 400x100} RightShadow r=4"));
    EXPECT_FALSE(frame->AnyBindingRegistered());
}

TEST_F(FrameTest, DrawsTheSmallDrawingStretchedIntoTheFrameAsItPlays)
{
    frame->SetPath(StringBuffer(kSmall));
    InnerTestRectangle()->name = "inner";
    InnerTestRectangle()->log = &log;
    context.designView = true;
    // Loading may already have logged something, so the log is emptied to leave only what the draw
    // adds.
    log.clear();
    const std::vector<std::string> calls = Draw();
    // The factors come from the sizes, 400 / 200 = 2 across and 100 / 100 = 1 down, followed by
    // the shift to the frame's corner at (40, 20).
    EXPECT_TRUE(Contains(calls, "PushTransform [2 0 0 1 40 20]"));
    EXPECT_EQ(log, std::vector<std::string>{"inner draw"});
    // The last call puts the identity back. Without it, elements drawn after the frame would
    // inherit the stretch.
    EXPECT_EQ(calls.back(), "SetTransform [1 0 0 1 0 0]");
}

TEST_F(FrameTest, DrawsNothingOutsideTheRepaintedArea)
{
    frame->SetPath(StringBuffer(kSmall));
    // The frame ends at (440, 120), well short of (600, 600). The one call left is the test of the
    // area itself, after which drawing stops.
    renderer.SetDirtyRect({600, 600, 10, 10});
    const std::vector<std::string> calls = Draw();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(Contains(calls, "IsRectDirty"));
}

TEST_F(FrameTest, PressReachesTheSmallDrawingOnlyWhilePlayingAndUnlocked)
{
    frame->SetPath(StringBuffer(kSmall));
    ShowInProject(true);
    // The test rectangle's lastPress stays at (-1, -1) until a press arrives, so each refused
    // press below can be checked against that value. Every refused press breaks just one
    // condition, and the last one breaks none.
    TestRectangle* inner = InnerTestRectangle();
    RefCountedPtr<Element> capture;

    frame->OnMouseButtonDown(&window, false, 140, 70, capture);
    EXPECT_EQ(inner->lastPress, (PointF{-1, -1})) << "not playing";
    // An x of 20 lies left of the frame, which starts at 40.
    frame->OnMouseButtonDown(&window, true, 20, 70, capture);
    EXPECT_EQ(inner->lastPress, (PointF{-1, -1})) << "outside the frame";
    frame->SetUserActionsLocked(true);
    frame->OnMouseButtonDown(&window, true, 140, 70, capture);
    EXPECT_EQ(inner->lastPress, (PointF{-1, -1})) << "locked";
    frame->SetUserActionsLocked(false);

    frame->OnMouseButtonDown(&window, true, 140, 70, capture);
    // The press at (140, 70) goes back through the mapping: (140 - 40) / 2 = 50 and 70 - 20 = 50.
    EXPECT_EQ(inner->lastPress, (PointF{50, 50}));
    project.root->OnPlayStopped();
}

TEST_F(FrameTest, InnerRepaintsAreMappedIntoTheFrame)
{
    frame->SetPath(StringBuffer(kSmall));
    ShowInProject(false);
    PointF corners[2] = {{0, 0}, {10, 10}};
    // The corners map to (40, 20) and (60, 30), which gives an area 20 wide and 10 high. The line
    // width of 1 arrives as 2, following the larger of the two factors, so a thick border is not
    // repainted too narrowly.
    frame->InvalidateRegion(corners, 2, 1, nullptr);
    ASSERT_EQ(window.areas.size(), 1u);
    EXPECT_EQ(window.areas[0].Bounds(), (Rect{40, 20, 20, 10}));
    EXPECT_EQ(window.areas[0].lineWidth, 2.0f);
}

// A change of the frame itself repaints its small drawing as one box around what each of its elements asks for
// (one beyond the frame, one in a rotated container), not once for each element.
TEST_F(FrameTest, AChangeOfTheFrameRepaintsItsSmallDrawingAsOneBoxAroundWhatEachElementAsksFor)
{
    app.files[u"C:\\Mimics\\Several.dorv"] =
        DrawingFile(" Width=\"200\" Height=\"100\"",
                    "<Rectangle X=\"10\" Y=\"10\" Width=\"20\" Height=\"20\" BorderWidth=\"1\"/>\r\n"
                    "<Line X0=\"150\" Y0=\"20\" X1=\"260\" Y1=\"130\" Width=\"6\"/>\r\n"
                    "<Panel X=\"40\" Y=\"40\" Width=\"40\" Height=\"30\" Rotation=\"30\"><Children>\r\n"
                    "<Ellipse CenterX=\"10\" CenterY=\"10\" RadiusX=\"8\" RadiusY=\"5\" BorderWidth=\"3\"/>\r\n"
                    "</Children></Panel>\r\n");
    frame->SetPath(StringBuffer(u"C:\\Mimics\\Several.dorv"));
    ShowInProject(false);
    // The area a request really covers: the bounds of its points, widened by the line width on
    // every side. The single box and the separate requests are compared in this form, so a thick
    // line counts in both.
    const auto grown = [](const RecordingPlayWindow::Area& a) {
        const Rect b = a.Bounds();
        return Rect{b.x - a.lineWidth, b.y - a.lineWidth, b.width + 2 * a.lineWidth, b.height + 2 * a.lineWidth};
    };
    std::vector<Rect> asked;
    FrameRootElement* inner = frame->GetInnerRootElement();
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(inner->AsContainer()->GetChildCount(), 3u);
    // Each element asks for its repaint alone, with the window emptied first, to learn what a
    // repaint of every element on its own would cover. The positions are already in window
    // coordinates, mapped by the frame.
    for (uint32_t i = 0; i < 3; ++i) {
        window.Clear();
        inner->AsContainer()->GetChild(i)->Invalidate();
        for (const RecordingPlayWindow::Area& a : window.areas)
            asked.push_back(grown(a));
    }
    ASSERT_GE(asked.size(), 3u);
    window.Clear();
    frame->Invalidate();
    ASSERT_EQ(window.areas.size(), 2u) << "the outline, then the small drawing";
    EXPECT_FALSE(window.WholeWindowInvalidated());
    const Rect box = grown(window.areas[1]);
    // The box must enclose every separate request on all four sides. It may be larger, but a
    // request sticking out would leave old pixels on the window.
    for (const Rect& r : asked) {
        EXPECT_LE(box.x, r.x);
        EXPECT_LE(box.y, r.y);
        EXPECT_GE(box.x + box.width, r.x + r.width);
        EXPECT_GE(box.y + box.height, r.y + r.height);
    }
    // The line ends at x = 260 in a drawing 200 wide, which maps to 40 + 2 * 260 = 560. The
    // frame's right edge is at 440, so a box cut to the frame would miss the rest of the line.
    EXPECT_GT(box.x + box.width, 440.0f) << "the line reaches beyond the frame";
}

TEST_F(FrameTest, PlayWindowsFollowTheFrameAndAddingTwiceIsABrokenInvariant)
{
    frame->SetPath(StringBuffer(kSmall));
    ShowInProject(false);
    std::vector<IPlayWindow*> windows;
    frame->GetPlayWindows(windows);
    EXPECT_EQ(windows, std::vector<IPlayWindow*>{&window});
    // The window was already listed when the project was shown, so adding it again breaks the rule
    // that a window stands in the frame's list once. Removing a window that was never listed
    // breaks the matching rule. The expected texts are the conditions themselves, so renaming the
    // list in the frame changes them.
    EXPECT_BROKEN_INVARIANT(frame->OnAddedToPlayWindow(&window), u"it == _pws.end()");
    RecordingPlayWindow other;
    EXPECT_BROKEN_INVARIANT(frame->OnRemovingFromPlayWindow(&other), u"it != _pws.end()");
}

// Recursion: a drawing that shows itself, and A showing B showing A.
TEST_F(FrameTest, DrawingAlreadyBeingLoadedHigherUpIsRefused)
{
    // Paths starting with ".\" are taken from the folder of the file that holds the frame, so
    // these files find one another in C:\Mimics.
    app.files[u"C:\\Mimics\\A.dorv"] = DrawingFile(" Width=\"100\" Height=\"100\"", "<Frame Path=\".\\B.dorv\"/>\r\n");
    app.files[u"C:\\Mimics\\B.dorv"] = DrawingFile(" Width=\"100\" Height=\"100\"", "<Frame Path=\".\\A.dorv\"/>\r\n");
    app.files[u"C:\\Mimics\\Self.dorv"] =
        DrawingFile(" Width=\"100\" Height=\"100\"", "<Frame Path=\".\\Self.dorv\"/>\r\n");

    frame->SetPath(StringBuffer(u"C:\\Mimics\\Self.dorv"));
    // The outer frame is still loading Self.dorv when the frame inside it asks for the same file.
    // The inner one is refused and keeps no drawing, while the outer one loads normally.
    auto* inner = dynamic_cast<Frame*>(Inner(0));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetInnerRootElement(), nullptr);
    EXPECT_TRUE(inner->IsRecursive());
    inner->Draw(&renderer, context);
    EXPECT_EQ(app.texts.back(), u"Recursive Frame!");

    // The big drawing is A (a project, not in the set); its frame shows B, which shows A.
    frame->SetPath(StringBuffer(u"C:\\Mimics\\B.dorv"));
    auto* a = dynamic_cast<Frame*>(Inner(0));
    ASSERT_NE(a->GetInnerRootElement(), nullptr);
    // The fixture's frame is loading B, the frame inside it loads A, and this third frame would
    // load B again. It is the first whose file is already open above it, so the chain stops here
    // and not one level earlier.
    auto* third = dynamic_cast<Frame*>(a->GetInnerRootElement()->GetChild(0));
    EXPECT_EQ(third->GetInnerRootElement(), nullptr);
    EXPECT_TRUE(third->IsRecursive());
}

TEST_F(FrameTest, MissingFileIsLookedForInTheTemplateTree)
{
    const char16_t* const setup = u"C:\\Data\\Setup\\Extra\\Zozudi\\Pumps.dorv";
    // The folder Extra between Setup and Zozudi has no place in the template path: everything from
    // Setup up to the anchor folder is replaced by Template.
    app.files[u"C:\\Data\\Template\\Zozudi\\Pumps.dorv"] = kSmallDrawing;
    frame->SetPath(StringBuffer(setup));
    EXPECT_NE(frame->GetInnerRootElement(), nullptr);
    // The fallback serves only the reading. The frame keeps the path it was given, so a file that
    // later appears there is noticed by the watch and the saved path does not change.
    EXPECT_EQ(frame->GetPath(), setup);
    EXPECT_EQ(app.WatchedPaths(), std::vector<std::u16string>{setup}) << "the Path is watched, not the fallback";
}

TEST_F(FrameTest, BrokenFileShowsWhatWasReadAndTheLineAndReloadsWhenRepaired)
{
    app.files[kSmall] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"200\" Height=\"100\">\r\n"
                        "<Children>\r\n<TestRectangle Width=\"5\"/>\r\n<Nonsense/>\r\n";
    frame->SetPath(StringBuffer(kSmall));
    ASSERT_NE(frame->GetInnerRootElement(), nullptr);
    EXPECT_EQ(frame->GetUnknownXmlLine(), 5u);
    EXPECT_EQ(frame->GetInnerRootElement()->GetChildCount(), 1u);
    const std::vector<std::string> calls = Draw();
    EXPECT_TRUE(Contains(calls, "DrawMessageBox"));
    EXPECT_TRUE(Contains(calls, "Line : 5"));

    app.files[kSmall] = kSmallDrawing;
    // The frame is reloaded through the watch on its path, without a new SetPath, which would do
    // nothing for an unchanged text.
    app.NotifyFileChanged(kSmall);
    EXPECT_EQ(frame->GetUnknownXmlLine(), 0u);
    EXPECT_EQ(frame->GetInnerRootElement()->GetChildCount(), 2u);
    EXPECT_FALSE(Contains(Draw(), "DrawMessageBox"));
}

TEST_F(FrameTest, ProjectFileAndUnreadableRootAreRefusedAtTheirLine)
{
    app.files[kSmall] =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ProjectRootElement Width=\"200\" Height=\"100\"/>\r\n";
    frame->SetPath(StringBuffer(kSmall));
    ASSERT_NE(frame->GetInnerRootElement(), nullptr);
    // A project's root is not accepted as the root of a small drawing, and the line given is that
    // of the root element. An empty inner root is still there, unlike with a missing file, so the
    // frame can show the line.
    EXPECT_EQ(frame->GetUnknownXmlLine(), 2u);
    EXPECT_EQ(frame->GetInnerRootElement()->GetChildCount(), 0u);
}

TEST_F(FrameTest, ReloadWhilePlayingKeepsLiveBindingsWithTheBigDrawing)
{
    // The frame joins a playing project first and loads afterwards, so loading itself has to
    // register the live binding and start play on the new elements.
    ShowInProject(true);
    frame->SetPath(StringBuffer(kSmall));
    EXPECT_EQ(project.registered.size(), 1u) << "the live binding is served by the big drawing's provider";
    EXPECT_TRUE(InnerRectangle()->IsPlaying());

    app.NotifyFileChanged(kSmall);
    ASSERT_EQ(project.registered.size(), 1u);
    // The reload builds new elements, and InnerRectangle() looks the new one up. One registered
    // binding aimed at it means the old binding was unregistered and did not stay behind with a
    // discarded rectangle.
    EXPECT_EQ(project.registered[0]->GetTargetObject(), InnerRectangle());
    EXPECT_TRUE(InnerRectangle()->IsPlaying());

    project.root->OnPlayStopped();
    project.root->RemoveChildElement(frame.Get());
    EXPECT_TRUE(project.registered.empty()) << "removing the frame unregisters the inner binding";
}

// A small drawing of thousands of live values registers them with the frame, and lets them go when it is unloaded,
// at a step or two each: each was searched for among the frame's bindings as it came and as it went.
TEST_F(FrameTest, ThousandsOfLiveValuesOfTheSmallDrawingComeAndGoAtAFewStepsEach)
{
    constexpr size_t count = 3000;
    std::string rectangles;
    // The rectangles fill a grid of 100 columns and 30 rows, each 2 by 3, so all 3000 lie inside
    // the 200 by 100 drawing.
    for (size_t i = 0; i < count; ++i)
        rectangles += "<Rectangle X=\"" + std::to_string(i % 100 * 2) + "\" Y=\"" + std::to_string(i / 100 * 3) +
                      "\" Width=\"2\" Height=\"3\">\r\n<Bindings>\r\n"
                      "<RangeFormulaBinding TargetPropertyName=\"FillColor\"/>\r\n</Bindings>\r\n</Rectangle>\r\n";
    const std::u16string many = u"C:\\Mimics\\Many.dorv";
    app.files[many] = DrawingFile(" Width=\"200\" Height=\"100\"", rectangles);
    ShowInProject(false);
    uint64_t work = Frame::GetBindingWorkOnThisThread();
    frame->SetPath(StringBuffer(many.c_str()));
    ASSERT_EQ(frame->GetInnerRootElement()->GetChildCount(), count);
    EXPECT_EQ(project.registered.size(), count);
    // At most 4 steps per value allows 12 000 steps for 3000 values. Searching a list for each new
    // value would take about 3000 * 3000 / 2, or 4.5 million, so the bound separates the two
    // clearly. The counter runs on for the whole thread, hence the difference.
    EXPECT_LE(Frame::GetBindingWorkOnThisThread() - work, 4 * count);
    work = Frame::GetBindingWorkOnThisThread();
    frame->SetPath(StringBuffer(kSmall));
    // This span covers both letting go of the 3000 values and loading the small drawing with its
    // single one.
    EXPECT_LE(Frame::GetBindingWorkOnThisThread() - work, 4 * count);
    ASSERT_EQ(project.registered.size(), 1u) << "the small drawing's one live value";
    EXPECT_EQ(project.registered[0]->GetTargetObject(), InnerRectangle());
    EXPECT_TRUE(frame->AnyBindingRegistered());
}

TEST_F(FrameTest, WriteBatchesOfTheBigDrawingAreAnnouncedToTheSmallOne)
{
    ShowInProject(false);
    frame->SetPath(StringBuffer(kSmall));
    struct Counter {
        // Events call a plain function with a context pointer, so each subscription passes the
        // address of the counter it should raise.
        static void Count(void* context, IDataProvider*, const NoEventArgument&) { ++*static_cast<int*>(context); }
    };
    int before = 0, after = 0;
    SubscribeEvent<IDataProvider::BeforeWriteToBindingsEvent>(frame->GetBeforeWriteEventSource(), &Counter::Count,
                                                              &before);
    SubscribeEvent<IDataProvider::AfterWriteToBindingsEvent>(frame->GetAfterWriteEventSource(), &Counter::Count, &after);
    {
        // The inner braces end the batch before the counters are read, because the closing
        // announcement comes with the end of the batch.
        BindingWriteBatch batch(&project);
    }
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    project.root->RemoveChildElement(frame.Get());
    {
        BindingWriteBatch batch(&project);
    }
    EXPECT_EQ(before, 1) << "a frame taken out of the drawing no longer follows its provider";
    // The subscriptions hold addresses of local variables, while the frame lives on in the
    // fixture. They have to be removed before the test returns.
    UnsubscribeEvent<IDataProvider::BeforeWriteToBindingsEvent>(frame->GetBeforeWriteEventSource(), &Counter::Count,
                                                                &before);
    UnsubscribeEvent<IDataProvider::AfterWriteToBindingsEvent>(frame->GetAfterWriteEventSource(), &Counter::Count,
                                                               &after);
}

TEST_F(FrameTest, LockingTheFrameLocksTheSmallDrawing)
{
    frame->SetPath(StringBuffer(kSmall));
    ShowInProject(false);
    EXPECT_FALSE(InnerRectangle()->AreUserActionsLocked());
    frame->SetUserActionsLocked(true);
    // The rectangle answers for the lock of the frame around it, though nothing was set on the
    // rectangle itself. The window was emptied when the project was shown, so a repaint seen next
    // belongs to the lock.
    EXPECT_TRUE(InnerRectangle()->AreUserActionsLocked());
    EXPECT_TRUE(window.AnyInvalidated());
}

TEST_F(FrameTest, FailedWatchLeavesTheFrameLoaded)
{
    // A watch that cannot be set up costs only the later reloads. The drawing that was read stays.
    app.failWatches = true;
    frame->SetPath(StringBuffer(kSmall));
    EXPECT_NE(frame->GetInnerRootElement(), nullptr);
}

// One byte that is no UTF-8 at line 4 of the small drawing: the frame shows what it could read and the
// line, wherever the load starts, and nothing throws.
TEST_F(FrameTest, InvalidByteInTheSmallDrawingStaysInsideItsFrame)
{
    const std::string broken = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"200\" "
                               "Height=\"100\">\r\n<Children>\r\n<TestRectangle Name=\"\xff\"/>\r\n"
                               "</Children>\r\n</RootElement>\r\n";
    struct Case {
        const char* name;
        // Loads the broken file somehow and answers the frame that shows it.
        std::function<Frame*(RefCountedPtr<Object>& keep)> load;
    };
    const Case cases[] = {
        {"big drawing opened",
         [](RefCountedPtr<Object>& keep) -> Frame* {
             RefCountedPtr<ProjectRootElement> big = ReadProjectDocument(
                 DrawingFile(" Width=\"800\" Height=\"600\"", "<Frame Path=\".\\Small.dorv\"/>\r\n"),
                 StringBuffer(kBig));
             keep = big;
             return dynamic_cast<Frame*>(big->GetChild(0));
         }},
        {"file changed on disk",
         [this](RefCountedPtr<Object>&) -> Frame* {
             // The good file is loaded first so that a watch exists, and only then is the broken
             // text put back and announced. The error thus arises inside the change notice and not
             // inside SetPath.
             const std::string bad = app.files[kSmall];
             app.files[kSmall] = kSmallDrawing;
             frame->SetPath(StringBuffer(kSmall));
             app.files[kSmall] = bad;
             app.NotifyFileChanged(kSmall);
             return frame.Get();
         }},
        {"navigation frame shown in the editor",
         [this](RefCountedPtr<Object>& keep) -> Frame* {
             // The navigation frame has to be in an attached project before the address is
             // inserted, and it is drawn once in full before its current frame is asked for.
             auto nav = MakeRefCounted<NavFrame>();
             keep = nav;
             project.root->AppendChild(nav.Get());
             project.Attach();
             nav->InsertAddress(0, StringBuffer(kSmall));
             nav->Draw(&renderer, context);
             nav->DrawOverChildren(&renderer, context);
             return nav->GetCurrentFrame();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.files[kSmall] = broken;
        RefCountedPtr<Object> keep;
        Frame* shown = nullptr;
        ASSERT_NO_THROW(shown = c.load(keep));
        ASSERT_NE(shown, nullptr);
        ASSERT_NE(shown->GetInnerRootElement(), nullptr);
        EXPECT_EQ(shown->GetUnknownXmlLine(), 4u);
        // The navigation frame has already drawn in its own case. Those calls are dropped so that
        // the messages below come from the draw of the frame under test.
        renderer.TakeCalls();
        shown->Draw(&renderer, context);
        const std::vector<std::string> calls = renderer.TakeCalls();
        EXPECT_TRUE(Contains(calls, "Could not completely load (Unknown XML)")) << testing::PrintToString(calls);
        EXPECT_TRUE(Contains(calls, "Line : 4"));
        // Only the navigation case put something into the fixture's project. It is taken out and
        // the project detached while keep still owns the navigation frame.
        if (auto* nav = dynamic_cast<NavFrame*>(keep.Get())) {
            project.root->RemoveChildElement(nav);
            project.Detach();
        }
    }
}

// Files that show one another through frames share the reader's nesting limit: each file holds a frame
// (or a navigation frame) inside panels nested so deep, and the frame whose file would pass the limit shows
// where reading stopped.
TEST_F(FrameTest, NestingThroughFramesCountsAcrossTheFilesBeingLoaded)
{
    // Each tag on a line of its own: the declaration, RootElement, Children, then Panel and Children per
    // panel, then the frame, so that the element at line L lies L - 1 deep in its file.
    const auto chainFile = [](uint32_t panels, const std::string& next, bool navigation) {
        std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"100\" "
                           "Height=\"100\">\r\n<Children>\r\n";
        for (uint32_t i = 0; i < panels; ++i)
            text += "<Panel>\r\n<Children>\r\n";
        // The last file of a chain ends in a rectangle, so a walk that is never refused ends at an
        // element that is no frame.
        if (next.empty())
            text += "<TestRectangle/>\r\n";
        else if (navigation)
            text += "<NavFrame>\r\n<AddressList>\r\n<Address Value=\".\\" + next + "\"/>\r\n</AddressList>\r\n</NavFrame>\r\n";
        else
            text += "<Frame Path=\".\\" + next + "\"/>\r\n";
        for (uint32_t i = 0; i < panels; ++i)
            text += "</Children>\r\n</Panel>\r\n";
        return text + "</Children>\r\n</RootElement>\r\n";
    };
    struct Case {
        const char* name;
        uint32_t panels;  // per file
        uint32_t files;   // shown in frames, under the big drawing
        uint32_t refused; // the level whose frame is refused (1: the big drawing's own frame); 0 for none
        // Navigation frames show their address when the drawing joins the editor, after it was read; their
        // frame lies one container deeper.
        bool navigation = false;
    };
    // With 200 panels a frame lies 2 + 400 + 1 = 403 deep in its file. The first file brings the
    // total to 806 and fits, the second would reach 1209 and is refused. With 10 panels a level
    // adds 23, so the big drawing and 40 files come to 23 * 41 = 943, which still fits. With 300
    // panels the first file would already reach 1206.
    const Case cases[] = {
        {"within the limit", 100, 3, 0},
        {"beyond it in the second file", 200, 3, 2},
        {"a long chain within it", 10, 40, 0},
        {"a long chain of deep files", 300, 34, 1},
        {"through navigation frames", 200, 3, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint32_t i = 1; i <= c.files; ++i) {
            const std::string next = i < c.files ? "C" + std::to_string(i + 1) + ".dorv" : "";
            app.files[u"C:\\Mimics\\C" + std::u16string(StringBuffer::FromUtf8(std::to_string(i).c_str()).View()) +
                      u".dorv"] = chainFile(c.panels, next, c.navigation);
        }
        TestProject editor;
        // The big drawing has the same panels around its frame as each file, so every level of the
        // chain adds the same depth.
        editor.root = ReadProjectDocument(chainFile(c.panels, "C1.dorv", c.navigation), StringBuffer(kBig));
        editor.Attach();
        // The two elements outside the panels, two per panel, and the frame itself. A navigation
        // frame adds two more levels before the frame it shows.
        const uint32_t levelDepth = 2 + 2 * c.panels + (c.navigation ? 2 : 0) + 1;
        // Down the chain: the frame of each level, until one shows no complete drawing.
        Element* element = editor.root.Get();
        uint32_t level = 0;
        uint32_t refusedAt = 0;
        uint32_t outerDepth = 0; // elements open in the files above, the frame element included
        for (;;) {
            // Follows first children only, which is enough because every container in these files
            // holds a single child. It stops at a frame, whose drawing is entered separately
            // below, or at the rectangle that ends the last file.
            while (element->AsContainer() != nullptr && element->AsContainer()->GetChildCount() > 0 &&
                   dynamic_cast<Frame*>(element) == nullptr)
                element = element->AsContainer()->GetChild(0);
            auto* frame = dynamic_cast<Frame*>(element);
            if (frame == nullptr)
                break;
            ++level;
            outerDepth += levelDepth;
            ASSERT_NE(frame->GetInnerRootElement(), nullptr);
            if (frame->GetUnknownXmlLine() != 0) {
                refusedAt = level;
                // The element at line L would lie outerDepth + L - 1 deep: the first beyond the limit.
                EXPECT_EQ(frame->GetUnknownXmlLine(), XmlReader::MaxDepth - outerDepth + 2);
                break;
            }
            element = frame->GetInnerRootElement();
        }
        EXPECT_EQ(refusedAt, c.refused);
        // Without a refusal the walk must have passed through every file. With one it must have
        // ended at that level, so frames further down were never built.
        EXPECT_EQ(level, c.refused != 0 ? c.refused : c.files);
    }
}

// Ten small files, each holding four frames of the next, would build 4 + 16 + ... + 4^10 drawings: one load
// pass builds at most its share of frames, like a flat drawing of that many frames, and the frames beyond it
// show their load message. The next pass has its share again.
TEST_F(FrameTest, FramesThatEachHoldFramesOfTheNextFileBuildABoundedNumberOfDrawings)
{
    const auto fanOutFile = [](const std::string& next) {
        std::string children;
        for (int i = 0; i < 4; ++i)
            children += next.empty() ? "<TestRectangle/>\r\n" : "<Frame Path=\".\\" + next + "\"/>\r\n";
        return DrawingFile(" Width=\"100\" Height=\"100\"", children);
    };
    for (int i = 1; i <= 10; ++i) {
        const std::string name = "F" + std::to_string(i) + ".dorv";
        app.files[u"C:\\Mimics\\" + std::u16string(StringBuffer::FromUtf8(name).View())] =
            fanOutFile(i < 10 ? "F" + std::to_string(i + 1) + ".dorv" : "");
    }
    // Every frame of the tree: loaded, or left with its load message.
    const auto walk = [](Element* root, uint32_t& loaded, std::vector<Frame*>& unloaded) {
        WalkFrames(root, unloaded, [&loaded](Frame*) { ++loaded; });
    };
    // The second pass reads the same files again. It would build less than the first if the share
    // were counted for the whole thread and not for each load.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        app.reads = 0;
        TestProject editor;
        editor.root = ReadProjectDocument(fanOutFile("F1.dorv"), StringBuffer(kBig));
        uint32_t loaded = 0;
        std::vector<Frame*> unloaded;
        walk(editor.root.Get(), loaded, unloaded);
        EXPECT_EQ(loaded, Frame::FramesBuiltPerLoadLimit);
        // The big drawing is passed in as text and costs no read, so the number of reads equals
        // the number of frames that opened a file. A frame beyond the share must not even read.
        EXPECT_EQ(app.reads, int(Frame::FramesBuiltPerLoadLimit)) << "one file read per frame built";
        ASSERT_FALSE(unloaded.empty());
        // The two flags tell the reasons apart: this frame's file is not open above it, the pass
        // had simply used up its share.
        EXPECT_FALSE(unloaded.front()->IsRecursive());
        EXPECT_TRUE(unloaded.front()->IsBeyondLoadPass());
    }

    // A flat drawing of as many frames builds every one.
    std::string frames;
    // F10 holds only rectangles, so each of these frames builds exactly one drawing and their
    // number meets the limit exactly. The last allowed frame must still load.
    for (uint32_t i = 0; i < Frame::FramesBuiltPerLoadLimit; ++i)
        frames += "<Frame Path=\".\\F10.dorv\"/>\r\n";
    TestProject flat;
    flat.root = ReadProjectDocument(DrawingFile(" Width=\"100\" Height=\"100\"", frames), StringBuffer(kBig));
    uint32_t loaded = 0;
    std::vector<Frame*> unloaded;
    walk(flat.root.Get(), loaded, unloaded);
    EXPECT_EQ(loaded, Frame::FramesBuiltPerLoadLimit);
    EXPECT_TRUE(unloaded.empty());
}

// A frame being read takes its bounds after its path: its inner drawing is not told then, else a tree of
// frames inside frames tells every element once for each frame around it and each bound it sets.
TEST_F(FrameTest, FramesBeingReadTellTheirInnerDrawingsNothing)
{
    const auto chainFile = [](const std::string& next) {
        if (next.empty())
            return DrawingFile(" Width=\"100\" Height=\"100\"", "<TestRectangle/>\r\n");
        std::string children;
        // Path stands before the bounds in each tag, so the inner drawing is already loaded when
        // X, Y, Width and Height are set. That order is what could set off the needless repaints.
        for (int i = 0; i < 2; ++i)
            children += "<Frame Path=\".\\" + next + "\" X=\"" + std::to_string(50 * i) +
                        "\" Y=\"10\" Width=\"50\" Height=\"80\"/>\r\n";
        return DrawingFile(" Width=\"100\" Height=\"100\"", children);
    };
    for (const int depth : {1, 3, 6}) {
        SCOPED_TRACE(depth);
        for (int i = 1; i <= depth; ++i) {
            const std::string name = "H" + std::to_string(i) + ".dorv";
            app.files[u"C:\\Mimics\\" + std::u16string(StringBuffer::FromUtf8(name).View())] =
                chainFile(i < depth ? "H" + std::to_string(i + 1) + ".dorv" : "");
        }
        TestProject editor;
        editor.root = ReadProjectDocument(chainFile("H1.dorv"), StringBuffer(kBig));
        std::vector<TestRectangle*> leaves;
        const std::function<void(Element*)> walk = [&](Element* element) {
            // The inner root is null for a frame that did not load, which is why the container is
            // asked for only after a check.
            if (auto* frame = dynamic_cast<Frame*>(element))
                element = frame->GetInnerRootElement();
            if (auto* leaf = dynamic_cast<TestRectangle*>(element))
                leaves.push_back(leaf);
            if (IContainer* container = element != nullptr ? element->AsContainer() : nullptr) {
                for (uint32_t i = 0; i < container->GetChildCount(); ++i)
                    walk(container->GetChild(i));
            }
        };
        walk(editor.root.Get());
        // The big drawing and every file but the last hold two frames each, so the number of
        // rectangles doubles per level: 2, 8 and 64 for depths 1, 3 and 6. This makes sure that
        // the zero counts below are taken from the whole tree.
        ASSERT_EQ(leaves.size(), size_t(1) << depth);
        for (const TestRectangle* leaf : leaves)
            EXPECT_EQ(leaf->invalidations, 0);
    }
}

// Six small files, each holding four frames of the next, over a leaf of 3 000 rectangles would build 4^6
// copies of the leaf: the pass builds about its share of elements, however few frames that takes, the frames
// beyond it show their load message, and every frame that loaded keeps a tree of its own.
TEST_F(FrameTest, FramesOverALargeLeafBuildABoundedNumberOfElements)
{
    constexpr int leafRectangles = 3000;
    const auto fanOutFile = [](const std::string& next) {
        std::string children;
        if (next.empty()) {
            for (int i = 0; i < leafRectangles; ++i)
                children += "<TestRectangle/>\r\n";
        } else {
            for (int i = 0; i < 4; ++i)
                children += "<Frame Path=\".\\" + next + "\"/>\r\n";
        }
        return DrawingFile(" Width=\"100\" Height=\"100\"", children);
    };
    for (int i = 1; i <= 6; ++i) {
        const std::string name = "G" + std::to_string(i) + ".dorv";
        app.files[u"C:\\Mimics\\" + std::u16string(StringBuffer::FromUtf8(name).View())] =
            fanOutFile(i < 6 ? "G" + std::to_string(i + 1) + ".dorv" : "");
    }
    std::vector<FrameRootElement*> leaves;
    std::vector<Frame*> unloaded;
    const auto walk = [&](Element* root) {
        WalkFrames(root, unloaded, [&](Frame* frame) {
            // A leaf drawing is known by its 3000 children. The drawings above it have four.
            if (frame->GetInnerRootElement()->GetChildCount() == leafRectangles)
                leaves.push_back(frame->GetInnerRootElement());
        });
    };
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        leaves.clear();
        unloaded.clear();
        const uint64_t before = XmlObjectReader::GetObjectsBuiltOnThisThread();
        TestProject editor;
        editor.root = ReadProjectDocument(fanOutFile("G1.dorv"), StringBuffer(kBig));
        const uint64_t built = XmlObjectReader::GetObjectsBuiltOnThisThread() - before;
        // The pass must come within one leaf of its share, so a limit that cut in much too early
        // would fail as well.
        EXPECT_GE(built, Frame::ItemsKeptPerLoadLimit - leafRectangles);
        // A frame that started before the share was reached reads its file to the end, and no more start.
        EXPECT_LE(built, Frame::ItemsKeptPerLoadLimit + leafRectangles + 6 * 4);
        walk(editor.root.Get());
        // The division drops the remainder: only leaves that fit whole into the share are
        // expected, and the few frames around them do not change the count.
        EXPECT_EQ(leaves.size(), Frame::ItemsKeptPerLoadLimit / leafRectangles);
        // Sorting puts equal pointers side by side, so adjacent_find would find two frames showing
        // the same root. Reaching the end proves that no tree is shared to keep within the limit.
        std::sort(leaves.begin(), leaves.end());
        EXPECT_EQ(std::adjacent_find(leaves.begin(), leaves.end()), leaves.end()) << "a tree of its own each";
        ASSERT_FALSE(unloaded.empty());
        EXPECT_FALSE(unloaded.front()->IsRecursive());
        EXPECT_TRUE(unloaded.front()->IsBeyondLoadPass());
    }
}

// Six small files, each holding four frames of the next, over a leaf whose weight is not objects: the bytes of
// the frames' files and what their readers keep (collection entries, attributes of no property, load messages)
// are bounded per load pass too. The frames beyond the share show a message of their own, and the first of
// them in a pass is logged once.
TEST_F(FrameTest, FramesOverAHeavyLeafReadAndKeepABoundedAmount)
{
    constexpr int entries = 3000;
    const auto repeated = [](int count, const auto& item) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += item(i);
        return text;
    };
    struct Case {
        const char* name;
        std::string leaf;
    };
    // The long text and the long comment weigh by their bytes alone, 200 000 for hardly any
    // object. The other three stay small in bytes but make the reader keep 3000 things each, in a
    // different place every time.
    const Case cases[] = {
        {"long text", "<TextBox Text=\"" + std::string(200000, 'x') + "\"/>\r\n"},
        {"long comment", "<!--" + std::string(200000, 'c') + "-->\r\n"},
        {"attributes of no property",
         "<Rectangle" + repeated(entries, [](int i) { return " a" + std::to_string(i) + "=\"\""; }) + "/>\r\n"},
        {"curve points", "<Bezier><Points>" + repeated(entries, [](int i) {
             return "<Point Coord=\"" + std::to_string(i % 90) + ",7\"/>";
         }) + "</Points></Bezier>\r\n"},
        {"load messages", "<Rectangle" + repeated(entries, [](int i) { return " xml" + std::to_string(i) + "=\"\""; }) +
                              "/>\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Level 0 is the big drawing, which is passed as text and never stored as a file. Levels 1
        // to 5 hold four frames of the next level, and level 6 is the leaf.
        const auto fanOutFile = [&](int level) {
            if (level == 6)
                return DrawingFile(" Width=\"100\" Height=\"100\"", c.leaf);
            const std::string frame = "<Frame Path=\".\\L" + std::to_string(level + 1) + ".dorv\"/>\r\n";
            return DrawingFile(" Width=\"100\" Height=\"100\"", repeated(4, [&](int) { return frame; }));
        };
        for (int i = 1; i <= 6; ++i)
            app.files[u"C:\\Mimics\\L" + std::u16string(StringBuffer::FromUtf8(std::to_string(i)).View()) + u".dorv"] =
                fanOutFile(i);
        const uint64_t leafBytes = fanOutFile(6).size();
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass);
            app.bytesRead = 0;
            // Both records are emptied for every pass, so the single message expected below
            // belongs to this pass alone.
            app.loggedErrors.clear();
            const uint64_t before = XmlObjectReader::GetItemsKeptOnThisThread();
            TestProject editor;
            editor.root = ReadProjectDocument(fanOutFile(0), StringBuffer(kBig));
            const uint64_t kept = XmlObjectReader::GetItemsKeptOnThisThread() - before;

            // A frame that started within the share reads its file to the end, and no more start.
            EXPECT_LE(app.bytesRead, Frame::BytesReadPerLoadLimit + leafBytes);
            // The allowance is one leaf of 3000 kept things, plus a few for each of the six levels
            // on the way to it.
            EXPECT_LE(kept, Frame::ItemsKeptPerLoadLimit + entries + 6 * 8);
            uint32_t leaves = 0;
            std::vector<Frame*> unloaded;
            // Leaves are counted by the end of their path, since the content of the leaf differs
            // in each case. The comparison adds 1 or 0.
            WalkFrames(editor.root.Get(), unloaded,
                       [&](Frame* frame) { leaves += frame->GetPath().View().ends_with(u"L6.dorv"); });
            // The share is not too small: each leaf takes a few per cent of it at most.
            EXPECT_GE(leaves, 30u);
            ASSERT_FALSE(unloaded.empty());
            for (Frame* frame : unloaded) {
                EXPECT_FALSE(frame->IsRecursive());
                EXPECT_TRUE(frame->IsBeyondLoadPass());
            }
            unloaded.back()->Draw(&renderer, context);
            // The first 49 characters run up to the L of the file name: 36 for the message, 2 for
            // the line break and 11 for the path. The level number is cut off, because which file
            // was left out depends on the case.
            EXPECT_EQ(app.texts.back().substr(0, 49), u"Not loaded: the frames hold too much\r\nC:\\Mimics\\L");
            // Many frames were left out, but the log holds one entry for the pass.
            ASSERT_EQ(app.loggedErrors.size(), 1u);
            EXPECT_NE(app.loggedErrors[0].find(u"is not loaded: the drawings of the frames read with it hold too much"),
                      std::u16string::npos);
        }
    }
}

// What the drawing that holds the frames builds is not the frames' share: a frame placed after as many elements
// as a pass may build loads like the same frame placed first, and a frame whose file is missing still says so.
TEST_F(FrameTest, TheDrawingAroundTheFramesTakesNothingOfTheirShare)
{
    std::string rectangles;
    for (uint64_t i = 0; i < Frame::ItemsKeptPerLoadLimit; ++i)
        rectangles += "<TestRectangle/>\r\n";
    const std::string small = "<Frame Path=\".\\Small.dorv\"/>\r\n";
    const std::string gone = "<Frame Path=\".\\Gone.dorv\"/>\r\n";
    TestProject editor;
    // One frame stands before the rectangles and two after them, which gives the 3 extra children.
    // If the rectangles counted, the frame at count - 2 would find the share used up.
    editor.root = ReadProjectDocument(DrawingFile("", small + rectangles + small + gone), StringBuffer(kBig));
    const uint32_t count = editor.root->GetChildCount();
    ASSERT_EQ(count, Frame::ItemsKeptPerLoadLimit + 3);
    for (const uint32_t index : {0u, count - 2}) {
        auto* shown = dynamic_cast<Frame*>(editor.root->GetChild(index));
        ASSERT_NE(shown, nullptr);
        EXPECT_NE(shown->GetInnerRootElement(), nullptr) << index;
    }
    auto* missing = dynamic_cast<Frame*>(editor.root->GetChild(count - 1));
    ASSERT_NE(missing, nullptr);
    // A missing file must be reported as missing even here, not as a frame beyond the share.
    EXPECT_FALSE(missing->IsBeyondLoadPass());
    missing->Draw(&renderer, context);
    EXPECT_EQ(app.texts.back(), u"Could not load\r\nC:\\Mimics\\Gone.dorv");
    EXPECT_TRUE(app.loggedErrors.empty());
}

// A file missing under a "Setup\" folder is looked for under "Template\" in its place, up to the folder of
// the first "Zozudi\" or "MIMICS\" that follows it (letter case ignored).
TEST_F(FrameTest, TemplateFallbackTakesEitherAnchorWordAfterSetup)
{
    struct Case {
        const char16_t* path;
        const char16_t* fallback; // null: no fallback is read
    };
    // Everything between Setup and the anchor folder falls away, and the new folder is written
    // Template whatever the case of the old one. With both words after Setup the nearer one wins,
    // so "Setup\A\Mimics\B\Zozudi" keeps "Mimics\B\Zozudi". A Zozudi ahead of Setup rules out a
    // later Zozudi, though a MIMICS after Setup still serves.
    const Case cases[] = {
        {u"D:\\Software\\System\\SETUP\\MIMICS\\Pumps.dorv", u"D:\\Software\\System\\Template\\MIMICS\\Pumps.dorv"},
        {u"d:\\system\\setup\\mimics\\pumps.dorv", u"d:\\system\\Template\\mimics\\pumps.dorv"},
        {u"C:\\Data\\Setup\\Extra\\ZOZUDI\\Pumps.dorv", u"C:\\Data\\Template\\ZOZUDI\\Pumps.dorv"},
        {u"C:\\Setup\\A\\Mimics\\B\\Zozudi\\P.dorv", u"C:\\Template\\Mimics\\B\\Zozudi\\P.dorv"},
        {u"C:\\Zozudi\\Setup\\Mimics\\P.dorv", u"C:\\Zozudi\\Template\\Mimics\\P.dorv"},
        {u"C:\\Zozudi\\Setup\\Pumps.dorv", nullptr},
        {u"C:\\Zozudi\\Setup\\Extra\\Zozudi\\Pumps.dorv", nullptr},
        {u"C:\\Mimics\\Setup\\Pumps.dorv", nullptr},
        {u"C:\\Setup\\Pumps.dorv", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StringBuffer(c.path).ToUtf8());
        // Clearing the path first unloads the drawing of the case before, so the result below can
        // come only from the new path.
        frame->SetPath(StringBuffer());
        app.files.clear();
        if (c.fallback != nullptr)
            app.files[c.fallback] = kSmallDrawing;
        const int reads = app.reads;
        frame->SetPath(StringBuffer(c.path));
        EXPECT_EQ(frame->GetInnerRootElement() != nullptr, c.fallback != nullptr);
        // A missing file costs one read. A path with a fallback costs a second, and a path without
        // one must not try any other file.
        EXPECT_EQ(app.reads - reads, c.fallback != nullptr ? 2 : 1);
        EXPECT_EQ(frame->GetPath(), c.path);
    }
}

// What a loaded frame paints of its own (outline, shadow and its blur, lock overlay) is repainted where it
// was and where it is.
TEST_F(FrameTest, LoadedFrameRepaintsItsOwnAreaWithTheShadow)
{
    // The shadow reaches beyond the bounds by its radius and then by the blur, on every side. The
    // same margin is expected for either shadow side.
    const auto widened = [](Rect b, float radius) {
        const float reach = radius + IRenderer::ShadowBlurReach;
        return Rect{b.x - reach, b.y - reach, b.width + 2 * reach, b.height + 2 * reach};
    };
    struct Case {
        const char* name;
        void (*change)(FrameElement& frame);
        Rect before;
        Rect after;
    };
    const Rect bounds{40, 20, 400, 100};
    const Case cases[] = {
        {"move", [](FrameElement& f) { f.SetLocation(true, 60, 30); }, widened(bounds, 6),
         widened({60, 30, 400, 100}, 6)},
        {"resize", [](FrameElement& f) { f.SetSize(true, 300, 80); }, widened(bounds, 6),
         widened({40, 20, 300, 80}, 6)},
        {"smaller shadow", [](FrameElement& f) { f.SetShadowRadius(2); }, widened(bounds, 6), widened(bounds, 2)},
        {"other shadow side", [](FrameElement& f) { f.SetShadowStyle(ShadowStyle::LeftShadow); },
         widened(bounds, 6), widened(bounds, 6)},
        {"lock", [](FrameElement& f) { f.SetUserActionsLocked(true); }, widened(bounds, 6), widened(bounds, 6)},
    };
    // One single area has to enclose the whole rectangle. Two areas that cover it only together
    // are not accepted.
    const auto covers = [](const std::vector<RecordingPlayWindow::Area>& areas, const Rect& r) {
        return std::any_of(areas.begin(), areas.end(), [&](const RecordingPlayWindow::Area& area) {
            const Rect b = area.Bounds();
            return b.x <= r.x && b.y <= r.y && b.x + b.width >= r.x + r.width && b.y + b.height >= r.y + r.height;
        });
    };
    frame->SetPath(StringBuffer(kSmall));
    ShowInProject(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each change stays on the frame, so place, shadow and lock are put back first. The window
        // is emptied after that, or the repaints of the reset would satisfy the checks.
        Place(frame.Get(), bounds);
        frame->SetShadowRadius(6);
        frame->SetShadowStyle(ShadowStyle::RightShadow);
        frame->SetUserActionsLocked(false);
        window.Clear();
        c.change(*frame);
        EXPECT_FALSE(window.WholeWindowInvalidated());
        EXPECT_TRUE(covers(window.areas, c.before)) << "where it was";
        EXPECT_TRUE(covers(window.areas, c.after)) << "where it is";
    }
}

TEST_F(FrameTest, RepaintOfTheShadowAloneDrawsTheFrame)
{
    frame->SetPath(StringBuffer(kSmall));
    frame->SetShadowRadius(6);
    // The frame's bounds end at x = 440 and the shadow of radius 6 carries on past that edge. A
    // frame that tested only its bounds against the repainted area would skip the draw and leave a
    // gap in the shadow.
    renderer.SetDirtyRect({445, 60, 450, 65}); // right of the frame, on the shadow
    const std::vector<std::string> calls = Draw();
    EXPECT_TRUE(Contains(calls, "DrawShadow"));
}

// Presses, wheel turns, gestures and the small drawing's repaints use one mapping, the one the frame draws
// with: stretched twice across, and with KeepHorizontal kept upright while the frame is turned 90 degrees
// about its centre (240, 70).
TEST_F(FrameTest, InputAndRepaintsFollowTheMappingOfDrawing)
{
    struct Case {
        const char* name;
        bool keepHorizontal;
        float rotation;
        PointF framePoint; // where a press, a wheel turn and a gesture arrive, in the frame's coordinates
        PointF inner;      // where they reach the small drawing
        PointF repainted;  // where a repaint of that inner point reaches the window
    };
    // Turned by 90 degrees about (240, 70), the frame's point (230, 90) appears at (220, 60) in
    // the window. The turned drawing receives ((230 - 40) / 2, 90 - 20) = (95, 70). The drawing
    // kept horizontal lies unturned in the same 400 by 100 box, so it receives ((220 - 40) / 2, 60
    // - 20) = (90, 40).
    const Case cases[] = {
        {"plain", false, 0, {140, 70}, {50, 50}, {140, 70}},
        {"turned", false, 90, {230, 90}, {95, 70}, {220, 60}},
        {"turned, kept horizontal", true, 90, {230, 90}, {90, 40}, {220, 60}},
        {"kept horizontal, not turned", true, 0, {140, 70}, {50, 50}, {140, 70}},
    };
    frame->SetPath(StringBuffer(kSmall));
    ShowInProject(true);
    TestRectangle* inner = InnerTestRectangle();
    inner->name = "inner";
    inner->log = &log;
    inner->handlesWheel = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame->SetRotation(c.rotation);
        frame->SetKeepHorizontal(c.keepHorizontal);
        log.clear();
        RefCountedPtr<Element> capture;
        frame->OnMouseButtonDown(&window, true, c.framePoint.x, c.framePoint.y, capture);
        frame->OnMouseWheel(&window, true, c.framePoint.x, c.framePoint.y, 120);
        GestureArgs gesture;
        // The gesture is marked as a beginning one, so it is directed by its position like a
        // press.
        gesture.flags = GestureBeginFlag;
        frame->OnGesture(&window, true, gesture, c.framePoint.x, c.framePoint.y, capture);
        const std::string at = "(" + testing::PrintToString(c.inner.x) + "," + testing::PrintToString(c.inner.y) + ")";
        EXPECT_EQ(log, (std::vector<std::string>{"inner press " + at, "inner wheel " + at, "inner gesture " + at}));

        window.Clear();
        PointF point = c.inner;
        // The way back: the inner point that received the press is repainted and must reach the
        // window where the press appeared. A small tolerance is needed because the turn is
        // computed in floating point.
        frame->InvalidateRegion(&point, 1, 0, nullptr);
        ASSERT_EQ(window.areas.size(), 1u);
        ASSERT_EQ(window.areas[0].points.size(), 1u);
        EXPECT_NEAR(window.areas[0].points[0].x, c.repainted.x, 1e-3);
        EXPECT_NEAR(window.areas[0].points[0].y, c.repainted.y, 1e-3);
    }
    project.root->OnPlayStopped();
}

// A text box kept upright in a drawing shown by a turned frame: drawing, the in-place editor (both map the box
// to the window with its element-to-root transform), repaints, hit tests and presses all use the one upright
// box about the box's own centre, wherever the box lies in its drawing.
TEST_F(FrameTest, TextBoxKeptHorizontalStaysUprightThroughATurnedFrame)
{
    struct Case {
        const char* name;
        float rotation;
        Rect box;            // in the shown drawing, 200 by 100 like the frame
        float panelRotation; // not 0: the box lies in a panel over the whole drawing, turned by that much
    };
    const Case cases[] = {
        {"frame not turned", 0, {70, 30, 60, 40}, 0},
        {"quarter turn, box at the centre", 90, {70, 30, 60, 40}, 0},
        {"quarter turn, box off the centre", 90, {10, 10, 60, 40}, 0},
        {"30 degrees, box off the centre", 30, {120, 50, 60, 40}, 0},
        {"-135 degrees, box off the centre", -135, {10, 50, 60, 40}, 0},
        {"30 degrees, box off the centre in a panel turned by 45 degrees", 30, {80, 30, 60, 40}, 45},
        {"frame not turned, box in a panel turned by 90 degrees", 0, {10, 10, 60, 40}, 90},
    };
    // At 200 by 100 the frame shows the drawing at its own size. An upright box is then mapped by
    // a shift alone, which the matrix checks below rely on.
    frame->SetSize(true, 200, 100);
    ShowInProject(true);
    int file = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string box = "<TextBox X=\"" + std::to_string(c.box.x) + "\" Y=\"" + std::to_string(c.box.y) +
                          "\" Width=\"60\" Height=\"40\" TextType=\"UserName\" KeepHorizontal=\"True\"/>\r\n";
        // The panel covers the whole drawing and turns about the drawing's centre, so the box
        // inside it is turned by the panel and by the frame together.
        if (c.panelRotation != 0)
            box = "<Panel X=\"0\" Y=\"0\" Width=\"200\" Height=\"100\" Rotation=\"" + std::to_string(c.panelRotation) +
                  "\">\r\n<Children>\r\n" + box + "</Children>\r\n</Panel>\r\n";
        // Every case gets a file name of its own, since setting an unchanged path would not load
        // the new content. The single digit is enough for up to ten cases.
        const std::u16string path =
            u"C:\\Mimics\\Box" + std::u16string(1, static_cast<char16_t>(u'0' + file++)) + u".dorv";
        app.files[path] = DrawingFile(" Width=\"200\" Height=\"100\"", box);
        frame->SetRotation(c.rotation);
        frame->SetPath(StringBuffer(path.c_str()));
        Element* inner = Inner(0);
        auto* textBox = dynamic_cast<TextBox*>(c.panelRotation != 0 ? inner->AsContainer()->GetChild(0) : inner);
        ASSERT_NE(textBox, nullptr);

        // The diagonal must be 1 and the other two entries 0, which means no turn and no scale:
        // whatever the frame and the panel turn has been cancelled by the box.
        const Matrix3x2 toWindow = GetElementToRootTransform(textBox);
        EXPECT_NEAR(toWindow.m12, 0, 1e-4);
        EXPECT_NEAR(toWindow.m21, 0, 1e-4);
        EXPECT_NEAR(toWindow.m11, 1, 1e-4);
        EXPECT_NEAR(toWindow.m22, 1, 1e-4);
        // The box turns about its own centre, which stays where the turned frame (and panel) show it.
        const PointF centre{c.box.x + 30, c.box.y + 20};
        const Matrix3x2 drawingToWindow = GetElementToRootTransform(frame->GetInnerRootElement());
        // The mapping the surroundings give the box, without the box's own turn back to upright.
        // It shows where the centre belongs and where a corner would lie if the box turned along.
        const Matrix3x2 shown = c.panelRotation != 0 ? textBox->GetContainer()->GetTransform() *
                                                           GetElementToRootTransform(inner)
                                                     : drawingToWindow;
        const PointF windowCentre = shown.TransformPoint(centre);
        const PointF mapped = toWindow.TransformPoint(centre);
        EXPECT_NEAR(mapped.x, windowCentre.x, 1e-3);
        EXPECT_NEAR(mapped.y, windowCentre.y, 1e-3);

        window.Clear();
        textBox->Invalidate();
        ASSERT_FALSE(window.areas.empty());
        const Rect repainted = window.areas.back().Bounds();
        EXPECT_NEAR(repainted.x, windowCentre.x - 30, 1e-3);
        EXPECT_NEAR(repainted.y, windowCentre.y - 20, 1e-3);
        EXPECT_NEAR(repainted.width, 60, 1e-3);
        EXPECT_NEAR(repainted.height, 40, 1e-3);

        // A corner of the upright box, and the same corner of the box as the frame turns it, which lies outside
        // the upright box. Hit tests go through the frame's mapping to the window.
        const PointF upright{windowCentre.x + 28, windowCentre.y + 18};
        const PointF turnedCorner = shown.TransformPoint({centre.x + 28, centre.y + 18});
        TestZoom view(drawingToWindow);
        EXPECT_NE(textBox->HitTest(&view, context, upright.x, upright.y, 0), Element::HitNothing);
        // Without any turn both corners are the same point, and the checks for a miss would
        // contradict the checks for a hit.
        const bool turned = c.rotation != 0 || c.panelRotation != 0;
        if (turned) {
            EXPECT_EQ(textBox->HitTest(&view, context, turnedCorner.x, turnedCorner.y, 0), Element::HitNothing);
        }
        RefCountedPtr<Element> capture;
        project.root->OnMouseButtonDown(&window, true, upright.x, upright.y, capture);
        EXPECT_EQ(capture.Get(), textBox);
        if (turned) {
            // The capture of the first press is dropped, or it would still name the text box after
            // a press that missed it. The second press may be taken by another element, just not
            // by the box.
            capture.Reset();
            project.root->OnMouseButtonDown(&window, true, turnedCorner.x, turnedCorner.y, capture);
            EXPECT_NE(capture.Get(), textBox);
        }
    }
    project.root->OnPlayStopped();
}

// Exported properties

TEST_F(FrameTest, FrameBindingBecomesAPropertyOfTheFrameStartingWithTheInnerValue)
{
    frame->SetPath(StringBuffer(kSmall));
    ValuePropertyDescriptor* border = FramePD(u"Border");
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(std::u16string_view(border->GetCategory()), u"EXPORTED");
    EXPECT_EQ(std::u16string_view(border->GetDataTypeName()), u"Coord");
    // The property starts with the 3 that the file gives the rectangle's border, not with a
    // default of the frame. Its data type is likewise that of the bound border width.
    EXPECT_EQ(FrameValue(u"Border"), u"3");

    EXPECT_TRUE(border->SetValueFromText(frame.Get(), u"7"));
    EXPECT_EQ(InnerRectangle()->GetBorderWidth(), 7.0f);
    // This holds although the frame is in no project: the bindings of the small drawing register
    // with the frame itself.
    EXPECT_TRUE(frame->AnyBindingRegistered());
}

TEST_F(FrameTest, ExportedValueSurvivesAPathChangeAsAMissingProperty)
{
    app.files[u"C:\\Mimics\\Plain.dorv"] = DrawingFile(" Width=\"10\" Height=\"10\"", "");
    frame->SetPath(StringBuffer(kSmall));
    FramePD(u"Border")->SetValueFromText(frame.Get(), u"9");

    frame->SetPath(StringBuffer(u"C:\\Mimics\\Plain.dorv"));
    // The new drawing exports nothing named Border, so the value moves to a descriptor for missing
    // values, which keeps the text readable under the old name.
    auto* missing = dynamic_cast<MissingValuePropertyDescriptor*>(frame->GetPropertyDescriptor(u"Border"));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(FrameValue(u"Border"), u"9");

    frame->SetPath(StringBuffer(kSmall));
    EXPECT_EQ(std::u16string_view(FramePD(u"Border")->GetDataTypeName()), u"Coord");
    // The file itself says 3, so the 9 can only come from the value kept while the other drawing
    // was shown. Once it has been handed over, no missing property is left behind.
    EXPECT_EQ(InnerRectangle()->GetBorderWidth(), 9.0f) << "the kept value is written into the new drawing";
    EXPECT_EQ(frame->GetMissingPropertyDescriptors(), nullptr);
}

TEST_F(FrameTest, TwoBindingsOfOneNameShareOnePropertyAndOtherTypesStayIdle)
{
    // The first binding decides the type and the starting value of Size, a coordinate of 2. The
    // corner radius has the same type and joins it. The fill colour has another type, so it is
    // neither exported nor written.
    app.files[kSmall] =
        DrawingFile(" Width=\"200\" Height=\"100\"",
                "<Rectangle BorderWidth=\"2\"><Bindings><FrameBinding TargetPropertyName=\"BorderWidth\" "
                "ExportedPropertyName=\"Size\"/></Bindings></Rectangle>\r\n"
                "<Rectangle BorderWidth=\"5\"><Bindings><FrameBinding TargetPropertyName=\"CornerRoundRadius\" "
                "ExportedPropertyName=\"Size\"/></Bindings></Rectangle>\r\n"
                "<Rectangle FillColor=\"Red\"><Bindings><FrameBinding TargetPropertyName=\"FillColor\" "
                "ExportedPropertyName=\"Size\"/></Bindings></Rectangle>\r\n");
    frame->SetPath(StringBuffer(kSmall));
    EXPECT_EQ(frame->GetExportedPDs().size(), 1u);
    EXPECT_EQ(FrameValue(u"Size"), u"2");
    EXPECT_EQ(dynamic_cast<Rectangle*>(Inner(1))->GetCornerRoundRadius(), 2.0f) << "a later binding receives it";

    // Both coordinates follow the one written value, while the colour stays Red.
    FramePD(u"Size")->SetValueFromText(frame.Get(), u"6");
    EXPECT_EQ(dynamic_cast<Rectangle*>(Inner(0))->GetBorderWidth(), 6.0f);
    EXPECT_EQ(dynamic_cast<Rectangle*>(Inner(1))->GetCornerRoundRadius(), 6.0f);
    EXPECT_EQ(dynamic_cast<Rectangle*>(Inner(2))->GetFillColor(), Element::GetPredefinedColorId(u"Red"));
}

TEST_F(FrameTest, ConvertedFrameBindingExportsTheConvertersSourceType)
{
    app.files[kSmall] =
        DrawingFile(" Width=\"200\" Height=\"100\"",
                "<Rectangle><Bindings><FrameBinding TargetPropertyName=\"BorderWidth\" ExportedPropertyName=\"Level\">"
                "<ConvertParams><FloatToCoordConvertParams/></ConvertParams></FrameBinding></Bindings></Rectangle>\r\n");
    frame->SetPath(StringBuffer(kSmall));
    ASSERT_NE(FramePD(u"Level"), nullptr);
    // With a converter in between, the frame offers the type the converter takes in, not the
    // coordinate type of the border width. A written value passes through the converter on its way
    // to the rectangle.
    EXPECT_EQ(std::u16string_view(FramePD(u"Level")->GetDataTypeName()), u"Float");
    FramePD(u"Level")->SetValueFromText(frame.Get(), u"2.5");
    EXPECT_EQ(dynamic_cast<Rectangle*>(Inner(0))->GetBorderWidth(), 2.5f);
}

TEST_F(FrameTest, ExportedNameOfTheFramesOwnPropertyIsNotExported)
{
    app.files[kSmall] = DrawingFile(" Width=\"200\" Height=\"100\"",
                                "<Rectangle BorderWidth=\"2\"><Bindings><FrameBinding TargetPropertyName=\"BorderWidth\" "
                                "ExportedPropertyName=\"Width\"/></Bindings></Rectangle>\r\n");
    frame->SetPath(StringBuffer(kSmall));
    EXPECT_TRUE(frame->GetExportedPDs().empty());
    // The frame's own width of 400 wins over the 2 the rectangle would export. Otherwise resizing
    // the frame would also change a border in the small drawing.
    EXPECT_EQ(FrameValue(u"Width"), u"400");
    frame->SetPath(StringBuffer());
    EXPECT_FALSE(frame->AnyBindingRegistered());
}

// The big drawing's file: the frame's Path relative to it, the exported values as attributes.
class FrameFileTest : public FrameTest {
protected:
    // Writing and reading both name the big drawing's file, so a path below its folder is
    // shortened to ".\" when saved and completed again when loaded.
    std::string Save(RootElement* root) { return WriteProjectDocument(root, StringBuffer(kBig)); }

    RefCountedPtr<ProjectRootElement> Load(const std::string& bytes)
    {
        return ReadProjectDocument(bytes, StringBuffer(kBig));
    }

    // Null when the first child is not a frame. An empty drawing has no child 0 to ask for.
    static FrameElement* FirstFrame(RootElement* root) { return dynamic_cast<FrameElement*>(root->GetChild(0)); }
};

TEST_F(FrameFileTest, ExportedValueFromTheBigDrawingReachesTheSmallOneAndIsSavedBack)
{
    // Border stands before Path, so it is read while the frame has no such property yet. The value
    // has to wait until the small drawing is loaded and then replace the file's own 3.
    const std::string big = DrawingFile(" Width=\"800\" Height=\"600\"",
                                    "<Frame Border=\"6\" X=\"1\" Path=\".\\Small.dorv\" Width=\"400\" Height=\"100\"/>\r\n");
    auto root = Load(big);
    FrameElement* loaded = FirstFrame(root.Get());
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetInnerRootElement(), nullptr);
    EXPECT_EQ(loaded->GetPath(), kSmall);
    EXPECT_EQ(dynamic_cast<Rectangle*>(loaded->GetInnerRootElement()->GetChild(1))->GetBorderWidth(), 6.0f);

    const std::string saved = Save(root.Get());
    // GetPath() answers the full path, while the file must hold the short one again, so that the
    // folder with both drawings can be moved.
    EXPECT_NE(saved.find("Path=\".\\Small.dorv\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("Border=\"6\""), std::string::npos) << saved;

    auto again = Load(saved);
    EXPECT_EQ(dynamic_cast<Rectangle*>(FirstFrame(again.Get())->GetInnerRootElement()->GetChild(1))->GetBorderWidth(),
              6.0f);
}

TEST_F(FrameFileTest, UnknownExportedValueIsKeptWhenTheDrawingCannotBeLoaded)
{
    const std::string big =
        DrawingFile(" Width=\"800\" Height=\"600\"", "<Frame Path=\".\\Gone.dorv\" Border=\"6\"/>\r\n");
    auto root = Load(big);
    const std::string saved = Save(root.Get());
    // The drawing that would export Border never loads, so the value has no property to go to. It
    // must still survive a save, or opening the big drawing while the file is missing would lose
    // it.
    EXPECT_NE(saved.find("Border=\"6\""), std::string::npos) << saved;
}

TEST_F(FrameFileTest, BindingOfTheBigDrawingFeedsTheExportedProperty)
{
    const std::string big = DrawingFile(" Width=\"800\" Height=\"600\"",
                                    "<Frame Path=\".\\Small.dorv\"><Bindings>"
                                    "<RangeFormulaBinding TargetPropertyName=\"Border\"/></Bindings></Frame>\r\n");
    auto root = Load(big);
    FrameElement* loaded = FirstFrame(root.Get());
    // The binding aims at a property that exists only through the small drawing. The frame must
    // keep it as its own binding once Path has been read.
    ASSERT_EQ(loaded->GetBindingCount(), 1u);
    TestProject bigProject;
    bigProject.root = root;
    bigProject.Attach();
    std::vector<std::u16string> names;
    // Two bindings reach the project: the frame's own one on Border and the small drawing's live
    // one on FillColor. The small drawing's binding to the exported property stays with the frame.
    // Names are sorted because the order of registering is not what is being tested.
    for (Binding* binding : bigProject.registered)
        names.emplace_back(binding->GetTargetPropertyName().View());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Border", u"FillColor"}));
    bigProject.Detach();
    EXPECT_TRUE(bigProject.registered.empty());
}

} // namespace
