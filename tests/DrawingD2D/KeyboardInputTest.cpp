// The keyboard-input controller driven by a test play window: edits over text boxes, commits and cancels,
// the on-screen keypad's placement and presses, and typing into text boxes inside turned containers.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "DrawingD2D/D2DTextLayout.h"
#include "DrawingD2D/KeyboardInput.h"
#include "DrawingD2D/MouseButtons.h"
#include "DrawingD2D/TextEditor.h"
#include "DrawingD2D/ZoomableWindow.h"
#include "DrawingLib/Elements/Animation.h"
#include "DrawingLib/Elements/Button.h"
#include "DrawingLib/Elements/FloatingFrame.h"
#include "DrawingLib/Elements/TextBox.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/UserActions/ITextBoxUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"
#include "RendererCanvas.h"
#include "TextEditorHarness.h"
#include "support/VirtualKeyCodes.h"

using namespace Drawing;
using Drawing::Windows::KeyboardInput;
using TestSupport::EditorHarness;
using namespace TestSupport::VirtualKeyCodes;

namespace {

// Only a key into the fake application's file table: the constructor stores the drawing under it
// and Begin names it as the root's keypad path, so erasing the entry is enough to make the keypad
// fail to load.
const char16_t* const kKeypad = u"C:\\Mimics\\Keypad.dorv";

// A 200 × 100 keypad whose left half is a button linked to the key "1".
const char* const kKeypadDrawing = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                   "<RootElement Width=\"200\" Height=\"100\">\r\n<Children>\r\n"
                                   "<Button X=\"0\" Y=\"0\" Width=\"100\" Height=\"100\" LinkedKey=\"1\"/>\r\n"
                                   "</Children>\r\n</RootElement>\r\n";

// Logs "<text>" for every run; throws when told to.
class EnteredTextAction : public UserAction, public ITextBoxUserAction {
public:
    // The log is borrowed and must outlive the action and its clones. A clone shares the log but
    // starts with throws false.
    explicit EnteredTextAction(std::vector<std::u16string>* runs) : runs(runs) {}
    UserAction* Clone() const override { return new EnteredTextAction(runs); }
    void Execute(IDrawingApplication*, IPlayWindow*, IProject*) override
    {
        // Logged before the throw, so a refused commit counts as a run too. The text is read from
        // the owner, not from an argument, so an entry also proves that the box already held the
        // new text when the action ran; the owner must be a TextBox.
        runs->emplace_back(static_cast<TextBox*>(GetOwner())->GetText().View());
        if (throws)
            throw Exception(StringBuffer(u"Value out of range"));
    }
    std::vector<std::u16string>* runs;
    // Read on each run, so a test can refuse one commit and accept the next.
    bool throws = false;
};

// Member order matters: input holds pointers into h, so h is declared first and destroyed last,
// and runs comes before the action that writes to it.
class KeyboardInputTest : public ::testing::Test {
protected:
    KeyboardInputTest()
    {
        h.application.files[kKeypad] = kKeypadDrawing;
        Place({400, 300, 100, 30});
        h.project.root->AppendChild(box.Get());
        box->InsertTextEnteredAction(0, action.Get());
    }

    void Place(const Rect& r)
    {
        box->SetLocation(true, r.x, r.y);
        box->SetSize(true, r.width, r.height);
    }

    // An empty path stands for "no keypad". The path has to be on the root before BeginInput,
    // which is where the keypad gets opened.
    void Begin(bool keypad)
    {
        h.project.root->SetOnScreenNumpadFramePath(keypad ? StringBuffer(kKeypad) : StringBuffer());
        input.BeginInput(box.Get(), box.Get(), true, KeyboardInput::FreeText, 0, box->GetTextEnteredCallback());
    }

    // Runs the keypad's movement to its end.
    void FinishMovement()
    {
        // The fake clock jumps by the whole duration, and the next OnAfterPaint sees that time has
        // run out. The same step ends an opening, leaving the frame in place, and a closing, which
        // removes it.
        h.application.animationTime += KeyboardInput::KeyboardAnimationMs;
        input.OnAfterPaint();
    }

