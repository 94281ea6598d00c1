// The alarm list: its columns, its refresh rhythm over the in-process alarm server, its rows and the
// release on a row.
#include <gtest/gtest.h>

#include "DrawingD2D/WindowsElements/AlarmList.h"
#include "DrawingLib/Elements/ListViewItem.h"
#include "ListFixture.h"

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

// Five channels; the first three are in alarm on level 0, unacknowledged.
const char* const kChannels = "channel 1001 tag=T1 description=One kind=1 status=0x1 ack=0 colour-0=1 status-0=LOW\n"
                              "channel 1002 tag=T2 description=Two kind=1 status=0x1 ack=0 colour-0=1 status-0=LOW\n"
                              "channel 1003 tag=T3 description=Three kind=1 status=0x1 ack=0 colour-0=1\n"
                              "channel 1004 tag=T4 description=Four kind=1\n"
                              "channel 1005 tag=T5 description=Five kind=1\n";

// Reads a cell by its position among the shown columns, so an added index column moves the others
// up by one. A missing row, cell or layout gives an empty text.
std::u16string CellText(const ListView& list, size_t row, uint32_t cell)
{
    const auto& rows = list.GetRowsInView();
    // The order matters: the bound is tested before the row is indexed, and the row before its
    // cells are counted.
    if (row >= rows.size() || !rows[row] || cell >= rows[row]->GetSubItemCount() ||
        !rows[row]->GetSubItem(cell)->textLayout)
        return u"";
    return std::u16string(rows[row]->GetSubItem(cell)->textLayout->GetText().View());
}

std::vector<std::u16string> ColumnTitles(const ListView& list)
{
    std::vector<std::u16string> titles;
    // A column without a header layout adds an empty title, so the titles keep the positions of
    // the columns.
    for (const auto& column : list.GetColumns())
        titles.emplace_back(column->GetHeaderLayout() ? column->GetHeaderLayout()->GetText().View() : u"");
    return titles;
}

class AlarmListTest : public TestSupport::ListFixture {
protected:
    // The channels are sent along each time, so alarms for 1001 to 1005 find their tag and status.
    void ServeAlarms(const std::string& alarms) { Serve(std::string(kChannels) + alarms); }

    // The point inside the first row in view.
    PointF FirstRow(const ListView& list) const
    {
        const Rect area = list.GetRowArea();
        return {area.x + 5, area.y + 5};
    }
};

TEST_F(AlarmListTest, DefaultColumnsAndWidthsByWeight)
{
    AlarmList* list = Add<AlarmList>();
    EXPECT_EQ(ColumnTitles(*list), (std::vector<std::u16string>{u"Tag", u"Description", u"Status"}));
    const float available = list->GetWidth() - 2 * list->GetBorderWidth() - list->GetVertScrollBarSize();
    // Columns share the width left by the borders and the scroll bar. The weights add up to 300,
    // so Tag gets a sixth and Description two thirds, which leaves a sixth for Status.
    EXPECT_FLOAT_EQ(list->GetColumns()[0]->GetWidth(), available * 50 / 300);
    EXPECT_FLOAT_EQ(list->GetColumns()[1]->GetWidth(), available * 200 / 300);
}

TEST_F(AlarmListTest, ShowLimitsAddsBothLimitColumnsInPlace)
{
    AlarmList* list = Add<AlarmList>();
    list->SetShowDT(true);
    list->SetShowLimits(true);
    // DT was switched on first but stands after the limits: a column's place does not depend on
    // the order of the calls.
    EXPECT_EQ(ColumnTitles(*list), (std::vector<std::u16string>{u"Tag", u"Description", u"Limits", u"", u"DT",
                                                                 u"Status"}));
    EXPECT_TRUE(list->GetShowLimits());
    // The property covers a pair of columns, and hiding the second one alone is enough to turn it
    // off.
    list->HideColumn(ChannelXXXList::SecondLimitColumn);
    EXPECT_FALSE(list->GetShowLimits());
}

