/*
 * Tests the Button element: its text, font and layout, how it draws, and the ways its two action
 * lists are run. A press runs the mouse-down list and a release the click list, after the play
 * window has been asked for permission; a linked key's release also runs the click list, a
 * repeating button runs the mouse-down list on animation ticks, and a trigger event runs its list
 * without asking. Lists and triggers own what they hold, and a button follows them only while it
 * is in play or attached. The fixture's actions and window write to one shared log, so the tests
 * check order as well as effect.
 */
#include <gtest/gtest.h>

#include "ActionElementFixture.h"
#include "DrawingLib/ApplicationEvents/ValueChangedEvent.h"
#include "DrawingLib/ApplicationEvents/ValueCompareEvent.h"
#include "DrawingLib/BindingWriteBatch.h"
#include "DrawingLib/Elements/Button.h"
#include "DrawingLib/Elements/DrawingHelpers.h"
#include "DrawingLib/PropertyDescriptors/ObjectPropertyDescriptor.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/Elements/RadarChartPoint.h"
#include "DrawingLib/UserActions/CloseFrameUserAction.h"
#include "support/FatalErrors.h"
#include "support/ObjectXml.h"

using namespace Drawing;
using namespace TestSupport;

namespace {

// Eight digits with leading zeros and capital letters, as the recorded drawing calls show colours.
// The text takes 9 characters and the closing zero, so 16 are enough.
std::string Hex(uint32_t c)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%08X", c);
    return buffer;
}

// A button in the project's root with one action in each list. The fixture keeps its own
// references to both actions, so a test can still look at one after the button has dropped it.
class ButtonTest : public ActionElementTest {
protected:
    void SetUp() override
    {
        ActionElementTest::SetUp();
        project.root->AppendChild(button.Get());
        button->InsertMouseButtonDownAction(0, down.Get());
        button->InsertClickAction(0, click.Get());
    }

    void Play()
    {
        // The button needs its project and window before it is told that play has started.
        AttachProject(true);
        project.root->OnPlayStarted();
    }

    // The default point is the middle of a new button, which covers 100 by 100. The captured flag
    // is set anew by each press and tells whether the button asked to keep the mouse.
    void Press(float x = 50, float y = 50)
    {
        RefCountedPtr<Element> capture;
        button->OnMouseButtonDown(&window, true, x, y, capture);
        captured = capture.Get() == button.Get();
    }

    // The release lies far outside the button, so the tests that expect the click list to run also
    // show that the pointer need not still be over it.
    void Release() { button->OnMouseButtonUp(&window, true, 500, 500); }

    void Tick()
    {
        // Repeating is driven by the application's animation tick, so the tests raise that event
        // themselves instead of waiting.
        RaiseEvent<AnimationTickEvent>(static_cast<IDrawingApplication*>(&layouts), nullptr, NoEventArgument{});
    }

    RefCountedPtr<Button> button = MakeRefCounted<Button>();
    RefCountedPtr<TestAction> down = MakeAction("down");
    RefCountedPtr<TestAction> click = MakeAction("click");
    bool captured = false;
};

TEST_F(ButtonTest, NewButtonShowsItsTextCentredInTheDefaultFont)
{
    EXPECT_EQ(button->GetText(), StringBuffer(u"(Button)"));
    EXPECT_EQ(button->GetFont(), (Font{StringBuffer(u"Segoe UI"), 18.0f, true, false, false}));
    Rect box;
    button->GetTextRect(box);
    // Eight characters of 8 wide and 20 high in the middle of 100 x 100.
    EXPECT_EQ(box, (Rect{18, 40, 64, 20}));
    EXPECT_EQ(button->GetBounds(), (Rect{0, 0, 100, 100}));
}

TEST_F(ButtonTest, SettingTheSameTextTwiceNotifiesOnce)
{
    LogPropertyNotifications(button.Get(), "b");
    button->SetText(StringBuffer(u"Start"));
    button->SetText(StringBuffer(u"Start"));
    const std::vector<std::string> runs = TakeRuns();
    EXPECT_EQ(std::count(runs.begin(), runs.end(), "b changing Text -1 -1"), 1) << testing::PrintToString(runs);
    // The layout has to follow the text; otherwise the button would go on drawing the old one.
    EXPECT_EQ(button->GetTextLayout()->GetText(), StringBuffer(u"Start"));
}

