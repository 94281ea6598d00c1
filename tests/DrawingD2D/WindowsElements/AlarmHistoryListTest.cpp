// The alarm history list: filters, refresh rhythm, day stepping across a daylight-saving change, rows.
#include <gtest/gtest.h>

#include "DrawingD2D/WindowsElements/AlarmHistoryList.h"
#include "DrawingD2D/WindowsElements/ListFilters.h"
#include "DrawingLib/Elements/ListViewItem.h"
#include "ListFixture.h"

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

struct GroupCase {
    const char* text;
    std::vector<uint32_t> selected;
};

// Items are separated by commas and each is a group or a range. A reversed range selects nothing,
// and a range that runs past 255 is cut there, so 250-300 gives 250 to 255.
TEST(ListFiltersTest, GroupFilterSelectsGroupsBelow256)
{
    std::vector<uint32_t> fourToTwelve{4, 5, 6, 7, 8, 9, 10, 11, 12, 20};
    for (uint32_t g = 25; g <= 36; ++g)
        fourToTwelve.push_back(g);
    std::vector<uint32_t> highGroups;
    for (uint32_t g = 250; g <= 255; ++g)
        highGroups.push_back(g);
    // In the last case the letter after the 7 and the empty item are passed over, which leaves 7
    // and 9.
    const GroupCase cases[] = {
        {"4-12,20,25-36", fourToTwelve}, {"12-4", {}}, {"300", {}}, {"250-300", highGroups}, {"0", {0}},
        {"", {}},                         {" 7x,,9", {7, 9}},
    };
    for (const GroupCase& c : cases) {
        AlarmGroupTable table;
        const bool any = BuildGroupFilter(StringBuffer::FromUtf8(c.text), table);
        std::vector<uint32_t> selected;
        // The entry of a selected group reads 3. The loop covers the 256 groups that a uint8_t can
        // index.
        for (uint32_t g = 0; g < 256; ++g)
            if (table.entry(static_cast<uint8_t>(g)) == 3)
                selected.push_back(g);
        EXPECT_EQ(selected, c.selected) << c.text;
        EXPECT_EQ(any, !c.selected.empty()) << c.text;
    }
}

