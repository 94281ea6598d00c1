/*
 * Drives ClickActionDialog through its own accessors: open it with a list of action types, pick a
 * row, edit that row's candidate object, press a button, then pass result() to TakeResult. A
 * result of 0 means the dialog is still open, 1 that OK was accepted and 2 that it was cancelled.
 * TakeResult says by its return value whether the caller's reference was replaced, which keeps
 * "nothing chosen" apart from "null chosen". The fixture supplies the dialog, the types a button
 * accepts and the recorded message boxes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QTest>
#include <QTreeWidget>

#include "Dialogs/ClickActionDialog.h"
#include "DrawingLib/Elements/Button.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/UserActions/NavigateToAddressUserAction.h"
#include "DrawingLib/UserActions/NavigateToIndexUserAction.h"
#include "GraphicEditor/Dialogs/GridEditing.h"
#include "GraphicEditor/EditorProjectTestSupport.h"
#include "support/FatalErrors.h"

using namespace Drawing;

namespace {

// Factory shared by the types made up in the first test. Each call allocates a new object, so rows
// with the same factory still get different candidates.
Object* MakeIndexAction()
{
    return new NavigateToIndexUserAction();
}

class ClickActionDialogTest : public TestSupport::EditorProjectFixture {
protected:
    ClickActionDialogTest()
    {
        // The button is needed just long enough for its ClickActions descriptor to list the
        // insertable types; it goes out of scope with the constructor, while the tests keep using
        // the list.
        auto button = MakeRefCounted<Button>();
        auto* actions = static_cast<ObjectCollectionPropertyDescriptor*>(button->GetPropertyDescriptor(u"ClickActions"));
        actions->ListInsertableTypes(button.Get(), buttonActions);
    }

    // Column 0 of the top-level items, in the order the tree holds them.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int i = 0; i < dialog.GetTree()->topLevelItemCount(); ++i)
            rows.push_back(dialog.GetTree()->topLevelItem(i)->text(0).toStdString());
        return rows;
    }
    // Gives -1 when no row has the text. The index can be passed straight to SelectRow and
    // GetCandidate, which count rows the same way, with "(none)" as row 0.
    int RowOf(const std::string& text) const
    {
        const std::vector<std::string> rows = Rows();
        const auto it = std::find(rows.begin(), rows.end(), text);
        return it == rows.end() ? -1 : int(it - rows.begin());
    }
    // Is -1 when the tree has no current item.
    int CurrentRow() const { return dialog.GetTree()->indexOfTopLevelItem(dialog.GetTree()->currentItem()); }

    // The cast is unchecked, so the action has to be a NavigateToIndexUserAction.
    static uint32_t IndexOf(Object* action) { return static_cast<NavigateToIndexUserAction*>(action)->GetAddressIndex(); }
    // Sets the value from text through the property descriptor and leaves the grid out of it, so
    // tests can edit an object without a cell editor.
    static void SetIndex(Object* action, const char16_t* text)
    {
        action->GetPropertyDescriptor(u"AddressIndex")->AsValuePD()->SetValueFromText(action, text);
    }

    std::vector<const Type*> buttonActions;
    // Constructed before the constructor body fills buttonActions. That order works because the
    // types are handed over later, with Open.
    ClickActionDialog dialog{&host, project.Get()};
};

TEST_F(ClickActionDialogTest, TheKindsFollowNoneInCodeUnitOrderOfTheirDisplayNames)
{
    // Upper case sorts before lower case; a kind without a display name shows its type name.
    static const Type beta(u"TestBeta", u"beta", &Object::StaticType, &MakeIndexAction, nullptr, 0);
    static const Type alpha(u"TestAlpha", u"Alpha", &Object::StaticType, &MakeIndexAction, nullptr, 0);
    static const Type zulu(u"TestZulu", u"Zulu", &Object::StaticType, &MakeIndexAction, nullptr, 0);
    static const Type mike(u"Mike", nullptr, &Object::StaticType, &MakeIndexAction, nullptr, 0);
    // Passed in unsorted order, so the expected rows can't come from insertion order. The first
    // code units decide: A (0x41), M (0x4D), Z (0x5A), b (0x62).
    dialog.Open(nullptr, nullptr, {&beta, &alpha, &zulu, &mike});
    EXPECT_EQ(dialog.windowTitle(), "Click Action");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"(none)", "Alpha", "Mike", "Zulu", "beta"}));
    // The "(none)" row stands for a null action and has no object behind it.
    EXPECT_EQ(dialog.GetCandidate(0), nullptr);
    for (int row = 1; row < 5; ++row)
        EXPECT_NE(dialog.GetCandidate(row), nullptr) << row;
    // Both types use the same factory, so this shows that the rows don't share one object.
    EXPECT_NE(dialog.GetCandidate(1), dialog.GetCandidate(2));
}

TEST_F(ClickActionDialogTest, WithoutAnInitialValueNoneIsSelectedAndOkOnItChoosesNothing)
{
    dialog.Open(nullptr, nullptr, buttonActions);
    EXPECT_EQ(CurrentRow(), 0);
    // There is no object to edit on "(none)", so the grid is hidden.
    EXPECT_TRUE(dialog.GetPropertyGrid()->GetHWnd()->isHidden());
    dialog.PressOk();
    EXPECT_EQ(dialog.result(), 1);
    // Nothing was chosen that differs from the initial value: the caller's reference stays as it was.
    RefCountedPtr<Object> chosen = MakeRefCounted<NavigateToAddressUserAction>();
    // The reference starts out non-null, so a wrongly written null would be noticed.
    Object* before = chosen.Get();
    EXPECT_FALSE(dialog.TakeResult(dialog.result(), chosen));
    EXPECT_EQ(chosen.Get(), before);
}

TEST_F(ClickActionDialogTest, OkHandsOverTheNewObjectOfTheChosenKindWithItsEdits)
{
    dialog.Open(nullptr, nullptr, buttonActions);
    const int row = RowOf("Navigate To Index");
    ASSERT_TRUE(dialog.SelectRow(row));
    Object* candidate = dialog.GetCandidate(row);
    EXPECT_FALSE(dialog.GetPropertyGrid()->GetHWnd()->isHidden());
    ASSERT_EQ(dialog.GetPropertyGrid()->GetObjects().size(), 1u);
    // The grid edits the candidate itself and not a copy, which is why edits need no transfer on
    // OK.
    EXPECT_EQ(dialog.GetPropertyGrid()->GetObjects().front().Get(), candidate);
    SetIndex(candidate, u"4");

    dialog.PressOk();
    RefCountedPtr<Object> chosen;
    ASSERT_TRUE(dialog.TakeResult(dialog.result(), chosen));
    EXPECT_EQ(chosen.Get(), candidate);
    EXPECT_EQ(IndexOf(chosen.Get()), 4u);
    // The grid has let go of the object by the time the caller owns it, so later grid input can't
    // change the caller's action.
    EXPECT_TRUE(dialog.GetPropertyGrid()->GetObjects().empty());
    // The caller records the addition; the dialog records nothing of its own.
    EXPECT_TRUE(history->IsEmpty());

    // The dialog object can still be operated after its result was taken.
    ASSERT_TRUE(dialog.SelectRow(0));
    EXPECT_TRUE(dialog.GetPropertyGrid()->GetHWnd()->isHidden());
}

TEST_F(ClickActionDialogTest, AnInitialValueSelectsItsKindAndOkWithoutChangesHandsOverItsClone)
{
    auto initial = MakeRefCounted<NavigateToIndexUserAction>();
    // A value of 3 lets the later check tell a real clone from a freshly made object.
    SetIndex(initial.Get(), u"3");
    dialog.Open(nullptr, initial.Get(), buttonActions);
    const int row = RowOf("Navigate To Index");
    EXPECT_EQ(CurrentRow(), row);
    Object* clone = dialog.GetCandidate(row);
    // Editing works on a clone, so the caller's object stays intact until OK.
    ASSERT_NE(clone, initial.Get());
    EXPECT_EQ(IndexOf(clone), 3u);

    dialog.PressOk();
    RefCountedPtr<Object> chosen;
    // An initial value that was not edited still counts as a choice: the caller receives the
    // clone, not a "nothing chosen".
    ASSERT_TRUE(dialog.TakeResult(dialog.result(), chosen));
    EXPECT_EQ(chosen.Get(), clone);
}

TEST_F(ClickActionDialogTest, OkOnNoneWithAnInitialValueChoosesNull)
{
    auto initial = MakeRefCounted<NavigateToIndexUserAction>();
    dialog.Open(nullptr, initial.Get(), buttonActions);
    ASSERT_TRUE(dialog.SelectRow(0));
    dialog.PressOk();
    // Starts as the initial action, so the null below must have been written by TakeResult. True
    // together with null means the action is to be removed.
    RefCountedPtr<Object> chosen = initial;
    ASSERT_TRUE(dialog.TakeResult(dialog.result(), chosen));
    EXPECT_EQ(chosen, nullptr);
}

TEST_F(ClickActionDialogTest, CancelOrEscapeAfterEditingLeaveTheInitialValueAsItWas)
{
    auto initial = MakeRefCounted<NavigateToIndexUserAction>();
    SetIndex(initial.Get(), u"3");
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "escape" : "cancel");
        // Each way out gets its own dialog, so the second round can't inherit the first one's
        // result or edits.
        ClickActionDialog edited(&host, project.Get());
        edited.Open(nullptr, initial.Get(), buttonActions);
        SetIndex(edited.GetCandidate(edited.GetTree()->indexOfTopLevelItem(edited.GetTree()->currentItem())), u"9");
        if (escape)
            edited.reject();
        else
            edited.PressCancel();
        // Plain QDialog::reject would leave 0, the value used here for a dialog that is still
        // open; Escape therefore has to report 2, just as Cancel does.
        EXPECT_EQ(edited.result(), 2);
        RefCountedPtr<Object> chosen;
        EXPECT_FALSE(edited.TakeResult(edited.result(), chosen));
        EXPECT_EQ(chosen, nullptr);
        EXPECT_EQ(IndexOf(initial.Get()), 3u);
    }
}

TEST_F(ClickActionDialogTest, OkWithoutASelectedKindAsksForOneAndStaysOpen)
{
    dialog.Open(nullptr, nullptr, buttonActions);
    // Leaves no current row at all, which differs from choosing "(none)": the latter is a valid
    // answer to OK.
    dialog.GetTree()->setCurrentItem(nullptr);
    dialog.PressOk();
    EXPECT_EQ(dialog.result(), 0);
    ASSERT_EQ(dialogs.MessageBoxes().size(), 1u);
    EXPECT_EQ(dialogs.MessageBoxes().front().text, u"Please select an action before clicking OK.");
    EXPECT_EQ(dialogs.MessageBoxes().front().caption, u"KOVA");
    EXPECT_EQ(dialogs.MessageBoxes().front().type, Platform::MB_OK);
}

TEST_F(ClickActionDialogTest, AValueTheGridRefusesKeepsTheUserOnTheObjectBeingEdited)
{
    dialog.Open(nullptr, nullptr, buttonActions);
    dialog.show();
    const int row = RowOf("Navigate To Index");
    ASSERT_TRUE(dialog.SelectRow(row));
    // "many" can't be read as an index. Typing leaves the text uncommitted, and the refusal comes
    // when the grid has to commit it.
    ASSERT_TRUE(TestSupport::TypeIntoGridRow(dialog.GetPropertyGrid(), u"AddressIndex", QStringLiteral("many")));

    // Changing rows commits the pending cell first; when that fails, the selection and the grid's
    // object both stay where they were.
    EXPECT_FALSE(dialog.SelectRow(0));
    EXPECT_EQ(CurrentRow(), row);
    EXPECT_EQ(dialog.GetPropertyGrid()->GetObjects().front().Get(), dialog.GetCandidate(row));
    ASSERT_EQ(dialogs.TaskDialogs().size(), 1u);
    EXPECT_EQ(dialogs.TaskDialogs().front().mainInstruction, u"Error setting property");

    // OK needs the same commit and is held back too, whereas Cancel discards the text and can
    // always close here.
    dialog.PressOk();
    EXPECT_EQ(dialog.result(), 0);
    dialog.PressCancel();
    EXPECT_EQ(dialog.result(), 2);
}

TEST_F(ClickActionDialogTest, AnInitialValueOfAKindNotOfferedIsABrokenInvariant)
{
    auto initial = MakeRefCounted<NavigateToIndexUserAction>();
    // The offered list holds just the address kind, so the index action has no row to select.
    // Callers must include the initial value's type in the list; the text below is the condition
    // that Open checks.
    EXPECT_BROKEN_INVARIANT(dialog.Open(nullptr, initial.Get(), {&NavigateToAddressUserAction::StaticType}),
                            u"find (allowedTypes.begin(), allowedTypes.end(), initialValue->GetType()) != "
                            u"allowedTypes.end()");
}

} // namespace

// Return in a cell of the grid commits it and then presses OK, as in every dialog of this shape.
TEST_F(ClickActionDialogTest, ReturnInACellCommitsItAndPressesOk)
{
    dialog.Open(nullptr, nullptr, buttonActions);
    dialog.show();
    const int row = RowOf("Navigate To Index");
    ASSERT_TRUE(dialog.SelectRow(row));
    ASSERT_TRUE(TestSupport::TypeIntoGridRow(dialog.GetPropertyGrid(), u"AddressIndex", QStringLiteral("3")));
    // The in-place editor that currently covers the cell. It exists only while a cell is being
    // edited, hence the null check.
    QWidget* cell = static_cast<PG::PropertyGrid*>(dialog.GetPropertyGrid())->GetInplace();
    ASSERT_NE(cell, nullptr);
    // The key goes to the editor and not to the dialog, so the test covers the whole way from the
    // cell to OK.
    QTest::keyClick(cell, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), 1) << "Return did not reach OK";
    EXPECT_FALSE(dialog.isVisible());
}