// Every button starts with the default text under its phrase hash: giving it that text again is no change.
TEST_F(ButtonTest, TheDefaultTextGivenToNewButtonsIsNoChange)
{
    RefCountedPtr<Button> second = MakeRefCounted<Button>();
    for (Button* b : {button.Get(), second.Get()}) {
        LogPropertyNotifications(b, "b");
        b->SetText(StringBuffer(u"(Button)"));
        const std::vector<std::string> runs = TakeRuns();
        EXPECT_EQ(std::count(runs.begin(), runs.end(), "b changing Text -1 -1"), 0) << testing::PrintToString(runs);
        // The added space makes this a different text: the comparison does not trim.
        b->SetText(StringBuffer(u"(Button) "));
        const std::vector<std::string> changed = TakeRuns();
        EXPECT_EQ(std::count(changed.begin(), changed.end(), "b changing Text -1 -1"), 1)
            << testing::PrintToString(changed);
    }
}

TEST_F(ButtonTest, AnEqualFontKeepsTheLayoutAndAnotherRebuildsIt)
{
    LogPropertyNotifications(button.Get(), "b");
    ITextLayout* layout = button->GetTextLayout();
    button->SetFont(button->GetFont());
    // The same layout object must still be there, since an equal font gives no reason to build
    // another.
    EXPECT_EQ(button->GetTextLayout(), layout);
    Font font = button->GetFont();
    font._size = 10;
    button->SetFont(font);
    EXPECT_EQ(button->GetTextLayout()->GetFont(), font);
    const std::vector<std::string> runs = TakeRuns();
    // A single pair of notifications for two calls: setting the equal font announced nothing.
    EXPECT_EQ(runs, (std::vector<std::string>{"b changing Font -1 -1", "b changed Font -1 -1"}));
}

// Reading sets the text, then the font, of a button made with the defaults: no layout is made for what the
// next value replaces, and the first use makes one of what was read.
TEST_F(ButtonTest, AButtonReadFromAFileMakesOneLayoutOfItsTextInItsFontOnFirstUse)
{
    const RefCountedPtr<Button> original = MakeRefCounted<Button>();
    Font font = original->GetFont();
    font._size = 11;
    original->SetText(StringBuffer(u"Pump 7"));
    original->SetFont(font);
    const std::string written = WriteObjectDocument(original.Get());
    // Forgets the sizes asked for by the original, so that the list holds only the layouts made
    // for the copy.
    layouts.fontSizes.clear();
    const RefCountedPtr<Object> read = ReadObjectDocument(written);
    auto* copy = dynamic_cast<Button*>(read.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(layouts.fontSizes.empty());
    Rect box;
    copy->GetTextRect(box);
    ASSERT_NE(copy->GetTextLayout(), nullptr);
    EXPECT_EQ(copy->GetTextLayout()->GetText(), StringBuffer(u"Pump 7"));
    // One entry means one layout, and 11 instead of the default 18 means that it was made after
    // the font had been read.
    EXPECT_EQ(layouts.fontSizes, std::vector<float>{11.0f});
}

TEST_F(ButtonTest, KeepHorizontalDrawsUprightAboutTheCentreAndRestoresTheTransform)
{
    // A container rotated by 90 degrees.
    const Matrix3x2 rotated{0, 1, -1, 0, 0, 0};
    renderer.SetTransform(&rotated);
    button->SetKeepHorizontal(true);
    button->Draw(&renderer, context);
    const std::vector<std::string> calls = renderer.TakeCalls();
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[2].rfind("PushTransform", 0), 0u) << calls[2];
    EXPECT_EQ(calls.back().rfind("SetTransform", 0), 0u) << calls.back();
    Matrix3x2 after;
    // What is drawn after the button relies on the container's transform, so it must be back
    // exactly as it was.
    renderer.GetTransform(&after);
    EXPECT_EQ(after, rotated);
}

TEST_F(ButtonTest, PressedFaceIsDarkerAndTheTextAndChildrenSink)
{
    struct Case {
        bool pressed;
        float textY;
        float childDy;
    };
    const uint32_t fill = table->GetArgb(Id(u"ButtonFill"));
    // The edge between face and border is an even blend of the two colours.
    const uint32_t edge = BlendColor(fill, table->GetArgb(Id(u"ButtonOutline")), 50);
    // The released case has to come first, because the key press in the second is never followed
    // by a release. Pressing moves the text down by 3, from 40 to 43, but the children by 1.
    for (const Case& c : {Case{false, 40, 0}, Case{true, 43, 1}}) {
        SCOPED_TRACE(c.pressed);
        if (c.pressed)
            button->OnShortcutKeyPressed();
        button->Draw(&renderer, context);
        const std::vector<std::string> calls = renderer.TakeCalls();
        ASSERT_EQ(calls.size(), 4u) << testing::PrintToString(calls);
        // Blending with black darkens the pressed button, with different weights for the face and
        // for its edge.
        const uint32_t face = c.pressed ? BlendColor(fill, 0xFF000000u, 80) : fill;
        const uint32_t edgeShown = c.pressed ? BlendColor(edge, 0xFF000000u, 50) : edge;
        // No border by default, yet the 1.0 wide edge in the blend of face and border.
        EXPECT_EQ(calls[1].rfind("DrawRectangle " + Hex(edgeShown) + " Flat w=1 {0,0 100x100} r=5", 0), 0u)
            << calls[1];
        EXPECT_EQ(calls[2].rfind("FillRectangle " + Hex(face) + " Horizontal", 0), 0u) << calls[2];
        // The face lies inside the edge of width 1, so it starts at 1, is 100 - 2 = 98 wide and
        // high, and has a radius of 5 - 1 = 4.
        EXPECT_NE(calls[2].find("{1,1 98x98} r=4"), std::string::npos) << calls[2];
        EXPECT_NE(calls[3].find("(18," + std::to_string(static_cast<int>(c.textY)) + ")"), std::string::npos)
            << calls[3];
        EXPECT_EQ(button->GetTransform().dy, c.childDy);
    }
}