// An invalid item keeps its place as the range 0 to 0, provided that another item is valid. If
// none is, the result is empty, which means no filter at all.
TEST(ListFiltersTest, ChannelFilterGivesOneRangePerItemWhenAnyIsValid)
{
    struct Case {
        const char* text;
        std::vector<std::pair<uint32_t, uint32_t>> ranges;
    };
    // In abc,100 the first item is invalid and becomes {0, 0} ahead of {100, 100}, while abc alone
    // gives an empty list. The last text does not fit in 32 bits and counts as invalid.
    const Case cases[] = {
        {"108031", {{108031, 108031}}},
        {"108030-108039", {{108030, 108039}}},
        {"0", {}},
        {"abc", {}},
        {"abc,100", {{0, 0}, {100, 100}}},
        {"5-3,7", {{0, 0}, {7, 7}}},
        {"99999999999", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<uint32_t, uint32_t>> ranges;
        for (const ChannelRange& r : BuildChannelFilter(StringBuffer::FromUtf8(c.text)))
            ranges.emplace_back(r.first, r.last);
        EXPECT_EQ(ranges, c.ranges) << c.text;
    }
}

// Central European time: one hour ahead, two in summer from 2026-03-29 01:00 UTC.
constexpr int64_t SummerStart = 1774746000;
// 2026-10-25 01:00 UTC, 210 days after the start.
constexpr int64_t SummerEnd = 1792890000;
constexpr int64_t PlayStart = 1774864800; // 2026-03-30 10:00 UTC, 12:00 local

class AlarmHistoryListTest : public TestSupport::ListFixture {
protected:
    // The clock and the time zone are set before a test starts playing, because the play start day
    // is worked out from them.
    AlarmHistoryListTest()
    {
        host.library.localTimeOffsetSeconds = 3600;
        host.library.daylightSavingStart = SummerStart;
        host.library.daylightSavingEnd = SummerEnd;
        host.currentTime = PlayStart;
        // Newest first. 2026-03-29 22:30 UTC is already 30 March at home.
        Serve("channel 1000 tag=PUMP\n"
              "history 1000 at=1774864800 date=2026-03-30 tag=NEW acknowledged=yes\n"
              "history 1000 at=1774823400 date=2026-03-30 tag=MIDNIGHT\n"
              "history 1000 at=1774605600 date=2026-03-27 tag=OLD\n"
              "history 0 at=1774500000 date=2026-03-26 tag=NOCHANNEL\n");
    }

    // Looks the cell up by column id, so a test does not depend on which columns are shown. A
    // missing row, column or text layout also gives an empty text, so check the row count before
    // expecting an empty cell.
    std::u16string Cell(const ListView& list, size_t row, uint32_t id) const
    {
        const auto& rows = list.GetRowsInView();
        const auto* catalogue = dynamic_cast<const CatalogueListView*>(&list);
        // The row tests stand in the loop condition ahead of the access to the row, so a row out
        // of range ends the loop before it is touched.
        for (uint32_t i = 0; catalogue && row < rows.size() && rows[row] && i < rows[row]->GetSubItemCount(); ++i)
            if (catalogue->GetColumnId(i) == id && rows[row]->GetSubItem(i)->textLayout)
                return std::u16string(rows[row]->GetSubItem(i)->textLayout->GetText().View());
        return u"";
    }
};

TEST_F(AlarmHistoryListTest, FetchesAtPlayStartEvery150thTickAfterAScrollAndAFilterChange)
{
    AlarmHistoryList* list = Add<AlarmHistoryList>();
    Play(list);
    EXPECT_EQ(Calls("QueryAlarmHistory"), 1);
    // The fetch at play start was the first. These 149 ticks bring none, and the 150th brings the
    // second.
    Tick(149);
    EXPECT_EQ(Calls("QueryAlarmHistory"), 1);
    Tick();
    EXPECT_EQ(Calls("QueryAlarmHistory"), 2);
    list->SetGroupFilter(StringBuffer(u"4"));
    // A changed filter causes a fetch on the very next tick instead of after another 150.
    Tick();
    EXPECT_EQ(Calls("QueryAlarmHistory"), 3);
    EXPECT_EQ(Calls("QueryAlarmHistoryFiltered"), 0); // latest mode ignores the filters
}

TEST_F(AlarmHistoryListTest, RowsShowTheRecordFieldsAndAcknowledgeOnlyWithAChannel)
{
    AlarmHistoryList* list = Add<AlarmHistoryList>();
    Play(list);
    ASSERT_EQ(list->GetRowsInView().size(), 4u);
    EXPECT_EQ(Cell(*list, 0, ChannelXXXList::TagColumn), u"NEW");
    EXPECT_EQ(Cell(*list, 0, ChannelXXXList::ChannelColumn), u"01000");
    EXPECT_EQ(Cell(*list, 0, ChannelXXXList::AcknowledgeColumn), u"Ack");
    EXPECT_EQ(Cell(*list, 1, ChannelXXXList::AcknowledgeColumn), u"UnA");
    // The last record belongs to channel 0, which stands for no channel, so it has neither a
    // number nor an acknowledge state.
    EXPECT_EQ(Cell(*list, 3, ChannelXXXList::ChannelColumn), u"");
    EXPECT_EQ(Cell(*list, 3, ChannelXXXList::AcknowledgeColumn), u"");
}

TEST_F(AlarmHistoryListTest, PreviousDaySkipsEmptyDaysAcrossTheDaylightSavingChange)
{
    AlarmHistoryList* list = Add<AlarmHistoryList>();
    Play(list);
    list->ShowPreviousDay();
    EXPECT_TRUE(list->IsDayMode());
    // 29 March lasted only 23 hours at home and its query finds nothing, and neither does 28
    // March, so the step back ends on the 27th.
    EXPECT_EQ(list->GetShownDay().day, 27);
    ASSERT_EQ(list->GetRecords().size(), 1u);
    EXPECT_EQ(list->GetRecords()[0].text(AlarmHistoryText::Tag), StringBuffer(u"OLD"));
    // 29 March ran from 28 March 23:00 UTC to 29 March 22:00 UTC: the record at 22:30 was not asked for then.
    list->ShowNextDay();
    // Going forward skips the two empty days as well. The 30th holds both NEW and MIDNIGHT.
    EXPECT_EQ(list->GetShownDay().day, 30);
    EXPECT_EQ(list->GetRecords().size(), 2u);
}

TEST_F(AlarmHistoryListTest, NextDayStopsAtThePlayStartDayAndReturnsToTheLastDayWithRecords)
{
    AlarmHistoryList* list = Add<AlarmHistoryList>();
    Play(list);
    list->ShowNextDay();
    EXPECT_EQ(list->GetShownDay().month, 3);
    // The play start day is the last one that can be shown, so asking for the next day stays on
    // it.
    EXPECT_EQ(list->GetShownDay().day, 30);
}

TEST_F(AlarmHistoryListTest, PreviousDayGivesUpAYearBack)
{
    // The only record lies on the play start day, so the search backwards finds nothing and
    // returns there.
    Serve("history 0 at=1774864800 date=2026-03-30\n");
    AlarmHistoryList* list = Add<AlarmHistoryList>();
    Play(list);
    const int before = Calls("QueryAlarmHistoryFiltered");
    list->ShowPreviousDay();
    EXPECT_EQ(list->GetShownDay().day, 30);
    const int days = Calls("QueryAlarmHistoryFiltered") - before;
    // Each day tried costs one filtered query, so a search through a year makes about 365 of them.
    EXPECT_GE(days, 365);
    EXPECT_LE(days, 367);
}

TEST_F(AlarmHistoryListTest, ThePlayStartDayIsTheLocalDate)
{
    host.currentTime = 1774913400; // 2026-03-30 23:30 UTC, already 31 March at home
    Serve("");
    AlarmHistoryList* list = Add<AlarmHistoryList>();
    Play(list);
    // With the summer offset of two hours, 23:30 UTC is 01:30 on the next day.
    EXPECT_EQ(list->GetShownDay().day, 31);
}

TEST_F(AlarmHistoryListTest, ANewStartShowsTheNewestHistoryAgainAfterADayWasShown)
{
    AlarmHistoryList* list = Add<AlarmHistoryList>();
    Play(list);
    list->ShowPreviousDay();
    ASSERT_TRUE(list->IsDayMode());
    project.playing = false;
    list->OnPlayStopped();
    // Counted after the stop, so the differences below belong to the new start alone: one query
    // for the newest history and none for a day.
    const int newest = Calls("QueryAlarmHistory");
    const int ofADay = Calls("QueryAlarmHistoryFiltered");
    Play(list);
    EXPECT_FALSE(list->IsDayMode());
    EXPECT_EQ(Calls("QueryAlarmHistory"), newest + 1);
    EXPECT_EQ(Calls("QueryAlarmHistoryFiltered"), ofADay);
    ASSERT_EQ(list->GetRecords().size(), 4u);
    EXPECT_EQ(list->GetRecords()[0].text(AlarmHistoryText::Tag), StringBuffer(u"NEW"));
}

// The filters travel with the query for a day, so the test has to step to one before the host sees
// them.
TEST_F(AlarmHistoryListTest, DayModeSendsTheFilters)
{
    AlarmHistoryList* list = Add<AlarmHistoryList>();
    list->SetGroupFilter(StringBuffer(u"4-5"));
    list->SetChannelFilter(StringBuffer(u"abc,100"));
    Play(list);
    list->ShowPreviousDay();
    ASSERT_TRUE(host.lastHistoryGroups.has_value());
    EXPECT_EQ(host.lastHistoryGroups->entry(4), 3u);
    EXPECT_EQ(host.lastHistoryGroups->entry(6), 0u);
    ASSERT_EQ(host.lastHistoryRanges.size(), 2u);
    // Index 1 and not 0, because the invalid item abc keeps the first place.
    EXPECT_EQ(host.lastHistoryRanges[1].first, 100u);
}

TEST_F(AlarmHistoryListTest, TheIndexCellShowsTheAbsoluteRow)
{
    host.library.debuggerPresent = true;
    std::string scenario = "channel 1000\n";
    for (int i = 0; i < 50; ++i)
        scenario += "history 1000 tag=R" + std::to_string(i) + "\n";
    Serve(scenario);
    AlarmHistoryList* list = Add<AlarmHistoryList>();
    Play(list);
    // Puts the list at position 40 of 50 without a scroll by the user. The following tick fills
    // the rows from there.
    list->GetScrollBar().SetRange(0, 50, 40, 1, list->GetVisibleRowCount(), false);
    Tick();
    // The first row in view shows 40 and not 0, so the number counts from the top of the history.
    EXPECT_EQ(Cell(*list, 0, ChannelXXXList::IndexColumn), u"40");
    EXPECT_EQ(Cell(*list, 0, ChannelXXXList::TagColumn), u"R40");
}

} // namespace
