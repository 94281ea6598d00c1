// The operator log list: columns, filters, station names, day stepping and rows after a scroll.
#include <gtest/gtest.h>

#include "DrawingD2D/WindowsElements/OperatorLogList.h"
#include "DrawingLib/Elements/ListViewItem.h"
#include "ListFixture.h"

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

constexpr int64_t PlayStart = 1774864800; // 2026-03-30 10:00 UTC

// Sets only the three fields the tests read. The moment used to place the record on a day is given
// separately, beside the record in the host's log.
OperatorLogRecord Record(const char16_t* user, const char16_t* date, int32_t client)
{
    OperatorLogRecord record;
    record.SetUserName(user);
    record.SetDate(date);
    record.SetClientId(client);
    return record;
}

class OperatorLogListTest : public TestSupport::ListFixture {
protected:
    OperatorLogListTest()
    {
        // PlayStart lies between the two daylight saving bounds, 33 hours after the first. Neither
        // the one-hour offset nor another hour for daylight saving moves 10:00 UTC off 30 March,
        // so the day checks below hold in local time too.
        host.library.localTimeOffsetSeconds = 3600;
        host.library.daylightSavingStart = 1774746000;
        host.library.daylightSavingEnd = 1792890000;
        host.currentTime = PlayStart;
    }

    // Header texts in column order, so that one comparison checks which columns show and where
    // they stand.
    std::vector<std::u16string> Titles(const ListView& list) const
    {
        std::vector<std::u16string> titles;
        for (const auto& column : list.GetColumns())
            titles.emplace_back(column->GetHeaderLayout()->GetText().View());
        return titles;
    }
};

TEST_F(OperatorLogListTest, LevelIsHiddenUntilShownAndWidthsFollowTheWeights)
{
    OperatorLogList* list = Add<OperatorLogList>();
    EXPECT_EQ(Titles(*list), (std::vector<std::u16string>{u"#", u"Operator", u"Date", u"Time", u"Client ID",
                                                          u"Description"}));
    list->SetShowLevel(true);
    // Level takes index 5 and pushes Description to 6, which is why the widths below are read from
    // those two indexes.
    EXPECT_EQ(Titles(*list)[5], u"Level");
    // The columns share what is left after both borders and the vertical scroll bar. With Level
    // shown the weights add up to 510, of which Level has 15 and Description 300.
    const float available = list->GetWidth() - 2 * list->GetBorderWidth() - list->GetVertScrollBarSize();
    EXPECT_FLOAT_EQ(list->GetColumns()[5]->GetWidth(), available * 15 / 510);
    EXPECT_FLOAT_EQ(list->GetColumns()[6]->GetWidth(), available * 300 / 510);
}

TEST_F(OperatorLogListTest, FiltersKeepAtMostTenClientsAndTwoLevels)
{
    struct Case {
        const char* client;
        const char* level;
        std::vector<uint32_t> clients;
        std::vector<uint32_t> levels;
    };
    // Entries beyond the limit are dropped from the end: eleven clients keep 1 to 10, three levels
    // keep 1 and 2. Text that is not a number counts as an entry of 0, while empty text gives no
    // entry at all.
    const Case cases[] = {
        {"101,102,103", "1,2,3", {101, 102, 103}, {1, 2}},
        {"1,2,3,4,5,6,7,8,9,10,11", "", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {}},
        {"abc", "0", {0}, {0}},
    };
    OperatorLogList* list = Add<OperatorLogList>();
    for (const Case& c : cases) {
        list->SetClientFilter(StringBuffer::FromUtf8(c.client));
        list->SetLevelFilter(StringBuffer::FromUtf8(c.level));
        const OperatorLogFilter filter = list->BuildFilter();
        // Only the first clientCount entries belong to the filter, so the comparison stops there;
        // the levels are handled alike.
        EXPECT_EQ(std::vector<uint32_t>(filter.clients.begin(), filter.clients.begin() + filter.clientCount), c.clients)
            << c.client;
        EXPECT_EQ(std::vector<uint32_t>(filter.levels.begin(), filter.levels.begin() + filter.levelCount), c.levels)
            << c.level;
    }
}