TEST_F(ButtonTest, CornerRadiusSmallerThanTheBorderGivesSquareInnerCorners)
{
    // The border is wider than the radius, so the inner radius 2 - 4 would be negative and is held
    // at 0. The edge starts at 4 and is 100 - 2 * 4 = 92 wide; the face lies 1 further in, at 5,
    // and is 90 wide. The border comes last and keeps the radius 2.
    button->SetBorderWidth(4);
    button->SetCornerRoundRadius(2);
    button->Draw(&renderer, context);
    const std::vector<std::string> calls = renderer.TakeCalls();
    ASSERT_GE(calls.size(), 4u);
    EXPECT_NE(calls[1].find("{4,4 92x92} r=0"), std::string::npos) << calls[1];
    EXPECT_NE(calls[2].find("{5,5 90x90} r=0"), std::string::npos) << calls[2];
    EXPECT_EQ(calls[3].rfind("DrawRectangle", 0), 0u) << calls[3];
    EXPECT_NE(calls[3].find("w=4 {0,0 100x100} r=2"), std::string::npos) << calls[3];
}

TEST_F(ButtonTest, TheTextIsHitBeforeTheFace)
{
    const TestZoom zoom;
    // The text covers 18 to 82 across and 40 to 60 down. The first point lies in it, the second
    // below it but still on the face, and the third outside by more than the tolerance of 3.
    EXPECT_EQ(button->HitTest(&zoom, context, 50, 50, 3), Button::HitText);
    EXPECT_EQ(button->HitTest(&zoom, context, 50, 80, 3), Element::HitInside);
    EXPECT_EQ(button->HitTest(&zoom, context, 150, 80, 3), Element::HitNothing);
}

// Permission answers and locking across the ways a button runs its lists.
enum class Access { Granted, Refused, Locked };

// The log lines expected from one press and one release under the given access.
struct PermissionCase {
    Access access;
    std::vector<std::string> press;  // runs at the press
    std::vector<std::string> release; // runs at the release
};

TEST_F(ButtonTest, PressAndReleaseFollowThePermission)
{
    // A refusal stops the actions but not the question, which is asked again at the release. A
    // lock stops even the question.
    const PermissionCase cases[] = {
        {Access::Granted, {"window permission", "down runs"}, {"window permission", "click runs"}},
        {Access::Refused, {"window permission"}, {"window permission"}},
        {Access::Locked, {}, {}},
    };
    Play();
    for (const PermissionCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.access));
        // In these tests the window's answer 0 refuses and 1 grants.
        window.permission = c.access == Access::Refused ? 0 : 1;
        button->SetUserActionsLocked(c.access == Access::Locked);
        TakeLog();
        Press();
        EXPECT_EQ(TakeRuns(), c.press);
        // A refused button still goes down and takes the mouse, so that the user sees it react;
        // only the lock prevents that.
        EXPECT_EQ(captured, c.access != Access::Locked);
        EXPECT_EQ(button->IsPressed(), c.access != Access::Locked);
        Release();
        EXPECT_EQ(TakeRuns(), c.release);
        EXPECT_FALSE(button->IsPressed());
    }
}

TEST_F(ButtonTest, ARepeatingButtonAsksAtThePressAndRepeatsOnlyWhenGranted)
{
    struct Case {
        Access access;
        std::vector<std::string> ticks;
    };
    const Case cases[] = {
        {Access::Granted, {"down runs", "down runs"}},
        {Access::Refused, {}},
        {Access::Locked, {}},
    };
    button->SetRepeatMouseDownAction(true);
    // Without a click action the release logs nothing, so the empty log after it is about the
    // repeat alone.
    button->RemoveClickAction(0);
    Play();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.access));
        window.permission = c.access == Access::Refused ? 0 : 1;
        button->SetUserActionsLocked(c.access == Access::Locked);
        Press();
        // Asked once at the press; nothing runs before the first tick.
        EXPECT_EQ(TakeRuns(), c.access == Access::Locked ? std::vector<std::string>{}
                                                         : std::vector<std::string>{"window permission"});
        // One run for each tick, with no further question: the answer given at the press holds for
        // the whole repeat.
        Tick();
        Tick();
        EXPECT_EQ(TakeRuns(), c.ticks);
        Release();
        // The release has ended the repeat, so this tick must find nothing to run.
        Tick();
        EXPECT_EQ(TakeRuns(), std::vector<std::string>{});
    }
}

