/*
 * Presses keys on an opened drawing and checks what becomes of the elements, the history, the
 * clipboard, the dialogs and the hints. A test usually adds elements straight to the root, selects
 * them, sends KeyDown and then reads places or snapshots; the names of the applied actions tell
 * whether presses were merged into one step or recorded apart. The result of KeyDown says whether
 * the key was used, not whether anything happened: a guarded Delete returns true and changes
 * nothing, while Ctrl+Z undoes a step and returns false. A running view state, or a playing
 * project, takes these commands out of action.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <string>
#include <vector>

#include "ClipboardHelpers.h"
#include "DrawingD2D/VirtualKeys.h"
#include "DrawingLib/Elements/Line.h"
#include "DrawingLib/Elements/Panel.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "DrawingLib/Elements/TextBox.h"
#include "GraphicEditor/ViewStates/CanvasFixture.h"
#include "ViewStates/EditTextVS.h"
#include "support/VirtualKeyCodes.h"

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

using namespace TestSupport::VirtualKeyCodes;

class EditAreaKeyboardTest : public TestSupport::CanvasFixture {
protected:
    // The grid of 5 decides the places expected below: an arrow from 10 goes to 15, then 20.
    void SetUp() override { Open(DrawingOf("Width=\"400\" Height=\"300\" GridSpacing=\"5\"")); }

    void Select(std::vector<Element*> elements) { selection->SetElements(elements); }
};

// The arrow keys ------------------------------------------------------------------------------------------------

TEST_F(EditAreaKeyboardTest, ArrowsMoveTheFirstElementOntoTheNextGridLine)
{
    // An arrow goes to the next multiple of the spacing in its direction, so the first press may
    // be shorter than a step: 12 goes to 15, then 20. Below zero left still means downwards, from
    // -2 to -5 and not to 0. A spacing of 0 counts as whole units, so 2.5 goes to 3.
    struct Case {
        const char* label;
        float x, y;
        float spacing;
        uint32_t key;
        uint32_t modifiers;
        std::vector<std::string> places; // after each press
    };
    const Case cases[] = {
        {"right from 12 on a grid of 5", 12, 0, 5, VK_RIGHT, 0, {"15,0", "20,0"}},
        {"Alt steps by one", 12, 0, 5, VK_RIGHT, AltKeyFlag, {"13,0", "14,0"}},
        {"left from a grid line moves a whole step", 10, 0, 5, VK_LEFT, 0, {"5,0", "0,0"}},
        {"left from -2 to the line below", -2, 0, 5, VK_LEFT, 0, {"-5,0", "-10,0"}},
        {"down and up on the y axis", 0, 7, 5, VK_DOWN, 0, {"0,10", "0,15"}},
        {"up from 7", 0, 7, 5, VK_UP, 0, {"0,5", "0,0"}},
        {"without a grid by one", 2.5f, 0, 0, VK_RIGHT, 0, {"3,0", "4,0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Root()->GetContainerElement().SetGridSpacing(c.spacing);
        auto element = Add<Rectangle>(RootContainer(), {c.x, c.y, 10, 10});
        auto other = Add<Rectangle>(RootContainer(), {100, 100, 10, 10});
        // The order matters: the first element is the one put on the grid. Elements of earlier
        // cases stay in the drawing and are left out simply by not being selected.
        Select({element.Get(), other.Get()});
        std::vector<std::string> places;
        for (size_t i = 0; i < c.places.size(); ++i) {
            EXPECT_TRUE(KeyDown(c.key, c.modifiers));
            places.push_back(Place(element.Get()));
        }
        EXPECT_EQ(places, c.places);
        // The others follow by the same offset.
        const PointF moved = element->GetLocation();
        // The second element is not put on the grid itself. When the first goes from 12 to 15, it
        // goes from 100 to 103. The numbers are whole or halves, so an exact comparison holds.
        EXPECT_EQ(other->GetLocation().x - 100, moved.x - c.x);
        EXPECT_EQ(other->GetLocation().y - 100, moved.y - c.y);
        selection->Clear();
    }
}

// The four presses go 15, 20, 15, 20. Turning back to the left stays in the same step, because the
// axis counts and not the direction, so a single undo returns to 10.
TEST_F(EditAreaKeyboardTest, PressesOnOneAxisWithTheSameSelectionMakeOneStep)
{
    auto element = Add<Rectangle>(RootContainer(), {10, 10, 10, 10});
    const std::string start = Snapshot();
    Select({element.Get()});
    KeyDown(VK_RIGHT);
    KeyDown(VK_RIGHT);
    KeyDown(VK_LEFT);
    KeyDown(VK_RIGHT);
    EXPECT_EQ(Place(element.Get()), "20,10");
    EXPECT_EQ(AppliedActions(), std::vector<std::string>{"Moved 1 elements"});
    history->Undo();
    EXPECT_EQ(Snapshot(), start);

    // Another axis, or another selection, starts a new step.
    history->Redo();
    KeyDown(VK_DOWN);
    auto second = Add<Rectangle>(RootContainer(), {50, 50, 10, 10});
    Select({element.Get(), second.Get()});
    KeyDown(VK_DOWN);
    EXPECT_EQ(AppliedActions(), (std::vector<std::string>{"Moved 1 elements", "Moved 1 elements", "Moved 2 elements"}));
}

TEST_F(EditAreaKeyboardTest, UndoAndRedoOfArrowMovesGiveBackTheExactLocations)
{
    // 0.1 + 0.9 - 0.9 is not 0.1 in floats: computed back, the file would change in its last digit.
    auto element = Add<Rectangle>(RootContainer(), {0.1f, 0.3f, 10, 10});
    const std::string start = Snapshot();
    Select({element.Get()});
    // The two presses to the right form one step and the press down another, which is why two
    // undos reach the start.
    KeyDown(VK_RIGHT, AltKeyFlag);
    KeyDown(VK_RIGHT, AltKeyFlag);
    KeyDown(VK_DOWN);
    const std::string moved = Snapshot();
    history->Undo();
    history->Undo();
    EXPECT_EQ(Snapshot(), start);
    history->Redo();
    history->Redo();
    EXPECT_EQ(Snapshot(), moved);
}

// After the undo the last applied step is again a move to the right of the same selection, yet the
// new press must not be merged into it. It gets its own step and drops the undone move down. Undo
// therefore goes from 20 back to 15; merged, it would go back to 10.
TEST_F(EditAreaKeyboardTest, AnArrowAfterAnUndoStartsAStepOfItsOwn)
{
    auto element = Add<Rectangle>(RootContainer(), {10, 10, 10, 10});
    Select({element.Get()});
    KeyDown(VK_RIGHT);
    KeyDown(VK_DOWN);
    history->Undo();
    KeyDown(VK_RIGHT);
    EXPECT_EQ(Place(element.Get()), "20,10");
    EXPECT_FALSE(history->CanRedo());
    EXPECT_EQ(AppliedActions(), (std::vector<std::string>{"Moved 1 elements", "Moved 1 elements"}));
    history->Undo();
    EXPECT_EQ(Place(element.Get()), "15,10");
    history->Redo();
    EXPECT_EQ(Place(element.Get()), "20,10");
}

// The save is made at x = 15 and the next press goes to 20. Were that press merged into the saved
// step, a single undo would return to 10 and no position in the history would match the file any
// more.
TEST_F(EditAreaKeyboardTest, AnArrowNeverGrowsAStepThatTheLastSaveIncludes)
{
    auto element = Add<Rectangle>(RootContainer(), {10, 10, 10, 10});
    Select({element.Get()});
    KeyDown(VK_RIGHT);
    ASSERT_EQ(project->Save(path, true, IEditorProject::AskNever, StringBuffer(), nullptr), 0);
    const std::string saved = SavedFile();
    KeyDown(VK_RIGHT);
    EXPECT_TRUE(history->IsModified());
    EXPECT_EQ(AppliedActions().size(), 2u);
    // Undoing the new press gives back exactly the saved drawing.
    history->Undo();
    EXPECT_FALSE(history->IsModified());
    EXPECT_EQ(Place(element.Get()), "15,10");
}

// The root in the selection blocks the whole move: the rectangle, though movable and first, stays
// at 10,10, and no step is recorded. The message names the element that cannot move by its display
// name.
TEST_F(EditAreaKeyboardTest, AnElementThatCannotMoveStopsTheArrowsWithAMessage)
{
    auto element = Add<Rectangle>(RootContainer(), {10, 10, 10, 10});
    Select({element.Get(), Root()});
    EXPECT_TRUE(KeyDown(VK_RIGHT));
    ASSERT_EQ(dialogs.TaskDialogs().size(), 1u);
    const Platform::TaskDialogConfig& shown = dialogs.TaskDialogs()[0];
    EXPECT_EQ(shown.mainInstruction, u"Not Movable");
    StringBuffer name;
    Root()->GetDisplayName(name);
    EXPECT_EQ(shown.content,
              u"Some of the selected elements, such as " + std::u16string(name.View()) + u", are not movable.");
    EXPECT_EQ(shown.windowTitle, std::u16string(host.GetProductName()));
    EXPECT_EQ(Place(element.Get()), "10,10");
    EXPECT_TRUE(history->IsEmpty());
}

// The key is used in both cases, but the message waits for a selection. It is a plain message box,
// while the refusal to move above is a task dialog.
TEST_F(EditAreaKeyboardTest, ShiftArrowsAnswerThatSizingIsNotThereYet)
{
    EXPECT_TRUE(KeyDown(VK_RIGHT, ShiftKeyFlag));
    EXPECT_TRUE(dialogs.MessageBoxes().empty()) << "nothing selected";
    auto element = Add<Rectangle>(RootContainer(), {10, 10, 10, 10});
    Select({element.Get()});
    EXPECT_TRUE(KeyDown(VK_RIGHT, ShiftKeyFlag));
    ASSERT_EQ(dialogs.MessageBoxes().size(), 1u);
    EXPECT_EQ(dialogs.MessageBoxes()[0].text, u"Sizing with the arrow keys is not yet implemented.");
    EXPECT_EQ(Place(element.Get()), "10,10");
}

// Guarded commands --------------------------------------------------------------------------------------------------

TEST_F(EditAreaKeyboardTest, GuardedCommandsLeaveTheDrawingAndPopUpsAlone)
{
    auto element = Add<Rectangle>(RootContainer(), {10, 10, 10, 10});
    auto panel = Add<Panel>(RootContainer(), {100, 100, 50, 50});
    auto inner = Add<Rectangle>(panel->AsContainer(), {1, 1, 5, 5});
    struct Case {
        const char* label;
        std::vector<Element*> selected;
        uint32_t key;
        uint32_t modifiers;
    };
    // Ctrl+X across two containers has to be turned away before a cut action is made, since the
    // constructor of UndoRedoCutElements breaks an invariant when the elements do not share one
    // container.
    const Case cases[] = {
        {"Delete with nothing selected", {}, VK_DELETE, 0},
        {"Delete with the drawing selected", {Root()}, VK_DELETE, 0},
        {"Delete with the drawing among others", {element.Get(), Root()}, VK_DELETE, 0},
        {"Ctrl+X with nothing selected", {}, 'X', ControlKeyFlag},
        {"Ctrl+X across two containers", {element.Get(), inner.Get()}, 'X', ControlKeyFlag},
        {"Ctrl+X with the drawing selected", {Root()}, 'X', ControlKeyFlag},
    };
    const std::string before = Snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Select(c.selected);
        EXPECT_TRUE(KeyDown(c.key, c.modifiers)) << "the key is used all the same";
        EXPECT_EQ(Snapshot(), before);
        EXPECT_TRUE(history->IsEmpty());
    }
}

TEST_F(EditAreaKeyboardTest, DeleteAndCutRemoveTheSelectionAsOneStep)
{
    struct Case {
        const char* label;
        uint32_t key;
        uint32_t modifiers;
        std::string action;
        bool copied;
    };
    for (const Case& c : {Case{"Delete", VK_DELETE, 0, "Delete elements", false},
                          Case{"Ctrl+X", 'X', ControlKeyFlag, "Cut element(s)", true}}) {
        SCOPED_TRACE(c.label);
        // Both cases use the same history and clipboard, so what the first leaves has to go before
        // the second is judged.
        history->Clear();
        QGuiApplication::clipboard()->clear();
        auto a = Add<Rectangle>(RootContainer(), {1, 1, 5, 5});
        auto b = Add<Rectangle>(RootContainer(), {2, 2, 5, 5});
        auto c2 = Add<Rectangle>(RootContainer(), {3, 3, 5, 5});
        const std::string before = Snapshot();
        // Selected last before first, with b left between them. The undo has to restore the order
        // a, b, c2 all the same.
        Select({c2.Get(), a.Get()});
        EXPECT_TRUE(KeyDown(c.key, c.modifiers));
        EXPECT_EQ(RootContainer()->GetChildCount(), 1u);
        EXPECT_EQ(AppliedActions(), std::vector<std::string>{c.action});
        std::string bytes;
        // Whether there is data to read tells the two commands apart: Delete must leave the
        // cleared clipboard empty.
        EXPECT_EQ(ReadClipboardData(bytes), c.copied);
        history->Undo();
        EXPECT_EQ(Snapshot(), before) << "each back at its own index";
        // Taken out directly, not through the history, so that the next case again starts from an
        // empty root and ends with one child.
        for (auto* e : {a.Get(), b.Get(), c2.Get()})
            RootContainer()->RemoveChildElement(e);
    }
}

TEST_F(EditAreaKeyboardTest, CtrlCCopiesTheSelectionWithoutChangingAnything)
{
    auto element = Add<Rectangle>(RootContainer(), {1, 2, 5, 5});
    QGuiApplication::clipboard()->clear();
    Select({element.Get()});
    EXPECT_TRUE(KeyDown('C', ControlKeyFlag));
    std::string bytes;
    ASSERT_TRUE(ReadClipboardData(bytes));
    EXPECT_NE(bytes.find("<Rectangle"), std::string::npos);
    EXPECT_TRUE(history->IsEmpty());
}

// History, files and selection --------------------------------------------------------------------------------------

TEST_F(EditAreaKeyboardTest, CtrlZAndCtrlYWalkTheHistoryAndDoNothingAtItsEnds)
{
    // At both ends of the history a further press changes nothing: the place goes 15, 10, 10 with
    // Ctrl+Z and then 15, 15 with Ctrl+Y. The result is false throughout, even for the presses
    // that do undo or redo.
    auto element = Add<Rectangle>(RootContainer(), {10, 10, 10, 10});
    EXPECT_FALSE(KeyDown('Z', ControlKeyFlag));
    EXPECT_FALSE(KeyDown('Y', ControlKeyFlag));
    Select({element.Get()});
    KeyDown(VK_RIGHT);
    EXPECT_FALSE(KeyDown('Z', ControlKeyFlag)) << "left to the default handling";
    EXPECT_EQ(Place(element.Get()), "10,10");
    EXPECT_FALSE(KeyDown('Z', ControlKeyFlag));
    EXPECT_FALSE(KeyDown('Y', ControlKeyFlag));
    EXPECT_EQ(Place(element.Get()), "15,10");
    EXPECT_FALSE(KeyDown('Y', ControlKeyFlag));
    EXPECT_EQ(Place(element.Get()), "15,10");
}

// Plain Ctrl+S writes to the file the drawing already has, without a dialog. With Shift added, the
// same key opens one save dialog.
TEST_F(EditAreaKeyboardTest, CtrlSSavesToTheDrawingsFileAndCtrlShiftSAsksWhere)
{
    Add<Rectangle>(RootContainer(), {10, 10, 10, 10});
    EXPECT_FALSE(KeyDown('S', ControlKeyFlag));
    EXPECT_NE(SavedFile().find("<Rectangle"), std::string::npos);
    EXPECT_TRUE(dialogs.FileSaveDialogs().empty());
    EXPECT_FALSE(KeyDown('S', ControlKeyFlag | ShiftKeyFlag));
    EXPECT_EQ(dialogs.FileSaveDialogs().size(), 1u);
}

// The rectangle inside the panel is not selected, and the root, selected before, drops out. The
// result follows the order of the children.
TEST_F(EditAreaKeyboardTest, CtrlASelectsTheDrawingsTopLevelInOrder)
{
    auto a = Add<Rectangle>(RootContainer(), {1, 1, 5, 5});
    auto panel = Add<Panel>(RootContainer(), {100, 100, 50, 50});
    Add<Rectangle>(panel->AsContainer(), {1, 1, 5, 5});
    Select({Root()});
    EXPECT_FALSE(KeyDown('A', ControlKeyFlag));
    EXPECT_EQ(selection->GetElementPointers(), (std::vector<Element*>{a.Get(), panel.Get()}));
}

// The request goes to the host as a command line. An empty one, with no path opened, means a
// drawing without a file.
TEST_F(EditAreaKeyboardTest, CtrlNAsksForANewEmptyDrawing)
{
    EXPECT_FALSE(KeyDown('N', ControlKeyFlag));
    ASSERT_EQ(host.openedCommandLines.size(), 1u);
    EXPECT_TRUE(host.openedCommandLines[0].commandLine.IsEmpty());
    EXPECT_TRUE(host.openedPaths.empty());
}

// Turning and flipping ---------------------------------------------------------------------------------------------

TEST_F(EditAreaKeyboardTest, TurnAndFlipKeysRefuseASelectionWithElementsThatCannot)
{
    // The root can neither turn nor flip, so it serves for every key here. The hints are compared
    // as whole strings, down to the full stop that the turning hint has and the flipping hint
    // lacks.
    struct Case {
        uint32_t key;
        uint32_t modifiers;
        std::string hint;
    };
    for (const Case& c : {Case{'R', 0, "show 8: Selection contains non rotatable elements."},
                          Case{'H', 0, "show 8: Selection contains non flippable elements"},
                          Case{'V', 0, "show 8: Selection contains non flippable elements"},
                          Case{'R', ControlKeyFlag, "show 8: Selection contains non rotatable elements."}}) {
        SCOPED_TRACE(c.hint);
        Select({Root()});
        // The hints pile up from case to case; cleared here, the list has to hold exactly the one
        // of this key.
        hints->withTexts.clear();
        EXPECT_TRUE(KeyDown(c.key, c.modifiers));
        EXPECT_EQ(hints->withTexts, std::vector<std::string>{c.hint});
        EXPECT_TRUE(history->IsEmpty());
    }
}

// The centres, (30, 10) and (120, 110), differ on both axes, so a flip about their mean moves the
// elements whichever way it goes. A single box mirrored about its own centre could look unchanged,
// and the check for a difference would fail.
TEST_F(EditAreaKeyboardTest, TurnAndFlipKeysRecordOneStepThatUndoReverts)
{
    auto line = MakeRefCounted<Line>();
    line->SetEndPoints(10, 10, 50, 10);
    RootContainer()->AppendChild(line.Get());
    auto box = Add<Rectangle>(RootContainer(), {100, 100, 40, 20});
    const std::string before = Snapshot();
    Select({line.Get(), box.Get()});
    // A braced list needs one type for all its entries, hence the casts of the letters.
    for (uint32_t key : {uint32_t('R'), uint32_t('H'), uint32_t('V')}) {
        EXPECT_TRUE(KeyDown(key));
        EXPECT_NE(Snapshot(), before);
        history->Undo();
        EXPECT_EQ(Snapshot(), before);
    }
}

// Shift and the running state ---------------------------------------------------------------------------------------

TEST_F(EditAreaKeyboardTest, ShiftHeldDrawsTheElementsWithoutFill)
{
    // No selection is needed, since Shift acts on the area's drawing and not on an element.
    // Letting go of Shift ends it and counts as used, while letting go of an ordinary key does
    // not.
    auto element = Add<Rectangle>(RootContainer(), {1, 1, 5, 5});
    EXPECT_TRUE(KeyDown(VK_SHIFT, ShiftKeyFlag));
    EXPECT_TRUE(Area().GetDrawContext(element.Get()).noFill);
    EXPECT_TRUE(KeyUp(VK_SHIFT));
    EXPECT_FALSE(Area().GetDrawContext(element.Get()).noFill);
    EXPECT_FALSE(KeyUp('A'));
}

TEST_F(EditAreaKeyboardTest, ARunningStateTakesEveryKeyAndCharacter)
{
    auto box = Add<TextBox>(RootContainer(), {10, 10, 100, 20});
    Select({box.Get()});
    Area().SetViewState(std::make_unique<ViewStateEditText>(Context(), box.Get()));
    // Delete goes to the text, not to the selected element.
    KeyDown(VK_DELETE);
    EXPECT_EQ(box->GetContainer(), RootContainer());
    EXPECT_TRUE(Area().OnCharCommand(u'\x01', 0)) << "a character a state leaves is still used";
    // The counterpart of ShiftHeldDrawsTheElementsWithoutFill: with no state running, the same
    // press returns true and turns the fill off.
    EXPECT_FALSE(KeyDown(VK_SHIFT, ShiftKeyFlag));
    EXPECT_FALSE(Area().GetDrawContext(box.Get()).noFill) << "Shift belongs to the state";
    EXPECT_TRUE(history->IsEmpty());
}

// Unlike the guarded commands above, which are used without effect, keys pressed while playing are
// not used at all, so each call returns false.
TEST_F(EditAreaKeyboardTest, NothingHappensWhilePlaying)
{
    auto element = Add<Rectangle>(RootContainer(), {10, 10, 10, 10});
    Select({element.Get()});
    project->StartPlaying(nullptr);
    ASSERT_TRUE(project->IsPlaying());
    for (uint32_t key : {VK_DELETE, VK_RIGHT, VK_SHIFT, uint32_t('R'), uint32_t('A')})
        EXPECT_FALSE(KeyDown(key)) << key;
    EXPECT_FALSE(KeyDown('X', ControlKeyFlag));
    EXPECT_FALSE(KeyUp(VK_SHIFT));
    EXPECT_FALSE(Area().OnCharCommand(u'a', 0));
    project->StopPlaying();
    EXPECT_EQ(Place(element.Get()), "10,10");
    EXPECT_EQ(element->GetContainer(), RootContainer());
    EXPECT_TRUE(history->IsEmpty());
}

} // namespace
