/*
 * Drives the state that drags the floating frames a button opens, and checks where the frames are
 * shown, the offsets kept in their open-frame actions and the undo history. SetUp reads a button
 * from XML and selects it, which puts its frames on the canvas; StartDragging then installs the
 * state with a list of elements. While the pointer moves, just the shown places change. The
 * release turns them into offsets and records one step, whereas a cancel puts the places back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawingD2D/VirtualKeys.h"
#include "DrawingLib/Elements/Button.h"
#include "DrawingLib/Elements/FloatingFrame.h"
#include "DrawingLib/UserActions/OpenFrameUserAction.h"
#include "FrameDesignMode.h"
#include "GraphicEditor/ViewStates/CanvasFixture.h"
#include "ViewStates/EditStateFactories.h"
#include "support/ObjectXml.h"
#include "support/VirtualKeyCodes.h"

using namespace Drawing;

namespace {

using namespace TestSupport::VirtualKeyCodes;

// A button of 40 x 20 at (100, 50), centre (120, 60), opening a frame of 30 x 16 shifted by (10, -5), shown
// at (115, 47), and a frame of 60 x 30 not shifted, shown at (90, 45).
const std::string kButton =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    "<Button X=\"100\" Y=\"50\" Width=\"40\" Height=\"20\">\r\n<ClickActions>\r\n"
    "<OpenFrameUserAction XOffset=\"10\" YOffset=\"-5\"><Frame><FloatingFrame Width=\"30\" Height=\"16\"/></Frame>"
    "</OpenFrameUserAction>\r\n"
    "<OpenFrameUserAction><Frame><FloatingFrame Width=\"60\" Height=\"30\"/></Frame></OpenFrameUserAction>\r\n"
    "</ClickActions>\r\n</Button>\r\n";

// %g drops trailing zeros, so offsets of 10.0 and -5.0 compare as the short text "10,-5".
std::string Offsets(const OpenFrameUserAction* action)
{
    return StringBuffer::Formatted(u"%g,%g", action->GetXOffset(), action->GetYOffset()).ToUtf8();
}

class MoveFloatingFramesTest : public TestSupport::CanvasFixture {
protected:
    void SetUp() override
    {
        Open(DrawingOf("Width=\"400\" Height=\"300\""));
        button = RefCountedPtr<Button>(dynamic_cast<Button*>(TestSupport::ReadObjectDocument(kButton).Get()), addRef);
        RootContainer()->AppendChild(button.Get());
        // Both lists fill in one pass, so actions[i] is the action that opens frames[i]. The tests
        // rely on this pairing when they compare a place with its offsets.
        FrameDesignMode::ForEachOpenFrameAction(button.Get(), [&](OpenFrameUserAction* action, FloatingFrame* frame) {
            actions.emplace_back(action, addRef);
            frames.emplace_back(frame, addRef);
        });
        // Selecting the button shows its frames where they open.
        selection->SetElement(button.Get());
        ASSERT_EQ(Area().GetFrameDesignMode().GetOwner(), button.Get());
    }

    // Installs the state directly with the given elements, so a test picks what is dragged without
    // changing the selection made in SetUp.
    void StartDragging(std::vector<Element*> selected)
    {
        ElementList list;
        for (Element* element : selected)
            list.emplace_back(element, addRef);
        Area().SetViewState(MakeMoveFloatingFramesState(Context(), button.Get(), list));
        ASSERT_NE(State(), nullptr);
    }

    RefCountedPtr<Button> button;
    std::vector<RefCountedPtr<OpenFrameUserAction>> actions;
    std::vector<RefCountedPtr<FloatingFrame>> frames;
};

TEST_F(MoveFloatingFramesTest, TheReleaseSetsTheOffsetsFromTheButtonsCentreAsOneStep)
{
    ASSERT_EQ(Place(frames[0].Get()), "115,47");
    StartDragging({frames[0].Get()});
    Press(130, 55);
    MoveTo(140.2f, 50);
    // Whole units, wherever the pointer is.
    MoveTo(150.4f, 44.6f);
    // The pointer went 20.4 right and 10.4 up from the press, so 115 + 20.4 = 135.4 and 47 - 10.4
    // = 36.6 round to 135 and 37.
    EXPECT_EQ(Place(frames[0].Get()), "135,37");
    EXPECT_EQ(Offsets(actions[0].Get()), "10,-5") << "the offsets wait for the release";
    Release(150.4f, 44.6f);
    EXPECT_EQ(State(), nullptr);
    // The 30 x 16 frame at (135, 37) has its centre at (150, 45), which is (30, -15) from the
    // button's centre at (120, 60).
    EXPECT_EQ(Offsets(actions[0].Get()), "30,-15");
    EXPECT_EQ(AppliedActions(), std::vector<std::string>{"Move floating frame"});
}

TEST_F(MoveFloatingFramesTest, UndoAndRedoMoveTheShownFramesWithTheirOffsets)
{
    StartDragging({frames[0].Get()});
    Press(130, 55);
    MoveTo(150, 45);
    Release(150, 45);
    history->Undo();
    EXPECT_EQ(Offsets(actions[0].Get()), "10,-5");
    EXPECT_EQ(Place(frames[0].Get()), "115,47");
    history->Redo();
    EXPECT_EQ(Offsets(actions[0].Get()), "30,-15");
    EXPECT_EQ(Place(frames[0].Get()), "135,37");

    // Leaving the mode after an undo keeps the undone offsets.
    history->Undo();
    selection->Clear();
    ASSERT_EQ(Area().GetFrameDesignMode().GetOwner(), nullptr);
    EXPECT_EQ(Offsets(actions[0].Get()), "10,-5");
    // The mode has no owner now, so this redo has to set the offsets without relying on shown
    // frames.
    history->Redo();
    EXPECT_EQ(Offsets(actions[0].Get()), "30,-15");
}

TEST_F(MoveFloatingFramesTest, SeveralFramesMoveTogetherEachKeepingItsGrip)
{
    StartDragging({frames[0].Get(), frames[1].Get()});
    Press(130, 55);
    MoveTo(140, 65);
    Release(140, 65);
    // One shift of (10, 10) applies to both: (115, 47) becomes (125, 57) and (90, 45) becomes
    // (100, 55).
    EXPECT_EQ(Place(frames[0].Get()), "125,57");
    EXPECT_EQ(Place(frames[1].Get()), "100,55");
    EXPECT_EQ(Offsets(actions[0].Get()), "20,5");
    EXPECT_EQ(Offsets(actions[1].Get()), "10,10");
    EXPECT_EQ(AppliedActions(), std::vector<std::string>{"Move floating frame"});
    history->Undo();
    EXPECT_EQ(Offsets(actions[0].Get()), "10,-5");
    EXPECT_EQ(Offsets(actions[1].Get()), "0,0");
}

TEST_F(MoveFloatingFramesTest, OnlyTheFloatingFramesOfAMixedSelectionMove)
{
    // The button is in the list too but must stay put, as its centre is the origin the offsets are
    // measured from.
    StartDragging({button.Get(), frames[0].Get()});
    Press(130, 55);
    MoveTo(150, 45);
    Release(150, 45);
    EXPECT_EQ(Place(button.Get()), "100,50");
    EXPECT_EQ(Offsets(actions[0].Get()), "30,-15");
}

TEST_F(MoveFloatingFramesTest, AClickWithoutMovementStillRecordsTheCurrentOffsets)
{
    StartDragging({frames[0].Get()});
    Click(130, 55);
    EXPECT_EQ(Offsets(actions[0].Get()), "10,-5");
    // Unlike a cancel, a release records a step even when the offsets come out unchanged.
    EXPECT_EQ(AppliedActions(), std::vector<std::string>{"Move floating frame"});
}

TEST_F(MoveFloatingFramesTest, ACancelPutsTheFramesBackAndRecordsNothing)
{
    struct Case {
        const char* label;
        bool byEscape;
    };
    for (const Case& c : {Case{"Escape", true}, Case{"another state replacing it", false}}) {
        SCOPED_TRACE(c.label);
        // Both cases share one fixture, so the second starts from whatever the first cancel left.
        StartDragging({frames[0].Get(), frames[1].Get()});
        Press(130, 55);
        MoveTo(170, 95);
        if (c.byEscape)
            EXPECT_TRUE(KeyDown(VK_ESCAPE));
        else
            Area().CancelViewState();
        EXPECT_EQ(State(), nullptr);
        EXPECT_EQ(Place(frames[0].Get()), "115,47");
        EXPECT_EQ(Place(frames[1].Get()), "90,45");
        EXPECT_EQ(Offsets(actions[0].Get()), "10,-5");
        EXPECT_TRUE(history->IsEmpty());
    }
}

} // namespace

namespace {

TEST_F(MoveFloatingFramesTest, KeysLeaveASelectedFloatingFrameAlone)
{
    selection->SetElement(frames[0].Get());
    ASSERT_TRUE(selection->Contains(frames[0].Get()));
    // No drag state is installed here, so the keys meet a frame that is merely selected. A true
    // result means the key was taken; place, history and message boxes then show that it changed
    // nothing.
    for (uint32_t key : {uint32_t(46), uint32_t(37), uint32_t(40)}) {
        EXPECT_TRUE(KeyDown(key)) << key;
        EXPECT_TRUE(KeyDown(key, Drawing::Windows::ShiftKeyFlag)) << key;
    }
    EXPECT_TRUE(KeyDown('X', Drawing::Windows::ControlKeyFlag));
    EXPECT_EQ(Place(frames[0].Get()), "115,47");
    EXPECT_TRUE(history->IsEmpty());
    EXPECT_TRUE(dialogs.MessageBoxes().empty());
}

} // namespace