TEST_F(AlarmListTest, AColumnPropertySetToItsValueNotifiesAndChangesNoColumn)
{
    AlarmList* list = Add<AlarmList>();
    int changes = 0;
    // The lambda captures nothing and reaches the counter through the context pointer.
    const EventHandler<PropertyChangedEvent> count = [](void* context, Object*, const EventArgs&) {
        ++*static_cast<int*>(context);
    };
    SubscribeEvent<PropertyChangedEvent>(list, count, &changes);
    list->SetShowTag(true);
    // Tag is shown by default, so the column set stays the same, yet the setter still raises one
    // notification.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(list->GetColumns().size(), 3u);
    // Removed with the same handler and context, since the counter is a local that must not be
    // reached after the test.
    UnsubscribeEvent<PropertyChangedEvent>(list, count, &changes);
}

TEST_F(AlarmListTest, TheIndexColumnShowsWhileADebuggerIsAttachedButStaysOutOfTheSavedValue)
{
    // Set before the list is created, so that the list shows its index column from the start.
    host.library.debuggerPresent = true;
    AlarmList* list = Add<AlarmList>();
    EXPECT_TRUE(list->IsColumnVisible(ChannelXXXList::IndexColumn));
    const auto* descriptor = dynamic_cast<ValuePropertyDescriptor*>(list->GetPropertyDescriptor(u"ShowIndex"));
    ASSERT_NE(descriptor, nullptr);
    // Read without ShowIndex, the list is written back without it.
    EXPECT_FALSE(list->GetShowIndex());
    // The column is visible, but the property has not been set, so it still counts as default and
    // is not saved.
    EXPECT_FALSE(descriptor->IsNonDefault(list));
    // Once set, the property decides.
    list->SetShowIndex(true);
    EXPECT_TRUE(list->GetShowIndex());
    EXPECT_TRUE(descriptor->IsNonDefault(list));
    list->SetShowIndex(false);
    // A value that was set explicitly wins over the debugger, which is still attached here.
    EXPECT_FALSE(list->IsColumnVisible(ChannelXXXList::IndexColumn));
}

TEST_F(AlarmListTest, StopLeavesTheListAsDesignedAndTheNextStartQueriesAfresh)
{
    AlarmList* list = Add<AlarmList>();
    ServeAlarms("alarm 1001\nalarm 1002\n");
    Play(list);
    ASSERT_EQ(CellText(*list, 0, 0), u"T1");
    project.playing = false;
    list->OnPlayStopped();
    EXPECT_TRUE(list->GetRowsInView().empty());
    EXPECT_EQ(list->GetScrollBar().GetMaximum(), 0);
    ServeAlarms("alarm 1003\n");
    Play(list);
    // T3 exists only in the second scenario, so the row comes from a new query and not from what
    // was shown before the stop.
    EXPECT_EQ(CellText(*list, 0, 0), u"T3");
}

TEST_F(AlarmListTest, GroupIsClampedTo255AndZeroSendsNoGroupSet)
{
    AlarmList* list = Add<AlarmList>();
    list->SetShowChannelsOfGroup(300);
    // 300 is cut to the largest group allowed, and the query below carries the 255 as its last
    // number.
    EXPECT_EQ(list->GetShowChannelsOfGroup(), 255u);
    ServeAlarms("alarm 1001\n");
    Play(list);
    list->SetShowChannelsOfGroup(0);
    Tick(10);
    ASSERT_GE(host.hostCalls.size(), 2u);
    EXPECT_EQ(host.hostCalls[0], "GetCurrentAlarms 0 0 5 255");
    // With the group set back to 0 the last number is 0 too, which asks for alarms without a group
    // filter.
    EXPECT_EQ(host.hostCalls[1], "GetCurrentAlarms 0 0 5 0");
}

