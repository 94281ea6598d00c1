/*
 * Drives BindDialog against a real rectangle in an editor project and checks three things
 * together: what the dialog displays, which binding object the rectangle holds, and what the undo
 * history records. A typical test opens the dialog through the fixture, selects a row, which
 * attaches that row's candidate binding to the rectangle, and ends with PressOk or PressCancel.
 * Message boxes are not shown but collected in dialogs, where they pile up for the whole test. In
 * result(), 0 means the dialog has not ended, 1 means OK and 2 means Cancel. Bindings are mostly
 * compared by address, because a clone and the binding it was made from must be told apart.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "Dialogs/BindDialog.h"
#include "Dialogs/EditorDialogFactories.h"
#include "DrawingD2D/WindowsBindings/ChannelValueBindings.h"
#include "DrawingLib/Bindings/FrameBinding.h"
#include "DrawingLib/ConvertParams/BoolToColorConvertParams.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "GraphicEditor/Dialogs/GridEditing.h"
#include "GraphicEditor/EditorProjectTestSupport.h"
#include "PG/PropertyGrid.h"
#include "support/FatalErrors.h"
#include "support/UserHiveFile.h"

using namespace Drawing;

namespace {

// Gives UTF-8 text as std::string, which gtest can print readably when a comparison fails.
std::string Utf8(const QString& text)
{
    return text.toStdString();
}

// A rectangle in the drawing of an editor project whose user registry lives in a temporary folder.
class BindDialogTest : public TestSupport::EditorProjectFixture {
protected:
    // The redirect holds only from this body on: the base fixture is already constructed by then,
    // and _configHome already owns its folder.
    BindDialogTest()
    {
        // The text is copied at once, because the pointer from getenv may no longer be valid after
        // the setenv below.
        if (const char* previous = std::getenv("XDG_CONFIG_HOME"))
            _previousConfigHome = previous;
        // The temporary byte array lives until the end of this statement, which is long enough
        // because setenv copies the value; the final 1 overwrites a value that is already set.
        setenv("XDG_CONFIG_HOME", _configHome.path().toUtf8().constData(), 1);
        rectangle = AddRectangle();
    }
    // Runs before _configHome is destroyed, so the environment stops pointing at the temporary
    // folder before that folder is deleted. An empty saved value means there was nothing to
    // restore, and the variable is removed.
    ~BindDialogTest() override
    {
        if (_previousConfigHome.empty())
            unsetenv("XDG_CONFIG_HOME");
        else
            setenv("XDG_CONFIG_HOME", _previousConfigHome.c_str(), 1);
    }

    // Appends the rectangle after the root's existing children. The returned reference keeps it
    // alive for the test regardless of what happens to the drawing.
    RefCountedPtr<Rectangle> AddRectangle()
    {
        auto added = MakeRefCounted<Rectangle>();
        RootElement* root = project->GetRootElement();
        root->GetContainerElement().InsertChild(root->GetChildCount(), added.Get(), false);
        return added;
    }

    // Opens the dialog without a parent window and returns it still open, so the test plays the
    // user. A null undoHistory is allowed; the dialog then changes the object without recording a
    // step.
    std::unique_ptr<BindDialog> Open(Object* object, const char16_t* property, IActionList* undoHistory)
    {
        auto dialog = std::make_unique<BindDialog>(&host, project.Get(), undoHistory);
        dialog->Open(nullptr, object, object->GetPropertyDescriptor(property));
        return dialog;
    }
    // The usual case: the fixture's own rectangle and its undo history.
    std::unique_ptr<BindDialog> Open(const char16_t* property) { return Open(rectangle.Get(), property, history.Get()); }

    // Reads column 0 of the top-level items in display order, so an index into the result is also
    // the row number that SelectRow and GetCandidate take.
    static std::vector<std::string> Rows(const BindDialog& dialog)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < dialog.GetTree()->topLevelItemCount(); ++i)
            rows.push_back(Utf8(dialog.GetTree()->topLevelItem(i)->text(0)));
        return rows;
    }
    // Finds the first row with exactly this text, or -1 if there is none. With the rows "No
    // Binding" and "Frame Property", asking for "Frame Property" gives 1.
    static int RowOf(const BindDialog& dialog, const std::string& text)
    {
        const std::vector<std::string> rows = Rows(dialog);
        const auto it = std::find(rows.begin(), rows.end(), text);
        return it == rows.end() ? -1 : int(it - rows.begin());
    }
    // Gives -1 when the current item is not a top-level row, so it can be compared directly with a
    // result of RowOf.
    static int CurrentRow(const BindDialog& dialog)
    {
        return dialog.GetTree()->indexOfTopLevelItem(dialog.GetTree()->currentItem());
    }

    // The frame binding a dialog chose, named: the user's choice of "Frame Property" and its name.
    static FrameBinding* ChooseFrameProperty(BindDialog& dialog, const char16_t* exportedName)
    {
        const int row = RowOf(dialog, "Frame Property");
        // An EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns a pointer.
        EXPECT_TRUE(dialog.SelectRow(row));
        // The cast is unchecked and relies on the candidate of the "Frame Property" row being a
        // FrameBinding.
        auto* candidate = static_cast<FrameBinding*>(dialog.GetCandidate(row));
        // The name is set after the row was selected, so this edits a candidate that is already
        // attached to the object.
        candidate->SetExportedPropertyName(StringBuffer(exportedName));
        return candidate;
    }

    // Binds the object's property as a frame property without the dialog.
    static FrameBinding* BindFrameProperty(BindableObject* object, const char16_t* property, const char16_t* name)
    {
        auto binding = MakeRefCounted<FrameBinding>();
        binding->SetTargetPropertyName(StringBuffer(property));
        binding->SetExportedPropertyName(StringBuffer(name));
        // Appending makes the order of calls the order in the list, which the tests of list
        // positions rely on.
        object->InsertBinding(object->GetBindingCount(), binding.Get());
        // The local reference ends here, so the returned pointer is good only while the object's
        // list, or another holder such as the undo history or an open dialog, keeps the binding
        // alive.
        return binding.Get();
    }

    std::vector<std::u16string> Contents() const
    {
        std::vector<std::u16string> out;
        for (const Platform::TaskDialogConfig& shown : dialogs.TaskDialogs())
            out.push_back(shown.content);
        return out;
    }

    RefCountedPtr<Rectangle> rectangle;

private:
    // Deletes its folder when it is destroyed, which happens after the destructor's body has run.
    QTemporaryDir _configHome;
    // Empty when XDG_CONFIG_HOME was not set before the test.
    std::string _previousConfigHome;
};

TEST_F(BindDialogTest, OffersNoBindingFirstThenTheKindsThatServeThePropertyInCodeUnitOrderAndFramePropertyLast)
{
    struct Case {
        const char16_t* property;
        std::vector<std::string> offered;
        std::vector<std::string> notOffered;
    };
    const Case cases[] = {
        {u"BorderWidth", {"Channel Value", "Range Formula"}, {"Color Binding", "Channel Description"}},
        // Boolean and number sources reach a colour through the converter the candidate starts with.
        {u"FillColor", {"Color Binding", "Channel Alarm Bit", "Alarm Count"}, {"Channel Value", "Range Formula"}},
        {u"Name", {"String Interpolate Binding", "Channel Alarm Bit"}, {"Channel Value", "Color Binding"}},
    };
    for (const Case& c : cases) {
        // Names the property in a failure message, since the same checks run for each entry of the
        // table.
        SCOPED_TRACE(StringBuffer(c.property).ToUtf8());
        auto dialog = Open(c.property);
        const std::vector<std::string> rows = Rows(*dialog);
        // Three rows are the two fixed ends plus at least one kind between them. Stopping here
        // otherwise keeps front() and back() from being called on an empty list.
        ASSERT_GE(rows.size(), 3u);
        EXPECT_EQ(rows.front(), "No Binding");
        EXPECT_EQ(rows.back(), "Frame Property");
        // Collects the rows between the fixed ends: with five rows, those at 1, 2 and 3. They are
        // turned into UTF-16 because comparing std::u16string goes by code unit, whereas comparing
        // the UTF-8 bytes could order characters outside the basic plane differently.
        std::vector<std::u16string> kinds;
        for (size_t i = 1; i + 1 < rows.size(); ++i)
            kinds.push_back(QString::fromStdString(rows[i]).toStdU16String());
        EXPECT_TRUE(std::is_sorted(kinds.begin(), kinds.end()));
        for (const std::string& kind : c.offered)
            EXPECT_NE(RowOf(*dialog, kind), -1) << kind;
        for (const std::string& kind : c.notOffered)
            EXPECT_EQ(RowOf(*dialog, kind), -1) << kind;
        // Every candidate targets the property and is not attached before it is chosen.
        for (int row = 1; row < int(rows.size()); ++row) {
            EXPECT_EQ(dialog->GetCandidate(row)->GetTargetPropertyName(), StringBuffer(c.property)) << rows[size_t(row)];
            EXPECT_EQ(dialog->GetCandidate(row)->GetTargetObject(), nullptr) << rows[size_t(row)];
        }
        // Ends this dialog before the next entry opens another one on the same rectangle.
        dialog->PressCancel();
    }
}

TEST_F(BindDialogTest, APropertyOnlyAFramePropertyCanFeedOffersJustThatBesideNoBinding)
{
    // A frame property can feed any property, so none is left with "No Binding" alone; no other kind feeds these.
    for (const char16_t* property : {u"BorderStyle", u"LinePosition", u"FillPattern"}) {
        auto dialog = Open(property);
        EXPECT_EQ(Rows(*dialog), (std::vector<std::string>{"No Binding", "Frame Property"}))
            << StringBuffer(property).ToUtf8();
        dialog->PressCancel();
    }
}

TEST_F(BindDialogTest, AnUnboundPropertyStartsOnNoBindingAndOkThereRecordsNothing)
{
    auto dialog = Open(u"BorderWidth");
    EXPECT_EQ(dialog->windowTitle(), "Bind Property");
    EXPECT_EQ(dialog->GetTargetObjectEdit()->text(), "Rectangle");
    EXPECT_EQ(dialog->GetTargetPropertyEdit()->text(), "BorderWidth");
    EXPECT_EQ(CurrentRow(*dialog), 0);
    EXPECT_EQ(dialog->GetNameLabel()->text(), "No Binding");
    EXPECT_EQ(dialog->GetDescriptionLabel()->text(), "Remove the property's binding, if any.");
    // isHidden reads the widget's own state, so it can tell the label from the grid although this
    // test does not call show(). isVisible would also depend on the dialog being on screen.
    EXPECT_FALSE(dialog->GetNotBoundLabel()->isHidden());
    EXPECT_TRUE(dialog->GetPropertyGrid()->GetHWnd()->isHidden());

    dialog->PressOk();
    EXPECT_EQ(dialog->result(), 1);
    // OK on row 0 of an unbound property changes nothing, so neither a binding nor an empty undo
    // step may appear.
    EXPECT_EQ(rectangle->GetBindingCount(), 0u);
    EXPECT_TRUE(history->IsEmpty());
    EXPECT_TRUE(dialogs.TaskDialogs().empty());
}

TEST_F(BindDialogTest, ChoosingAKindAttachesItsCandidateAndSwitchingDetachesIt)
{
    auto dialog = Open(u"FillColor");
    const int alarmCount = RowOf(*dialog, "Alarm Count");
    ASSERT_TRUE(dialog->SelectRow(alarmCount));
    Binding* counting = dialog->GetCandidate(alarmCount);
    // The candidate itself is attached, not a copy, so edits made to it in the grid act on the
    // rectangle's binding at once.
    EXPECT_EQ(rectangle->FindBinding(u"FillColor"), counting);
    EXPECT_TRUE(dialog->GetNotBoundLabel()->isHidden());
    EXPECT_FALSE(dialog->GetPropertyGrid()->GetHWnd()->isHidden());
    // Guards the front() below, which must not be called on an empty list.
    ASSERT_EQ(dialog->GetPropertyGrid()->GetObjects().size(), 1u);
    EXPECT_EQ(dialog->GetPropertyGrid()->GetObjects().front().Get(), counting);

    FrameBinding* frame = ChooseFrameProperty(*dialog, u"Fill");
    // The new choice takes the place of the old one; a count of 2 would mean that the previous
    // candidate was left attached.
    EXPECT_EQ(rectangle->GetBindingCount(), 1u);
    EXPECT_EQ(rectangle->FindBinding(u"FillColor"), frame);
    // A detached candidate is still read here, so the dialog has to keep its candidates alive
    // while it is open, even when the rectangle no longer holds them.
    EXPECT_EQ(counting->GetTargetObject(), nullptr);
    // The label adds the value type the binding takes, while the row in the list stays plain
    // "Frame Property". With no converter that type is the property's own, Color.
    EXPECT_EQ(dialog->GetNameLabel()->text(), "Frame Property (Color)");
    EXPECT_EQ(dialog->GetDescriptionLabel()->text(), QString::fromUtf16(frame->GetDescription()));

    ASSERT_TRUE(dialog->SelectRow(0));
    EXPECT_EQ(rectangle->GetBindingCount(), 0u);
    EXPECT_EQ(dialog->GetNameLabel()->text(), "No Binding");
    EXPECT_TRUE(dialog->GetPropertyGrid()->GetObjects().empty());
}

TEST_F(BindDialogTest, AValueTheGridRefusesKeepsTheUserOnTheBindingBeingEdited)
{
    auto dialog = Open(u"BorderWidth");
    dialog->show();
    const int channel = RowOf(*dialog, "Channel Value");
    ASSERT_TRUE(dialog->SelectRow(channel));
    // "12x" is no number, but typing it raises no error yet: the text waits in the cell until
    // something tries to commit it.
    ASSERT_TRUE(TestSupport::TypeIntoGridRow(dialog->GetPropertyGrid(), u"ChannelNumber", QStringLiteral("12x")));

    // Leaving the row first commits the pending cell. The grid refuses the text, so the change of
    // row is called off, the selection stays on the channel row and its binding stays attached.
    EXPECT_FALSE(dialog->SelectRow(0));
    EXPECT_EQ(CurrentRow(*dialog), channel);
    EXPECT_EQ(rectangle->FindBinding(u"BorderWidth"), dialog->GetCandidate(channel));
    ASSERT_EQ(dialogs.TaskDialogs().size(), 1u);
    EXPECT_EQ(dialogs.TaskDialogs().front().mainInstruction, u"Error setting property");

    // OK has to commit the same cell and fails in the same way, so the dialog stays open with
    // result 0 and records nothing.
    dialog->PressOk();
    EXPECT_EQ(dialog->result(), 0);
    EXPECT_TRUE(history->IsEmpty());
    // Cancel does not depend on the pending text: it ends the dialog and takes the candidate off
    // again.
    dialog->PressCancel();
    EXPECT_EQ(rectangle->GetBindingCount(), 0u);
}

TEST_F(BindDialogTest, AConverterChangeRetitlesTheKindWithTheValueTypeItNowTakes)
{
    auto dialog = Open(u"FillColor");
    FrameBinding* frame = ChooseFrameProperty(*dialog, u"Fill");
    ASSERT_EQ(dialog->GetNameLabel()->text(), "Frame Property (Color)");
    // This converter makes a colour from a boolean, so the binding now takes a Bool. No row is
    // selected again, so the label can only follow because the dialog listens to changes of the
    // candidate.
    frame->SetConvertParams(MakeRefCounted<BoolToColorConvertParams>().Get());
    EXPECT_EQ(dialog->GetNameLabel()->text(), "Frame Property (Bool)");
    // Once the dialog has ended it no longer listens to the candidate.
    dialog->PressOk();
    // Ending with OK left the binding attached to the rectangle, which keeps frame alive after the
    // dialog is gone.
    dialog.reset();
    // There is no expectation to check: the call notifies the binding's listeners, and the test
    // passes by not reaching into the destroyed dialog.
    frame->SetConvertParams(nullptr);
}

TEST_F(BindDialogTest, OkRecordsOneStepThatUndoesAndRedoesTheNewBinding)
{
    auto dialog = Open(u"BorderWidth");
    FrameBinding* frame = ChooseFrameProperty(*dialog, u"Width");
    dialog->PressOk();
    EXPECT_EQ(dialog->result(), 1);
    // An index of 1 in a history that started empty means one step, although the user both chose a
    // kind and named it.
    ASSERT_EQ(history->GetCurrentIndex(), 1u);
    EXPECT_EQ(history->Last()->GetDisplayName(), StringBuffer(u"Change binding of Rectangle-BorderWidth."));
    EXPECT_EQ(rectangle->FindBinding(u"BorderWidth"), frame);
    EXPECT_TRUE(dialogs.TaskDialogs().empty());

    history->Undo();
    EXPECT_EQ(rectangle->GetBindingCount(), 0u);
    history->Redo();
    // Redo puts back the same binding object, not a new one built from its values, so pointers
    // held elsewhere stay meaningful across undo and redo.
    EXPECT_EQ(rectangle->FindBinding(u"BorderWidth"), frame);
}

TEST_F(BindDialogTest, WithoutAnUndoHistoryTheChosenBindingStaysAndNothingIsRecorded)
{
    auto dialog = Open(rectangle.Get(), u"BorderWidth", nullptr);
    FrameBinding* frame = ChooseFrameProperty(*dialog, u"Width");
    dialog->PressOk();
    EXPECT_EQ(dialog->result(), 1);
    EXPECT_EQ(rectangle->FindBinding(u"BorderWidth"), frame);
    // The fixture's history was not handed to this dialog, so it has to stay untouched while OK
    // still keeps the binding.
    EXPECT_TRUE(history->IsEmpty());
}

TEST_F(BindDialogTest, AnExistingBindingIsReplacedByACloneThatCancelGivesBackAtTheEndOfTheList)
{
    // The list starts as width at 0 and radius at 1. The replaced binding is deliberately the
    // first, so that its move to the end can be seen.
    FrameBinding* width = BindFrameProperty(rectangle.Get(), u"BorderWidth", u"Width");
    FrameBinding* radius = BindFrameProperty(rectangle.Get(), u"CornerRoundRadius", u"Radius");
    auto dialog = Open(u"BorderWidth");
    const int frameRow = RowOf(*dialog, "Frame Property");
    EXPECT_EQ(CurrentRow(*dialog), frameRow);
    auto* clone = static_cast<FrameBinding*>(dialog->GetCandidate(frameRow));
    EXPECT_NE(clone, width);
    EXPECT_EQ(clone->GetExportedPropertyName(), StringBuffer(u"Width"));
    // Opening alone has already changed the object: width was taken out and its clone appended,
    // which turns [width, radius] into [radius, clone].
    ASSERT_EQ(rectangle->GetBindingCount(), 2u);
    EXPECT_EQ(rectangle->GetBinding(0), radius);
    EXPECT_EQ(rectangle->GetBinding(1), clone);

    // Edits go to the clone; the binding the object had stays as it was.
    clone->SetExportedPropertyName(StringBuffer(u"Changed"));
    // Selecting another kind detaches the clone as well, so Cancel has to bring back the original
    // and not merely leave the current state alone.
    ASSERT_TRUE(dialog->SelectRow(RowOf(*dialog, "Channel Value")));
    dialog->PressCancel();
    EXPECT_EQ(dialog->result(), 2);
    ASSERT_EQ(rectangle->GetBindingCount(), 2u);
    EXPECT_EQ(rectangle->GetBinding(0), radius);
    // The original returns by being appended, so the list is now [radius, width] and not the
    // [width, radius] it was before the dialog opened.
    EXPECT_EQ(rectangle->GetBinding(1), width);
    EXPECT_EQ(width->GetExportedPropertyName(), StringBuffer(u"Width"));
    EXPECT_TRUE(history->IsEmpty());
}

TEST_F(BindDialogTest, EscapeIsCancel)
{
    FrameBinding* width = BindFrameProperty(rectangle.Get(), u"BorderWidth", u"Width");
    auto dialog = Open(u"BorderWidth");
    // Takes the binding off first, so that there is something for the cancel to give back.
    ASSERT_TRUE(dialog->SelectRow(0));
    EXPECT_EQ(rectangle->GetBindingCount(), 0u);
    // QDialog calls reject() when Escape is pressed, so this takes the path of the key without
    // needing a shown window.
    dialog->reject();
    EXPECT_EQ(dialog->result(), 2);
    EXPECT_EQ(rectangle->FindBinding(u"BorderWidth"), width);
}

TEST_F(BindDialogTest, OkOnTheSameKindStillRecordsAndItsUndoGivesBackTheVeryBindingTheObjectHad)
{
    FrameBinding* width = BindFrameProperty(rectangle.Get(), u"BorderWidth", u"Width");
    auto dialog = Open(u"BorderWidth");
    // The existing binding's kind is the current row on opening, and the candidate there is the
    // clone that already stands in for it.
    Binding* clone = dialog->GetCandidate(CurrentRow(*dialog));
    dialog->PressOk();
    // Nothing was edited, yet a step is recorded, because the rectangle now holds the clone in
    // place of the binding it had.
    ASSERT_EQ(history->GetCurrentIndex(), 1u);
    EXPECT_EQ(history->Last()->GetDisplayName(), StringBuffer(u"Change binding of Rectangle-BorderWidth."));
    EXPECT_EQ(rectangle->FindBinding(u"BorderWidth"), clone);
    history->Undo();
    // The undo step has to keep the replaced binding alive after the rectangle lets go of it, or
    // there would be no such object to put back here.
    EXPECT_EQ(rectangle->FindBinding(u"BorderWidth"), width);
    history->Redo();
    EXPECT_EQ(rectangle->FindBinding(u"BorderWidth"), clone);
}

TEST_F(BindDialogTest, OkOnNoBindingRemovesTheBindingTheObjectHadAsOneStep)
{
    FrameBinding* width = BindFrameProperty(rectangle.Get(), u"BorderWidth", u"Width");
    auto dialog = Open(u"BorderWidth");
    ASSERT_TRUE(dialog->SelectRow(0));
    dialog->PressOk();
    EXPECT_EQ(rectangle->GetBindingCount(), 0u);
    // Removing an existing binding is a change and gives a step, unlike OK on "No Binding" for a
    // property that had none.
    ASSERT_EQ(history->GetCurrentIndex(), 1u);
    history->Undo();
    EXPECT_EQ(rectangle->FindBinding(u"BorderWidth"), width);
}

TEST_F(BindDialogTest, AFramePropertyNameThatIsNoXmlNameIsRefusedAndTheDialogStaysOpen)
{
    struct Case {
        const char16_t* name;
        bool accepted;
    };
    // "xmlA" and "XMLa" fail for beginning with xml in either case, while "xm" is too short to
    // have that prefix. The other refused names start with a digit, are empty or contain a blank.
    const Case cases[] = {
        {u"1abc", false}, {u"xmlA", false}, {u"XMLa", false}, {u"", false}, {u"a b", false},
        {u"Level_1", true}, {u"_x", true}, {u"xm", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StringBuffer(c.name).ToUtf8());
        // The boxes of earlier entries stay in the list, so each entry compares with the count it
        // started from.
        const size_t shownBefore = dialogs.TaskDialogs().size();
        auto dialog = Open(u"BorderWidth");
        FrameBinding* frame = ChooseFrameProperty(*dialog, c.name);
        dialog->PressOk();
        if (c.accepted) {
            EXPECT_EQ(dialog->result(), 1);
            EXPECT_EQ(dialogs.TaskDialogs().size(), shownBefore);
            // Leaves the property unbound for the next entry. The removal goes straight to the
            // rectangle and so adds no undo step.
            rectangle->RemoveBinding(frame);
            continue;
        }
        // A refused name leaves the dialog open, so the user can correct it.
        EXPECT_EQ(dialog->result(), 0);
        ASSERT_EQ(dialogs.TaskDialogs().size(), shownBefore + 1);
        const Platform::TaskDialogConfig& shown = dialogs.TaskDialogs().back();
        EXPECT_EQ(shown.windowTitle, u"KOVA");
        EXPECT_EQ(shown.mainInstruction, u"Invalid Name");
        EXPECT_EQ(shown.mainIcon, Platform::TaskDialogIcon::Error);
        EXPECT_EQ(shown.content,
                  u"The exported property name must be a valid XML identifier. Check the Internet for rules regarding "
                  u"valid XML identifiers, or stick to the simple rule \"First char must be a letter, rest of chars "
                  u"must be letters or digits or underscores.\"");
        // The candidate stays attached until the user picks another kind or cancels.
        EXPECT_EQ(rectangle->FindBinding(u"BorderWidth"), frame);
        dialog->PressCancel();
        EXPECT_EQ(rectangle->GetBindingCount(), 0u);
    }
    // Three names in the table are accepted, and each left one step; the five refused ones left
    // none.
    EXPECT_EQ(history->GetCurrentIndex(), 3u);
}

TEST_F(BindDialogTest, FramePropertiesOfOneNameMustHaveOneValueType)
{
    BindFrameProperty(rectangle.Get(), u"BorderWidth", u"Size");
    // A second rectangle in the same drawing, so the clash has to be found across objects and not
    // just within one object's bindings.
    RefCountedPtr<Rectangle> other = AddRectangle();

    auto colour = Open(other.Get(), u"FillColor", history.Get());
    // The first rectangle exports Size from BorderWidth, which is a Coord; here the same name
    // would stand for a Color.
    ChooseFrameProperty(*colour, u"Size");
    colour->PressOk();
    EXPECT_EQ(colour->result(), 0);
    ASSERT_EQ(dialogs.TaskDialogs().size(), 1u);
    const Platform::TaskDialogConfig& shown = dialogs.TaskDialogs().back();
    EXPECT_EQ(shown.mainInstruction, u"Different frame property types");
    EXPECT_EQ(shown.mainIcon, Platform::TaskDialogIcon::Error);
    ASSERT_EQ(shown.buttons.size(), 1u);
    // The only button offered is Cancel: the box reports the clash and gives no way to go ahead
    // regardless.
    EXPECT_EQ(shown.buttons.front().id, Platform::IDCANCEL);
    EXPECT_TRUE(shown.content.starts_with(
        u"You are trying to create a Frame Property named Size with data type Color, but another Frame Property "
              u"exists already in this drawing with the same name and a different data type (Coord)."));
    EXPECT_NE(shown.content.find(u"(It was created on an object of type Rectangle somewhere in this drawing.)"),
              std::u16string::npos);
    colour->PressCancel();
    EXPECT_TRUE(history->IsEmpty());

    // Another name, or the same name with the same type, is accepted.
    for (const auto& [property, name] : {std::pair{u"FillColor", u"Tint"}, std::pair{u"BorderWidth", u"Size"}}) {
        // Tint is a new name. Size is used already, but BorderWidth is a Coord on both rectangles,
        // so the two bindings agree.
        auto dialog = Open(other.Get(), property, history.Get());
        ChooseFrameProperty(*dialog, name);
        dialog->PressOk();
        EXPECT_EQ(dialog->result(), 1) << StringBuffer(name).ToUtf8();
    }
    // Still the one box from the refused attempt, so neither accepted name raised another.
    EXPECT_EQ(dialogs.TaskDialogs().size(), 1u);
    EXPECT_EQ(history->GetCurrentIndex(), 2u);
}

TEST_F(BindDialogTest, ABindingThatCannotFeedItsPropertyIsPointedOutOnOpening)
{
    // A channel value is a number; without a converter it cannot set a colour.
    auto channel = MakeRefCounted<Windows::ChannelValueBinding>();
    channel->SetTargetPropertyName(StringBuffer(u"FillColor"));
    rectangle->InsertBinding(0, channel.Get());
    // Makes sure of the starting point: the rectangle has accepted the binding, but it is not
    // active.
    ASSERT_FALSE(channel->IsActive());

    auto dialog = Open(u"FillColor");
    ASSERT_EQ(dialogs.TaskDialogs().size(), 1u);
    const Platform::TaskDialogConfig& shown = dialogs.TaskDialogs().front();
    EXPECT_EQ(shown.mainInstruction, u"Wrong Binding");
    EXPECT_EQ(shown.content, u"Something's wrong with the existing binding. You should delete it by selecting No "
                             u"Binding and then recreate it if needed.");
    EXPECT_EQ(shown.mainIcon, Platform::TaskDialogIcon::Information);
    // The kind of the binding is offered although it cannot serve the property, so that it can be seen.
    EXPECT_EQ(CurrentRow(*dialog), RowOf(*dialog, "Channel Value"));
    dialog->PressCancel();
    // Cancel gives back even a binding that does not work; removing it is left to the user.
    EXPECT_EQ(rectangle->FindBinding(u"FillColor"), channel.Get());

    // A binding that fits says nothing.
    rectangle->RemoveBinding(channel.Get());
    BindFrameProperty(rectangle.Get(), u"FillColor", u"Fill");
    auto fitting = Open(u"FillColor");
    // The count includes the box from the first opening, so 1 means that the second opening added
    // none.
    EXPECT_EQ(dialogs.TaskDialogs().size(), 1u);
    fitting->PressCancel();
}

TEST_F(BindDialogTest, TheSizeAndTheNameColumnWidthAreRememberedForTheNextOpening)
{
    QWidget parent;
    // A fixed parent rectangle makes the centred position below computable.
    parent.setGeometry(100, 100, 1000, 800);
    QSize outer;
    {
        auto dialog = Open(u"BorderWidth");
        dialog->show();
        dialog->resize(620, 410);
        // The size including the window frame is taken, since that is what the registry and the
        // next opening are compared with.
        outer = dialog->frameGeometry().size();
        // The size is remembered although the dialog is cancelled. The block then destroys it
        // before the registry file is read.
        dialog->PressCancel();
    }
    const QByteArray hive = TestSupport::ReadUserHive();
    // The width is written as eight hexadecimal digits padded with zeros: an outer width of 620
    // gives 0000026c.
    EXPECT_TRUE(hive.contains(QStringLiteral("BindDialogWidth=dword:%1").arg(outer.width(), 8, 16, QChar('0')).toUtf8()))
        << hive.toStdString();
    EXPECT_TRUE(hive.contains(QStringLiteral("BindDialogHeight=dword:%1").arg(outer.height(), 8, 16, QChar('0')).toUtf8()))
        << hive.toStdString();

    // Built by hand because the fixture's Open passes no parent, and the position depends on one.
    auto dialog = std::make_unique<BindDialog>(&host, project.Get(), history.Get());
    dialog->Open(&parent, rectangle.Get(), rectangle->GetPropertyDescriptor(u"BorderWidth"));
    EXPECT_EQ(dialog->frameGeometry().size(), outer);
    // Centred on the parent.
    EXPECT_EQ(dialog->frameGeometry().topLeft(),
              QPoint(100 + (1000 - outer.width()) / 2, 100 + (800 - outer.height()) / 2));

    // The width 171.9 is cut to 171, which is ab in hexadecimal; rounding would have stored ac.
    // The event is raised by hand in place of a user dragging the column.
    RaiseEvent<PG::IPropertyGrid::NameColumnResizedEvent>(dialog->GetPropertyGrid()->GetEventSource(),
                                                          dialog->GetPropertyGrid(), 171.9f);
    EXPECT_TRUE(TestSupport::ReadUserHive().contains("BindDialogNameColumnWidth=dword:000000ab"));
    dialog->PressCancel();
}

TEST_F(BindDialogTest, TheEditorsGridsOpenEveryDialogOfTheirRows)
{
    QWidget pane;
    RefCountedPtr<PG::IPropertyGrid> grid =
        PG::CreateProjectPropertyGrid(host, project.Get(), history.Get(), QRect(0, 0, 200, 300), &pane, nullptr);
    const PG::DialogFactories& factories = static_cast<PG::PropertyGrid*>(grid.Get())->GetDialogs();
    // These checks stop the test before an unset factory would be called below.
    ASSERT_TRUE(factories.createBindDialog);
    ASSERT_TRUE(factories.createClickActionDialog);
    // The dialog made here belongs to a temporary and is destroyed at the end of the statement, so
    // only its type is checked.
    EXPECT_NE(dynamic_cast<BindDialog*>(factories.createBindDialog(&host, project.Get(), history.Get()).get()), nullptr);
    ASSERT_TRUE(factories.createColorDialog);
    Drawing::ColorId colorId = 0;
    EXPECT_NE(factories.createColorDialog(&host, project.Get(), colorId), nullptr);
    EXPECT_TRUE(factories.createSymbolSelectDialog);
    EXPECT_TRUE(factories.createVariableDialog);

    // The grid inside the bind dialog opens them too, for the properties of a binding.
    auto dialog = Open(u"BorderWidth");
    EXPECT_TRUE(static_cast<PG::PropertyGrid*>(dialog->GetPropertyGrid())->GetDialogs().createBindDialog);
    dialog->PressCancel();
}

} // namespace

// The keyboard of a user who opens the dialog: the focus starts in the list of kinds, the first field the user
// edits (not in the read-only target fields), and Return in a cell of the grid commits it and then presses OK.
TEST_F(BindDialogTest, TheFocusStartsInTheKindsAndReturnInACellCommitsItAndPressesOk)
{
    auto dialog = Open(u"BorderWidth");
    dialog->show();
    dialog->activateWindow();
    // Qt reports a focus widget only while one of the application's windows is active, so the
    // checks below have to wait for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    EXPECT_EQ(QApplication::focusWidget(), dialog->GetTree())
        << (QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->metaObject()->className() : "none");
    // Tab goes round the dialog past the read-only fields.
    for (int press = 0; press < 8; ++press) {
        // The key goes to whichever widget has the focus at that moment, so each press carries on
        // from where the last one led.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // For a widget that is no line edit the cast gives null and the check passes; only a
        // read-only line edit fails it.
        EXPECT_FALSE(field != nullptr && field->isReadOnly()) << "Tab went to a read-only field";
    }

    const int channel = RowOf(*dialog, "Channel Value");
    ASSERT_TRUE(dialog->SelectRow(channel));
    ASSERT_TRUE(TestSupport::TypeIntoGridRow(dialog->GetPropertyGrid(), u"ChannelNumber", QStringLiteral("101001")));
    auto* grid = static_cast<PG::PropertyGrid*>(dialog->GetPropertyGrid());
    QWidget* cell = grid->GetInplace();
    ASSERT_NE(cell, nullptr);
    // The key is sent to the cell's own editor, as it would be for a user who is still typing
    // there.
    QTest::keyClick(cell, Qt::Key_Return);
    EXPECT_EQ(dialog->result(), 1) << "Return did not reach OK";
    EXPECT_FALSE(dialog->isVisible());
    auto* bound = dynamic_cast<Drawing::Windows::ChannelValueBinding*>(rectangle->FindBinding(u"BorderWidth"));
    ASSERT_NE(bound, nullptr);
    // The number arrives although nothing but Return committed it, which shows that the commit
    // comes before the dialog ends.
    EXPECT_EQ(bound->GetChannelNumber(), 101001u);
    // Attaching the binding and editing its channel number in the grid make one step together.
    EXPECT_EQ(history->GetCurrentIndex(), 1u);
}

// A refused text in the cell keeps the dialog open on it: Return presses nothing.
TEST_F(BindDialogTest, ReturnOnARefusedCellKeepsTheDialogOpen)
{
    auto dialog = Open(u"BorderWidth");
    dialog->show();
    const int channel = RowOf(*dialog, "Channel Value");
    ASSERT_TRUE(dialog->SelectRow(channel));
    ASSERT_TRUE(TestSupport::TypeIntoGridRow(dialog->GetPropertyGrid(), u"ChannelNumber", QStringLiteral("12x")));
    QWidget* cell = static_cast<PG::PropertyGrid*>(dialog->GetPropertyGrid())->GetInplace();
    ASSERT_NE(cell, nullptr);
    QTest::keyClick(cell, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), 0);
    // One box, from the refused commit: Return did not go on to OK, which would have tried the
    // cell again.
    ASSERT_EQ(dialogs.TaskDialogs().size(), 1u);
    EXPECT_TRUE(history->IsEmpty());
    dialog->PressCancel();
}