TEST_F(ButtonTest, ALinkedKeyReleaseAsksPermissionFirst)
{
    struct Case {
        Access access;
        bool handled;
        std::vector<std::string> runs;
    };
    const Case cases[] = {
        {Access::Granted, true, {"window permission", "click runs"}},
        {Access::Refused, true, {"window permission"}},
        {Access::Locked, false, {}},
    };
    Play();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.access));
        window.permission = c.access == Access::Refused ? 0 : 1;
        button->SetUserActionsLocked(c.access == Access::Locked);
        // Pressing by key only changes how the button looks; the question and the click list
        // belong to the release.
        button->OnShortcutKeyPressed();
        EXPECT_EQ(button->IsPressed(), c.access != Access::Locked);
        TakeLog();
        // Starts from the opposite of the expected value, so a release that never sets the flag
        // fails the test.
        bool handled = !c.handled;
        button->OnShortcutKeyReleased(handled, &window);
        // A refused button still counts as having handled the key. A locked one does not, which
        // leaves the key to others.
        EXPECT_EQ(handled, c.handled);
        EXPECT_EQ(TakeRuns(), c.runs);
        EXPECT_FALSE(button->IsPressed());
    }
    // No linked key has been set on this button, so there is none to simulate.
    EXPECT_TRUE(window.simulatedKeys.empty());
}

TEST_F(ButtonTest, APressEndedByThePermissionRunsTheClickListOnce)
{
    Play();
    // With this answer the press does not wait for the release: the button goes through the
    // mouse-down list, a second question and the click list within the one call, and is up again
    // afterwards.
    window.permission = 3;
    Press();
    EXPECT_EQ(TakeRuns(), (std::vector<std::string>{"window permission", "down runs", "window permission",
                                                    "click runs"}));
    EXPECT_FALSE(button->IsPressed());
    // The button is no longer pressed, so the real release that follows must not run the click
    // list a second time.
    Release();
    EXPECT_EQ(TakeRuns(), std::vector<std::string>{});
}

TEST_F(ButtonTest, EmptyListsAskNoPermissionAndALinkedKeyIsPassedOn)
{
    button->RemoveClickAction(0);
    button->RemoveMouseButtonDownAction(0);
    // With no actions to run, the button stands in for a key: the window is told at the press that
    // it is down and simulates it once.
    button->SetLinkedKey(static_cast<VirtualKey>(13));
    Play();
    Press();
    Release();
    EXPECT_EQ(window.permissionQuestions, 0u);
    EXPECT_EQ(window.linkedKeysDown, std::vector<uint32_t>{13});
    EXPECT_EQ(window.simulatedKeys, std::vector<uint32_t>{13});
}

TEST_F(ButtonTest, PressOutsideOrWhileNotPlayingCapturesNothing)
{
    AttachProject(false);
    RefCountedPtr<Element> capture;
    button->OnMouseButtonDown(&window, false, 50, 50, capture);
    EXPECT_FALSE(capture);
    // x = 100 is the right edge of a button that starts at 0 and is 100 wide, and the edge no
    // longer belongs to it.
    button->OnMouseButtonDown(&window, true, 100, 50, capture);
    EXPECT_FALSE(capture);
    EXPECT_EQ(TakeRuns(), std::vector<std::string>{});
}

TEST_F(ButtonTest, AThrowingActionShowsOneMessageAndTheNextStillRuns)
{
    RefCountedPtr<TestAction> second = MakeAction("second");
    button->InsertClickAction(1, second.Get());
    click->throws = true;
    Play();
    Press();
    TakeLog();
    Release();
    // The exception is caught for each action on its own: the message appears between the two
    // runs, and its text is that of the exception.
    EXPECT_EQ(TakeRuns(), (std::vector<std::string>{"window permission", "click runs", "window message",
                                                    "second runs"}));
    EXPECT_EQ(window.messages, std::vector<std::u16string>{u"failed"});
}

TEST_F(ButtonTest, ActionsThatLeaveTheListDuringTheRunStillAllRun)
{
    RefCountedPtr<TestAction> second = MakeAction("second");
    button->InsertClickAction(1, second.Get());
    // Each action removes whatever is at index 0, which is the action itself: once click has gone,
    // second has moved up to that place. A run that walked the live list by index would step past
    // second.
    click->onExecute = [this] { button->RemoveClickAction(0); };
    second->onExecute = [this] { button->RemoveClickAction(0); };
    Play();
    Press();
    TakeLog();
    Release();
    EXPECT_EQ(TakeRuns(), (std::vector<std::string>{"window permission", "click runs", "second runs"}));
    EXPECT_EQ(button->GetClickActions().GetCount(), 0u);
}

