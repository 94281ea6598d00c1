/*
 * Drives the ribbon of an open project window with key events and frame sizes, then reads the
 * outcome from the drawing, the undo history and the widgets. A typed value goes from the combo
 * box through the command into the selected element, and a refresh brings the element's state back
 * to the box, so the typing test selects, refreshes and only then types. The layout test resizes
 * the frame and lets the event loop run before it measures anything.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QScrollBar>
#include <QToolButton>

#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/TextBox.h"
#include "Ribbon/RibbonTabPage.h"
#include "RibbonCommandIds.h"
#include "RibbonWindowFixture.h"
#include "UndoRedo.h"

using namespace Drawing;
using namespace Platform::Ribbon;
using namespace Drawing::Windows::RibbonCommandIds;

namespace {

// The ribbon of a real project window, typed into and resized as a user does.
class RibbonWindowInputTest : public TestSupport::RibbonWindowFixture {
protected:
    // Selects the box's text and types the text and Return, each key sent to the box, which has the focus.
    static void TypeInto(QComboBox* box, const char* text)
    {
        // Control+A marks the whole current text, so the keys that follow replace it: with "5" in
        // the box, typing "15" leaves "15" and not a mix of both.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QString::fromUtf8(text));
        QTest::keyClick(box, Qt::Key_Return);
    }

    // Finds the button by the identity of its action, since its text may differ from the command's
    // label. Buttons without a default action are passed over: for an id that has no action, two
    // null pointers would otherwise match. Returns null when no button carries the command.
    static QToolButton* ButtonOf(QtRibbon* ribbon, uint32_t commandId)
    {
        for (QToolButton* button : ribbon->findChildren<QToolButton*>())
            if (button->defaultAction() != nullptr && button->defaultAction() == ribbon->GetAction(commandId))
                return button;
        return nullptr;
    }

    // Shown, and wholly inside the visible part of its tab.
    static bool IsWhollyVisible(QToolButton* button)
    {
        if (button == nullptr || !button->isVisible())
            return false;
        // isVisible() stays true for a button that is scrolled out of view, so the walk goes up to
        // the enclosing tab page and compares rectangles in the coordinates of its viewport. A
        // button outside any tab page counts as not visible.
        for (QWidget* parent = button->parentWidget(); parent != nullptr; parent = parent->parentWidget())
            if (auto* page = dynamic_cast<RibbonTabPage*>(parent)) {
                const QRect shown(button->mapTo(page->viewport(), QPoint(0, 0)), button->size());
                return page->viewport()->rect().contains(shown);
            }
        return false;
    }
};

} // namespace

TEST_F(RibbonWindowInputTest, ATypedGridSpacingAndAFontSizeOutsideTheListTakeEffectOnReturn)
{
    EditorApp& app = Start();
    ProjectWindow* window = Open(app, "a.dorv");
    ASSERT_NE(window, nullptr);
    QtRibbon* ribbon = window->GetRibbon();
    IActionList* history = window->GetProject()->GetActionList();
    RootElement* root = window->GetProject()->GetRootElement();
    // The spacing checked below is the root's, so the root is selected first and the refresh lets
    // the box take up its state.
    window->GetEditArea()->GetSelection()->SetElement(root);
    ribbon->Refresh();

    QComboBox* spacing = ComboOf(window, QStringLiteral("Grid Spacing"));
    ASSERT_NE(spacing, nullptr);
    ASSERT_TRUE(spacing->isEnabled());
    EXPECT_EQ(spacing->currentText(), QStringLiteral("5"));
    TypeInto(spacing, "15");
    ribbon->Refresh();
    EXPECT_EQ(root->AsContainer()->GetContainerElement().GetGridSpacing(), 15.0f);
    ASSERT_TRUE(history->CanUndo());
    EXPECT_EQ(history->Last()->GetDisplayName().ToUtf8(), "Set grid spacing to 15.");
    EXPECT_EQ(history->GetCurrentIndex(), 1u);
    EXPECT_EQ(spacing->currentText(), QStringLiteral("15"));
    // An item of the list typed in is taken once.
    TypeInto(spacing, "10");
    EXPECT_EQ(root->AsContainer()->GetContainerElement().GetGridSpacing(), 10.0f);
    // One step more, not two: text that equals a list item must not run the command once as text
    // and again as an item.
    EXPECT_EQ(history->GetCurrentIndex(), 2u);

    TextBox* box = TextBoxOf(window);
    ASSERT_NE(box, nullptr);
    window->GetEditArea()->GetSelection()->SetElement(box);
    ribbon->Refresh();
    const FontControlWidgets parts = ribbon->GetFontControl(FontControlCommand);
    ASSERT_NE(parts.size, nullptr);
    TypeInto(parts.size, "13");
    EXPECT_EQ(box->GetFont()._size, 13.0f);
    EXPECT_EQ(history->GetCurrentIndex(), 3u);
    ribbon->Refresh();
    EXPECT_EQ(parts.size->currentText(), QStringLiteral("13"));

    // Undoing every step and marking that state as saved ends the test without an unsaved change.
    while (history->CanUndo())
        history->Undo();
    history->MarkSaved();
}

TEST_F(RibbonWindowInputTest, GroupsShrinkBeforeTheTabScrollsSoThatStartAndStopShowAt1100Pixels)
{
    EditorApp& app = Start();
    ProjectWindow* window = Open(app, "a.dorv");
    ASSERT_NE(window, nullptr);
    QtRibbon* ribbon = window->GetRibbon();
    QWidget* frame = window->GetHWnd();
    frame->showNormal();
    for (const int width : {1600, 1100, 1000, 900}) {
        SCOPED_TRACE(width);
        frame->resize(width, 700);
        // The layout follows a resize only once its events are handled; measured earlier, the
        // buttons could still stand where the last width put them.
        QApplication::processEvents();
        EXPECT_TRUE(IsWhollyVisible(ButtonOf(ribbon, StartCommand)));
        EXPECT_TRUE(IsWhollyVisible(ButtonOf(ribbon, StopCommand)));
        auto* shown = dynamic_cast<RibbonTabPage*>(ribbon->GetTabs()->currentWidget());
        ASSERT_NE(shown, nullptr);
        EXPECT_FALSE(shown->horizontalScrollBar()->isVisible()) << "the groups fit without scrolling";
    }
    // Narrower still, the widest groups collapse into single buttons before anything scrolls.
    frame->resize(700, 700);
    QApplication::processEvents();
    auto* page = dynamic_cast<RibbonTabPage*>(ribbon->GetTabs()->currentWidget());
    ASSERT_NE(page, nullptr);
    int collapsed = 0;
    for (int i = 0; i < page->GetGroupCount(); ++i)
        if (page->GetGroupSize(i) == RibbonTabPage::GroupSize::Collapsed) {
            ++collapsed;
            EXPECT_TRUE(page->GetCollapsedButton(i)->isVisible());
        }
    EXPECT_GT(collapsed, 0);
    // Wide again, no group is collapsed (the whole tab at full size is wider still).
    frame->resize(1900, 700);
    QApplication::processEvents();
    for (int i = 0; i < page->GetGroupCount(); ++i)
        EXPECT_NE(page->GetGroupSize(i), RibbonTabPage::GroupSize::Collapsed) << i;
}

TEST_F(RibbonWindowInputTest, TheHelpButtonKeepsItsLabelWhenItsCommandChanges)
{
    EditorApp& app = Start();
    ProjectWindow* window = Open(app, "a.dorv");
    ASSERT_NE(window, nullptr);
    QtRibbon* ribbon = window->GetRibbon();
    QToolButton* help = ButtonOf(ribbon, HelpButtonCommand);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->text(), QStringLiteral("?"));
    // Play and its end refresh every command: the label the action then takes stays off the button.
    ribbon->GetAction(HelpButtonCommand)->setText(QStringLiteral("Help"));
    // A QToolButton copies the text of its default action again whenever that action changes, so
    // switching it off and on gives the new label two more chances to replace the question mark.
    ribbon->GetAction(HelpButtonCommand)->setEnabled(false);
    ribbon->GetAction(HelpButtonCommand)->setEnabled(true);
    EXPECT_EQ(help->text(), QStringLiteral("?"));
}
