/*
 * Checks a text box element from its property table to its drawing, with fakes in place of the
 * text engine, the window and the timers. A fixture places one 100 by 60 box in a project, and
 * each test changes the box and then reads its state, the repaints the window recorded, the logged
 * draw calls or the shared log that the actions write to. Entered text goes in through the static
 * commit function, which asks the window for permission, runs the box's actions and may start an
 * error flash. No real time passes: a test fires the timers itself. Line and scroll sums are exact
 * because the fake layout has fixed unit and line sizes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "DrawingLib/Dictionary.h"
#include "DrawingLib/Elements/TextBox.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/TypedValuePropertyDescriptorBase.h"
#include "DrawingLib/RefCountedImpl.h"
#include "DrawingLib/UserActions/ITextBoxUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"
#include "ShapeTestFixture.h"
#include "support/FatalErrors.h"
#include "support/ManualScheduler.h"

using namespace Drawing;
using namespace TestSupport;

namespace {

// A layout of lines split at line feeds: 8 wide per unit, 20 high per line; it keeps its maximum width.
class LinesLayout : public RefCountedImpl<ITextLayout> {
public:
    // A negative length makes the buffer from the pointer alone; otherwise exactly that many units
    // are taken. The maximum width is stored but never breaks a line, so the line count depends on
    // the text only.
    LinesLayout(const char16_t* text, int32_t length, const Font& font, float maxWidth)
        : _text(length < 0 ? StringBuffer(text) : StringBuffer(text, static_cast<uint32_t>(length))),
          _font(font),
          _maxWidth(maxWidth)
    {
        // Counts units since the last line feed and keeps the longest run. For "ab\nabc" this
        // gives two lines and a longest run of 3, so the layout is 24 wide and 40 high. A line
        // feed at the end adds an empty line.
        uint32_t line = 0;
        for (char16_t unit : _text.View()) {
            if (unit == u'\n') {
                ++_lines;
                line = 0;
            } else {
                _longest = std::max(_longest, ++line);
            }
        }
    }
    const StringBuffer& GetText() override { return _text; }
    Font GetFont() override { return _font; }
    float GetMaxWidth() override { return _maxWidth; }
    float GetFirstLineHeight() override { return 20; }
    SizeF GetSize() override { return {GetWidth(), GetHeight()}; }
    float GetWidth() override { return 8.0f * static_cast<float>(_longest); }
    float GetHeight() override { return 20.0f * static_cast<float>(_lines); }
    float GetFirstLineBaseline() override { return 16; }
    // Answers position 0, neither trailing nor inside, for any point. The inside pointer may be
    // null; the trailing pointer is written unconditionally.
    uint32_t HitTestPoint(float, float, bool* trailing, bool* inside) override
    {
        *trailing = false;
        if (inside != nullptr)
            *inside = false;
        return 0;
    }

private:
    StringBuffer _text;
    Font _font;
    float _maxWidth;
    // Starts at one, so an empty text is still one line, 20 high.
    uint32_t _lines = 1;
    uint32_t _longest = 0;
};

// Hands out the fixed-size layouts and records the maximum width of each request in order, which
// lets a test see the wrap width the box asked for.
class LinesApplication : public FakeApplication {
public:
    RefCountedPtr<ITextLayout> CreateTextLayout(const char16_t* text, int32_t length, const Font& font, float maxWidth,
                                                bool) override
    {
        maxWidths.push_back(maxWidth);
        return RefCountedPtr<ITextLayout>(new LinesLayout(text, length, font, maxWidth), adoptRef);
    }
    std::vector<float> maxWidths;
};

// A text-box action that logs "<name> runs <owner's Text>", refuses the text or throws when told to.
class TextAction : public UserAction, public ITextBoxUserAction {
public:
    TextAction(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}
    // The copy writes to the same log but starts with the default flags: it succeeds and does not
    // throw.
    UserAction* Clone() const override { return new TextAction(name, log); }
    // Reads the text through the owner's property at the moment of the run, so the log shows what
    // an action really finds there. It needs an owner, so the action must be in a box's list
    // before it runs.
    void Execute(IDrawingApplication*, IPlayWindow*, IProject*) override
    {
        StringBuffer text;
        GetOwner()->GetTextPD()->AsValuePD()->GetValueText(GetOwner(), text);
        // Logged before the throw, so a throwing action still leaves proof that it ran.
        log->push_back(name + " runs " + text.ToUtf8());
        if (throws)
            throw Exception(StringBuffer(u"refused"));
    }
    bool LastRunSucceeded() const override { return succeeds; }

    std::string name;
    // Not owned: the log has to outlive the action and its copies.
    std::vector<std::string>* log;
    bool succeeds = true;
    bool throws = false;
};

class TextBoxTest : public ShapeTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, and the box has its place and its parent before the
        // project is attached. AddBox is virtual so that a derived fixture can put another parent
        // in between; its members already exist, as SetUp runs after construction.
        ShapeTest::SetUp();
        layouts.scheduler = &scheduler;
        Place(box.Get(), {10, 20, 100, 60});
        AddBox();
        AttachProject(false);
    }

    virtual void AddBox() { project.root->AppendChild(box.Get()); }

    // Appends at the current count, so actions run in the order they were added. The returned
    // pointer is the listed object itself, and changing its flags later still affects the next
    // commit.
    RefCountedPtr<TextAction> AddAction(const std::string& name)
    {
        auto action = MakeRefCounted<TextAction>(name, &log);
        box->InsertTextEnteredAction(box->GetTextEnteredActions().GetCount(), action.Get());
        return action;
    }

    // The log without repaints.
    std::vector<std::string> TakeRuns()
    {
        // Drops a line if either word occurs anywhere in it, so action names and entered texts
        // must not contain "invalidate" or "permission".
        std::vector<std::string> runs;
        for (std::string& line : TakeLog())
            if (line.find("invalidate") == std::string::npos && line.find("permission") == std::string::npos)
                runs.push_back(std::move(line));
        return runs;
    }

    LinesApplication layouts;
    ManualScheduler scheduler;
    RefCountedPtr<TextBox> box = MakeRefCounted<TextBox>();
};

TEST_F(TextBoxTest, RegistersItsTwentyThreePropertiesAfterTheRectangle)
{
    const Type* type = Type::FindByName(u"TextBox");
    ASSERT_EQ(type, &TextBox::StaticType);
    EXPECT_EQ(type->base, &Rectangle::StaticType);
    EXPECT_EQ(type->descriptorCount, 23u);
    // Checks by position: a property registered ahead of this one, or a new order, shifts the
    // index.
    EXPECT_EQ(type->descriptors[14]->GetName(), StringBuffer(u"TextType"));
    EXPECT_EQ(box->GetText(), StringBuffer(u"(Text)"));
    EXPECT_EQ(box->GetFont()._name, StringBuffer(u"Segoe UI"));
    EXPECT_EQ(box->GetTabIndex(), -1);
    EXPECT_TRUE(box->GetUseDefaultOSK());
}

struct RotationCase {
    const char* name;
    float value;
    float stored;
};

class TextBoxRotationTest : public TextBoxTest, public ::testing::WithParamInterface<RotationCase> {};

// Whole quarter turns are kept and the rest is cut off towards zero, not rounded to the nearest.
// 100 holds one quarter and gives 90, 359 holds three and gives 270, and -100 gives -90. A full
// turn wraps to 0, and a value that is not a number becomes 0 as well.
TEST_P(TextBoxRotationTest, RotationIsReducedToAQuarterTurn)
{
    box->SetRotation(GetParam().value);
    EXPECT_EQ(box->GetRotation(), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Values, TextBoxRotationTest,
                         ::testing::Values(RotationCase{"Hundred", 100, 90}, RotationCase{"AlmostFull", 359, 270},
                                           RotationCase{"Full", 360, 0}, RotationCase{"NegativeHundred", -100, -90},
                                           RotationCase{"Half", 45, 0}, RotationCase{"NotANumber", NAN, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextBoxTest, QuarterTurnsAddNinetyDegreesAndSwapTheTextBounds)
{
    // Starts at the last quarter so that the first turn has to wrap: 270 + 90 gives 0, and the
    // next turn gives 90. The point (60, 50) is the centre of the box, 10 + 100 / 2 and 20 + 60 /
    // 2.
    box->SetRotation(270);
    box->Rotate90(60, 50);
    EXPECT_EQ(box->GetRotation(), 0);
    box->Rotate90(60, 50);
    EXPECT_EQ(box->GetRotation(), 90);
    const Rect placed = box->GetTextPlacement(), turned = box->GetTextBounds();
    EXPECT_EQ(turned.width, placed.height);
    EXPECT_EQ(turned.height, placed.width);
    // The swapped rectangle shares its horizontal centre with the placement, so the text turns in
    // place rather than about a corner.
    EXPECT_FLOAT_EQ(turned.x + turned.width / 2, placed.x + placed.width / 2);
}

struct WrapCase {
    const char* name;
    bool scrollBar;
    float maxWidth;
    Rect scrollBarBounds; // only with the scroll bar
};

class TextBoxWrapTest : public TextBoxTest, public ::testing::WithParamInterface<WrapCase> {};

// The border takes 1 on each side, leaving 100 - 2 = 98. The scroll bar takes another 20, leaving
// 78. The bar then starts at 10 + 100 - 1 - 20 = 89 and is 60 - 2 = 58 high.
TEST_P(TextBoxWrapTest, MultilineWrapsAtTheTextAreaLessTheScrollBar)
{
    box->SetEnableVertScrollBar(GetParam().scrollBar);
    // Forgets the layouts made so far, so the width found below must come from switching to
    // multiline.
    layouts.maxWidths.clear();
    box->SetMultiline(true);
    ASSERT_FALSE(layouts.maxWidths.empty());
    EXPECT_EQ(layouts.maxWidths.back(), GetParam().maxWidth);
    if (GetParam().scrollBar) {
        EXPECT_EQ(box->GetScrollBar().bounds, GetParam().scrollBarBounds);
    }
}

// A 100 wide box at X 10 with its default 1-wide inner border.
INSTANTIATE_TEST_SUITE_P(Widths, TextBoxWrapTest,
                         ::testing::Values(WrapCase{"NoScrollBar", false, 98, {}},
                                           WrapCase{"ScrollBar", true, 78, Rect{10 + 79, 21, 20, 58}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextBoxTest, ScrollRangeCountsLinesAndPagesAndRestartsAfterALayoutChange)
{
    Place(box.Get(), {10, 20, 100, 62}); // 60 high inside the border: three lines
    box->SetEnableVertScrollBar(true);
    box->SetMultiline(true);
    // Ten lines give a maximum of 10, and the page is 60 / 20 = 3 lines.
    box->SetText(StringBuffer(u"1\n2\n3\n4\n5\n6\n7\n8\n9\n10"));
    EXPECT_EQ(box->GetScrollBar().GetMaximum(), 10);
    EXPECT_EQ(box->GetScrollBar().GetVisibleSize(), 3);

    project.playing = true;
    box->OnPlayStarted();
    // Each wheel step of -120 moves down one line, so two steps reach position 2.
    EXPECT_TRUE(box->OnMouseWheel(&window, true, 50, 50, -120));
    EXPECT_TRUE(box->OnMouseWheel(&window, true, 50, 50, -120));
    EXPECT_EQ(box->GetScrollBar().GetPosition(), 2);

    // Padding changes the text area and forces a new layout. The position returns to 0, while the
    // maximum stays at 10 because the fake layout does not wrap at the narrower width.
    box->SetLeftRightPadding(5);
    EXPECT_EQ(box->GetScrollBar().GetPosition(), 0);
    EXPECT_EQ(box->GetScrollBar().GetMaximum(), 10);
    box->OnPlayStopped();
}

// A box of 1e30 units holds more pages than a 64-bit count: the range is kept to 32 bits, so that the bar's
// sums of position and page stay in range while it scrolls.
TEST_F(TextBoxTest, AScrollRangeBeyondThirtyTwoBitsIsKeptWithinThem)
{
    // At 20 per line this height holds about 5e28 lines, while a signed 64-bit integer ends near
    // 9.2e18. The quotient must therefore be limited before it becomes an integer.
    Place(box.Get(), {0, 0, 1e30f, 1e30f});
    box->SetEnableVertScrollBar(true);
    box->SetMultiline(true);
    box->SetText(StringBuffer(u"a"));
    EXPECT_EQ(box->GetScrollBar().GetVisibleSize(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(box->GetScrollBar().GetMaximum(), 1);
    project.playing = true;
    box->OnPlayStarted();
    box->OnMouseWheel(&window, true, 50, 50, -120);
    EXPECT_EQ(box->GetScrollBar().GetPosition(), 0) << "the page holds the whole text";
    box->OnPlayStopped();
}

TEST_F(TextBoxTest, TextReadsBackWhatWasSetWhateverTheDictionaryKnows)
{
    Dictionary* dictionary = CreateDictionary();
    project.playing = true;
    box->OnPlayStarted();
    // Covers a text that looks like a number, an empty one, a phrase missing from the dictionary
    // and the box's default text. Each must come back unchanged, both from the getter and from the
    // property that the actions read.
    for (const char16_t* text : {u"12.5", u"", u"A phrase never added", u"(Text)"}) {
        box->SetText(StringBuffer(text));
        EXPECT_EQ(box->GetText(), StringBuffer(text));
        StringBuffer read;
        box->GetTextPD()->AsValuePD()->GetValueText(box.Get(), read);
        EXPECT_EQ(read, StringBuffer(text));
    }
    // While playing, a new phrase is only looked up.
    EXPECT_THROW(dictionary->GetEntry(Dictionary::HashPhrase(StringBuffer(u"A phrase never added")).hash),
                 std::out_of_range);
    box->OnPlayStopped();
}

TEST_F(TextBoxTest, TextTypeDecidesKeyboardInputAndObfuscation)
{
    RefCountedPtr<Element> captured;
    // The second argument tells whether the project is playing. The captured element is set only
    // when the box accepts the press, so a null pointer afterwards means it was refused.
    box->OnMouseButtonDown(&window, true, 50, 50, captured);
    EXPECT_EQ(captured.Get(), nullptr) << "no actions, TextType Default";

    box->SetTextType(TextType::PassWord);
    EXPECT_TRUE(box->GetObfuscateTexts());
    box->OnMouseButtonDown(&window, false, 50, 50, captured);
    EXPECT_EQ(captured.Get(), nullptr) << "not playing";
    box->OnMouseButtonDown(&window, true, 50, 50, captured);
    EXPECT_EQ(captured.Get(), box.Get());
    EXPECT_EQ(window.keyboardInput, box.Get());
    EXPECT_EQ(window.textEnteredCallback, box->GetTextEnteredCallback());
    EXPECT_TRUE(window.showKeyboard);

    box->SetTextType(TextType::Default);
    EXPECT_FALSE(box->GetObfuscateTexts());
    // Negative values below -1 are stored as -1.
    box->SetTabIndex(-5);
    EXPECT_EQ(box->GetTabIndex(), -1);
    box->SetTextType(TextType::UserName);
    // A user name box would otherwise accept input, so the refusal below comes from the lock
    // alone.
    box->SetUserActionsLocked(true);
    EXPECT_FALSE(box->CanTakeKeyboardInput());
}

TEST_F(TextBoxTest, RefusedPermissionLeavesTextAndActionsUntouched)
{
    AddAction("a");
    // Zero stands for a refused permission. The commit must then end before it stores the text or
    // runs an action.
    window.permission = 0;
    TextBox::OnTextEntered(box.Get(), StringBuffer(u"42"), &window);
    EXPECT_EQ(box->GetText(), StringBuffer(u"(Text)"));
    EXPECT_TRUE(TakeRuns().empty());
}

TEST_F(TextBoxTest, FirstRefusalOfTwoActionsFlashesFourTimesAfterBothRan)
{
    auto first = AddAction("first");
    AddAction("second");
    // The first action reports failure, yet the second still runs: a refusal is acted on after the
    // list is done and does not undo the new text.
    first->succeeds = false;
    TextBox::OnTextEntered(box.Get(), StringBuffer(u"42"), &window);
    EXPECT_EQ(TakeRuns(), (std::vector<std::string>{"first runs 42", "second runs 42"}));
    EXPECT_EQ(box->GetText(), StringBuffer(u"42"));
    ASSERT_EQ(scheduler.RunningCount(), 1u);
    EXPECT_EQ(scheduler.timers[0]->intervalMs, 300u);
    EXPECT_TRUE(box->IsErrorFlashActive());

    std::vector<bool> phases;
    // The flash starts in its off phase with four toggles left, so the ticks give on, off, on,
    // off. The fifth tick finds no toggle left and changes nothing.
    for (int tick = 0; tick < 5; ++tick) {
        scheduler.FireAll();
        phases.push_back(box->GetErrorFlashPhase());
    }
    EXPECT_EQ(phases, (std::vector<bool>{true, false, true, false, false}));
    EXPECT_EQ(box->GetErrorFlashTogglesLeft(), 0u);

    // A second refusal restarts the count on the running timer.
    TextBox::OnTextEntered(box.Get(), StringBuffer(u"43"), &window);
    EXPECT_EQ(scheduler.timers.size(), 1u);
    EXPECT_EQ(box->GetErrorFlashTogglesLeft(), 4u);

    // A commit that all actions accept ends the flash at once, even with toggles left.
    first->succeeds = true;
    TextBox::OnTextEntered(box.Get(), StringBuffer(u"44"), &window);
    EXPECT_FALSE(box->IsErrorFlashActive());
}

TEST_F(TextBoxTest, TheErrorFlashFillsWithTheErrorColourInItsOnPhase)
{
    auto action = AddAction("a");
    action->succeeds = false;
    TextBox::OnTextEntered(box.Get(), StringBuffer(u"x"), &window);
    // Drawn before any tick, when the flash is active but still in its off phase. The error colour
    // must not show until the first tick.
    box->Draw(&renderer, context);
    const Lines off = DrawCalls();
    scheduler.FireAll();
    box->Draw(&renderer, context);
    const Lines on = DrawCalls();
    const std::string red = "#FFFF0000";
    ASSERT_GE(on.size(), 2u);
    // The second draw call is the one that carries the fill colour; a call added ahead of it would
    // shift this index.
    EXPECT_EQ(off[1].find(red), std::string::npos) << off[1];
    EXPECT_NE(on[1].find(red), std::string::npos) << on[1];
}

TEST_F(TextBoxTest, EachErrorFlashToggleRepaintsTheWholeBoxItFills)
{
    // A transparent box without border shows only its text, yet the flash fills all of it.
    const struct {
        const char* label;
        const char16_t* text;
    } cases[] = {{"with a text", u"x"}, {"with an empty text", u""}};
    box->SetBorderWidth(0);
    box->SetFillColor(Id(u"Transparent"));
    auto action = AddAction("a");
    action->succeeds = false;
    // Both cases use the same box. The four ticks of the first use up its flash, so the second
    // commit starts a new one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TextBox::OnTextEntered(box.Get(), StringBuffer(c.text), &window);
        for (uint32_t toggle = 0; toggle < 4; ++toggle) {
            // Cleared before each tick so that the last area belongs to this toggle.
            window.Clear();
            scheduler.FireAll();
            ASSERT_TRUE(window.AnyInvalidated()) << toggle;
            const Rect area = window.areas.back().Bounds();
            // The area may be larger than the box but must cover it: left 10, top 20, right 10 +
            // 100 = 110, bottom 20 + 60 = 80.
            EXPECT_LE(area.x, 10) << toggle;
            EXPECT_LE(area.y, 20) << toggle;
            EXPECT_GE(area.x + area.width, 110) << toggle;
            EXPECT_GE(area.y + area.height, 80) << toggle;
        }
    }
    // A commit the actions take ends a flash still showing: the box is repainted without it.
    TextBox::OnTextEntered(box.Get(), StringBuffer(u"y"), &window);
    // One tick brings the flash into its on phase, so there is a fill to remove.
    scheduler.FireAll();
    action->succeeds = true;
    window.Clear();
    // Commits the same text again, so the repaint is due to the ending flash and not to a changed
    // text.
    TextBox::OnTextEntered(box.Get(), StringBuffer(u"y"), &window);
    ASSERT_TRUE(window.AnyInvalidated());
    EXPECT_EQ(window.areas.front().Bounds(), (Rect{10, 20, 100, 60}));
}

TEST_F(TextBoxTest, APasswordReachesTheActionsAndThenThePreviousTextReturns)
{
    Dictionary* dictionary = CreateDictionary();
    AddAction("a");
    // Set before the type changes, so there is an ordinary text to return to after the password
    // commit.
    box->SetText(StringBuffer(u"User"));
    box->SetTextType(TextType::PassWord);
    LogPropertyNotifications(box.Get(), "box");
    // Empties the log, so that a notification found later can only come from the commit.
    TakeLog();
    TextBox::OnTextEntered(box.Get(), StringBuffer(u"secret"), &window);
    EXPECT_EQ(TakeRuns(), (std::vector<std::string>{"a runs secret"})) << "no Text notification either";
    EXPECT_EQ(box->GetText(), StringBuffer(u"User"));
    EXPECT_EQ(box->GetShownText(), StringBuffer(u"User"));
    // Looking up an unknown hash throws, which proves that the password was not left in the
    // dictionary.
    EXPECT_THROW(dictionary->GetEntry(Dictionary::HashPhrase(StringBuffer(u"secret")).hash), std::out_of_range);
}

TEST_F(TextBoxTest, AThrowingActionStopsTheCommitWithoutFlashing)
{
    auto first = AddAction("first");
    AddAction("second");
    // Failure is set along with the throw: the exception must win, so no flash starts although the
    // action also reports a refusal.
    first->succeeds = false;
    first->throws = true;
    box->SetTextType(TextType::PassWord);
    EXPECT_THROW(TextBox::OnTextEntered(box.Get(), StringBuffer(u"pin"), &window), Exception);
    EXPECT_EQ(TakeRuns(), (std::vector<std::string>{"first runs pin"}));
    EXPECT_FALSE(box->IsErrorFlashActive());
    EXPECT_EQ(scheduler.RunningCount(), 0u);
    EXPECT_EQ(box->GetText(), StringBuffer(u"(Text)")) << "the password is taken back on the way out";
}

TEST_F(TextBoxTest, AnActionThatRemovesItselfStillRunsTheRestOfTheList)
{
    auto first = AddAction("first");
    AddAction("second");
    // The list is copied before the run: removing from it while running changes nothing of this run.
    struct Remover : TextAction {
        using TextAction::TextAction;
        void Execute(IDrawingApplication* a, IPlayWindow* w, IProject* p) override
        {
            // The base run comes first because it reads the text through the owner, and removal
            // clears the owner.
            TextAction::Execute(a, w, p);
            // The action was inserted at index 0, so it removes itself and the two others move up.
            static_cast<TextBox*>(GetOwner())->RemoveTextEnteredAction(0);
        }
    };
    // This pointer keeps the action alive while it takes itself out of the list in the middle of
    // its own run.
    auto remover = MakeRefCounted<Remover>("remover", &log);
    box->InsertTextEnteredAction(0, remover.Get());
    TextBox::OnTextEntered(box.Get(), StringBuffer(u"7"), &window);
    EXPECT_EQ(TakeRuns(), (std::vector<std::string>{"remover runs 7", "first runs 7", "second runs 7"}));
    EXPECT_EQ(box->GetTextEnteredActions().GetCount(), 2u);
}

TEST_F(TextBoxTest, ActionListTakesOnlyFreeTextBoxActions)
{
    const ObjectCollectionPropertyDescriptor& actions = TextBox::GetTextEnteredActionsPD();
    auto action = MakeRefCounted<TextAction>("a", &log);
    EXPECT_TRUE(actions.AcceptsItem(box.Get(), action.Get()));
    // The box is an element and not a text-box action, so it is turned down even though it is a
    // valid object.
    EXPECT_FALSE(actions.AcceptsItem(box.Get(), box.Get()));
    box->InsertTextEnteredAction(0, action.Get());
    EXPECT_EQ(action->GetOwner(), box.Get());
    // One action is enough for a box of the default type to take keyboard input; removing it below
    // takes that away again.
    EXPECT_TRUE(box->CanTakeKeyboardInput());
    // The list holds one action, so index 3 is out of range. The expected texts spell out the
    // checked conditions and have to follow any change to them. Both failed calls must leave the
    // list as it was, since the removal below still relies on index 0.
    EXPECT_BROKEN_INVARIANT(box->RemoveTextEnteredAction(3), u"index < textBox->_textEnteredActions.size()");
    EXPECT_BROKEN_INVARIANT(box->InsertTextEnteredAction(0, box.Get()), u"asUA != nullptr");
    box->RemoveTextEnteredAction(0);
    EXPECT_EQ(action->GetOwner(), nullptr);
    EXPECT_FALSE(box->CanTakeKeyboardInput());
}

TEST_F(TextBoxTest, TheKeyboardInputElementIsFilledWithTheKeyboardBackground)
{
    project.playing = true;
    context.playWindow = &window;
    box->Draw(&renderer, context);
    const Lines plain = DrawCalls();
    // Playing state and window are the same for both draws, so the keyboard element is the only
    // difference between them.
    window.keyboardInput = box.Get();
    box->Draw(&renderer, context);
    const Lines focused = DrawCalls();
    ASSERT_GE(focused.size(), 2u);
    const std::string keyboardArgb = "#FFFF8000";
    EXPECT_EQ(plain[1].find(keyboardArgb), std::string::npos) << plain[1];
    EXPECT_NE(focused[1].find(keyboardArgb), std::string::npos) << focused[1];
}

TEST_F(TextBoxTest, ATransparentFillWithAVisiblePatternIsRepainted)
{
    box->SetBorderWidth(0);
    box->SetTextColor(Id(u"Transparent"));
    box->SetFillColor(Id(u"Transparent"));
    // Discards the repaints caused by the setters above, leaving only what Invalidate itself
    // requests.
    window.Clear();
    box->Invalidate();
    EXPECT_FALSE(window.AnyInvalidated()) << "nothing shows";

    // The fill colour stays transparent; the pattern alone makes the box visible, and then the
    // whole box is repainted.
    box->SetFillPattern(FillPattern::AscendingDiagonalStripes);
    window.Clear();
    box->Invalidate();
    ASSERT_TRUE(window.AnyInvalidated());
    EXPECT_EQ(window.areas.back().Bounds(), (Rect{10, 20, 100, 60}));
}

// A text box kept upright in a panel turned by 90 degrees: drawing, repaints, hit tests and presses use
// the one upright frame about the box's centre (60, 50).
class KeepHorizontalTest : public TextBoxTest {
protected:
    void AddBox() override
    {
        panel->hasChildTransform = true;
        // Moves the centre to the origin, turns, and moves back, so (60, 50) stays where it is.
        // Without the upright setting the box would cover 30 to 90 across and 0 to 100 down,
        // instead of 10 to 110 and 20 to 80.
        panel->childTransform = Matrix3x2::Translation(-60, -50) * Matrix3x2::Rotation(90) *
                                Matrix3x2::Translation(60, 50);
        project.root->AppendChild(panel.Get());
        panel->AppendChild(box.Get());
        box->SetKeepHorizontal(true);
    }

    RefCountedPtr<TestPanel> panel = MakePanel("panel", {0, 0, 200, 200});
};

TEST_F(KeepHorizontalTest, RepaintsHitTestsAndPressesUseTheUprightBox)
{
    box->Invalidate();
    ASSERT_TRUE(window.AnyInvalidated());
    const Rect area = window.areas.back().Bounds();
    // Compared with a tolerance because the rectangle has been through a rotation and may carry
    // rounding errors.
    EXPECT_NEAR(area.x, 10, 1e-3);
    EXPECT_NEAR(area.y, 20, 1e-3);
    EXPECT_NEAR(area.width, 100, 1e-3);
    EXPECT_NEAR(area.height, 60, 1e-3);

    // (100, 25) lies in the upright box only; (55, 95) in the turned one only.
    TestZoom view(Matrix3x2::Identity());
    // At (100, 30) the point is within the upright box but right of the turned one, which ends at
    // 90. At (55, 95) it is within the turned box but below the upright one, which ends at 80.
    EXPECT_EQ(box->HitTest(&view, context, 100, 30, 0), Element::HitInside);
    EXPECT_EQ(box->HitTest(&view, context, 55, 95, 0), Element::HitNothing);

    // Lets the box take presses without an action; with the default type both presses would be
    // refused and the test would show nothing.
    box->SetTextType(TextType::UserName);
    RefCountedPtr<Element> captured;
    // The press enters at the root and has to pass the panel's transform on its way to the box, so
    // this also checks that the route uses the same upright frame as the direct hit test.
    project.root->OnMouseButtonDown(&window, true, 55, 95, captured);
    EXPECT_EQ(captured.Get(), nullptr);
    project.root->OnMouseButtonDown(&window, true, 100, 30, captured);
    EXPECT_EQ(captured.Get(), box.Get());
}

} // namespace
