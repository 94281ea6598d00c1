/*
 * Tests an element that shows one drawing at a time out of a list of addresses. They drive it
 * through navigation, history, swipes, play start and stop, the editor's preview and the file
 * format, and judge it mostly by the path of its current frame. The fixture serves four tiny
 * drawings from a fake application, counts navigated events, and offers Play, Gesture and
 * RunAnimation to put the element into a running project and move it by hand. A test that plays
 * stops or detaches the project again before it ends, since the fixture's destructor only takes
 * the element out of the root.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/NavFrame.h"
#include "DrawingLib/GestureFlags.h"
#include "DrawingLib/IPlayWindow.h"
#include "DrawingLib/PropertyDescriptors/NumericPDConversions.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "DrawingLib/Xml/XmlReadError.h"
#include "ElementTestFixture.h"
#include "FrameDrawingFiles.h"
#include "support/FixedTextLayout.h"
#include "support/ObjectXml.h"
#include "support/RecordingRenderer.h"

using namespace Drawing;
using namespace TestSupport;

namespace {

// Keeps each text that a layout is asked for, so a test can check the wording and also that a
// second paint asks for no new layout. The new layout's first reference is handed over with
// adoptRef, not counted twice.
class NavFrameApplication : public FakeApplication {
public:
    RefCountedPtr<ITextLayout> CreateTextLayout(const char16_t* text, int32_t, const Font& font, float,
                                                bool) override
    {
        texts.emplace_back(text);
        return RefCountedPtr<ITextLayout>(new FixedTextLayout(text, font), adoptRef);
    }
    std::vector<std::u16string> texts;
};

// The paths differ in one letter, so a failed comparison tells at once which address was shown. A
// and B come back as relative paths in the file tests, which save next to them.
const char16_t* const kA = u"C:\\Mimics\\A.dorv";
const char16_t* const kB = u"C:\\Mimics\\B.dorv";
const char16_t* const kC = u"C:\\Mimics\\C.dorv";
const char16_t* const kD = u"C:\\Mimics\\D.dorv";

const std::string kSmallDrawing = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"100\" "
                                  "Height=\"50\">\r\n<Children>\r\n</Children>\r\n</RootElement>\r\n";

// The element sits at (100, 50) and is 400 by 200, so it covers x 100 to 500 and y 50 to 250, with
// its centre at (300, 150). The positions in the gesture, mouse and drawing tests follow from
// these numbers.
class NavFrameTest : public ElementTest {
protected:
    void SetUp() override
    {
        ElementTest::SetUp();
        // Each path must have a file behind it before a test navigates, because showing an address
        // reads the drawing from the application.
        for (const char16_t* path : {kA, kB, kC, kD})
            app.files[path] = kSmallDrawing;
        project.filePath = StringBuffer(kBig);
        Place(nav.Get(), {100, 50, 400, 200});
        context.colorTable = table.Get();
        SubscribeEvent<NavigatedEvent>(nav.Get(), &OnNavigated, this);
    }

    ~NavFrameTest() override
    {
        // Must name the same function and context as the subscription in SetUp, as the context is
        // this fixture, which is about to go away.
        UnsubscribeEvent<NavigatedEvent>(nav.Get(), &OnNavigated, this);
        // The project belongs to the base class and so outlives the members declared here. The
        // element is taken out of its root while those members still exist; tests that never
        // appended it skip this.
        if (nav->GetContainer() != nullptr)
            project.root->RemoveChildElement(nav.Get());
    }

    // Static because the event takes a plain function with a context pointer; the context is the
    // fixture itself.
    static void OnNavigated(void* context, NavFrame*, const NoEventArgument&)
    {
        ++static_cast<NavFrameTest*>(context)->navigatedEvents;
    }

    // Inserts each path at the current end, so the order given is the order of the list. A second
    // call adds to the addresses already there.
    void SetAddresses(std::initializer_list<const char16_t*> paths)
    {
        for (const char16_t* path : paths)
            nav->InsertAddress(static_cast<uint32_t>(nav->GetAddressList().size()), StringBuffer(path));
    }

    // Brings the element into a running project. The playing flag goes up before Attach, because
    // attaching a project that is not playing reads the editor's preview.
    void Play()
    {
        project.root->AppendChild(nav.Get());
        project.playing = true;
        project.Attach();
        project.AddPlayWindow(&window);
        project.root->OnPlayStarted();
        // Drops the events raised by the start itself, so a test counts only its own navigations.
        navigatedEvents = 0;
    }

    std::u16string Shown() const { return std::u16string(nav->GetCurrentFrame()->GetPath().View()); }

    // The name must be that of a registered value property, as the result is used without a check.
    ValuePropertyDescriptor* PD(const char16_t* name) const
    {
        return nav->GetPropertyDescriptor(name)->AsValuePD();
    }

    // Sends one step of a gesture at a position in the drawing, not a distance. The default y of
    // 150 is the middle of the element. The capture starts empty on each call, so captured speaks
    // only for the latest step.
    void Gesture(uint32_t flags, float x, float y = 150)
    {
        GestureArgs gesture;
        gesture.flags = flags;
        RefCountedPtr<Element> capture;
        nav->OnGesture(&window, true, gesture, x, y, capture);
        captured = capture.Get() == nav.Get();
    }

    // Moves the clock before each tick, so the handler sees 30 more units of time every round. It
    // gives up after 20 ticks, or 600 units, so an animation that never ends fails the caller's
    // check and does not hang the test.
    void RunAnimation()
    {
        for (int i = 0; i < 20 && nav->IsAnimating(); ++i) {
            app.animationTime += 30;
            RaiseEvent<AnimationTickEvent>(static_cast<IDrawingApplication*>(&app), nullptr, NoEventArgument{});
        }
    }

    // Declared first and therefore destroyed last of these members, after the references to the
    // element and the colour table are released.
    NavFrameApplication app;
    RefCountedPtr<NavFrame> nav = MakeRefCounted<NavFrame>();
    RefCountedPtr<ColorTable> table = MakeRefCounted<ColorTable>();
    DrawContext context;
    RecordingRenderer renderer;
    int navigatedEvents = 0;
    bool captured = false;
};

TEST_F(NavFrameTest, RegistersItsPropertiesWithTheirDefaults)
{
    const Type* type = Type::FindByName(u"NavFrame");
    ASSERT_EQ(type, &NavFrame::StaticType);
    RefCountedPtr<Object> made(type->factory(), adoptRef);
    EXPECT_EQ(&made->GetType(), &NavFrame::StaticType);

    std::vector<PropertyDescriptor*> descriptors;
    nav->GetPropertyDescriptors(descriptors);
    std::vector<std::u16string> names;
    for (PropertyDescriptor* descriptor : descriptors)
        names.emplace_back(descriptor->GetName().View());
    // Gives the position of a name, or the number of names when it is absent. That is why Children
    // is compared with the size: equal means it is not among the properties.
    const auto at = [&](const char16_t* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    EXPECT_LT(at(u"DefaultAddress"), at(u"AddressList"));
    EXPECT_LT(at(u"AddressList"), at(u"NavFrameName"));
    EXPECT_LT(at(u"NavFrameName"), at(u"NavFrameCurrentAddress"));
    EXPECT_LT(at(u"NavFrameCurrentAddress"), at(u"ClipToBounds"));
    EXPECT_EQ(at(u"Children"), static_cast<ptrdiff_t>(names.size())) << "its frames are never written";

    EXPECT_EQ(nav->GetNavFrameName(), u"NAVFRAME");
    EXPECT_EQ(nav->GetCurrentAddressIndex(), 0u);
    ASSERT_EQ(nav->GetChildCount(), 1u);
    EXPECT_EQ(nav->GetChild(0), nav->GetCurrentFrame());
    EXPECT_FALSE(nav->CanInsert(NavFrame::StaticType)) << "nothing can be inserted by the user or a file";
}

// Only the inner frame's notifications are logged. It must take over the new bounds silently, so
// the log stays empty although location and size both changed.
TEST_F(NavFrameTest, CurrentFrameFollowsTheBoundsWithoutNotifications)
{
    LogPropertyNotifications(nav->GetCurrentFrame(), "frame");
    nav->SetLocation(true, 10, 20);
    nav->SetSize(true, 300, 120);
    EXPECT_EQ(nav->GetCurrentFrame()->GetBounds(), (Rect{10, 20, 300, 120}));
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(NavFrameTest, NextAndPreviousWrapAroundTheList)
{
    struct Case {
        const char16_t* shown;
        const char16_t* next;
        const char16_t* previous;
    };
    // Each row gives the shown address and what next and previous lead to from there. C is last,
    // so next wraps to A; A is first, so previous wraps to C. D is not in the list and nullptr
    // shows nothing: from both, next starts at the first address and previous at the last.
    const Case cases[] = {{kC, kA, kB}, {kA, kB, kC}, {kD, kA, kC}, {nullptr, kA, kC}};
    SetAddresses({kA, kB, kC});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.shown ? "shown set" : "nothing shown"));
        nav->NavigateToAddress(c.shown ? StringBuffer(c.shown) : StringBuffer());
        nav->NavigateToNext();
        EXPECT_EQ(Shown(), c.next);
        // The start address is shown again, because the step to the next one has moved the frame
        // away from it.
        nav->NavigateToAddress(c.shown ? StringBuffer(c.shown) : StringBuffer());
        nav->NavigateToPrevious();
        EXPECT_EQ(Shown(), c.previous);
    }
}

TEST_F(NavFrameTest, PathsAreComparedWithLetterCase)
{
    const char16_t* lower = u"C:\\Mimics\\a.dorv";
    app.files[lower] = kSmallDrawing;
    // The lower-case path comes first, so a comparison that ignored case would find index 0 for A
    // as well, and the first check for index 1 would fail.
    SetAddresses({lower, kA});
    nav->Navigate(StringBuffer(kA));
    EXPECT_EQ(nav->GetCurrentAddressIndex(), 1u);
    nav->Navigate(StringBuffer(lower));
    EXPECT_EQ(nav->GetCurrentAddressIndex(), 0u);
    EXPECT_EQ(nav->GetHistory().size(), 2u) << "a path in other letters is another address";
    nav->NavigateToNext();
    EXPECT_EQ(Shown(), kA);
}

TEST_F(NavFrameTest, HistoryGoesBackAndForwardAndDropsWhatANewNavigationReplaces)
{
    SetAddresses({kA, kB, kC, kD});
    for (const char16_t* path : {kA, kB, kC})
        nav->Navigate(StringBuffer(path));
    EXPECT_EQ(navigatedEvents, 3);

    EXPECT_TRUE(nav->NavigateBackward());
    EXPECT_TRUE(nav->NavigateBackward());
    EXPECT_EQ(Shown(), kA);
    EXPECT_FALSE(nav->NavigateBackward());
    EXPECT_TRUE(nav->NavigateForward());
    EXPECT_EQ(Shown(), kB);
    EXPECT_EQ(nav->GetCurrentAddressIndex(), 1u);
    // Three navigations, then two steps back and one forward make six. The refused step back at
    // the start of the history raises no event.
    EXPECT_EQ(navigatedEvents, 6);

    // The position is on B with C still ahead of it. Going to D cuts off C and appends D, which
    // leaves A, B, D and nothing to go forward to.
    nav->Navigate(StringBuffer(kD));
    EXPECT_EQ(nav->GetHistory(), (std::vector<StringBuffer>{StringBuffer(kA), StringBuffer(kB), StringBuffer(kD)}));
    EXPECT_FALSE(nav->NavigateForward());
    EXPECT_EQ(Shown(), kD);
}

TEST_F(NavFrameTest, NavigatingToTheShownAddressAddsNothing)
{
    SetAddresses({kA, kB});
    nav->Navigate(StringBuffer(kB));
    nav->Navigate(StringBuffer(kB));
    // Index 1 is B, the address already shown, so going there by index counts as no navigation
    // either.
    nav->NavigateToIndex(1);
    EXPECT_EQ(nav->GetHistory().size(), 1u);
    EXPECT_EQ(navigatedEvents, 1);
}

TEST_F(NavFrameTest, EveryNavigationOnAnEmptyListDoesNothing)
{
    nav->NavigateToNext();
    nav->NavigateToPrevious();
    nav->NavigateToIndex(3);
    nav->SetCurrentAddressIndex(5);
    EXPECT_FALSE(nav->NavigateBackward());
    EXPECT_FALSE(nav->NavigateForward());
    EXPECT_EQ(Shown(), u"");
    EXPECT_TRUE(nav->GetHistory().empty());
    EXPECT_EQ(navigatedEvents, 0);
}

TEST_F(NavFrameTest, IndexBeyondTheListShowsTheLastAddressAndReadsBackItsIndex)
{
    SetAddresses({kA, kB, kC});
    nav->Navigate(StringBuffer(kA));
    LogPropertyNotifications(nav.Get(), "nav");
    // Seven is beyond the last index of three addresses, so the element settles on index 2 and
    // reads back 2, not 7. The first logged entry must be the changing notification, ahead of any
    // effect of the change.
    PD(u"NavFrameCurrentAddress")->SetValueFromText(nav.Get(), u"7");
    EXPECT_EQ(Shown(), kC);
    EXPECT_EQ(nav->GetCurrentAddressIndex(), 2u);
    const std::vector<std::string> log = TakeLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "nav changing NavFrameCurrentAddress -1 -1");

    // The largest unsigned value would become 0 if one were added to it before comparing with the
    // list's size.
    nav->SetCurrentAddressIndex(UINT32_MAX);
    EXPECT_EQ(Shown(), kC);
}

// A live value is a float and may be no usable index at all. Converting NaN, an infinity or 1e30
// straight to an integer is undefined in C++, so the value has to be limited first: too large ends
// on the last address, negative or NaN on the first.
TEST_F(NavFrameTest, LiveValuesDriveTheIndexWithinTheList)
{
    struct Case {
        float value;
        const char16_t* shown;
    };
    const Case cases[] = {{1.4f, kB},
                          {std::numeric_limits<float>::quiet_NaN(), kA},
                          {std::numeric_limits<float>::infinity(), kC},
                          {-std::numeric_limits<float>::infinity(), kA},
                          {1e30f, kC},
                          {-3.0f, kA}};
    SetAddresses({kA, kB, kC});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        nav->NavigateToIndex(1);
        // Starts away from the expected address, so the value has to move the frame to pass.
        // Values above 1.5 expect C and start on A; the others expect A or B and start on C. NaN
        // compares false and so starts on C.
        nav->NavigateToIndex(c.value > 1.5f ? 0 : 2);
        WriteFloatToNumericPD(PD(u"NavFrameCurrentAddress"), nav.Get(), c.value);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_LT(nav->GetCurrentAddressIndex(), 3u);
    }
}

TEST_F(NavFrameTest, AddressListChangesNotifyAndRemovingOutOfRangeIsIgnored)
{
    LogPropertyNotifications(nav.Get(), "nav");
    // Position 9 in an empty list means the end. Inserting A at 0 then pushes B back, giving A, B.
    nav->InsertAddress(9, StringBuffer(kB));
    nav->InsertAddress(0, StringBuffer(kA));
    nav->RemoveAddress(5);
    EXPECT_EQ(nav->GetAddressList(), (std::vector<StringBuffer>{StringBuffer(kA), StringBuffer(kB)}));
    // Two inserts give two pairs of notifications. The removal at 5 adds none, as nothing changed.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"nav changing AddressList -1 -1", "nav changed AddressList -1 -1",
                                                   "nav changing AddressList -1 -1",
                                                   "nav changed AddressList -1 -1"}));
}

TEST_F(NavFrameTest, PlayStartShowsTheSavedAddressAndStopReturnsToTheEditorsPreview)
{
    SetAddresses({kA, kB, kC});
    Play();
    EXPECT_EQ(Shown(), kA);
    nav->NavigateToNext();
    EXPECT_EQ(Shown(), kB);

    // The drawing stays open in the editor: the index goes back to 0, and its address is previewed.
    project.root->OnPlayStopped();
    project.playing = false;
    EXPECT_EQ(Shown(), kA);
    EXPECT_TRUE(nav->GetHistory().empty());
    EXPECT_EQ(nav->GetCurrentAddressIndex(), 0u);

    // The stop kept B as the address for the next start, although the index read 0 in between. The
    // new run's history begins with B alone, at position 0.
    project.playing = true;
    project.root->OnPlayStarted();
    EXPECT_EQ(Shown(), kB);
    EXPECT_EQ(nav->GetHistory(), std::vector<StringBuffer>{StringBuffer(kB)});
    EXPECT_EQ(nav->GetHistoryPosition(), 0);

    // The drawing closes while it plays: the frame is emptied and nothing is read for a preview.
    const int reads = app.reads;
    // Detaches with the playing flag still up, which is what tells a closing drawing from one that
    // stays open in the editor.
    project.Detach();
    EXPECT_EQ(Shown(), u"");
    EXPECT_EQ(app.reads, reads);
    project.playing = false;
}

TEST_F(NavFrameTest, SavedIndexBeyondAShortenedListStartsOnTheLastAddress)
{
    SetAddresses({kA, kB, kC});
    Play();
    nav->NavigateToIndex(2);
    project.root->OnPlayStopped();
    // Removed from the back, so each index is still valid when it is used. Only A is left while
    // the remembered index is 2, and the start has to bring that down to 0.
    nav->RemoveAddress(2);
    nav->RemoveAddress(1);
    project.root->OnPlayStarted();
    EXPECT_EQ(Shown(), kA);
    project.root->OnPlayStopped();
    project.playing = false;
}

// One swipe: dx is the distance from x 300, negative to the left, and flags belong to the final
// step, which is sent at the same place as the move before it. The name becomes part of the test's
// name, so it must be unique and made of letters and digits.
struct SwipeCase {
    const char* name;
    uint32_t flags;
    float dx;
    uint32_t startIndex;
    uint32_t endIndex;
};

class NavFrameSwipeTest : public NavFrameTest, public testing::WithParamInterface<SwipeCase> {};

// Begins at x 300, drags by dx, ends there and lets the animation run out. However the swipe ends,
// one frame must remain, back on the full bounds, with the index and the shown path agreeing.
TEST_P(NavFrameSwipeTest, EndsOnTheAddressTheSwipeDecides)
{
    const SwipeCase& c = GetParam();
    SetAddresses({kA, kB, kC});
    Play();
    nav->NavigateToIndex(c.startIndex);
    const size_t history = nav->GetHistory().size();
    // Going to the start index may have raised an event, which must not count against the swipe.
    navigatedEvents = 0;

    Gesture(GestureBeginFlag, 300);
    EXPECT_TRUE(captured);
    // Beginning a swipe puts two more frames beside the current one, also when it starts on the
    // first or last address.
    EXPECT_EQ(nav->GetChildCount(), 3u);
    Gesture(0, 300 + c.dx);
    // The current frame follows the finger: with dx of -250 its x goes from 100 to -150.
    EXPECT_EQ(nav->GetCurrentFrame()->GetX(), 100 + c.dx);
    Gesture(c.flags, 300 + c.dx);
    RunAnimation();

    EXPECT_FALSE(nav->IsAnimating());
    EXPECT_EQ(nav->GetCurrentAddressIndex(), c.endIndex);
    EXPECT_EQ(Shown(), nav->GetAddressList()[c.endIndex].View());
    ASSERT_EQ(nav->GetChildCount(), 1u);
    EXPECT_EQ(nav->GetChild(0), nav->GetCurrentFrame());
    EXPECT_EQ(nav->GetCurrentFrame()->GetBounds(), (Rect{100, 50, 400, 200}));
    EXPECT_EQ(nav->GetHistory().size(), history) << "a swipe leaves the history";
    EXPECT_EQ(navigatedEvents, 0);
    project.root->OnPlayStopped();
    project.playing = false;
}

// Half of the width of 400 is 200. A drag of 250 passes it and changes the address, one of 100
// slides back. With flag 2 a move of 10 is enough, and its direction decides. Unlike next and
// previous, a swipe does not wrap: from the last or first address it returns to where it began.
INSTANTIATE_TEST_SUITE_P(Swipes, NavFrameSwipeTest,
                         testing::Values(SwipeCase{"LeftOverHalf", 4, -250, 0, 1},
                                         SwipeCase{"LeftQuarter", 4, -100, 0, 0},
                                         SwipeCase{"RightOverHalf", 4, 250, 1, 0},
                                         SwipeCase{"FlickLeft", 2, -10, 1, 2},
                                         SwipeCase{"FlickRight", 2, 10, 1, 0},
                                         SwipeCase{"PastTheLast", 4, -300, 2, 2},
                                         SwipeCase{"BeforeTheFirst", 2, 30, 0, 0}),
                         [](const testing::TestParamInfo<SwipeCase>& info) { return info.param.name; });

TEST_F(NavFrameTest, SwipeThatDoesNotMoveLeavesNoNeighbourAndNoLaterEndSwapsOne)
{
    SetAddresses({kA, kB, kC});
    Play();
    Gesture(GestureBeginFlag, 300);
    // The position has not changed since the beginning, so the swipe is over here and its
    // neighbours are removed. The end that follows lies 250 to the left, more than half the width,
    // and would change the address if the swipe were still held to be running.
    Gesture(GestureInertiaFlag, 300);
    EXPECT_EQ(nav->GetChildCount(), 1u);
    Gesture(GestureEndFlag, 50);
    RunAnimation();
    ASSERT_EQ(nav->GetChildCount(), 1u);
    EXPECT_EQ(nav->GetChild(0), nav->GetCurrentFrame());
    EXPECT_EQ(Shown(), kA);
    project.root->OnPlayStopped();
    project.playing = false;
}

TEST_F(NavFrameTest, SwipeIsIgnoredOutsideTheBoundsAndWithFewerThanTwoAddresses)
{
    SetAddresses({kA});
    Play();
    Gesture(GestureBeginFlag, 300);
    EXPECT_FALSE(captured);
    nav->InsertAddress(1, StringBuffer(kB));
    // There are two addresses now, so only the position can be the reason for refusing: x 20 is
    // left of the element's edge at 100.
    Gesture(GestureBeginFlag, 20);
    EXPECT_FALSE(captured);
    EXPECT_EQ(nav->GetChildCount(), 1u);
    project.root->OnPlayStopped();
    project.playing = false;
}

TEST_F(NavFrameTest, PlayStopDuringASlideLeavesOnlyTheCurrentFrame)
{
    SetAddresses({kA, kB});
    Play();
    Gesture(GestureBeginFlag, 300);
    // Ends 300 to the left, which starts the slide. No tick follows, so the stop arrives while the
    // frames are still out of place and has to put the current one back on the bounds.
    Gesture(GestureEndFlag, 0);
    ASSERT_TRUE(nav->IsAnimating());
    project.root->OnPlayStopped();
    project.playing = false;
    EXPECT_FALSE(nav->IsAnimating());
    ASSERT_EQ(nav->GetChildCount(), 1u);
    EXPECT_EQ(nav->GetCurrentFrame()->GetBounds(), (Rect{100, 50, 400, 200}));
}

TEST_F(NavFrameTest, EditorWithAnEmptyListDrawsBothHints)
{
    // Empties the recorder, so the calls taken below come from this one paint.
    renderer.TakeCalls();
    nav->Draw(&renderer, context);
    const std::vector<std::string> calls = renderer.TakeCalls();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& call) { return call.rfind("DrawTextLayout", 0) == 0; }),
              2);
    EXPECT_EQ(app.texts, (std::vector<std::u16string>{
                             u"No Navigate actions created. Place some buttons and assign them NavigateXxx actions.",
                             u"Address list is empty. Add addresses from the property grid."}));
    // 8 units a letter and 20 high in the test layout, centred on (300, 150): the first plate 1.5 lines
    // above the centre, the second half a line below.
    for (const char* plate : {"{-36,120 676x22}", "{60,160 484x22}"}) {
        // The first text has 84 letters, so it is 672 wide and starts at 300 - 336 = -36; its top
        // is 150 - 30 = 120. The second has 60 letters, 480 wide, and starts at 60 with its top at
        // 150 + 10 = 160. Each plate is 4 wider and 2 higher than its text.
        EXPECT_NE(std::find_if(calls.begin(), calls.end(),
                               [&](const std::string& call) { return call.find(plate) != std::string::npos; }),
                  calls.end())
            << plate << " in " << testing::PrintToString(calls);
    }

    nav->Draw(&renderer, context);
    EXPECT_EQ(app.texts.size(), 2u) << "laid out once";

    SetAddresses({kA});
    renderer.TakeCalls();
    nav->Draw(&renderer, context);
    EXPECT_TRUE(renderer.TakeCalls().empty()) << "nothing of its own once there are addresses";
}

TEST_F(NavFrameTest, EditorStripsStepThroughTheAddresses)
{
    project.root->AppendChild(nav.Get());
    project.Attach();
    SetAddresses({kA, kB, kC});
    renderer.TakeCalls();
    nav->DrawOverChildren(&renderer, context);
    std::vector<std::string> calls = renderer.TakeCalls();
    // One strip takes two calls. On the first address there is nothing to go back to, so only the
    // strip at the right edge is drawn, from 500 - 20 = 480.
    ASSERT_EQ(calls.size(), 2u) << "only the right strip on the first address";
    EXPECT_NE(calls[0].find("{480,50 20x200}"), std::string::npos);
    EXPECT_EQ(Shown(), kA);

    RefCountedPtr<Element> capture;
    nav->OnMouseButtonDown(&window, false, 490, 100, capture);
    EXPECT_EQ(capture.Get(), nav.Get());
    EXPECT_EQ(Shown(), kB);
    // Emptied so that the next press proves by itself that it captures nothing. At x 300 it falls
    // between the strips, which cover 100 to 120 and 480 to 500.
    capture.Reset();
    nav->OnMouseButtonDown(&window, false, 300, 100, capture);
    EXPECT_EQ(capture, nullptr);
    nav->OnMouseButtonDown(&window, false, 105, 100, capture);
    EXPECT_EQ(Shown(), kA);
    project.Detach();
}

TEST_F(NavFrameTest, IndexFromAFileBeyondTheListPreviewsTheLastAddress)
{
    // A file gives the index before its address list.
    PD(u"NavFrameCurrentAddress")->SetValueFromText(nav.Get(), u"4294967295");
    // The list is filled only after the index was set, so the large index must survive an empty
    // list and be limited when the address is looked up. Had it been cut to 0 earlier, the preview
    // would show A.
    SetAddresses({kA, kB});
    project.root->AppendChild(nav.Get());
    project.Attach();
    renderer.TakeCalls();
    nav->DrawOverChildren(&renderer, context);
    const std::vector<std::string> calls = renderer.TakeCalls();
    ASSERT_EQ(calls.size(), 2u) << "only the left strip on the last address";
    EXPECT_NE(calls[0].find("{100,50 20x200}"), std::string::npos);
    EXPECT_EQ(Shown(), kB);
    project.Detach();
}

TEST_F(NavFrameTest, FindsTheTopmostNavFrameByItsExactName)
{
    auto lower = MakeRefCounted<NavFrame>();
    auto later = MakeRefCounted<NavFrame>();
    // The three elements end up with an empty name, a lower-case one and the default, so each
    // lookup can match just one of them. An empty name is looked up like any other, and an unknown
    // one gives null.
    PD(u"NavFrameName")->SetValueFromText(nav.Get(), u"");
    project.root->AppendChild(nav.Get());
    project.root->AppendChild(lower.Get());
    project.root->AppendChild(later.Get());
    lower->GetPropertyDescriptor(u"NavFrameName")->AsValuePD()->SetValueFromText(lower.Get(), u"navframe");

    EXPECT_EQ(NavFrame::FindNavFrameByName(&project, StringBuffer(u"NAVFRAME")), later.Get());
    EXPECT_EQ(NavFrame::FindNavFrameByName(&project, StringBuffer(u"navframe")), lower.Get());
    EXPECT_EQ(NavFrame::FindNavFrameByName(&project, StringBuffer()), nav.Get());
    EXPECT_EQ(NavFrame::FindNavFrameByName(&project, StringBuffer(u"Other")), nullptr);
    // The fixture's destructor takes out only nav, so the two elements made here are removed by
    // the test.
    project.root->RemoveChildElement(later.Get());
    project.root->RemoveChildElement(lower.Get());
}

TEST_F(NavFrameTest, FindsANavFrameInsideTheDrawingOfAFrame)
{
    // Replaces the fixture's plain drawing for D with one that holds an element of its own. The
    // search must go from the project through the outer element's frame into the drawing loaded
    // there.
    app.files[kD] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"100\" Height=\"50\">\r\n"
                    "<Children>\r\n<NavFrame NavFrameName=\"Inner\" />\r\n</Children>\r\n</RootElement>\r\n";
    SetAddresses({kD});
    project.root->AppendChild(nav.Get());
    project.Attach();
    nav->NavigateToIndex(0);
    NavFrame* inner = NavFrame::FindNavFrameByName(&project, StringBuffer(u"Inner"));
    ASSERT_NE(inner, nullptr);
    EXPECT_NE(inner, nav.Get());
    // Empties the outer element. The inner one belongs to the drawing that was shown and is held
    // here only by a plain pointer, so it is not used after this.
    nav->NavigateToAddress(StringBuffer());
    project.Detach();
}

// Saves and loads with the same document path, so relative addresses are made and resolved against
// the same folder.
class NavFrameFileTest : public NavFrameTest {
protected:
    std::string Save(RootElement* root) { return WriteProjectDocument(root, StringBuffer(kBig)); }

    RefCountedPtr<ProjectRootElement> Load(const std::string& bytes)
    {
        return ReadProjectDocument(bytes, StringBuffer(kBig));
    }

    // Wraps one element's markup in a document. The closing tag follows directly, so the markup
    // passed in brings its own line end.
    static std::string Drawing(const std::string& navFrame)
    {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement>\r\n<Children>\r\n" + navFrame +
               "</Children>\r\n</RootElement>\r\n";
    }
};

TEST_F(NavFrameFileTest, AddressListIsWrittenRelativeAndReadBackAbsolute)
{
    SetAddresses({kA, u"C:\\Other\\B.dorv"});
    project.root->AppendChild(nav.Get());
    const std::string bytes = Save(project.root.Get());
    EXPECT_NE(bytes.find("<AddressList>\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("<Address Value=\".\\A.dorv\"/>"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("<Address Value=\"..\\Other\\B.dorv\"/>"), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find("DefaultAddress"), std::string::npos);
    // The bracket matters: the element's own tag ends in the same word, but only a child frame
    // would match with it.
    EXPECT_EQ(bytes.find("<Frame"), std::string::npos) << "the frames are not written";

    const RefCountedPtr<ProjectRootElement> read = Load(bytes);
    auto* copy = dynamic_cast<NavFrame*>(read->GetChild(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetAddressList(), nav->GetAddressList());
    // The copy has just the frame it makes for itself. Saving it again must give the same bytes,
    // so nothing is lost or added on the way through the file.
    EXPECT_EQ(copy->GetChildCount(), 1u);
    EXPECT_EQ(Save(read.Get()), bytes);
}

TEST_F(NavFrameFileTest, OlderDefaultAddressBecomesTheFirstAddress)
{
    // B stands only in the older attribute and C in the list. The result is B, C: the attribute's
    // address goes in front and replaces nothing. Both are resolved against the document's folder.
    const RefCountedPtr<ProjectRootElement> read =
        Load(Drawing("<NavFrame DefaultAddress=\"B.dorv\" NavFrameName=\"Main\">\r\n<AddressList>\r\n<Address "
                     "Value=\"C.dorv\" />\r\n</AddressList>\r\n</NavFrame>\r\n"));
    auto* copy = dynamic_cast<NavFrame*>(read->GetChild(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetAddressList(), (std::vector<StringBuffer>{StringBuffer(kB), StringBuffer(kC)}));
    EXPECT_EQ(copy->GetNavFrameName(), u"Main");
}

// The editor's preview is read when the list, the index or the play state change, once, and never by a paint.
TEST_F(NavFrameFileTest, EditorPreviewIsReadWhenTheAddressChangesNeverWhilePainting)
{
    const RefCountedPtr<ProjectRootElement> read = Load(
        Drawing("<NavFrame>\r\n<AddressList>\r\n<Address Value=\"A.dorv\" />\r\n<Address Value=\"B.dorv\" />\r\n"
                "</AddressList>\r\n</NavFrame>\r\n"));
    auto* copy = dynamic_cast<NavFrame*>(read->GetChild(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetCurrentFrame()->GetPath(), u"") << "nothing is read while the file is";

    // A separate project takes over the loaded root, so attaching it is the first moment the
    // element learns that it is in an editor.
    TestProject editor;
    editor.root = read;
    int reads = app.reads;
    editor.Attach();
    EXPECT_EQ(copy->GetCurrentFrame()->GetPath(), kA);
    EXPECT_EQ(app.reads - reads, 1);

    reads = app.reads;
    renderer.TakeCalls();
    copy->Draw(&renderer, context);
    copy->DrawOverChildren(&renderer, context);
    // A goes and B moves up to index 0. The index stays the same but the address behind it does
    // not, so the preview has to be read again, and only once.
    copy->RemoveAddress(0);
    copy->DrawOverChildren(&renderer, context);
    EXPECT_EQ(copy->GetCurrentFrame()->GetPath(), kB);
    EXPECT_EQ(app.reads - reads, 1) << "the removal reads B, the paints read nothing";

    // With the last address gone the frame is emptied, not left on B.
    copy->RemoveAddress(0);
    EXPECT_EQ(copy->GetCurrentFrame()->GetPath(), u"");
    editor.Detach();
}

// An element holds only the frames it makes itself, so a child in the file makes the whole load
// fail and is not silently dropped.
TEST_F(NavFrameFileTest, ChildElementsInTheFileAreRefused)
{
    EXPECT_THROW(Load(Drawing("<NavFrame>\r\n<Children>\r\n<Rectangle />\r\n</Children>\r\n</NavFrame>\r\n")),
                 XmlReadError);
}

} // namespace