TEST_F(AlarmListTest, QueriesAtPlayStartEveryTenthTickAndAfterAScroll)
{
    AlarmList* list = Add<AlarmList>();
    // Seven alarms against the five rows asked for leave room to scroll by two.
    ServeAlarms("alarm 1001\nalarm 1002\nalarm 1003\nalarm 1004\nalarm 1005\nalarm 1001\nalarm 1002\n");
    Play(list);
    EXPECT_EQ(Calls("GetCurrentAlarms"), 1);
    Tick(9);
    EXPECT_EQ(Calls("GetCurrentAlarms"), 1);
    Tick();
    EXPECT_EQ(Calls("GetCurrentAlarms"), 2);
    list->GetScrollBar().ScrollDown(1);
    // A scroll does not wait for the tenth tick: the next one already queries.
    Tick();
    EXPECT_EQ(Calls("GetCurrentAlarms"), 3);
    // The second number is the scroll position, now 1, so the first row holds the second alarm,
    // T2.
    EXPECT_EQ(host.hostCalls.back(), "GetCurrentAlarms 0 1 5 0");
    EXPECT_EQ(CellText(*list, 0, 0), u"T2");
}

TEST_F(AlarmListTest, AddedAlarmsAtTheTopShowTheFetchedEntriesAtOnce)
{
    host.library.debuggerPresent = true;
    AlarmList* list = Add<AlarmList>();
    ServeAlarms("alarm 1001\nalarm 1002\nalarm 1003\n");
    Play(list);
    EXPECT_EQ(list->GetLastTotal(), 3u);
    ServeAlarms("alarm 1004\nalarm 1005\nalarm 1001\nalarm 1002\nalarm 1003\n");
    // The total rises from 3 to 5 while the list stands at the top. The entries were fetched from
    // position 0, so they fit the rows without another query.
    Tick(10);
    EXPECT_EQ(list->GetLastTotal(), 5u);
    // The newest alarm is on screen, and a release acts on it.
    EXPECT_EQ(CellText(*list, 0, 1), u"T4");
    // With a debugger attached, the index column takes cell 0, the tag moves to cell 1, and a
    // release acknowledges the alarm directly.
    const PointF p = FirstRow(*list);
    Click(list, p.x, p.y);
    EXPECT_EQ(host.hostCalls.back(), "AcknowledgeAlarmListAlarms 1004");
}

// Scrolled down by two rows when alarms are added: the list jumps to the top, and for one tick only the rows
// of the entries fetched at the old place hold alarms. A release acts only on the alarm its own row shows.
struct ReleaseAfterJumpCase {
    // Also becomes the name of the test, so it may hold only letters, digits and underscores.
    const char* label;
    // Counts from 0 at the top of the row area.
    uint32_t screenRow;
    bool withMenu;
    uint32_t expectedChannel; // 0: nothing acknowledged and no menu shown
};
// Lets a failure print the label in place of the raw bytes of the struct.
void PrintTo(const ReleaseAfterJumpCase& c, std::ostream* out) { *out << c.label; }

class AlarmListReleaseAfterJumpTest : public AlarmListTest,
                                      public ::testing::WithParamInterface<ReleaseAfterJumpCase> {};

