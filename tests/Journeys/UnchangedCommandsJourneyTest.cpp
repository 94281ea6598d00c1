// Commands and typed values that change nothing: no step of the history, and the drawing stays unmodified (its
// window title unchanged), however the user reached them.
#include "Journeys/JourneyFixture.h"

#include <functional>
#include <string>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QTabBar>
#include <QTabWidget>

#include "DrawingLib/Elements/Element.h"
#include "PG/PropertyGrid.h"
#include "ProjectWindow.h"
#include "Ribbon/QtRibbon.h"

namespace Journeys {
namespace {

class UnchangedCommandsJourneyTest : public JourneyFixture {
protected:
    // Finds the box by its traits, as the first editable and visible combo box on the tab's page.
    // Another such box placed ahead of it would be returned instead. Null means the tab or the box
    // was not found, which TypeIntoBox reports as a failure.
    QComboBox* GridSpacingBox()
    {
        const int tab = Ribbon().FindTab(ContainerTab);
        if (tab < 0)
            return nullptr;
        // The tab has to be opened before the search, since widgets on a page that is not current
        // fail the isVisible test.
        ClickWidget(Ribbon().GetTabs()->tabBar(), Ribbon().GetTabs()->tabBar()->tabRect(tab).center());
        for (QComboBox* combo : Ribbon().GetTabs()->widget(tab)->findChildren<QComboBox*>())
            if (combo->isEditable() && combo->isVisible())
                return combo;
        return nullptr;
    }

    // The box must be editable, as a combo box has no line edit otherwise. A failed ASSERT here
    // leaves only this helper; the calling test is marked failed but goes on.
    void TypeIntoBox(QComboBox* box, const char* text)
    {
        ASSERT_NE(box, nullptr) << "the ribbon shows no such box";
        ClickWidget(box->lineEdit());
        ReplaceTextAndReturn(box->lineEdit(), text);
    }

