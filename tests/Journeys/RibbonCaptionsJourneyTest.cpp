// The ribbon's captions as the user reads them, each tab chosen with a click on it.
#include "Journeys/JourneyFixture.h"

#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

#include "Ribbon/QtRibbon.h"

namespace Journeys {
namespace {

using RibbonCaptionsJourneyTest = JourneyFixture;

// "Themes && Colors" in the ribbon's markup is one ampersand on screen, like every other caption.
TEST_F(RibbonCaptionsJourneyTest, EveryTabsGroupCaptionsShowADoubledAmpersandAsOne)
{
    Open(SourcePath("samples/shapes.dorv"));
    ASSERT_TRUE(HasWindow());
    QTabWidget* tabs = Ribbon().GetTabs();
    ASSERT_NE(tabs, nullptr);
    QStringList shown;
    for (int tab = 0; tab < tabs->count(); ++tab) {
        // Contextual tabs show only with their selection.
        if (!tabs->isTabVisible(tab) || !tabs->isTabEnabled(tab))
            continue;
        ClickWidget(tabs->tabBar(), tabs->tabBar()->tabRect(tab).center());
        ASSERT_EQ(tabs->currentIndex(), tab);
        for (QLabel* caption : tabs->currentWidget()->findChildren<QLabel*>()) {
            if (!caption->isVisible())
                continue;
            shown.append(caption->text());
            EXPECT_FALSE(caption->text().contains("&&")) << caption->text().toStdString();
        }
    }
    EXPECT_TRUE(shown.contains("Themes & Colors")) << shown.join(" | ").toStdString();
    ExpectNoFatalReports("choosing every ribbon tab");
}

} // namespace
} // namespace Journeys