    EditorHarness h;
    RefCountedPtr<TextBox> box = MakeRefCounted<TextBox>();
    std::vector<std::u16string> runs;
    RefCountedPtr<EnteredTextAction> action = MakeRefCounted<EnteredTextAction>(&runs);
    KeyboardInput input{&h.application, &h.playWindow, &h.renderer, &h.window};
};

TEST_F(KeyboardInputTest, EnterCommitsOnceAndClosesTheKeypad)
{
    Begin(true);
    ASSERT_TRUE(input.IsEditing());
    // Typing goes straight into the editor; the box receives the text only with the commit.
    EditorHarness::Type(*input.GetEditor(), u"12.5");
    EXPECT_TRUE(input.OnKeyDown(VK_RETURN, 0));
    EXPECT_EQ(runs, (std::vector<std::u16string>{u"12.5"}));
    EXPECT_EQ(box->GetText(), StringBuffer(u"12.5"));
    EXPECT_FALSE(input.IsEditing());
    EXPECT_EQ(input.GetTarget(), box.Get()) << "the box keeps the keyboard";
    EXPECT_TRUE(input.IsKeyboardClosing());

    // The box is still the target although its edit is over, so this Enter must not commit the
    // same text again.
    input.OnKeyDown(VK_RETURN, 0);
    EXPECT_EQ(runs.size(), 1u) << "the second Enter goes to the box itself";
    FinishMovement();
    EXPECT_EQ(input.GetKeyboardFrame(), nullptr);
}

// Nothing in the fixture sets a text, so "(Text)" is what a new box holds, and finding it again
// shows that the typed 99 never left the editor.
TEST_F(KeyboardInputTest, EscapeNeverCallsTheHandler)
{
    Begin(true);
    EditorHarness::Type(*input.GetEditor(), u"99");
    EXPECT_TRUE(input.OnKeyDown(VK_ESCAPE, 0));
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(box->GetText(), StringBuffer(u"(Text)"));
    EXPECT_FALSE(input.IsEditing());
    // Cancelling closes the keypad with its movement, so the frame outlives the edit until
    // FinishMovement.
    ASSERT_NE(input.GetKeyboardFrame(), nullptr);
    EXPECT_TRUE(input.IsKeyboardClosing());
    FinishMovement();
    EXPECT_EQ(input.GetKeyboardFrame(), nullptr);
}

TEST_F(KeyboardInputTest, ATargetLeavingTheWindowEndsTheEditWithoutCommit)
{
    Begin(true);
    EditorHarness::Type(*input.GetEditor(), u"7");
    // Called directly in place of a real removal. Here the keypad has to go without a closing
    // movement, hence no FinishMovement before the checks.
    box->OnRemovingFromPlayWindow(&h.playWindow);
    EXPECT_EQ(input.GetTarget(), nullptr);
    EXPECT_EQ(input.GetEditor(), nullptr);
    EXPECT_EQ(input.GetKeyboardFrame(), nullptr) << "removed at once";
    EXPECT_TRUE(runs.empty());
}

TEST_F(KeyboardInputTest, ARefusalThrownByAnActionKeepsTheEditOpen)
{
    action->throws = true;
    Begin(false);
    EditorHarness::Type(*input.GetEditor(), u"400");
    // A refused Enter still counts as handled. The exception stops inside the controller, and its
    // text turns up in the play window's messages.
    EXPECT_TRUE(input.OnKeyDown(VK_RETURN, 0));
    EXPECT_TRUE(input.IsEditing());
    EXPECT_EQ(h.playWindow.messages, (std::vector<std::u16string>{u"Value out of range"}));

    // The editor kept "400", so a second Enter commits it without retyping; the log then holds two
    // entries, the refused run and the accepted one.
    action->throws = false;
    input.OnKeyDown(VK_RETURN, 0);
    EXPECT_EQ(runs, (std::vector<std::u16string>{u"400", u"400"}));
    EXPECT_FALSE(input.IsEditing());
}

TEST_F(KeyboardInputTest, ATargetWithoutHandlerGetsItsOwnKeysAndNoEditor)
{
    // The keypad path is set on purpose: with a loadable keypad at hand, only the null callback
    // can explain why no frame opens.
    h.project.root->SetOnScreenNumpadFramePath(StringBuffer(kKeypad));
    input.BeginInput(box.Get(), box.Get(), true, KeyboardInput::FreeText, 0, nullptr);
    EXPECT_EQ(input.GetEditor(), nullptr);
    EXPECT_EQ(input.GetKeyboardFrame(), nullptr);
    // False tells the caller that the key was not used here and is still free for the target.
    EXPECT_FALSE(input.OnKeyDown(VK_RETURN, 0));
    EXPECT_FALSE(input.OnChar(u'a'));
}

TEST_F(KeyboardInputTest, AKeypadThatCannotBeShownIsDroppedSilently)
{
    // Begin still names the path, so the load is tried and fails; the edit must open regardless.
    h.application.files.erase(kKeypad);
    Begin(true);
    EXPECT_TRUE(input.IsEditing());
    EXPECT_EQ(input.GetKeyboardFrame(), nullptr);
    EXPECT_TRUE(h.playWindow.messages.empty());
}

// Both rectangles are in drawing units; keypad is where the frame rests after its movement.
struct PlacementCase {
    const char* name;
    Rect box;
    Rect keypad;
};

// WithParamInterface rather than TestWithParam, because the fixture already derives from Test and
// a second Test base would clash.
class KeypadPlacementTest : public KeyboardInputTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(KeypadPlacementTest, KeypadOpensFromTheBoxToItsPlace)
{
    // Replaces the fixture's place and must precede Begin, since the movement starts from the
    // box's bounds.
    Place(GetParam().box);
    Begin(true);
    FloatingFrame* keypad = input.GetKeyboardFrame();
    ASSERT_NE(keypad, nullptr);
    EXPECT_EQ(keypad->GetBounds(), GetParam().box) << "the movement starts on the box";
    EXPECT_FALSE(input.IsKeyboardClosing());
    FinishMovement();
    EXPECT_EQ(keypad->GetBounds(), GetParam().keypad);

