// The ribbon at every window width a user gives it: groups as large as the width allows, and the pop-ups of
// collapsed groups closing on a choice so that the next press goes where the user points.
#include "Journeys/JourneyFixture.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include "EditArea.h"
#include "ProjectWindow.h"
#include "Ribbon/QtRibbon.h"
#include "Ribbon/RibbonTabPage.h"

namespace Journeys {
namespace {

using Platform::Ribbon::RibbonTabPage;
using GroupSize = RibbonTabPage::GroupSize;
// Counts the presses that reach a widget.
class PressCounter final : public QObject {
public:
    explicit PressCounter(QWidget* widget) { widget->installEventFilter(this); }
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;
        return false;
    }
};

class RibbonFitJourneyTest : public JourneyFixture {
protected:
    void ResizeWindow(int width)
    {
        Window().GetHWnd()->resize(width, 900);
        Wait(0);
        Wait(0);
    }

    // Chooses the tab with a click on it; its page, or null for a tab the ribbon does not show now.
    RibbonTabPage* ChooseTab(int tab)
    {
        QTabWidget* tabs = Ribbon().GetTabs();
        if (!tabs->isTabVisible(tab) || !tabs->isTabEnabled(tab))
            return nullptr;
        ClickWidget(tabs->tabBar(), tabs->tabBar()->tabRect(tab).center());
        EXPECT_EQ(tabs->currentIndex(), tab);
        return dynamic_cast<RibbonTabPage*>(tabs->currentWidget());
    }

    // The pop-up a collapsed group's button opened, or null.
    static QFrame* OpenPopup() { return qobject_cast<QFrame*>(QApplication::activePopupWidget()); }

    // The first button of the pop-up a user may choose while the journey goes on: enabled, without a menu,
    // and not Start or Stop, which would play the drawing.
    QToolButton* ChoosableEntry(QFrame* popup)
    {
        for (QToolButton* button : popup->findChildren<QToolButton*>()) {
            if (!button->isVisible() || !button->isEnabled() || button->menu() != nullptr)
                continue;
            QAction* action = button->defaultAction();
            if (action == nullptr || action == Ribbon().GetAction(StartCommand) ||
                action == Ribbon().GetAction(StopCommand))
                continue;
            return button;
        }
        return nullptr;
    }
};

// Invariant: at every width and on every tab nothing scrolls, no group is smaller than the width needs, and
// every collapsed group's pop-up closes on a choice, after which a press on the canvas reaches the canvas.
TEST_F(RibbonFitJourneyTest, EveryTabAtEveryWidthShowsGroupsAsLargeAsFitAndCollapsedPopupsLetThePressThrough)
{
    Open(QString(), QSize(1400, 900));
    ASSERT_TRUE(HasWindow());
    PressCounter canvasPresses(CanvasWidget());
    QTabWidget* tabs = Ribbon().GetTabs();
    int collapsedSeen = 0;
    for (int width = 900; width <= 2400; width += 100) {
        SCOPED_TRACE(width);
        ResizeWindow(width);
        for (int tab = 0; tab < tabs->count(); ++tab) {
            RibbonTabPage* page = ChooseTab(tab);
            if (page == nullptr)
                continue;
            SCOPED_TRACE(tabs->tabText(tab).toStdString());
            EXPECT_FALSE(page->horizontalScrollBar()->isVisible()) << "the tab scrolls";
            const int room = page->viewport()->width();
            for (int group = 0; group < page->GetGroupCount(); ++group) {
                const GroupSize size = page->GetGroupSize(group);
                if (size == GroupSize::Large)
                    continue;
                const GroupSize larger = size == GroupSize::Collapsed ? GroupSize::Small : GroupSize::Large;
                EXPECT_GT(page->GetNeededWidthWith(group, larger), room)
                    << "group " << group << " is shown smaller although a larger size fits";
            }
            for (int group = 0; group < page->GetGroupCount(); ++group) {
                if (page->GetGroupSize(group) != GroupSize::Collapsed)
                    continue;
                SCOPED_TRACE(group);
                ++collapsedSeen;
                ClickWidget(page->GetCollapsedButton(group));
                QFrame* popup = OpenPopup();
                ASSERT_NE(popup, nullptr) << "the collapsed group opened no pop-up";
                QToolButton* entry = ChoosableEntry(popup);
                if (entry == nullptr) {
                    popup->hide();
                    continue;
                }
                const uint32_t steps = UndoCount();
                ClickWidget(entry);
                EXPECT_EQ(OpenPopup(), nullptr) << "the pop-up stays open after a choice";
                ASSERT_TRUE(HasWindow());
                const int presses = canvasPresses.presses;
                Click(PixelOf(10, 10));
                EXPECT_EQ(canvasPresses.presses, presses + 1) << "the press after the choice missed the canvas";
                // What the choice and the press made is taken back, so that every case starts alike.
                if (QFrame* left = OpenPopup())
                    left->hide();
                PressKey(CanvasWidget(), Qt::Key_Escape);
                while (UndoCount() > steps)
                    PressRibbonButton(UndoCommand);
                ASSERT_NE(ChooseTab(tab), nullptr);
            }
        }
    }
    ResizeWindow(1920);
    RibbonTabPage* home = ChooseTab(0);
    ASSERT_NE(home, nullptr);
    for (int group = 0; group < home->GetGroupCount(); ++group)
        EXPECT_NE(home->GetGroupSize(group), GroupSize::Collapsed) << "group " << group << " collapsed at 1920";
    EXPECT_GT(collapsedSeen, 0) << "no width collapsed a group: the pop-ups went untried";
    ExpectNoFatalReports("every tab at every width");
}

// Choosing Rectangle in the collapsed Create group and dragging on the canvas draws the rectangle: the drag's
// press is not spent on closing the pop-up.
TEST_F(RibbonFitJourneyTest, ARectangleChosenInTheCollapsedCreateGroupIsDrawnByTheNextDrag)
{
    Open(QString(), QSize(900, 900));
    ASSERT_TRUE(HasWindow());
    RibbonTabPage* home = ChooseTab(0);
    ASSERT_NE(home, nullptr);
    QToolButton* rectangle = nullptr;
    for (int width = 900; width >= 400 && rectangle == nullptr; width -= 50) {
        ResizeWindow(width);
        for (int group = 0; group < home->GetGroupCount(); ++group) {
            if (home->GetGroupSize(group) != GroupSize::Collapsed)
                continue;
            ClickWidget(home->GetCollapsedButton(group));
            QFrame* popup = OpenPopup();
            ASSERT_NE(popup, nullptr);
            for (QToolButton* button : popup->findChildren<QToolButton*>())
                if (button->defaultAction() == Ribbon().GetAction(RectangleCommand))
                    rectangle = button;
            if (rectangle != nullptr)
                break;
            popup->hide();
        }
    }
    ASSERT_NE(rectangle, nullptr) << "no width collapsed the Create group";
    const size_t before = TopLevelElements().size();
    ClickWidget(rectangle);
    EXPECT_EQ(OpenPopup(), nullptr);
    Drag(PixelOf(40, 40), PixelOf(160, 120));
    EXPECT_EQ(TopLevelElements().size(), before + 1) << "the drag's press only closed the pop-up";
    ExpectNoFatalReports("drawing from the collapsed group");
}

} // namespace
} // namespace Journeys
