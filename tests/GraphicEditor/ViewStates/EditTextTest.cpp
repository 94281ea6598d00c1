/*
 * Tests editing the text of a text box in place on the canvas. StartEditing installs the state and
 * sends the press that opened it; typed text then stays in the editor until a commit writes it to
 * the element as one undo step. Releasing Enter, pressing outside or ending the state from outside
 * commits a change, while Escape drops it. Further tests look at the caret, the selection by
 * dragging and the cursor shape.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DrawingD2D/TextEditor.h"
#include "DrawingD2D/VirtualKeys.h"
#include "DrawingLib/Elements/TextBox.h"
#include "GraphicEditor/ViewStates/CanvasFixture.h"
#include "ViewStates/EditStateFactories.h"
#include "ViewStates/EditTextVS.h"
#include "support/VirtualKeyCodes.h"

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

using namespace TestSupport::VirtualKeyCodes;
constexpr uint32_t leftButtonHeld = 1;

// A text box of 200 x 40 at (100, 100) that reads "Old".
class EditTextTest : public TestSupport::CanvasFixture {
protected:
    void SetUp() override
    {
        UseRealTextLayouts();
        Open(DrawingOf("Width=\"400\" Height=\"300\""));
        box = Add<TextBox>(RootContainer(), {100, 100, 200, 40});
        box->SetText(StringBuffer(u"Old"));
        selection->SetElement(box.Get());
    }

    // As the canvas starts it: installed, then the press that started it replayed.
    void StartEditing(float x = 150, float y = 120)
    {
        Area().SetViewState(MakeEditTextState(Context(), box.Get()));
        ASSERT_NE(State(), nullptr);
        Press(x, y);
    }

    // Valid only while the edit state is installed. After a commit State() is null, and the cast
    // does not check the type either.
    TextEditor* Editor() { return static_cast<ViewStateEditText*>(State())->GetEditor(); }
    // Reads the element and not the editor, so typed text shows up here only after a commit.
    std::string Text() { return box->GetText().ToUtf8(); }

    RefCountedPtr<TextBox> box;
};

TEST_F(EditTextTest, EnterReleasedRecordsTheTypedTextAsOneStep)
{
    StartEditing();
    // Control+A selects the old text, so the typing replaces it instead of adding to it.
    KeyDown('A', ControlKeyFlag);
    Type(u"New");
    EXPECT_EQ(Text(), "Old") << "the element waits for the commit";
    KeyDown(VK_RETURN);
    EXPECT_NE(State(), nullptr) << "the release commits";
    KeyUp(VK_RETURN);
    EXPECT_EQ(State(), nullptr);
    EXPECT_EQ(Text(), "New");
    EXPECT_EQ(AppliedActions(), std::vector<std::string>{"Edit text"});
    history->Undo();
    EXPECT_EQ(Text(), "Old");
    history->Redo();
    EXPECT_EQ(Text(), "New");
}

TEST_F(EditTextTest, HowTheEditingEnds)
{
    struct Case {
        const char* label;
        std::function<void()> end;
        std::string text;
        std::vector<std::string> actions;
    };
    const Case cases[] = {
        {"Enter without a change records nothing", [this] { KeyUp(VK_RETURN); }, "Old", {}},
        {"Escape drops the edit",
         [this] {
             Type(u"xyz");
             KeyDown(VK_ESCAPE);
         },
         "Old",
         {}},
        {"a press outside the text commits",
         [this] {
             KeyDown('A', ControlKeyFlag);
             Type(u"Out");
             Press(20, 20);
         },
         "Out",
         {"Edit text"}},
        {"cut short from outside, it commits the typing",
         [this] {
             Type(u"xyz");
             // Unlike the creation states, which discard their work when cancelled this way, the
             // text state keeps what was typed. Escape is the way to drop it.
             Area().CancelViewState();
         },
         "xyz",
         {"Edit text"}},
        {"cut short without a change records nothing", [this] { Area().CancelViewState(); }, "Old", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // History and text are both reset, because rows that commit leave a step and a changed
        // text behind for the next one.
        history->Clear();
        box->SetText(StringBuffer(u"Old"));
        StartEditing();
        c.end();
        EXPECT_EQ(State(), nullptr);
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(AppliedActions(), c.actions);
    }
}

TEST_F(EditTextTest, APressOutsideIsUsedForNothingElse)
{
    StartEditing();
    Press(20, 20);
    // The press ends the editing and is then used up: on the empty spot it would otherwise be free
    // to change the selection.
    EXPECT_EQ(selection->GetElementPointers(), std::vector<Element*>{box.Get()});
}

TEST_F(EditTextTest, TheStartingPressIsNotPassedOnButLaterPressesMoveTheCaret)
{
    // Installed without StartEditing, because that helper would already use up the first press,
    // which is what this test looks at.
    Area().SetViewState(MakeEditTextState(Context(), box.Get()));
    KeyDown(VK_END);
    const uint32_t end = Editor()->GetCaretIndex();
    ASSERT_EQ(end, 3u);
    // The replayed press at the text's start leaves the caret where it is.
    const Rect r = Editor()->GetEditingRect();
    // One unit inside the left edge and at half height, so a press that reached the editor would
    // put the caret before the first letter. The identical second press does exactly that.
    Press(r.x + 1, r.y + r.height / 2);
    EXPECT_EQ(Editor()->GetCaretIndex(), end);
    Press(r.x + 1, r.y + r.height / 2);
    EXPECT_EQ(Editor()->GetCaretIndex(), 0u);
    EXPECT_NE(State(), nullptr);
}

TEST_F(EditTextTest, DraggingWithTheLeftButtonExtendsTheSelection)
{
    StartEditing();
    const Rect r = Editor()->GetEditingRect();
    const float y = r.y + r.height / 2;
    // The second press since the start, so it reaches the editor and sets both caret and anchor to
    // 0.
    Press(r.x + 1, y);
    MoveTo(300, y, 0);
    EXPECT_EQ(Editor()->GetCaretIndex(), 0u) << "no button held";
    // 300 is the right edge of the box, beyond the short text, so the caret goes to the end at
    // index 3 while the anchor stays at 0.
    MoveTo(300, y, leftButtonHeld);
    EXPECT_EQ(Editor()->GetSelectionAnchor(), 0u);
    EXPECT_EQ(Editor()->GetCaretIndex(), 3u);
}

TEST_F(EditTextTest, ThePointerShowsAnIBeamOverTheText)
{
    StartEditing();
    const Rect r = Editor()->GetEditingRect();
    // GetCursor expects screen coordinates, while the editing rectangle is in drawing coordinates,
    // so both points are converted first.
    const PointF inside = Area().DrawingToScreen(r.x + r.width / 2, r.y + r.height / 2);
    const PointF outside = Area().DrawingToScreen(20, 20);
    EXPECT_EQ(State()->GetCursor(0, 0, inside.x, inside.y), Qt::IBeamCursor);
    EXPECT_EQ(State()->GetCursor(0, 0, outside.x, outside.y), Qt::ArrowCursor);
}

} // namespace