TEST_F(ButtonTest, ARepeatEndsWhenPlayStopsOrTheButtonLeavesTheDrawing)
{
    button->SetRepeatMouseDownAction(true);
    Play();
    Press();
    ASSERT_TRUE(button->IsRepeating());
    // No release comes when play stops, so stopping has to end both the repeat and the pressed
    // state.
    project.root->OnPlayStopped();
    EXPECT_FALSE(button->IsRepeating());
    EXPECT_FALSE(button->IsPressed());

    project.root->OnPlayStarted();
    Press();
    ASSERT_TRUE(button->IsRepeating());
    // Leaving the drawing ends the repeat too, although play itself goes on.
    project.root->RemoveChildElement(button.Get());
    EXPECT_FALSE(button->IsRepeating());
    button.Reset(); // destroyed: a later tick must not reach it
    TakeLog();
    Tick();
    EXPECT_EQ(TakeRuns(), std::vector<std::string>{});
}

// While playing, the button is subscribed to the completion of exactly the actions in its lists: one taken out
// stays subscribed to nothing (a later action at its address would call the button), one put in is followed
// and let go again when play stops.
TEST_F(ButtonTest, WhilePlayingTheButtonFollowsTheActionsItsListsHoldNow)
{
    // Both lists are tried with an action taken out and one put in, because each list has its own
    // insert and remove calls.
    struct Case {
        const char* label;
        bool clickList;
        bool putIn; // else the list's action is taken out
    };
    const Case cases[] = {
        {"a click action taken out", true, false},
        {"a mouse-down action taken out", false, false},
        {"a click action put in", true, true},
        {"a mouse-down action put in", false, true},
    };
    Play();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // An action that is put in is a new one, which nobody follows yet; one that is taken out
        // is the fixture's, which the button has followed since play started.
        const RefCountedPtr<TestAction> action = c.putIn ? MakeAction("added") : c.clickList ? click : down;
        ASSERT_EQ(EventRegistry::HasHandlers(action.Get()), !c.putIn);
        if (c.clickList)
            c.putIn ? button->InsertClickAction(1, action.Get()) : button->RemoveClickAction(0);
        else
            c.putIn ? button->InsertMouseButtonDownAction(1, action.Get()) : button->RemoveMouseButtonDownAction(0);
        // The opposite of the check above: the subscription changes with the list at once, not at
        // the next start of play.
        EXPECT_EQ(EventRegistry::HasHandlers(action.Get()), c.putIn);
        // Stopping lets go of exactly what the button follows, without a broken invariant.
        project.root->OnPlayStopped();
        for (const TestAction* held : {action.Get(), click.Get(), down.Get()})
            EXPECT_FALSE(EventRegistry::HasHandlers(held));
        // Back to the fixture's lists for the next case.
        if (c.clickList)
            c.putIn ? button->RemoveClickAction(1) : button->InsertClickAction(0, click.Get());
        else
            c.putIn ? button->RemoveMouseButtonDownAction(1) : button->InsertMouseButtonDownAction(0, down.Get());
        // The next case expects the button to be following its actions again.
        project.root->OnPlayStarted();
    }
}

TEST_F(ButtonTest, ClickListTakesOnlyButtonActionsAndOwnsThem)
{
    EXPECT_EQ(click->GetOwner(), button.Get());
    // The root is an element and not a user action, so the list refuses it.
    EXPECT_BROKEN_INVARIANT(button->InsertClickAction(0, project.root.Get()), u"asUserAction != nullptr");
    // The list holds one action, so 0 and 1 are the valid places and 5 is out of range.
    EXPECT_BROKEN_INVARIANT(button->InsertClickAction(5, MakeAction("x").Get()),
                            u"index <= button->_mouseButtonUpActions.size()");
    // The click list already owns this action, and an action can have one owner at a time.
    EXPECT_BROKEN_INVARIANT(button->InsertMouseButtonDownAction(0, click.Get()), u"_owner == nullptr");
    // Taking the action out clears its owner, after which it is free for another list.
    button->RemoveClickAction(0);
    EXPECT_EQ(click->GetOwner(), nullptr);
}

TEST_F(ButtonTest, ACopyOfAnOwnedTriggerBelongsToNobody)
{
    const auto trigger = MakeRefCounted<ValueChangedEvent>();
    button->SetClickActionsTrigger(trigger.Get());
    // The owner is not copied with the other fields: the button holds the original, so a copy that
    // named it as owner would be wrong. adoptRef takes over the reference the new object is born
    // with.
    const RefCountedPtr<ValueChangedEvent> triggerCopy(new ValueChangedEvent(*trigger), adoptRef);
    EXPECT_EQ(triggerCopy->GetOwner(), nullptr);
}

