// Journeys through a playing list as a user starts, stops and starts a drawing again.
#include "Journeys/JourneyFixture.h"

#include <QTest>

#include <algorithm>
#include <vector>

#include "DrawingD2D/WindowsElements/AlarmHistoryList.h"
#include "DrawingD2D/WindowsElements/GroupList.h"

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
    // The sample scenario's whole history.
    EXPECT_EQ(list->GetRecords().size(), 4u);
}

// Two group lists side by side show the channels of their own groups, and one of group 0 those the server
// chooses (the sample server, which has no selected group, every channel).
TEST_F(PlayingListsTest, EachGroupListShowsTheChannelsOfItsGroup)
{
    OpenDrawingText("groups.dorv",
                    "\t\t<GroupList X=\"5\" Y=\"10\" Width=\"190\" Height=\"380\" GroupNumber=\"2\"/>\r\n"
                    "\t\t<GroupList X=\"205\" Y=\"10\" Width=\"190\" Height=\"380\" GroupNumber=\"1\"/>\r\n"
                    "\t\t<GroupList X=\"405\" Y=\"10\" Width=\"190\" Height=\"380\" GroupNumber=\"0\"/>\r\n");
    std::vector<Drawing::Windows::GroupList*> lists;
    for (Drawing::Element* element : TopLevelElements())
        lists.push_back(dynamic_cast<Drawing::Windows::GroupList*>(element));
    ASSERT_EQ(lists.size(), 3u);
    ASSERT_TRUE(lists[0] && lists[1] && lists[2]);
    Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lists[0]->GetChannels().empty() && !lists[1]->GetChannels().empty()
                                             && !lists[2]->GetChannels().empty(); }, 20000))
        << "a group list shows nothing";
    EXPECT_EQ(lists[0]->GetChannels(), (std::vector<uint32_t>{102001, 102002}));
    EXPECT_EQ(lists[1]->GetChannels(), (std::vector<uint32_t>{101001, 101002, 101003}));
    ASSERT_GT(lists[2]->GetVisibleRowCount(), 3u);
    EXPECT_EQ(lists[2]->GetChannels().size(), std::min<size_t>(lists[2]->GetVisibleRowCount(), 15));
    EXPECT_EQ(lists[2]->GetChannels().front(), 101001u);
    Stop();
}

} // namespace
} // namespace Journeys
