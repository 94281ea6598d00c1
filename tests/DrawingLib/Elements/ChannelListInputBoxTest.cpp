/*
 * Tests how the input box gains keyboard input, stores confirmed text, runs its action list and
 * keeps a timer while playing. The fixture gives each test a fresh box, a counting action that no
 * box owns yet, and a recording window in place of the keyboard. A mouse press leaves the box and
 * its callback with that window; tests of confirmed text skip the press and call the static
 * handler directly.
 */
#include <gtest/gtest.h>

#include "DrawingLib/Dictionary.h"
#include "DrawingLib/Elements/ChannelListInputBox.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/UserActions/IChannelListInputBoxUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"
#include "ShapeTestFixture.h"
#include "support/FatalErrors.h"
#include "support/ManualScheduler.h"

using namespace Drawing;
using namespace TestSupport;

namespace {

// An action of the box's kind that counts its runs.
class CountingAction : public UserAction, public IChannelListInputBoxUserAction {
public:
    // The copy starts with runs at zero, so runs of a clone do not show in the original's count.
    UserAction* Clone() const override { return new CountingAction(); }
    void Execute(IDrawingApplication*, IPlayWindow*, IProject*) override { ++runs; }
    int runs = 0;
};

class ChannelListInputBoxTest : public ShapeTest {
protected:
    RefCountedPtr<ChannelListInputBox> box = Add(MakeRefCounted<ChannelListInputBox>(), "b");
    // The fixture's own reference keeps the action alive after the box lets go of it, so its owner
    // can still be read then.
    RefCountedPtr<CountingAction> action = MakeRefCounted<CountingAction>();
    RecordingPlayWindow keyboard;
};

TEST_F(ChannelListInputBoxTest, KeyboardInputNeedsAnActionAndUnlockedUserActions)
{
    RefCountedPtr<Element> captured;
    EXPECT_FALSE(box->CanTakeKeyboardInput());
    box->OnMouseButtonDown(&keyboard, true, 50, 50, captured);
    EXPECT_EQ(captured.Get(), nullptr);

    box->InsertTextEnteredAction(0, action.Get());
    EXPECT_TRUE(box->CanTakeKeyboardInput());
    box->OnMouseButtonDown(&keyboard, false, 50, 50, captured); // editing, not playing
    EXPECT_EQ(captured.Get(), nullptr);
    // This press meets all the conditions: an action in the list, playing, and user actions
    // unlocked.
    box->OnMouseButtonDown(&keyboard, true, 50, 50, captured);
    EXPECT_EQ(captured.Get(), box.Get());
    EXPECT_EQ(keyboard.keyboardInput, box.Get());
    EXPECT_EQ(keyboard.textEnteredCallback, box->GetTextEnteredCallback());

    // The action is still in the list, so the lock alone turns keyboard input off.
    box->SetUserActionsLocked(true);
    EXPECT_FALSE(box->CanTakeKeyboardInput());
    EXPECT_FALSE(box->UsesDefaultOnScreenKeyboard());
}

TEST_F(ChannelListInputBoxTest, ConfirmedTextIsStoredAndRunsTheActions)
{
    box->InsertTextEnteredAction(0, action.Get());
    ChannelListInputBox::OnTextEntered(box.Get(), StringBuffer(u"1234"), &keyboard);
    EXPECT_EQ(box->GetShownText(), StringBuffer(u"1234"));
    EXPECT_EQ(action->runs, 1);

    // Empties the log so that the loop below sees only what the second, unchanged text wrote.
    TakeLog();
    ChannelListInputBox::OnTextEntered(box.Get(), StringBuffer(u"1234"), &keyboard);
    EXPECT_EQ(action->runs, 2); // the same text again still runs
    for (const std::string& line : TakeLog())
        EXPECT_EQ(line.find("Text"), std::string::npos) << line;

    // The empty text still replaces 1234; only the actions are skipped.
    ChannelListInputBox::OnTextEntered(box.Get(), StringBuffer(), &keyboard);
    EXPECT_EQ(action->runs, 2); // an empty text runs nothing
    EXPECT_TRUE(box->GetShownText().IsEmpty());

    // With permission refused, 99 is not stored either, so the text stays empty from the step
    // before.
    keyboard.permission = 0;
    ChannelListInputBox::OnTextEntered(box.Get(), StringBuffer(u"99"), &keyboard);
    EXPECT_TRUE(box->GetShownText().IsEmpty());
    EXPECT_EQ(action->runs, 2);
}

TEST_F(ChannelListInputBoxTest, TheKeyboardInputElementIsDrawnOnTheKeyboardBackground)
{
    project.playing = true;
    context.playWindow = &keyboard;
    box->Draw(&renderer, context);
    const Lines plain = DrawCalls();
    // The only difference between the two draws, so a new colour in the second call must come from
    // the keyboard focus.
    keyboard.keyboardInput = box.Get();
    box->Draw(&renderer, context);
    const Lines focused = DrawCalls();
    // Asserted rather than expected, because the checks below index the second call.
    ASSERT_EQ(plain.size(), 2u);
    ASSERT_EQ(focused.size(), 2u);
    const std::string keyboardArgb = "#FFFF8000";
    EXPECT_EQ(plain[1].find(keyboardArgb), std::string::npos) << plain[1];
    EXPECT_NE(focused[1].find(keyboardArgb), std::string::npos) << focused[1];
}

TEST_F(ChannelListInputBoxTest, PropertiesAndTheirLimits)
{
    // Values below -1 are raised to -1.
    box->SetTabIndex(-5);
    EXPECT_EQ(box->GetTabIndex(), -1);
    EXPECT_EQ(box->GetTabIndexDescriptor()->GetName(), StringBuffer(u"TabIndex"));
    EXPECT_EQ(box->GetHorzAlignment(), HorzAlignment::Center);
    EXPECT_EQ(box->GetFont()._name, StringBuffer(u"Segoe UI"));
    EXPECT_EQ(box->GetFont()._size, 18.0f);
}

TEST_F(ChannelListInputBoxTest, ActionListTakesOnlyFreeActionsOfItsKind)
{
    const ObjectCollectionPropertyDescriptor& actions = ChannelListInputBox::GetTextEnteredActionsPD();
    EXPECT_TRUE(actions.AcceptsItem(box.Get(), action.Get()));
    EXPECT_FALSE(actions.AcceptsItem(box.Get(), box.Get()));
    box->InsertTextEnteredAction(0, action.Get());
    EXPECT_FALSE(actions.AcceptsItem(box.Get(), action.Get())); // owned already
    // The list holds one action, so index 3 is out of range; the failed call leaves that action in
    // place for the removal below.
    EXPECT_BROKEN_INVARIANT(box->RemoveTextEnteredAction(3), u"index < textBox->_textEnteredActions.size()");
    box->RemoveTextEnteredAction(0);
    EXPECT_EQ(action->GetOwner(), nullptr);
}

TEST_F(ChannelListInputBoxTest, PlayingRunsAThreeHundredMillisecondTimer)
{
    ManualScheduler scheduler;
    application.scheduler = &scheduler;
    box->OnPlayStarted();
    ASSERT_EQ(scheduler.RunningCount(), 1u);
    EXPECT_EQ(scheduler.timers[0]->intervalMs, 300u);
    scheduler.FireAll();
    box->OnPlayStopped();
    EXPECT_EQ(scheduler.RunningCount(), 0u);
    // The scheduler is local to this test while the application belongs to the fixture, so the
    // pointer is cleared before the scheduler is destroyed.
    application.scheduler = nullptr;
}

} // namespace