TEST_F(ButtonTest, FileRoundTripKeepsPropertiesAndActions)
{
    project.root->RemoveChildElement(button.Get());
    // The test actions exist only in this test program, so an action type of the library takes
    // their place in the document.
    button->RemoveClickAction(0);
    button->RemoveMouseButtonDownAction(0);
    button->SetText(StringBuffer(u"Start"));
    button->SetLinkedKey(static_cast<VirtualKey>(103));
    button->SetVertAlignment(VertAlignment::Baseline);
    button->SetBorderWidth(2);
    const RefCountedPtr<CloseFrameUserAction> action = MakeRefCounted<CloseFrameUserAction>();
    button->InsertClickAction(0, action.Get());

    const std::string written = WriteObjectDocument(button.Get());
    // The key goes into the file by its name: virtual key 103 is the 7 on the number pad.
    EXPECT_NE(written.find("LinkedKey=\"NumPad7\""), std::string::npos) << written;
    std::vector<LoadMessage> messages;
    const RefCountedPtr<Object> read = ReadObjectDocument(written, &messages);
    auto* copy = dynamic_cast<Button*>(read.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(copy->GetText(), StringBuffer(u"Start"));
    EXPECT_EQ(copy->GetVertAlignment(), VertAlignment::Baseline);
    EXPECT_EQ(copy->GetClickActions().GetCount(), 1u);
    // Reading must set the owner just as InsertClickAction does, and to the copy, not to the
    // button that was written.
    EXPECT_EQ(copy->GetClickActions().GetAt(0)->GetOwner(), copy);
    EXPECT_EQ(WriteObjectDocument(copy), written);
}

TEST_F(ButtonTest, OldAttributeNamesAreReadAndWrittenWithTheCurrentNames)
{
    button->RemoveClickAction(0);
    button->RemoveMouseButtonDownAction(0);
    const std::string written = WriteObjectDocument(button.Get());
    std::string old = written;
    const size_t at = old.find("<Button");
    ASSERT_NE(at, std::string::npos);
    // "<Button" is 7 characters long, so the attributes go in right behind the tag's name.
    old.insert(at + 7, " OutlineColor=\"Red\" RoundRadius=\"7\"");
    const RefCountedPtr<Object> read = ReadObjectDocument(old);
    auto* copy = dynamic_cast<Button*>(read.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetBorderColor(), Id(u"Red"));
    EXPECT_EQ(copy->GetCornerRoundRadius(), 7.0f);
    const std::string again = WriteObjectDocument(copy);
    // The old names are understood when reading but never come back when writing.
    EXPECT_EQ(again.find("OutlineColor"), std::string::npos);
    EXPECT_NE(again.find("BorderColor=\"Red\""), std::string::npos) << again;
}

// The document of a fresh button whose click list holds one close-frame action.
std::string DocumentWithOneClickAction()
{
    const RefCountedPtr<Button> button = MakeRefCounted<Button>();
    const RefCountedPtr<CloseFrameUserAction> action = MakeRefCounted<CloseFrameUserAction>();
    button->InsertClickAction(0, action.Get());
    return WriteObjectDocument(button.Get());
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. The searched text must not be empty: it would be found at every
    // place and the loop would not end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

TEST_F(ButtonTest, AnOldFilesSingleClickActionJoinsTheClickList)
{
    const std::string current = DocumentWithOneClickAction();
    std::string old = current;
    // The pattern has no opening bracket, so it fits the start tag and the end tag alike.
    ReplaceAll(old, "ClickActions>", "ClickAction>");
    ASSERT_NE(old, current);
    std::vector<LoadMessage> messages;
    const RefCountedPtr<Object> read = ReadObjectDocument(old, &messages);
    auto* copy = dynamic_cast<Button*>(read.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(copy->GetClickActions().GetCount(), 1u);
    EXPECT_EQ(copy->GetClickActions().GetAt(0)->GetOwner(), copy);
    // Once read, the single action is an ordinary member of the list and is written under the
    // list's current name.
    EXPECT_EQ(WriteObjectDocument(copy), current);
}

TEST_F(ButtonTest, AFileNamingAnObjectThatIsNoActionInAListIsRefusedWithAMessage)
{
    std::string bad = DocumentWithOneClickAction();
    const std::u16string_view name = CloseFrameUserAction::StaticType.GetTypeName();
    // The type name is UTF-16 while the document is UTF-8, so it is converted first. The
    // replacement names a type that exists but is no user action.
    ReplaceAll(bad, "<" + StringBuffer(name.data(), static_cast<uint32_t>(name.size())).ToUtf8(), "<RadarChartPoint");
    std::vector<LoadMessage> messages;
    const RefCountedPtr<Object> read = ReadObjectDocument(bad, &messages);
    auto* copy = dynamic_cast<Button*>(read.Get());
    // The button itself is still read; only the unsuitable object is left out, and a message
    // reports it.
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetClickActions().GetCount(), 0u);
    EXPECT_FALSE(messages.empty());
}

// One delivery of live values that changes the trigger's value.
void ChangeInABatch(IDataProvider* provider, ValueChangedEvent* trigger, float value)
{
    // The batch is open around the change and closes as the function returns, so callers look at
    // the log after the delivery has ended.
    BindingWriteBatch batch(provider);
    trigger->SetValue(value);
}

// Adds one value trigger for each action list. Both start at 1, so a test that delivers another
// value makes a real change.
class ButtonTriggerTest : public ButtonTest {
protected:
    void SetUp() override
    {
        ButtonTest::SetUp();
        clickTrigger->SetValue(1);
        downTrigger->SetValue(1);
    }

    RefCountedPtr<ValueChangedEvent> clickTrigger = MakeRefCounted<ValueChangedEvent>();
    RefCountedPtr<ValueChangedEvent> downTrigger = MakeRefCounted<ValueChangedEvent>();
};

TEST_F(ButtonTriggerTest, SettingATriggerNotifiesOwnsItAndReplacingReleasesTheOld)
{
    LogPropertyNotifications(button.Get(), "button");
    TakeLog();
    button->SetClickActionsTrigger(clickTrigger.Get());
    // Setting the trigger it already has is no change, so the four calls on this button give three
    // pairs of notifications.
    button->SetClickActionsTrigger(clickTrigger.Get());
    EXPECT_EQ(clickTrigger->GetOwner(), button.Get());
    const auto other = MakeRefCounted<ValueCompareEvent>();
    button->SetClickActionsTrigger(other.Get());
    EXPECT_EQ(clickTrigger->GetOwner(), nullptr);
    EXPECT_EQ(other->GetOwner(), button.Get());
    // Null takes the trigger away and, like a replacement, clears the old one's owner.
    button->SetClickActionsTrigger(nullptr);
    EXPECT_EQ(other->GetOwner(), nullptr);
    EXPECT_EQ(TakeRuns(), (std::vector<std::string>{
                              "button changing ClickActionsTrigger -1 -1", "button changed ClickActionsTrigger -1 -1",
                              "button changing ClickActionsTrigger -1 -1", "button changed ClickActionsTrigger -1 -1",
                              "button changing ClickActionsTrigger -1 -1", "button changed ClickActionsTrigger -1 -1"}));

    // A trigger that another button owns cannot be taken over.
    button->SetMBDownActionsTrigger(downTrigger.Get());
    const auto second = MakeRefCounted<Button>();
    EXPECT_BROKEN_INVARIANT(second->SetClickActionsTrigger(downTrigger.Get()), u"_owner == nullptr");
}

TEST_F(ButtonTriggerTest, TheChoicesAreNoneThenEveryKindOfApplicationEvent)
{
    auto* descriptor = button->GetPropertyDescriptor(u"MBDownActionsTrigger")->AsObjectPD();
    ASSERT_NE(descriptor, nullptr);
    std::vector<const Type*> types;
    ASSERT_TRUE(descriptor->ListChildTypes(button.Get(), types));
    // The null entry stands for having no trigger and comes first.
    EXPECT_EQ(types, (std::vector<const Type*>{nullptr, &ValueChangedEvent::StaticType,
                                               &ValueCompareEvent::StaticType}));
    EXPECT_FALSE(descriptor->AcceptsObject(click.Get()));
}

TEST_F(ButtonTriggerTest, AFiringTriggerRunsItsListInEveryPlayWindowWithoutAsking)
{
    RecordingPlayWindow second{"second", &log};
    second.project = &project;
    // The list is run once for each play window, so with two windows a single change gives two
    // lines in the log.
    project.AddPlayWindow(&second);
    button->SetClickActionsTrigger(clickTrigger.Get());
    button->SetMBDownActionsTrigger(downTrigger.Get());
    Play();
    // Neither a refusal nor the lock stops a trigger.
    window.permission = 0;
    button->SetUserActionsLocked(true);
    TakeLog();

    ChangeInABatch(&project, clickTrigger.Get(), 2);
    EXPECT_EQ(TakeRuns(), (std::vector<std::string>{"click runs", "click runs"}));
    ChangeInABatch(&project, downTrigger.Get(), 2);
    EXPECT_EQ(TakeRuns(), (std::vector<std::string>{"down runs", "down runs"}));
    // The value is already 2, so nothing changes and nothing fires.
    ChangeInABatch(&project, downTrigger.Get(), 2);
    EXPECT_TRUE(TakeRuns().empty());
    // The windows were not asked at all, which is why the refusal set above had no effect.
    EXPECT_EQ(window.permissionQuestions, 0u);
    EXPECT_EQ(second.permissionQuestions, 0u);
    // The project was given a pointer to a local variable, so the window is taken out before it
    // goes out of scope.
    project.RemovePlayWindow(&second);
}

TEST_F(ButtonTriggerTest, TriggersFollowTheButtonsProviderAndAReleasedTriggerRunsNothing)
{
    // Set before the button has a project: the trigger gets its data provider only when the button
    // is attached.
    button->SetClickActionsTrigger(clickTrigger.Get());
    Play();
    // Set while attached: attached at once.
    button->SetMBDownActionsTrigger(downTrigger.Get());
    ChangeInABatch(&project, downTrigger.Get(), 5);
    EXPECT_EQ(TakeRuns(), (std::vector<std::string>{"down runs"}));

    // Taken away: it no longer follows the batches and its firing is not the button's.
    button->SetMBDownActionsTrigger(nullptr);
    ChangeInABatch(&project, downTrigger.Get(), 6);
    EXPECT_TRUE(TakeRuns().empty());

    // The button leaves the drawing: detached with it.
    project.root->RemoveChildElement(button.Get());
    ChangeInABatch(&project, clickTrigger.Get(), 7);
    EXPECT_TRUE(TakeRuns().empty());
    // A trigger that kept the provider would go on following batches for a button that is no
    // longer in the drawing.
    EXPECT_EQ(clickTrigger->GetDataProvider(), nullptr);
}

TEST_F(ButtonTriggerTest, ADestroyedButtonLetsGoOfItsTriggers)
{
    {
        const auto doomed = MakeRefCounted<Button>();
        doomed->SetClickActionsTrigger(clickTrigger.Get());
        doomed->SetMBDownActionsTrigger(downTrigger.Get());
    }
    // The fixture keeps the triggers alive beyond the button, so their owner must be cleared;
    // otherwise it would point to an object that is gone.
    EXPECT_EQ(clickTrigger->GetOwner(), nullptr);
    EXPECT_EQ(downTrigger->GetOwner(), nullptr);
    // Nobody listens any more: raising is harmless.
    ChangeInABatch(&project, clickTrigger.Get(), 3);
    // Works only if the owner was really cleared, since an owned trigger is refused.
    button->SetClickActionsTrigger(clickTrigger.Get());
    EXPECT_EQ(clickTrigger->GetOwner(), button.Get());
}

TEST_F(ButtonTriggerTest, TriggersAreWrittenAndReadBack)
{
    project.root->RemoveChildElement(button.Get());
    button->RemoveClickAction(0);
    button->RemoveMouseButtonDownAction(0);
    const auto compare = MakeRefCounted<ValueCompareEvent>();
    compare->SetComparator(Comparators::GreaterThan);
    button->SetMBDownActionsTrigger(compare.Get());
    const std::string written = WriteObjectDocument(button.Get());
    EXPECT_NE(written.find("<MBDownActionsTrigger>"), std::string::npos) << written;
    // A trigger that is not set leaves no element in the file.
    EXPECT_EQ(written.find("<ClickActionsTrigger>"), std::string::npos) << written;
    std::vector<LoadMessage> messages;
    const RefCountedPtr<Object> read = ReadObjectDocument(written, &messages);
    auto* copy = dynamic_cast<Button*>(read.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(messages.empty());
    auto* trigger = dynamic_cast<ValueCompareEvent*>(copy->GetMBDownActionsTrigger());
    ASSERT_NE(trigger, nullptr);
    // The trigger read from the file belongs to the copy, as if it had been set by
    // SetMBDownActionsTrigger.
    EXPECT_EQ(trigger->GetOwner(), copy);
    EXPECT_EQ(trigger->GetComparator(), Comparators::GreaterThan);
    EXPECT_EQ(WriteObjectDocument(copy), written);
}

} // namespace

// One button is found by its linked key and the other by its alternate one. A key that no button
// has, or a null project, gives null.
TEST_F(ButtonTest, AButtonIsFoundByEitherOfItsLinkedKeys)
{
    auto other = MakeRefCounted<Button>();
    project.root->AppendChild(other.Get());
    button->SetLinkedKey(static_cast<VirtualKey>(65));
    other->SetAlternateLinkedKey(static_cast<VirtualKey>(66));
    EXPECT_EQ(FindButtonByVirtualKey(&project, 65), button.Get());
    EXPECT_EQ(FindButtonByVirtualKey(&project, 66), other.Get());
    EXPECT_EQ(FindButtonByVirtualKey(&project, 67), nullptr);
    EXPECT_EQ(FindButtonByVirtualKey(nullptr, 65), nullptr);
    project.root->RemoveChildElement(other.Get());
}