    // Counted after the keypad has loaded, so any further read would come from Draw.
    const int reads = h.application.reads;
    input.Draw();
    EXPECT_EQ(h.application.reads, reads) << "nothing loads while painting";
}

// The keypad is centred on the box and sits on top of it: x = 400 + 50 - 100 = 350, y = 300 - 100
// = 200. With the box at y 50 the top would be -50, so it goes below, at 50 + 30 = 80. Centring
// gives x = -40 at the left, moved to 0, and 870 at the right, moved to 800 so that the keypad
// ends at 1000.
INSTANTIATE_TEST_SUITE_P(Places, KeypadPlacementTest,
                         ::testing::Values(PlacementCase{"AboveTheBox", {400, 300, 100, 30}, {350, 200, 200, 100}},
                                           PlacementCase{"BelowItNearTheTop", {400, 50, 100, 30}, {350, 80, 200, 100}},
                                           PlacementCase{"AtTheVisibleLeftEdge", {10, 300, 100, 30}, {0, 200, 200, 100}},
                                           PlacementCase{"AtTheVisibleRightEdge",
                                                         {950, 300, 40, 30},
                                                         {800, 200, 200, 100}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyboardInputTest, AClickInTheKeypadPressesItsButtonAndTheEditGoesOn)
{
    h.window.zoom = 2;
    Begin(true);
    // The button must be at its final place before the click position is worked out.
    FinishMovement();
    auto* button = dynamic_cast<Button*>(input.GetKeyboardFrame()->GetInnerRootElement()->GetChild(0));
    ASSERT_NE(button, nullptr);
    // Filled by the press with the element that takes the pointer. The click at pixel (800, 500)
    // is (400, 250) in the drawing, inside the button's 350 to 450 by 200 to 300.
    RefCountedPtr<Element> capture;
    // Keypad at (350, 200) in the drawing: its button's middle, in window pixels at zoom 2.
    EXPECT_TRUE(input.OnPointerDown(Windows::LeftMouseButton, 0, capture, (350 + 50) * 2, (200 + 50) * 2));
    EXPECT_EQ(capture.Get(), button);
    EXPECT_TRUE(button->IsPressed());
    EXPECT_TRUE(input.IsEditing());
}

TEST_F(KeyboardInputTest, ALinkedKeyShowsTheKeypadButtonPressedUntilItIsReleased)
{
    Begin(true);
    FinishMovement();
    auto* button = dynamic_cast<Button*>(input.GetKeyboardFrame()->GetInnerRootElement()->GetChild(0));
    ASSERT_NE(button, nullptr);
    // The virtual key code of a digit equals its character, which is how '1' meets LinkedKey="1"
    // in the keypad drawing.
    input.OnKeyDown('1', 0);
    EXPECT_TRUE(button->IsPressed());
    input.OnKeyUp('1', 0);
    EXPECT_FALSE(button->IsPressed());
}

// Real text layouts and a real window, whose caret is the one that must take a turned segment.
class QtLayoutApplication : public TestSupport::FakeApplication {
public:
    RefCountedPtr<ITextLayout> CreateTextLayout(const char16_t* text, int32_t length, const Font& font,
                                                float maxWidth, bool multiLine) override
    {
        return Windows::CreateD2DTextLayout(text, length, font, maxWidth, multiLine);
    }
};

// Angles are in degrees, clockwise on the screen, where y grows downwards.
struct TurnCase {
    const char* name;
    float containerAngle;
    bool keepHorizontal;
    float caretAngle; // of the caret's direction, from straight down
};

class TurnedTextBoxTest : public ::testing::TestWithParam<TurnCase> {
protected:
    TurnedTextBoxTest() : window(TestSupport::SharedGraphics()) { window.resize(600, 400); }

    EditorHarness h;
    QtLayoutApplication application; // made after the harness's, so it is the one installed
    Windows::ZoomableWindow window;
};

TEST_P(TurnedTextBoxTest, TypingIntoATextBoxInATurnedContainerTakesTheText)
{
    auto panel = MakeRefCounted<TestSupport::TestPanel>();
    panel->SetLocation(false, 0, 0);
    panel->SetSize(false, 600, 400);
    panel->hasChildTransform = true;
    // Turns about (250, 165), the middle of the box placed below (200 + 50, 150 + 15), so the box
    // stays inside the window at every angle. Points are multiplied from the left: to the origin,
    // turn, and back.
    panel->childTransform =
        Matrix3x2::Translation(-250, -165) * Matrix3x2::Rotation(GetParam().containerAngle) *
        Matrix3x2::Translation(250, 165);
    h.project.root->AppendChild(panel.Get());
    auto box = MakeRefCounted<TextBox>();
    box->SetLocation(true, 200, 150);
    box->SetSize(true, 100, 30);
    box->SetFont(Font{StringBuffer(u"DejaVu Sans"), 16});
    box->SetTextType(TextType::UserName);
    box->SetKeepHorizontal(GetParam().keepHorizontal);
    panel->AppendChild(box.Get());

    // The real window serves as both renderer and window here, so the caret can be read back from
    // it.
    KeyboardInput input(&application, &h.playWindow, &window, &window);
    input.BeginInput(box.Get(), box.Get(), false, KeyboardInput::FreeText, 0, box->GetTextEnteredCallback());
    ASSERT_TRUE(input.IsEditing());
    EXPECT_TRUE(EditorHarness::Type(*input.GetEditor(), u"Ab"));
    // The caret runs along the text's height: down the box, turned with it unless it is kept upright.
    const RectF caret = window.GetCaretRect();
    // The caret is read as a segment from (left, top) to (right, bottom), so the differences may
    // be negative. Straight down is (0, 1); 30 degrees gives (-0.5, 0.866) and 180 gives (0, -1).
    const float radians = GetParam().caretAngle * std::numbers::pi_v<float> / 180;
    const float length = std::hypot(caret.right - caret.left, caret.bottom - caret.top);
    // Guards the divisions below against a caret without length.
    ASSERT_GT(length, 0);
    EXPECT_NEAR((caret.right - caret.left) / length, -std::sin(radians), 1e-3);
    EXPECT_NEAR((caret.bottom - caret.top) / length, std::cos(radians), 1e-3);

    EXPECT_TRUE(input.OnKeyDown(VK_RETURN, 0));
    EXPECT_EQ(box->GetText(), StringBuffer(u"Ab"));
}

// The last case has the container turned but the box kept horizontal, so its caret must point
// straight down, at 0 rather than 30.
INSTANTIATE_TEST_SUITE_P(Angles, TurnedTextBoxTest,
                         ::testing::Values(TurnCase{"Turned30", 30, false, 30}, TurnCase{"Turned180", 180, false, 180},
                                           TurnCase{"KeptUprightIn30", 30, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