    // Opens the drop-down of the ribbon and clicks its entry.
    void ChooseMenuEntry(uint32_t dropDownCommand, uint32_t entryCommand)
    {
        QToolButton* button = RibbonButton(dropDownCommand);
        ASSERT_NE(button, nullptr) << "the ribbon shows no drop-down " << dropDownCommand;
        ASSERT_NE(button->menu(), nullptr);
        QMenu* menu = button->menu();
        // popup returns at once, where exec would block until the menu closed and the click below
        // would never be sent.
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
        Wait(0);
        // The action is looked up by command in the ribbon as a whole, so finding it does not show
        // that it belongs to this menu; the geometry check below does that.
        QAction* entry = Ribbon().GetAction(entryCommand);
        ASSERT_NE(entry, nullptr);
        // A click on a disabled entry does nothing, and a test that expects no change would then
        // pass without running the command.
        ASSERT_TRUE(entry->isEnabled()) << "command " << entryCommand << " is disabled";
        ASSERT_TRUE(menu->actionGeometry(entry).isValid()) << "the drop-down shows no entry " << entryCommand;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        Wait(0);
    }
};

// What is in the drawing, what is clicked (element indexes, in the order of the file), and what the user does.
struct UnchangedCase {
    const char* label;
    std::string children;
    std::vector<size_t> selected;
    // Runs once the elements are selected and the step count and title are noted. The lambdas
    // capture the fixture, so a case must not outlive its test.
    std::function<void()> act;
};

// Both have their left edge at 40, so aligning left has nothing to move, and equal sizes let one
// typed height stand for both. They span 40 to 80 and 140 to 180 down the drawing, so a click on
// either centre meets only that one.
const std::string twoRectangles = "\t\t<Rectangle Width=\"60\" Height=\"40\" X=\"40\" Y=\"40\"/>\r\n"
                                  "\t\t<Rectangle Width=\"60\" Height=\"40\" X=\"40\" Y=\"140\"/>\r\n";
const std::string aLine = "\t\t<Line X0=\"40\" Y0=\"40\" X1=\"200\" Y1=\"120\" Width=\"1\"/>\r\n";
// The font size and the alignment are the very values that the cases below type or choose again.
const std::string aText = "\t\t<TextBox Width=\"200\" Height=\"40\" X=\"40\" Y=\"40\" Font=\"Segoe UI;12.0;N;N;N\" "
                          "HorzAlignment=\"Center\" Text=\"Settling tank\"/>\r\n";

TEST_F(UnchangedCommandsJourneyTest, EveryCommandBoxAndRowThatChangesNothingRecordsNothing)
{
    // Some cases repeat the stored text, others write the same value differently: "60.000" for 60,
    // or "center" for "Center". The latter catch a comparison made on the text instead of the
    // value.
    const UnchangedCase cases[] = {
        {"grid spacing typed as it stands", twoRectangles, {},
         [this] { TypeIntoBox(GridSpacingBox(), "5"); }},
        {"grid spacing typed as the same number", twoRectangles, {},
         [this] { TypeIntoBox(GridSpacingBox(), "5.0"); }},
        {"font size typed as it stands", aText, {0},
         [this] { TypeIntoBox(Ribbon().GetFontControl(FontControlCommand).size, "12"); }},
        {"line width 1 on a line of width 1", aLine, {0},
         [this] { ChooseMenuEntry(FormatOutlineCommand, LineWidthOneCommand); }},
        {"fill colour reset on its default", twoRectangles, {0},
         [this] { ChooseMenuEntry(FormatFillCommand, FillColorResetCommand); }},
        {"centring centred text", aText, {0},
         [this] { ChooseMenuEntry(FormatTextCommand, CenterTextCommand); }},
        {"send to back of the backmost", twoRectangles, {0},
         [this] { PressRibbonButton(SendToBackCommand); }},
        {"send to back of both in their order", twoRectangles, {0, 1},
         [this] { PressRibbonButton(SendToBackCommand); }},
        {"bring to front of the frontmost", twoRectangles, {1},
         [this] { PressRibbonButton(BringToFrontCommand); }},
        {"align left of elements aligned left", twoRectangles, {0, 1},
         [this] { PressRibbonButton(AlignLeftCommand); }},
        {"grid row X typed as it stands", twoRectangles, {0},
         [this] { TypeIntoGridRow("X", "40"); }},
        {"grid row Width typed as the same number", twoRectangles, {0},
         [this] { TypeIntoGridRow("Width", "60.000"); }},
        {"grid row of two elements typed as both stand", twoRectangles, {0, 1},
         [this] { TypeIntoGridRow("Height", "40.0"); }},
        {"grid row text typed as it stands", aText, {0},
         [this] { TypeIntoGridRow("Text", "Settling tank"); }},
        {"grid row choice typed as it stands", aText, {0},
         [this] { TypeIntoGridRow("HorzAlignment", "center"); }},
    };
    for (const UnchangedCase& c : cases) {
        SCOPED_TRACE(c.label);
        OpenDrawingText("unchanged.dorv", c.children);
        // Every case reopens the drawing in the same window, so the history and the selection of
        // the case before must not show in the readings that follow.
        const QByteArray before = SaveAs("before.dorv");
        const std::vector<Drawing::Element*> elements = TopLevelElements();
        if (c.selected.empty())
            Click(PixelOf(390, 290));
        // A plain click starts the selection afresh and the Ctrl clicks add to it, so the elements
        // are picked in the order of the indexes.
        for (size_t i = 0; i < c.selected.size(); ++i)
            Click(CentreOf(elements.at(c.selected[i])), i == 0 ? Qt::KeyboardModifiers() : Qt::ControlModifier);
        // With no indexes the click at 390, 290 lands clear of both rectangles and still leaves
        // one thing selected, hence max(0, 1) = 1; two indexes give 2.
        ASSERT_EQ(Selected().size(), std::max<size_t>(c.selected.size(), 1));
        const uint32_t steps = UndoCount();
        // Read after the first save and compared before the second, so that neither save comes
        // between the two readings.
        const QString title = Window().GetHWnd()->windowTitle();
        c.act();
        // An editor still open on a grid row is closed before the checks, so it cannot reach into
        // the next case.
        if (QWidget* editor = Grid().GetInplace())
            PressKey(editor, Qt::Key_Escape);
        EXPECT_EQ(UndoCount(), steps);
        EXPECT_FALSE(IsModified());
        EXPECT_EQ(Window().GetHWnd()->windowTitle(), title);
        EXPECT_EQ(SaveAs("after.dorv").toStdString(), before.toStdString());
        ExpectNoFatalReports(c.label);
    }
}

// The same commands change what differs, and that is one step.
TEST_F(UnchangedCommandsJourneyTest, TheSameCommandsOnADifferingDrawingRecordOneStep)
{
    OpenDrawingText("changed.dorv", "\t\t<Rectangle Width=\"60\" Height=\"40\" X=\"40\" Y=\"40\"/>\r\n"
                                    "\t\t<Rectangle Width=\"60\" Height=\"40\" X=\"80\" Y=\"140\"/>\r\n");
    // Kept as pointers, so elements[1] still means the second rectangle of the file after the
    // stacking order changes.
    const std::vector<Drawing::Element*> elements = TopLevelElements();
    Click(CentreOf(elements[0]));
    PressRibbonButton(SendToBackCommand);
    EXPECT_EQ(UndoCount(), 0u) << "the backmost stays at the back";
    Click(CentreOf(elements[1]), Qt::ControlModifier);
    // The left edges stand at 40 and 80 and the top edges at 40 and 140, so each of the two
    // alignments has something to move and records its own step.
    PressRibbonButton(AlignLeftCommand);
    EXPECT_EQ(UndoCount(), 1u);
    PressRibbonButton(AlignTopCommand);
    EXPECT_EQ(UndoCount(), 2u);
    // Aligned both ways, the equal rectangles now cover each other. The click takes the upper one,
    // the second of the file, and without Ctrl it is selected alone, so sending it to the back
    // does change the order.
    Click(CentreOf(elements[1]));
    PressRibbonButton(SendToBackCommand);
    EXPECT_EQ(UndoCount(), 3u);
    EXPECT_TRUE(IsModified());
}

} // namespace
} // namespace Journeys