TEST(OperatorLogStationsTest, ClientIdsNameTheirStations)
{
    // 104 belongs to no station and yields the fallback text.
    const std::pair<int32_t, const char16_t*> cases[] = {{101, u"SERVER_1"}, {103, u"SERVER_3"}, {111, u"CLIENT_1"},
                                                         {112, u"CLIENT_2"}, {113, u"CLIENT_3"}, {104, u"Unknow"}};
    for (const auto& [id, name] : cases)
        EXPECT_EQ(GetStationName(id), StringBuffer(name)) << id;
}

TEST_F(OperatorLogListTest, NextDayOnThePlayStartDateDoesNothing)
{
    host.operatorLog.push_back({Record(u"ann", u"2026-03-30", 101), PlayStart});
    OperatorLogList* list = Add<OperatorLogList>();
    Play(list);
    // The count is taken after play has started, so that the queries made by starting are not held
    // against the day step.
    const int before = Calls("QueryOperatorLog");
    list->ShowNextDay();
    EXPECT_EQ(Calls("QueryOperatorLog"), before);
    EXPECT_EQ(list->GetShownDay().day, 30);
}

TEST_F(OperatorLogListTest, PreviousDaySkipsEmptyDaysAndNextDayStopsOnThePlayStartDate)
{
    // This moment is exactly three days before PlayStart. The 28th and 29th hold no records, so a
    // single step back has to pass over both and land on the 27th.
    host.operatorLog.push_back({Record(u"bob", u"2026-03-27", 112), 1774605600});
    OperatorLogList* list = Add<OperatorLogList>();
    Play(list);
    list->ShowPreviousDay();
    EXPECT_EQ(list->GetShownDay().day, 27);
    ASSERT_EQ(list->GetRowsInView().size(), 1u);
    // Going forward passes over the same empty days but ends on the 30th, although that day has no
    // records either: the play start date is the limit, and the list is then shown empty.
    list->ShowNextDay();
    EXPECT_EQ(list->GetShownDay().day, 30);
    EXPECT_TRUE(list->GetRecords().empty());
}

TEST_F(OperatorLogListTest, AfterAScrollRowsShowTheirOwnRecords)
{
    // The user name carries the record's index, so a cell tells which record its row was filled
    // from.
    for (int i = 0; i < 20; ++i)
        host.operatorLog.push_back(
            {Record(StringBuffer::Formatted(u"op%d", i).GetText(), u"2026-03-30", 101), PlayStart});
    OperatorLogList* list = Add<OperatorLogList>();
    Play(list);
    // The third argument is the scroll position: with 10, the top row in view must show record 10
    // and user op10. The rows are read after a tick, not straight after the scroll bar moves.
    list->GetScrollBar().SetRange(0, 20, 10, 1, list->GetVisibleRowCount(), false);
    Tick();
    ASSERT_FALSE(list->GetRowsInView().empty());
    EXPECT_EQ(list->GetRowsInView()[0]->GetSubItem(0)->textLayout->GetText(), StringBuffer(u"10"));
    EXPECT_EQ(list->GetRowsInView()[0]->GetSubItem(1)->textLayout->GetText(), StringBuffer(u"op10"));
}

TEST_F(OperatorLogListTest, AReleaseWithoutAllowContextMenuOpensNothing)
{
    // A drawing without children is enough for a menu. Its key in the library must equal the name
    // given to SetFileName below, since the test has no other source for it.
    host.library.files[u"Menu.dorv"] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                       "<RootElement Width=\"100\" Height=\"50\">\r\n<Children>\r\n"
                                       "</Children>\r\n</RootElement>\r\n";
    host.operatorLog.push_back({Record(u"ann", u"2026-03-30", 101), PlayStart});
    OperatorLogList* list = Add<OperatorLogList>();
    list->SetFileName(StringBuffer(u"Menu.dorv"));
    Play(list);
    // Five units inside the row area lies on the first row, which holds the only record.
    const Rect area = list->GetRowArea();
    Click(list, area.x + 5, area.y + 5);
    EXPECT_FALSE(window.IsFloatingFrameShown(list->GetContextMenu()));
    list->SetAllowContextMenu(true);
    // The same spot is released again with the property on, so the only difference from the click
    // above is the permission. No new press is needed before it.
    list->OnMouseButtonUp(&window, true, area.x + 5, area.y + 5);
    EXPECT_TRUE(window.IsFloatingFrameShown(list->GetContextMenu()));
}

} // namespace
