/*
 * Runs a chain of different edits on one loaded drawing, undoes them all and redoes them all. The
 * file saved after undoing must equal the one saved before the first edit, and the drawing after
 * redoing must equal the edited one. The edits build on each other: the pasted element is cut
 * later, and the element moved first is turned at the end. Their order therefore matters both for
 * the selection and for the expected list of actions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawingD2D/VirtualKeys.h"
#include "DrawingLib/Elements/Panel.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "DrawingLib/Elements/TextBox.h"
#include "GraphicEditor/ViewStates/CanvasFixture.h"
#include "ViewStates/EditStateFactories.h"
#include "ViewStates/PlaceElementsVS.h"
#include "support/VirtualKeyCodes.h"

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

using namespace TestSupport::VirtualKeyCodes;

// A drawing with fractional places, a panel with a child and a text box.
const std::string kChildren =
    "\t<Children>\r\n"
    "\t\t<Rectangle Width=\"20.5\" Height=\"10\" X=\"10.1\" Y=\"20.3\"/>\r\n"
    "\t\t<Rectangle Width=\"7\" Height=\"8\" X=\"60\" Y=\"70.7\"/>\r\n"
    "\t\t<Panel Width=\"150\" Height=\"100\" X=\"200\" Y=\"50\" GridSpacing=\"5\">\r\n"
    "\t\t\t<Children>\r\n"
    "\t\t\t\t<Rectangle Width=\"5\" Height=\"5\" X=\"1.25\" Y=\"2\"/>\r\n"
    "\t\t\t</Children>\r\n"
    "\t\t</Panel>\r\n"
    "\t\t<TextBox Width=\"120\" Height=\"30\" X=\"20\" Y=\"200\" Text=\"Old text\"/>\r\n"
    "\t</Children>\r\n";

class EditingRoundTripTest : public TestSupport::CanvasFixture {
protected:
    void SetUp() override
    {
        UseRealTextLayouts();
        Open(DrawingOf("Width=\"400\" Height=\"300\" GridSpacing=\"10\"", kChildren));
    }

    Element* Child(uint32_t index) { return RootContainer()->GetChild(index); }
    std::string Save()
    {
        // A result of 0 means success. AskNever keeps the save from stopping for a question, and a
        // failure here is reported without ending the test.
        EXPECT_EQ(project->Save(path, true, IEditorProject::AskNever, StringBuffer(), nullptr), 0);
        return SavedFile();
    }
};

TEST_F(EditingRoundTripTest, UndoingEveryEditSavesTheOriginalAndRedoingThemGivesTheEditedDrawing)
{
    const std::string original = Save();
    // Deleting and cutting take elements out and shift the child indexes. These references are
    // taken up front, so later steps neither look elements up by index nor lose them.
    RefCountedPtr<Element> first(Child(0), addRef);
    RefCountedPtr<Element> second(Child(1), addRef);
    RefCountedPtr<Element> panel(Child(2), addRef);
    auto* box = dynamic_cast<TextBox*>(Child(3));
    ASSERT_NE(box, nullptr);

    // Arrow moves, fine and on the grid.
    selection->SetElement(first.Get());
    // Three arrow presses follow, but the list of actions below has just two move entries, so
    // presses can share one undo step.
    KeyDown(VK_RIGHT, AltKeyFlag);
    KeyDown(VK_RIGHT, AltKeyFlag);
    KeyDown(VK_DOWN);
    // Copy and paste into the panel.
    KeyDown('C', ControlKeyFlag);
    KeyDown('V', ControlKeyFlag);
    MoveTo(20, 20);
    // The panel spans 200 to 350 by 50 to 150, so this point lies inside it and the click drops
    // the copy there as its second child.
    MoveTo(233, 77);
    Click(233, 77);
    ASSERT_EQ(panel->AsContainer()->GetChildCount(), 2u);
    RefCountedPtr<Element> pasted(panel->AsContainer()->GetChild(1), addRef);
    // A text typed in place.
    Area().SetViewState(MakeEditTextState(Context(), box));
    Press(80, 215);
    KeyDown('A', ControlKeyFlag);
    Type(u"New text");
    // The release alone commits the text; no key press has to come before it.
    KeyUp(VK_RETURN);
    // Delete, cut, a new element placed, a turn and a flip.
    selection->SetElement(second.Get());
    KeyDown(VK_DELETE);
    // The element pasted earlier is cut again, so undo has to restore it inside the panel before
    // it can undo the paste itself.
    selection->SetElement(pasted.Get());
    KeyDown('X', ControlKeyFlag);
    Area().SetViewState(std::make_unique<StatePlacingElements>(
        Context(), u"Place Thing", std::vector<RefCountedPtr<Element>>{MakeRefCounted<Rectangle>()},
        StatePlacingElements::PlacedCallback()));
    MoveTo(301.5f, 203.7f);
    Click(301.5f, 203.7f);
    selection->SetElement(first.Get());
    KeyDown('R');
    // A rectangle flipped about its own centre stays as it is: the flip records nothing.
    KeyDown('H');
    ASSERT_EQ(AppliedActions(),
              (std::vector<std::string>{"Moved 1 elements", "Moved 1 elements", "Paste elements", "Edit text",
                                        "Delete elements", "Cut element(s)", "Place Thing", "Rotate Elements 90"}));
    ASSERT_EQ(box->GetText(), StringBuffer(u"New text"));
    const std::string edited = Snapshot();

    while (history->CanUndo())
        history->Undo();
    // Compared as text, so fractional places such as 10.1 and 20.3 must return exactly. A small
    // rounding error left by a move and its undo would show up here.
    EXPECT_EQ(Save(), original);
    while (history->CanRedo())
        history->Redo();
    // Saving in between must leave the undone steps available, or the redo loop would have nothing
    // to bring back.
    EXPECT_EQ(Snapshot(), edited);
}

} // namespace