TEST_P(AlarmListReleaseAfterJumpTest, AReleaseActsOnlyOnTheAlarmItsRowShows)
{
    const ReleaseAfterJumpCase& c = GetParam();
    host.library.debuggerPresent = true;
    AlarmList* list = Add<AlarmList>();
    if (c.withMenu) {
        host.library.files[u"Menu.dorv"] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                           "<RootElement Width=\"100\" Height=\"50\">\r\n<Children>\r\n"
                                           "</Children>\r\n</RootElement>\r\n";
        // With a file name set, a release opens the context menu and does not acknowledge.
        list->SetFileName(StringBuffer(u"Menu.dorv"));
    }
    ServeAlarms("alarm 1001\nalarm 1002\nalarm 1003\nalarm 1001\nalarm 1002\nalarm 1003\nalarm 1001\n");
    Play(list);
    list->GetScrollBar().ScrollDown(2);
    Tick();
    // The cases depend on this start: at position 0 there would be no jump and no empty rows.
    ASSERT_EQ(list->GetScrollBar().GetPosition(), 2);
    // The total grows from seven to eight, so the list jumps to 0. The entries were fetched from
    // position 2 on, and the first of those is 1004. Rows 0 and 1 therefore stay empty for one
    // tick, and row 2 shows 1004.
    ServeAlarms("alarm 1001\nalarm 1002\nalarm 1004\nalarm 1005\nalarm 1001\nalarm 1002\nalarm 1003\nalarm 1001\n");
    Tick(10);
    ASSERT_EQ(list->GetScrollBar().GetPosition(), 0);
    const Rect area = list->GetRowArea();
    // Aims at the middle of the row: row 2 gives 2.5 row heights below the top, well away from the
    // borders between rows.
    const float y = area.y + list->GetRowHeight() * (static_cast<float>(c.screenRow) + 0.5f);
    Click(list, area.x + 5, y);
    if (c.withMenu) {
        // A release on an empty row leaves channel 0 in the menu's entry, and the frame stays
        // hidden.
        EXPECT_EQ(list->GetContextMenu()->GetSelectedEntry().channel(), c.expectedChannel);
        EXPECT_EQ(window.IsFloatingFrameShown(list->GetContextMenu()), c.expectedChannel != 0);
    } else if (c.expectedChannel == 0) {
        EXPECT_EQ(Calls("AcknowledgeAlarmListAlarms"), 0);
    } else {
        EXPECT_EQ(host.hostCalls.back(), "AcknowledgeAlarmListAlarms " + std::to_string(c.expectedChannel));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AlarmListReleaseAfterJumpTest,
    ::testing::Values(ReleaseAfterJumpCase{"EmptyTopRowAcknowledgesNothing", 0, false, 0},
                      ReleaseAfterJumpCase{"EmptySecondRowAcknowledgesNothing", 1, false, 0},
                      ReleaseAfterJumpCase{"FirstFilledRowAcknowledgesItsOwnAlarm", 2, false, 1004},
                      ReleaseAfterJumpCase{"EmptyTopRowShowsNoMenu", 0, true, 0},
                      ReleaseAfterJumpCase{"FirstFilledRowHandsItsOwnAlarmToTheMenu", 2, true, 1004}),
    [](const ::testing::TestParamInfo<ReleaseAfterJumpCase>& info) { return std::string(info.param.label); });

TEST_F(AlarmListTest, TheFirstNonZeroTotalDoesNotJumpToTheTop)
{
    AlarmList* list = Add<AlarmList>();
    ServeAlarms("");
    Play(list);
    ServeAlarms("alarm 1001\nalarm 1002\nalarm 1003\nalarm 1004\nalarm 1005\nalarm 1001\nalarm 1002\n");
    // Places the list at position 1 while its last known total is still 0.
    list->GetScrollBar().SetRange(0, 7, 1, 1, 5, false);
    Tick();
    // Going from no alarms to seven is the first filling and does not count as added alarms, so
    // the position is kept. A rise from a total above zero would move the list to the top.
    EXPECT_EQ(list->GetScrollBar().GetPosition(), 1);
}

TEST_F(AlarmListTest, StatusFlashesUntilTheLevelIsAcknowledgedAndTypesAbove7TakeTheUpdateLevel)
{
    AlarmList* list = Add<AlarmList>();
    // The entry says level 0 (acknowledged); the channel is in alarm on level 1, not acknowledged.
    Serve("channel 1001 tag=T1 kind=1 status=0x2 ack=0x1 state-code=1\nalarm 1001 level=0 page=8\n");
    // For this type the level comes from the channel's update record: level 1, whose bit 0x2 is
    // set in the status but not in ack, so the cell blinks.
    list->SetShowAlarmType(_ENUM_ALARM_TYPE::InhibitPage);
    Play(list);
    const uint32_t status = list->GetColumns().size() - 1;
    ASSERT_EQ(list->GetRowsInView().size(), 1u);
    EXPECT_EQ(list->GetRowsInView()[0]->GetSubItem(status)->flashMode, ListViewSubItem::Blinking);

    list->SetShowAlarmType(_ENUM_ALARM_TYPE::AllAlarms);
    // For all alarms the level comes from the entry itself. That is level 0, whose bit 0x1 is set
    // in ack, so the flashing ends with the next refresh.
    Tick(10);
    ASSERT_EQ(list->GetRowsInView().size(), 1u);
    EXPECT_EQ(list->GetRowsInView()[0]->GetSubItem(status)->flashMode, ListViewSubItem::NotFlashing);
}

TEST_F(AlarmListTest, WithoutADebuggerAReleaseNeitherAcknowledgesNorSkipsTheMenuEntry)
{
    AlarmList* list = Add<AlarmList>();
    ServeAlarms("alarm 1002\n");
    Play(list);
    const PointF p = FirstRow(*list);
    Click(list, p.x, p.y);
    // Acknowledging by a release on a row is tied to the debugger, so here the host gets no call.
    EXPECT_EQ(Calls("AcknowledgeAlarmListAlarms"), 0);

    host.library.files[u"Menu.dorv"] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                       "<RootElement Width=\"100\" Height=\"50\">\r\n<Children>\r\n"
                                       "</Children>\r\n</RootElement>\r\n";
    list->SetFileName(StringBuffer(u"Menu.dorv"));
    // The row is still pressed (a second press would unselect it): a release alone.
    list->OnMouseButtonUp(&window, true, p.x, p.y);
    EXPECT_EQ(list->GetContextMenu()->GetSelectedEntry().channel(), 1002u);
    _CHANUPDATERECORD expected;
    uint32_t channel = 1002, returned = 0;
    // Reads the record straight from the server, to check that the menu was given the one that
    // belongs to the channel of the pressed row.
    server->GetChannelUpdateRecords(1, &channel, &expected, &returned);
    EXPECT_EQ(list->GetContextMenu()->GetSelectedUpdateRecord(), expected);
    EXPECT_TRUE(window.IsFloatingFrameShown(list->GetContextMenu()));
}

TEST_F(AlarmListTest, AHostThatRefusesToAcknowledgeTellsTheOperator)
{
    host.library.debuggerPresent = true;
    host.acknowledgeRefusal = StringBuffer(u"Acknowledge of Alarms Not implemented in KOVA");
    AlarmList* list = Add<AlarmList>();
    ServeAlarms("alarm 1001\n");
    Play(list);
    const PointF p = FirstRow(*list);
    Click(list, p.x, p.y);
    ASSERT_EQ(window.messages.size(), 1u);
    // The host's refusal reaches the operator word for word, in a single message.
    EXPECT_EQ(window.messages[0], u"Acknowledge of Alarms Not implemented in KOVA");
}

TEST_F(AlarmListTest, ARowWithoutAChannelNeverAcknowledges)
{
    host.library.debuggerPresent = true;
    AlarmList* list = Add<AlarmList>();
    // Channel 0 means that the entry has no channel. The debugger is attached, so that alone does
    // not explain why nothing is sent.
    ServeAlarms("alarm 0\n");
    Play(list);
    const PointF p = FirstRow(*list);
    Click(list, p.x, p.y);
    EXPECT_EQ(Calls("AcknowledgeAlarmListAlarms"), 0);
}

TEST_F(AlarmListTest, AListTooLowForOneRowNeverQueries)
{
    AlarmList* list = Add<AlarmList>();
    // A height of 20 leaves no room for a whole row, so there is nothing to ask for.
    list->SetSize(true, 768, 20);
    ServeAlarms("alarm 1001\n");
    Play(list);
    // Twenty ticks span two regular refreshes, so neither the start nor a refresh sends a query.
    Tick(20);
    EXPECT_EQ(Calls("GetCurrentAlarms"), 0);
}

} // namespace
