// Journeys through a playing list as a user starts, stops and starts a drawing again.
#include "Journeys/JourneyFixture.h"

#include <QTest>

#include "DrawingD2D/WindowsElements/AlarmHistoryList.h"

namespace Journeys {
namespace {

using PlayingListsTest = JourneyFixture;

TEST_F(PlayingListsTest, TheAlarmHistoryShowsItsRowsAtOnceWhenPlayStartsAgain)
{
    OpenDrawingText("history.dorv", "\t\t<AlarmHistoryList X=\"10\" Y=\"10\" Width=\"600\" Height=\"200\"/>\r\n");
    ASSERT_TRUE(HasWindow());
    auto* list = dynamic_cast<Drawing::Windows::AlarmHistoryList*>(TopLevelElements().front());
    ASSERT_NE(list, nullptr);
    Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->GetRowsInView().empty(); }, 20000)) << "no history shown";
    Stop();
    EXPECT_TRUE(list->GetRowsInView().empty());
    Start();
    // The list fetches every 15 s while it plays; the new start must not wait for that.
    EXPECT_FALSE(list->GetRowsInView().empty());
    EXPECT_EQ(list->GetRecords().size(), 2u);
}

} // namespace
} // namespace Journeys
