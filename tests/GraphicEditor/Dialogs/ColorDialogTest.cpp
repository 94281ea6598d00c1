/*
 * Exercises ColorDialog on the colour table of a test project, either the read-only default or a
 * shared file. The colour chooser is replaced by a callback that records each request and gives a
 * prepared answer, while message boxes, task dialogs and file dialogs are recorded by the base
 * fixture. Tests that edit call UseSharedTable before Open, and queue an answer before the action
 * that asks for it. Results are then checked in the table as well as in the list.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "Dialogs/ColorDialog.h"
#include "DrawingLib/Colors/SharedColorTableFile.h"
#include "DrawingLib/Colors/Themes.h"
#include "DrawingLib/Elements/ProjectRootElement.h"
#include "GraphicEditor/EditorProjectTestSupport.h"

using namespace Drawing;

namespace {

// Each test its own shared table: loaded files stay for the whole process.
StringBuffer NewTablePath()
{
    static int count = 0;
    return StringBuffer::Formatted(u"C:\\Tables\\Dialog%d.colortable", ++count);
}

class ColorDialogTest : public TestSupport::EditorProjectFixture {
protected:
    // The cast relies on the project's root always being a ProjectRootElement.
    ProjectRootElement* Root() const { return static_cast<ProjectRootElement*>(project->GetRootElement()); }

    // The drawing uses a shared table with one colour of its own, "Hull", without values.
    void UseSharedTable()
    {
        // Has to come first: setting the file switches the project to the shared table, and the
        // colour must be inserted there and not into the read-only default.
        Root()->SetColorTableFile(NewTablePath());
        table()->InsertColor(hull);
    }

    // Looked up afresh on each call, because changing the root's colour table file gives the
    // project another table.
    ColorTable* table() const { return project->GetColorTable(); }

    // Opens the dialog with a scripted chooser. An empty chooserAnswer acts as Cancel. The
    // selection pointer may be null, which means that the dialog isn't asked for a colour. The
    // callback uses the fixture's members, so the dialog must not outlive the fixture.
    std::unique_ptr<ColorDialog> Open(ColorId* selection = nullptr)
    {
        return std::make_unique<ColorDialog>(host, project.Get(), selection, [this](CHOOSECOLORW& choose) {
            // Copied before the answer is written, so chooserCalls keeps the flags and colour that
            // the dialog offered.
            chooserCalls.push_back(choose);
            if (!chooserAnswer)
                return false;
            choose.rgbResult = *chooserAnswer;
            return true;
        });
    }

    // The create row has no colour and thus never matches, since an empty optional differs from
    // every id. Gives -1 when the colour has no row.
    int RowOf(const ColorDialog& dialog, ColorId id) const
    {
        for (int row = 0; row < dialog.GetList()->topLevelItemCount(); ++row) {
            if (dialog.GetRowColor(row) == id)
                return row;
        }
        return -1;
    }

    // Themes count from 1 and theme 1 sits in FirstThemeColumn, hence the subtraction.
    int ThemeColumn(uint32_t theme) const { return ColorDialog::FirstThemeColumn + int(theme) - 1; }

    // Theme and ARGB pairs stored for a colour. The id must be in the table; otherwise the search
    // ends one past the last index.
    std::vector<std::pair<uint32_t, uint32_t>> Values(ColorId id) const
    {
        const std::vector<ColorId>& colors = table()->GetColors();
        return table()->GetColorInfo(uint32_t(std::find(colors.begin(), colors.end(), id) - colors.begin())).values;
    }

    // An id belongs to a name and not to a table, so "Hull" has one before it is inserted
    // anywhere.
    ColorId hull = ColorNames::GetColorIdByName(u"Hull");
    ColorId background = ColorNames::GetColorIdByName(u"Background");
    std::vector<CHOOSECOLORW> chooserCalls;
    std::optional<uint32_t> chooserAnswer;
};

TEST_F(ColorDialogTest, TheDefaultTableIsReadOnlyAndOffersASharedFile)
{
    ColorId selection = background;
    auto dialog = Open(&selection);
    EXPECT_EQ(dialog->windowTitle(), "Default Color Table (read only)");
    EXPECT_FALSE(dialog->GetSysLink()->isHidden());
    EXPECT_TRUE(dialog->GetSysLink()->text().startsWith(
        "This drawing uses a default, read-only color table. You can switch to a shared color table"));
    const int last = dialog->GetList()->topLevelItemCount() - 1;
    // As many rows as colours: a read-only table gets no create row.
    EXPECT_EQ(last + 1, int(table()->GetColors().size()));
    EXPECT_TRUE(dialog->GetRowColor(last).has_value());
    EXPECT_TRUE(dialog->GetList()->topLevelItem(RowOf(*dialog, background))->isSelected());
    EXPECT_EQ(dialog->GetList()->topLevelItem(RowOf(*dialog, background))->text(1), "*");

    // No label editing, no chooser; the last row still chooses.
    EXPECT_FALSE(dialog->BeginRename(0));
    dialog->ClickCell(0, ThemeColumn(Themes::Day));
    EXPECT_TRUE(chooserCalls.empty());
    // A double click acts as choosing the row and pressing OK. The last row is used because in a
    // shared table that position belongs to the create row.
    dialog->DoubleClickRow(last);
    EXPECT_EQ(dialog->result(), 1);
    // Rows follow the table's order, so the last row is the table's last colour.
    EXPECT_EQ(selection, table()->GetColors().back());
}

TEST_F(ColorDialogTest, ASharedTableShowsItsPathAndACreateRowThatAddsAColour)
{
    UseSharedTable();
    auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle().toStdU16String(), std::u16string(table()->GetOwner()->GetPath().View()));
    EXPECT_TRUE(dialog->GetSysLink()->isHidden());
    QTreeWidget* list = dialog->GetList();
    const int create = list->topLevelItemCount() - 1;
    EXPECT_EQ(list->topLevelItem(create)->text(0), "(click to create)");
    // The missing colour is what tells the create row from the others.
    EXPECT_FALSE(dialog->GetRowColor(create).has_value());

    ASSERT_TRUE(dialog->BeginRename(create));
    ASSERT_TRUE(dialog->EndRename(create, QStringLiteral("Deck_2")));
    // Runs pending events before the checks, so that list updates posted by the rename have taken
    // place.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const ColorId deck = ColorNames::GetColorIdByName(u"Deck_2");
    EXPECT_EQ(table()->GetColors().back(), deck);
    // The new colour takes over the former create row, and a new create row appears one below it.
    EXPECT_EQ(dialog->GetRowColor(create), deck);
    EXPECT_EQ(list->topLevelItem(create)->text(0), "Deck_2");
    EXPECT_EQ(list->topLevelItem(create + 1)->text(0), "(click to create)");
    // A colour that was just created has no values yet, which its theme cells show by hatching.
    EXPECT_TRUE(GetThemeCellLook(*table(), deck, Themes::Day).hatched);
}

TEST_F(ColorDialogTest, RefusedNamesAndColoursLeaveTheTableAsItWas)
{
    UseSharedTable();
    auto dialog = Open();
    const size_t colours = table()->GetColors().size();
    const int create = dialog->GetList()->topLevelItemCount() - 1;

    // A predefined name is refused before editing starts; the refusals further down come when the
    // edit ends.
    EXPECT_FALSE(dialog->BeginRename(RowOf(*dialog, background)));
    ASSERT_EQ(dialogs.MessageBoxes().size(), 1u);
    EXPECT_EQ(dialogs.MessageBoxes()[0].text, u"Background is a predefined color and cannot be renamed.");

    // A name can't start with a digit.
    EXPECT_FALSE(dialog->EndRename(create, QStringLiteral("1abc")));
    ASSERT_EQ(dialogs.MessageBoxes().size(), 2u);
    EXPECT_EQ(dialogs.MessageBoxes()[1].caption, u"Invalid color name");

    // The fixture has already put "Hull" into this table.
    EXPECT_FALSE(dialog->EndRename(create, QStringLiteral("Hull")));
    ASSERT_EQ(Instructions(), std::vector<std::u16string>({u"Color name conflict"}));
    EXPECT_EQ(dialogs.TaskDialogs()[0].mainIcon, Platform::TaskDialogIcon::Warning);

    // A rename the user does not confirm.
    EXPECT_FALSE(dialog->EndRename(RowOf(*dialog, hull), QStringLiteral("Keel")));
    // The question was asked, but no answer had been queued, so the name stays.
    EXPECT_EQ(Instructions().back(), u"Renaming Color");
    EXPECT_EQ(ColorNames::GetColorName(hull), StringBuffer(u"Hull"));

    // Deleting a selection that holds a predefined colour deletes nothing.
    dialog->GetList()->topLevelItem(RowOf(*dialog, background))->setSelected(true);
    // Hull alone could be deleted; the predefined colour beside it blocks the whole selection.
    dialog->GetList()->topLevelItem(RowOf(*dialog, hull))->setSelected(true);
    dialog->DeleteSelected();
    EXPECT_EQ(Instructions().back(), u"Deleting colors");
    EXPECT_EQ(dialogs.TaskDialogs().back().content, u"Predefined colors can never be deleted.");
    // Lets deferred work run first, so a late deletion would still show in the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(table()->GetColors().size(), colours);
}

TEST_F(ColorDialogTest, DeletingAndRenamingOwnColoursAfterConfirmation)
{
    UseSharedTable();
    const ColorId mast = ColorNames::GetColorIdByName(u"MastLight");
    // Inserted before Open, so the list already has a row for it.
    table()->InsertColor(mast);
    auto dialog = Open();
    dialogs.AnswerTaskDialog(Platform::IDOK);
    ASSERT_TRUE(dialog->EndRename(RowOf(*dialog, mast), QStringLiteral("MastLamp")));
    // Renaming changes the name behind the id; the id stays valid, so whatever refers to it
    // follows.
    EXPECT_EQ(ColorNames::GetColorName(mast), StringBuffer(u"MastLamp"));

    const int rows = dialog->GetList()->topLevelItemCount();
    dialog->GetList()->topLevelItem(RowOf(*dialog, hull))->setSelected(true);
    // The answer given for the rename was used up, so the deletion needs its own.
    dialogs.AnswerTaskDialog(Platform::IDOK);
    dialog->DeleteSelected();
    EXPECT_EQ(Instructions().back(), u"Deleting Colors");
    EXPECT_FALSE(table()->Contains(hull));
    EXPECT_EQ(dialog->GetList()->topLevelItemCount(), rows - 1);
    EXPECT_EQ(RowOf(*dialog, hull), -1);
}

TEST_F(ColorDialogTest, AThemeCellSetsEveryThemeFirstThenItsOwn)
{
    UseSharedTable();
    auto dialog = Open();
    const int row = RowOf(*dialog, hull);
    chooserAnswer = 0x80332211; // 0xAABBGGRR
    dialog->ClickCell(row, ThemeColumn(Themes::Dusk));
    ASSERT_EQ(chooserCalls.size(), 1u);
    // Hull has no values yet, so the chooser is opened without an initial colour.
    EXPECT_EQ(chooserCalls[0].Flags & CC_RGBINIT, 0u);
    // The first colour picked fills every theme, whichever column was clicked. The chooser's
    // 0xAABBGGRR becomes 0xAARRGGBB in the table, so 0x80332211 is stored as 0x80112233.
    EXPECT_EQ(Values(hull).size(), size_t(Themes::Count));
    for (const auto& [theme, argb] : Values(hull))
        EXPECT_EQ(argb, 0x80112233u) << theme;
    const ThemeCellLook look = GetThemeCellLook(*table(), hull, Themes::Night);
    EXPECT_FALSE(look.hatched);
    // The alpha byte 0x80 is shown in decimal.
    EXPECT_EQ(look.text, "Alpha=128");

    chooserAnswer = 0xFF0000FF;
    // With values present, a click changes the clicked theme and no other. The answer 0xFF0000FF
    // is opaque red and is stored as 0xFFFF0000.
    dialog->ClickCell(row, ThemeColumn(Themes::Night));
    ASSERT_EQ(chooserCalls.size(), 2u);
    EXPECT_EQ(chooserCalls[1].Flags & CC_RGBINIT, uint32_t(CC_RGBINIT));
    // The stored 0x80112233 goes back to the chooser in its own byte order, as the starting
    // colour.
    EXPECT_EQ(chooserCalls[1].rgbResult, 0x80332211u);
    EXPECT_EQ(GetThemeCellLook(*table(), hull, Themes::Night).argb, 0xFFFF0000u);
    // Opaque colours carry no alpha text.
    EXPECT_TRUE(GetThemeCellLook(*table(), hull, Themes::Night).text.isEmpty());
    EXPECT_EQ(GetThemeCellLook(*table(), hull, Themes::Day).argb, 0x80112233u);

    // A cancelled chooser changes nothing.
    chooserAnswer.reset();
    dialog->ClickCell(row, ThemeColumn(Themes::Day));
    EXPECT_EQ(GetThemeCellLook(*table(), hull, Themes::Day).argb, 0x80112233u);
}

TEST_F(ColorDialogTest, TheAlphaTextIsBlackOnLightColoursAndWhiteOnDarkOnes)
{
    UseSharedTable();
    struct Case {
        uint32_t argb;
        QString text;
        bool black;
    };
    // The text turns black when 255 minus the brightness is below 105. 0x97 is 151 and gives 104,
    // so black; 0x96 gives 105 and 0x95 gives 106, so white. The cases are all greys, so the
    // weight of the single channels plays no part, and the low alpha values show that alpha
    // doesn't count either.
    const Case cases[] = {
        {0x80FFFFFF, "Alpha=128", true},
        {0x80000000, "Alpha=128", false},
        {0x00969696, "Alpha=0", false}, // 255 - 150 = 105: not below 105
        {0x00979797, "Alpha=0", true},
        {0x10959595, "Alpha=16", false},
        {0xFF000000, "", false},
    };
    for (const Case& c : cases) {
        // Writes to the table directly; the look is computed from the table, so no dialog is
        // needed.
        table()->SetArgb(hull, Themes::Day, c.argb);
        const ThemeCellLook look = GetThemeCellLook(*table(), hull, Themes::Day);
        EXPECT_EQ(look.text, c.text) << std::hex << c.argb;
        // The text colour has no meaning when there is no text.
        if (!c.text.isEmpty()) {
            EXPECT_EQ(look.blackText, c.black) << std::hex << c.argb;
        }
    }
}

TEST_F(ColorDialogTest, OkNeedsAColourRowWhenAColourIsAsked)
{
    UseSharedTable();
    // Passing a pointer to this is what makes the dialog demand a colour on OK.
    ColorId selection = 0;
    auto dialog = Open(&selection);
    const int create = dialog->GetList()->topLevelItemCount() - 1;
    // The create row is selected but has no colour, so to OK it is the same as no selection.
    dialog->GetList()->topLevelItem(create)->setSelected(true);
    dialog->PressOk();
    EXPECT_EQ(Instructions(), std::vector<std::u16string>({u"No selection"}));
    EXPECT_EQ(dialog->result(), 0);

    // Drops the create row, which would otherwise stay selected next to Hull.
    dialog->GetList()->clearSelection();
    dialog->GetList()->topLevelItem(RowOf(*dialog, hull))->setSelected(true);
    dialog->PressOk();
    EXPECT_EQ(dialog->result(), 1);
    EXPECT_EQ(selection, hull);
}

TEST_F(ColorDialogTest, SavingTheDefaultTableSwitchesTheDrawingAsOneUndoableEdit)
{
    QTemporaryDir dir;
    const std::u16string path = (dir.path() + "/Ship.colortable").toStdU16String();
    auto dialog = Open();
    // Saving asks twice: first for the path, then whether to switch the drawing to the new file.
    // Both answers are queued beforehand.
    dialogs.AnswerFileSaveDialog(path);
    dialogs.AnswerTaskDialog(Platform::IDOK);
    dialog->SaveDefaultTableAs();
    ASSERT_EQ(Instructions(), std::vector<std::u16string>({u"Switching to Shared Color Table"}));
    EXPECT_NE(dialogs.TaskDialogs()[0].content.find(path), std::u16string::npos);
    EXPECT_EQ(dialogs.FileSaveDialogs()[0].defaultExtension, u"colortable");
    // The write ends up in the test host's library, where files are kept by path.
    EXPECT_EQ(host.library.files.count(path), 1u);
    EXPECT_EQ(Root()->GetColorTableFile(), StringBuffer(path));
    // The project now uses the new shared table, which can be edited, unlike the default.
    EXPECT_FALSE(project->GetColorTable()->IsReadOnly());

    // The same file again, now loaded: in use.
    dialogs.AnswerFileSaveDialog(path);
    // No confirmation is queued this time, because the save is refused before it gets that far.
    dialog->SaveDefaultTableAs();
    EXPECT_EQ(Instructions().back(), u"File in use.");

    // A single undo takes the drawing back to no table file, so the switch was recorded as one
    // step.
    history->Undo();
    EXPECT_TRUE(Root()->GetColorTableFile().IsEmpty());

    // A write that fails.
    host.library.failWrites = true;
    // A different name is needed: the first file is still loaded after the undo and would be
    // refused as in use before a write is tried.
    const std::u16string other = (dir.path() + "/Other.colortable").toStdU16String();
    dialogs.AnswerFileSaveDialog(other);
    dialogs.AnswerTaskDialog(Platform::IDOK);
    dialog->SaveDefaultTableAs();
    EXPECT_EQ(Instructions().back(), u"Save failed");
    // The drawing switches after a successful write, so a failed one leaves it on the default
    // table.
    EXPECT_TRUE(Root()->GetColorTableFile().IsEmpty());
}

} // namespace
