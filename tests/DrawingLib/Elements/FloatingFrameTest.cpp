/*
 * Takes a floating frame through its life in a play window: loading the drawing its Path names,
 * being shown and unloaded, passing repaints out and pointer input in, being dragged, drawn and
 * saved. SetUp registers a drawing of half the frame's size and places the frame at (100, 50), so
 * a point (x, y) of the drawing lands at (100 + 2x, 50 + 2y) in the window; many expected numbers
 * follow from that. A test that needs the drawing sets the Path first, then calls Show and acts.
 * Results are read from the window's recorded areas, the log, the renderer's calls or the frame's
 * own location and size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/FloatingFrame.h"
#include "DrawingLib/Elements/FrameElement.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "ElementTestFixture.h"
#include "FrameDrawingFiles.h"
#include "support/FatalErrors.h"
#include "support/ObjectXml.h"
#include "support/RecordingRenderer.h"

using namespace Drawing;
using namespace TestSupport;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Half the frame's size, so that the frame shows it at twice its size; a button-like element at the top left
// and a rectangle whose border width the frame exports as "Border".
const std::string kHalfSizeDrawing =
    DrawingFile(" Width=\"150\" Height=\"100\"",
                "<TestRectangle X=\"10\" Y=\"10\" Width=\"50\" Height=\"20\"/>\r\n"
                "<Rectangle X=\"0\" Y=\"50\" Width=\"20\" Height=\"20\" BorderWidth=\"3\">\r\n"
                "<Bindings><FrameBinding TargetPropertyName=\"BorderWidth\" ExportedPropertyName=\"Border\"/>"
                "</Bindings>\r\n</Rectangle>\r\n");

class FloatingFrameTest : public ElementTest {
protected:
    void SetUp() override
    {
        ElementTest::SetUp();
        // Has to be in place before a test calls SetPath, which reads the file at once.
        application.files[kSmall] = kHalfSizeDrawing;
        Place(frame.Get(), {100, 50, 300, 200});
    }

    // As the play window's list shows it: playing, in the window; the repaints of showing forgotten.
    void Show()
    {
        window.ShowFloatingFrame(frame.Get(), nullptr, 0, 0, 0, 0);
        window.Clear();
    }

    // Returns the element that captured the pointer, or null if the press was not taken. This
    // tells a press on an inner element from one on the frame's background and from one that
    // missed.
    RefCountedPtr<Element> Press(float x, float y, bool playing = true)
    {
        RefCountedPtr<Element> capture;
        frame->OnMouseButtonDown(&window, playing, x, y, capture);
        return capture;
    }

    // Looks the element up on each call, because a reload replaces the whole drawing and a stored
    // pointer would still refer to the old one. It goes through the inner root, so a drawing must
    // be loaded.
    TestRectangle* InnerButton() const
    {
        return dynamic_cast<TestRectangle*>(frame->GetInnerRootElement()->GetChild(0));
    }

    PointF Location() const { return frame->GetLocation(); }

    RefCountedPtr<FloatingFrame> frame = MakeRefCounted<FloatingFrame>();
};

TEST_F(FloatingFrameTest, RegisteredOnTheFrameBaseWithPathButNoKeepHorizontal)
{
    const Type* type = Type::FindByName(u"FloatingFrame");
    ASSERT_EQ(type, &FloatingFrame::StaticType);
    EXPECT_EQ(type->displayName, nullptr);
    EXPECT_EQ(type->base, &Frame::StaticType);
    RefCountedPtr<Object> made(type->factory(), adoptRef);
    EXPECT_EQ(&made->GetType(), &FloatingFrame::StaticType);

    EXPECT_NE(frame->GetPropertyDescriptor(u"ShadowStyle"), nullptr);
    EXPECT_EQ(frame->GetPropertyDescriptor(u"KeepHorizontal"), nullptr);
    EXPECT_EQ(frame->GetKeepHorizontalPD(), nullptr);
    PropertyDescriptor* path = frame->GetPropertyDescriptor(u"Path");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(std::u16string_view(path->GetDataTypeName()), u"Path");
    EXPECT_EQ(std::u16string_view(path->GetCategory()), u"COMMON");
    // Comparing with the ordinary frame element keeps the two help texts for Path from drifting
    // apart.
    auto frameElement = FrameElement::Create();
    EXPECT_EQ(std::u16string_view(path->GetHelpText()),
              std::u16string_view(frameElement->GetPropertyDescriptor(u"Path")->GetHelpText()));

    EXPECT_FALSE(frame->GetMovableByUser());
    for (uint32_t handle = 0; handle < 8; ++handle)
        EXPECT_FALSE(frame->IsGrabHandleEnabled(handle)) << handle;
}

TEST_F(FloatingFrameTest, SettingThePathLoadsAtOnceBetweenItsNotifications)
{
    LogPropertyNotifications(frame.Get(), "frame");
    frame->SetPath(StringBuffer(kSmall));
    ASSERT_NE(frame->GetInnerRootElement(), nullptr);
    EXPECT_EQ(frame->GetOwnPath(), kSmall);
    EXPECT_EQ(frame->GetPath(), kSmall);
    const std::vector<std::string> lines = TakeLog();
    ASSERT_FALSE(lines.empty());
    // Whatever loading logs must fall between these two lines, so a listener that hears "changed"
    // already finds the new drawing and its exported properties.
    EXPECT_EQ(lines.front(), "frame changing Path -1 -1");
    EXPECT_EQ(lines.back(), "frame changed Path -1 -1");
    EXPECT_NE(frame->GetPropertyDescriptor(u"Border"), nullptr) << "the exported property came with the drawing";

    const int reads = application.reads;
    frame->SetPath(StringBuffer(kSmall));
    EXPECT_EQ(application.reads, reads) << "the same text never reloads";
    EXPECT_TRUE(TakeLog().empty());
    frame->SetPath(StringBuffer(u"C:\\Mimics\\small.dorv"));
    EXPECT_EQ(frame->GetInnerRootElement(), nullptr) << "letter case counts: another file, which is missing";
}

TEST_F(FloatingFrameTest, ReloadBringsBackTheDrawingTheListUnloadedWithNewLoadParameters)
{
    frame->SetPath(StringBuffer(kSmall));
    Show();
    // Leaving the window unloads the drawing but keeps the Path. Setting the same Path again would
    // do nothing, so it is Reload that brings the drawing back.
    window.RemoveFloatingFrame(frame.Get());
    EXPECT_EQ(frame->GetInnerRootElement(), nullptr);
    EXPECT_EQ(frame->GetOwnPath(), kSmall) << "the Path stays for the next opening";

    // The parameters are used when a drawing is loaded, so they have to be set before Reload.
    frame->SetLoadParameters(StringBuffer(u"C:\\Mimics\\Texts.csv"), 2);
    frame->Reload();
    ASSERT_NE(frame->GetInnerRootElement(), nullptr);
    EXPECT_EQ(frame->GetInnerRootElement()->GetTranslationTableFile(), u"C:\\Mimics\\Texts.csv");

    const int reads = application.reads;
    frame->Reload();
    EXPECT_EQ(application.reads, reads) << "a frame showing its Path already is not reloaded";
}

// Repaints

TEST_F(FloatingFrameTest, RepaintsItsCornersInItsWindowAndNothingOutsideOne)
{
    frame->SetPath(StringBuffer(kSmall));
    // The frame is in no window yet, so there is nowhere to send the repaint.
    frame->Invalidate();
    EXPECT_FALSE(window.AnyInvalidated());

    Show();
    frame->Invalidate();
    ASSERT_EQ(window.areas.size(), 1u);
    EXPECT_EQ(window.areas[0].points,
              (std::vector<PointF>{{100, 50}, {400, 50}, {400, 250}, {100, 250}}));
    EXPECT_EQ(window.areas[0].lineWidth, 0.0f);
}

TEST_F(FloatingFrameTest, ShownInTwoWindowsIsABrokenInvariant)
{
    Show();
    RecordingPlayWindow other;
    // Puts the frame into a second window beside the one from Show, which breaks the rule that a
    // floating frame outside a drawing is in exactly one.
    frame->OnAddedToPlayWindow(&other);
    EXPECT_BROKEN_INVARIANT(frame->Invalidate(), u"base::GetPlayWindows().size() == 1");
    // The local window is destroyed before the fixture's frame, so the frame has to let go of it
    // first.
    frame->OnRemovingFromPlayWindow(&other);
}

TEST_F(FloatingFrameTest, RepaintsOfItsDrawingAreScaledIntoTheWindow)
{
    frame->SetPath(StringBuffer(kSmall));
    Show();
    // The button at (10, 10) with 50 x 20 becomes 100 x 40 at (100 + 20, 50 + 20).
    InnerButton()->Invalidate();
    ASSERT_EQ(window.areas.size(), 1u);
    EXPECT_EQ(window.areas[0].Bounds(), (Rect{120, 70, 100, 40}));

    window.Clear();
    const PointF points[2] = {{0, 0}, {10, 10}};
    RecordingPlayWindow given;
    // The line width is scaled along with the points: 1.5 becomes 3, and (10, 10) becomes (120,
    // 70). A window passed in gets the repaint in place of the frame's own.
    frame->InvalidateRegion(points, 2, 1.5f, &given);
    EXPECT_FALSE(window.AnyInvalidated());
    ASSERT_EQ(given.areas.size(), 1u);
    EXPECT_EQ(given.areas[0].Bounds(), (Rect{100, 50, 20, 20}));
    EXPECT_EQ(given.areas[0].lineWidth, 3.0f);
}

TEST_F(FloatingFrameTest, DrawingWithoutAreaRepaintsTheWholeFrame)
{
    // A width of 0 leaves no usable scale, 300 / 0, so the button's area cannot be mapped and the
    // whole frame is repainted instead.
    application.files[kSmall] = DrawingFile(" Width=\"0\" Height=\"100\"", "<TestRectangle Width=\"5\"/>\r\n");
    frame->SetPath(StringBuffer(kSmall));
    Show();
    InnerButton()->Invalidate();
    ASSERT_EQ(window.areas.size(), 1u);
    EXPECT_EQ(window.areas[0].Bounds(), (Rect{100, 50, 300, 200}));
}

// A file may place a floating frame in a drawing: there it repaints through its container like any frame,
// also when the drawing is shown in two windows.
TEST_F(FloatingFrameTest, FloatingFrameReadIntoADrawingRepaintsThroughTheDrawing)
{
    // The panel at (30, 40) and the frame at (10, 10) inside it put the frame at (40, 50) to (340,
    // 250) in the window, which are the bounds checked below.
    const std::string big = DrawingFile(" Width=\"800\" Height=\"600\"",
                                        "<TestPanel X=\"30\" Y=\"40\" Width=\"500\" Height=\"500\"><Children>"
                                        "<FloatingFrame X=\"10\" Y=\"10\" Width=\"300\" Height=\"200\" "
                                        "Path=\".\\Small.dorv\"/></Children></TestPanel>\r\n");
    auto root = ReadProjectDocument(big, StringBuffer(kBig));
    project.root = root;
    project.Attach();
    RecordingPlayWindow second;
    project.AddPlayWindow(&window);
    project.AddPlayWindow(&second);
    second.Clear();
    auto* panel = dynamic_cast<TestPanel*>(root->GetChild(0));
    ASSERT_NE(panel, nullptr);
    auto* inDrawing = dynamic_cast<FloatingFrame*>(panel->GetChild(0));
    ASSERT_NE(inDrawing, nullptr);
    ASSERT_NE(inDrawing->GetInnerRootElement(), nullptr);

    // The check for exactly one play window must not fire here, although the drawing is shown in
    // two.
    RecordFatalErrors errors;
    inDrawing->Invalidate();
    inDrawing->GetInnerRootElement()->GetChild(0)->Invalidate();
    EXPECT_TRUE(errors.Expressions().empty());
    // Without an area the loop below would pass without checking anything.
    ASSERT_FALSE(second.areas.empty());
    for (const RecordingPlayWindow::Area& area : second.areas) {
        const Rect b = area.Bounds();
        EXPECT_GE(b.x, 40.0f);
        EXPECT_GE(b.y, 50.0f);
        EXPECT_LE(b.x + b.width, 340.0f);
        EXPECT_LE(b.y + b.height, 250.0f);
    }
    // The second window is a local and goes away before the project, which must not keep it.
    project.RemovePlayWindow(&second);
}

// Pointer input and dragging

TEST_F(FloatingFrameTest, PressOnAnElementThatCapturesRunsItAndStartsNoDrag)
{
    frame->SetPath(StringBuffer(kSmall));
    frame->SetMovableByUser(true);
    Show();
    // The frame is movable, so a drag would start here if the element did not take the press
    // first.
    InnerButton()->capturesPress = true;
    const RefCountedPtr<Element> capture = Press(140, 80);
    EXPECT_EQ(capture.Get(), InnerButton());
    // (140 - 100) / 2 = 20 and (80 - 50) / 2 = 15. The element gets the point in the drawing's
    // coordinates, not relative to its own corner at (10, 10).
    EXPECT_EQ(InnerButton()->lastPress, (PointF{20, 15}));
    EXPECT_FALSE(frame->IsDragging());
}

TEST_F(FloatingFrameTest, PressOnTheBackgroundCapturesAndStartsADrag)
{
    frame->SetPath(StringBuffer(kSmall));
    frame->SetMovableByUser(true);
    Show();
    // In the drawing this is the point (100, 75), clear of both elements, so the press falls to
    // the frame.
    EXPECT_EQ(Press(300, 200).Get(), frame.Get());
    EXPECT_TRUE(frame->IsDragging());
    // The pointer has gone 10 right and 30 down since the press, and the frame moves by the same
    // amount.
    frame->OnMouseMove(&window, true, 310, 230);
    EXPECT_EQ(Location(), (PointF{110, 80}));
    EXPECT_TRUE(window.AnyInvalidated());

    frame->OnMouseButtonUp(&window, true, 310, 230);
    EXPECT_FALSE(frame->IsDragging());
    frame->OnMouseMove(&window, true, 500, 500);
    EXPECT_EQ(Location(), (PointF{110, 80})) << "moves after the release change nothing";
}

TEST_F(FloatingFrameTest, PressThatStartsNoDrag)
{
    frame->SetPath(StringBuffer(kSmall));
    Show();
    // The frame is not movable here, so the returned capture is what counts: a press inside it
    // while playing would return the frame, as the next test shows.
    EXPECT_EQ(Press(300, 200, false), nullptr) << "not playing";
    EXPECT_EQ(Press(99, 200), nullptr) << "left of the frame";
    EXPECT_EQ(Press(400, 200), nullptr) << "the right edge is outside";
    // Comparisons with NaN are false, so such a point lies inside no rectangle.
    EXPECT_EQ(Press(kNaN, 200), nullptr);
    EXPECT_FALSE(frame->IsDragging());
}

TEST_F(FloatingFrameTest, FrameThatIsNotMovableCapturesTheBackgroundButStaysPut)
{
    frame->SetPath(StringBuffer(kSmall));
    Show();
    EXPECT_EQ(Press(300, 200).Get(), frame.Get());
    frame->OnMouseMove(&window, true, 350, 260);
    EXPECT_EQ(Location(), (PointF{100, 50}));
}

// One pointer move per case. The frame keeps its distance from the pointer, so it heads for the
// pointer's position minus (200, 150) and is then held within the limits.
struct DragCase {
    const char* name;
    Rect visible;
    PointF to; // where the pointer goes after pressing at (300, 200), 200 right of and 150 below (X, Y)
    PointF expected;
};

// GoogleTest finds this overload through the parameter's namespace and prints the name on a
// failure, where it would otherwise dump the bytes of the struct.
void PrintTo(const DragCase& c, std::ostream* os)
{
    *os << c.name;
}

class FloatingFrameDragTest : public FloatingFrameTest, public testing::WithParamInterface<DragCase> {};

TEST_P(FloatingFrameDragTest, DragStopsAtTheOriginAndAtTheVisibleEdge)
{
    const DragCase& c = GetParam();
    frame->SetPath(StringBuffer(kSmall));
    frame->SetMovableByUser(true);
    Show();
    window.visibleDrawingRect = c.visible;
    Press(300, 200);
    frame->OnMouseMove(&window, true, c.to.x, c.to.y);
    const PointF at = Location();
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y));
    EXPECT_EQ(at, c.expected);
}

// The far limit is the visible edge minus the frame's size: 1000 - 300 = 700 and 800 - 200 = 600,
// or scrolled 200 + 600 - 300 = 500 and 100 + 400 - 200 = 300. The near limit is the origin, not
// the visible corner, so (50, 50) is allowed in a view that starts at (200, 100). One bad pointer
// coordinate drops the whole move, the good 400 included. A view without a finite size sets no far
// limit: 900 - 200 = 700 and 900 - 150 = 750. The names become test names, so they must not
// contain spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, FloatingFrameDragTest,
    testing::Values(DragCase{"Inside", {0, 0, 1000, 800}, {400, 300}, {200, 150}},
                    DragCase{"PastTheRightAndBottomEdges", {0, 0, 1000, 800}, {2000, 2000}, {700, 600}},
                    DragCase{"PastTheOrigin", {0, 0, 1000, 800}, {-500, 100}, {0, 0}},
                    DragCase{"ScrolledViewStopsAtItsEdge", {200, 100, 600, 400}, {2000, 2000}, {500, 300}},
                    DragCase{"ScrolledViewStillStopsAtTheOrigin", {200, 100, 600, 400}, {250, 200}, {50, 50}},
                    DragCase{"InfinitePointerLeavesTheFrame", {0, 0, 1000, 800}, {kInf, -kInf}, {100, 50}},
                    DragCase{"NaNPointerLeavesTheFrame", {0, 0, 1000, 800}, {kNaN, 400}, {100, 50}},
                    DragCase{"ViewWithoutASizeSetsNoEdge", {0, 0, kNaN, kInf}, {900, 900}, {700, 750}}),
    [](const testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

TEST_F(FloatingFrameTest, FrameAtAPositionThatIsNoNumberIsNotDragged)
{
    frame->SetPath(StringBuffer(kSmall));
    frame->SetMovableByUser(true);
    Show();
    // With x as NaN no point counts as inside, so the press is not taken, no drag starts, and the
    // later move leaves y at 50.
    frame->SetLocation(true, kNaN, 50);
    EXPECT_EQ(Press(300, 200), nullptr);
    frame->OnMouseMove(&window, true, 320, 220);
    EXPECT_TRUE(std::isnan(Location().x));
    EXPECT_EQ(Location().y, 50.0f);
}

// Hit test and drawing

TEST_F(FloatingFrameTest, ClicksPassThroughWhileShiftIsHeldInTheEditor)
{
    const TestZoom zoom;
    DrawContext context;
    // The frame covers x 100 to 400 and y 50 to 250. No drawing is loaded, so the hit comes from
    // the frame itself.
    EXPECT_EQ(frame->HitTest(&zoom, context, 200, 100, 0), Element::HitInside);
    EXPECT_EQ(frame->HitTest(&zoom, context, 50, 100, 0), Element::HitNothing);
    context.noFill = true;
    EXPECT_EQ(frame->HitTest(&zoom, context, 200, 100, 0), Element::HitNothing);
}

TEST_F(FloatingFrameTest, DrawsItsDrawingScaledIntoItsRectangle)
{
    frame->SetPath(StringBuffer(kSmall));
    Show();
    InnerButton()->name = "button";
    InnerButton()->log = &log;
    auto table = MakeRefCounted<ColorTable>();
    DrawContext context;
    context.colorTable = table.Get();
    RecordingRenderer renderer;
    // Drops what was logged before, so that the log holds nothing but the button's own draw.
    log.clear();
    frame->Draw(&renderer, context);
    const std::vector<std::string> calls = renderer.TakeCalls();
    // The matrix doubles both axes and then shifts by the frame's position, 300 / 150 = 2 and 200
    // / 100 = 2.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "PushTransform [2 0 0 2 100 50]"), calls.end());
    EXPECT_EQ(log, std::vector<std::string>{"button draw"});
    ASSERT_FALSE(calls.empty());
    // The identity must be back at the end, or whatever is drawn after the frame would be scaled
    // and shifted too.
    EXPECT_EQ(calls.back(), "SetTransform [1 0 0 1 0 0]");
}

// Play

TEST_F(FloatingFrameTest, FollowsTheSizeOfItsDrawingWhilePlaying)
{
    frame->SetPath(StringBuffer(kSmall));
    Show();
    EXPECT_TRUE(InnerButton()->IsPlaying());
    FrameRootElement* root = frame->GetInnerRootElement();
    // The frame takes over the drawing's new size as it is, without its scale of 2: 400 x 100
    // replaces 300 x 200.
    root->SetSize(true, 400, 100);
    EXPECT_EQ(frame->GetWidth(), 400.0f);
    EXPECT_EQ(frame->GetHeight(), 100.0f);
    EXPECT_TRUE(window.AnyInvalidated());

    root->SetSize(true, kNaN, 100);
    EXPECT_EQ(frame->GetWidth(), 400.0f) << "a size that is no number is not taken";

    // Removing the frame unloads its drawing. The extra reference keeps the root alive, so that
    // resizing it afterwards can show that the frame no longer listens.
    const RefCountedPtr<FrameRootElement> kept(root, addRef);
    window.RemoveFloatingFrame(frame.Get());
    EXPECT_FALSE(frame->IsPlaying());
    kept->SetSize(true, 500, 300);
    EXPECT_EQ(frame->GetWidth(), 400.0f) << "not after play stopped";
}

TEST_F(FloatingFrameTest, ReloadWhilePlayingLeavesNoSubscriptionBehind)
{
    frame->SetPath(StringBuffer(kSmall));
    Show();
    // Holding the old root keeps its memory from being reused for the new one, so the two
    // addresses can be compared, and lets it be asked for handlers at the end.
    const RefCountedPtr<FrameRootElement> first(frame->GetInnerRootElement(), addRef);
    // The frame loads the changed file anew in the middle of play, and the new root has to be
    // playing as well.
    application.NotifyFileChanged(kSmall);
    ASSERT_NE(frame->GetInnerRootElement(), first.Get());
    EXPECT_TRUE(frame->GetInnerRootElement()->IsPlaying());

    window.RemoveFloatingFrame(frame.Get());
    // The handlers have to come off the replaced root too, not just off the one that was showing
    // when play stopped.
    EXPECT_FALSE(EventRegistry::HasHandlers(static_cast<Object*>(first.Get())));
}

// The file

TEST_F(FloatingFrameTest, PathIsSavedRelativeWithTheExportedValuesAndReadBackLoaded)
{
    // Border stands before Path, although the frame has that property only once the drawing is
    // loaded. Its value must arrive all the same.
    const std::string big =
        DrawingFile(" Width=\"800\" Height=\"600\"",
                    "<FloatingFrame Border=\"6\" X=\"5\" Y=\"6\" Width=\"300\" Height=\"200\" "
                    "Path=\".\\Small.dorv\"/>\r\n");
    auto root = ReadProjectDocument(big, StringBuffer(kBig));
    auto* loaded = dynamic_cast<FloatingFrame*>(root->GetChild(0));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetOwnPath(), kSmall);
    ASSERT_NE(loaded->GetInnerRootElement(), nullptr);
    StringBuffer border;
    loaded->GetPropertyDescriptor(u"Border")->AsValuePD()->GetValueText(loaded, border);
    // The 6 stored with the frame wins over the border width of 3 in the small drawing itself.
    EXPECT_EQ(border, u"6");

    // The frame holds the full path; on saving it is written relative to the folder of the drawing
    // that contains the frame.
    const std::string saved = WriteProjectDocument(root.Get(), StringBuffer(kBig));
    EXPECT_NE(saved.find("Path=\".\\Small.dorv\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("Border=\"6\""), std::string::npos) << saved;
    EXPECT_EQ(saved.find("KeepHorizontal"), std::string::npos) << saved;
    // Reading the saved text and writing it again must change nothing, so repeated saves do not
    // alter a file.
    EXPECT_EQ(WriteProjectDocument(ReadProjectDocument(saved, StringBuffer(kBig)).Get(), StringBuffer(kBig)), saved);
}

} // namespace
