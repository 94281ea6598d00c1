// Each runtime list kind in a typical playing state, drawn with real text layouts in the flash phase that
// shows blinking cells inverted, compared with its reviewed golden in tests/fixtures/renderer within the
// golden helper's tolerance. Regenerate with KOVA_UPDATE_GOLDENS=1 and look at every changed image.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../GoldenImage.h"
#include "../RendererCanvas.h"
#include "../WindowsBindings/PlayAreaFixture.h"
#include "DrawingD2D/D2DTextLayout.h"
#include "DrawingD2D/WindowsElements/AlarmHistoryList.h"
#include "DrawingD2D/WindowsElements/AlarmList.h"
#include "DrawingD2D/WindowsElements/ChannelList.h"
#include "DrawingD2D/WindowsElements/ChatMessageList.h"
#include "DrawingD2D/WindowsElements/ChatService/ChatService.h"
#include "DrawingD2D/WindowsElements/GroupList.h"
#include "DrawingD2D/WindowsElements/OperatorLogList.h"
#include "DrawingD2D/WindowsElements/OverviewLists.h"
#include "DrawingD2D/WindowsElements/VKPEASPanelList.h"
#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/DrawContext.h"
#include "ListFixture.h"
#include "ScriptedChatServer.h"

using namespace Drawing;
using namespace Drawing::Windows;

// Named, not anonymous: the suite is built in unity batches.
namespace ListGoldens {

constexpr int Width = 1000;
constexpr int Height = 150;
constexpr int64_t PlayStart = 1774864800; // 2026-03-30 10:00 UTC, 12:00 local

// Alarms on three levels, one acknowledged, with values, limits and delay times.
const char* const kChannels =
    "channel 1001 tag=PUMP1 description=Cooling_pump_1 kind=1 value=4.5 value-format=%4.1f units=bar first-limit=1.5 second-limit=6 "
    "status=0x1 ack=0 colour-0=1 status-0=LOW group=3\n"
    "channel 1002 tag=PUMP2 description=Cooling_pump_2 kind=1 value=7.25 value-format=%4.2f units=bar first-limit=1.5 "
    "second-limit=6 status=0x2 ack=0x2 colour-1=2 status-1=HIGH eng-high=10 group=3\n"
    "channel 1003 tag=FAN3 description=Engine_room_fan kind=1 value=0 units=rpm status=0x1 ack=0 colour-0=1 "
    "status-0=STOP group=4\n"
    "channel 1004 tag=TEMP4 description=Exhaust_gas kind=1 value=380 value-format=%4.0f units=C first-limit=0 second-limit=450 "
    "eng-high=600 group=3\n";

// Gives the lists a fixed clock and fixed alarm data, so that an image changes through drawing or
// list logic and not through the time of the run. A test sizes its list with AddSized, plays it,
// checks the row count and then calls Compare; the check comes first so that missing rows fail as
// such and not as an image difference.
class ListGoldenTest : public TestSupport::ListFixture {
protected:
    ListGoldenTest()
    {
        TestSupport::EnsureQtApplication();
        // Replaces the base fixture's fixed layouts, which ignore the maximum width and the
        // multi-line flag; here both reach the real layout.
        host.textLayouts = [](const char16_t* text, int32_t length, const Font& font, float maxWidth, bool multiLine) {
            return CreateD2DTextLayout(text, length, font, maxWidth, multiLine);
        };
        host.library.localTimeOffsetSeconds = 3600;
        host.currentTime = PlayStart;
        // Alarm times are in milliseconds while PlayStart is in seconds: 1774864700000 is 100
        // seconds before the start, the other two 50 and 10. Channel 1004 gets no alarm line, and
        // the last history record belongs to no channel, hence its 0.
        Serve(std::string(kChannels) +
              "alarm 1001 time=1774864700000\n"
              "alarm 1002 time=1774864750000\n"
              "alarm 1003 time=1774864790000\n"
              "history 1001 at=1774864800 date=2026-03-30 time=11:59:00 tag=PUMP1 description=Cooling_pump_1 "
              "value=4.5 units=bar status=LOW acknowledged=yes\n"
              "history 1002 at=1774864700 date=2026-03-30 time=11:58:20 tag=PUMP2 description=Cooling_pump_2 "
              "value=7.25 units=bar status=HIGH\n"
              "history 0 at=1774864600 date=2026-03-30 time=11:56:40 tag=SYSTEM description=Power_restored\n");
    }

    template <typename List>
    List* AddSized()
    {
        List* list = Add<List>();
        // Origin and size match the canvas that Compare draws on, so the list fills the image.
        list->SetLocation(true, 0, 0);
        list->SetSize(true, Width, Height);
        return list;
    }

    void Compare(const char* name, Element& list)
    {
        // Static because the context takes a plain pointer: the table outlives each context and is
        // built once for all comparisons.
        static const RefCountedPtr<ColorTable> colors = MakeRefCounted<ColorTable>();
        DrawContext context;
        context.colorTable = colors.Get();
        context.project = &project;
        context.playWindow = &window;
        // Fixed by hand, so the picture does not depend on when in a flash cycle it is drawn.
        context.flashPhase = true;
        TestSupport::CompareWithGolden(name, Width, Height, [&](IRenderer& renderer) { list.Draw(&renderer, context); });
    }
};

TEST_F(ListGoldenTest, AlarmListWithLimitsValuesAndFlashingStatus)
{
    AlarmList* list = AddSized<AlarmList>();
    list->SetShowChannel(true);
    list->SetShowTime(true);
    list->SetShowValue(true);
    list->SetShowUnits(true);
    list->SetShowLimits(true);
    list->SetFlashAll(true);
    Play(list);
    // Three of the four channels are in alarm. 1002 has status 0x2 and ack 0x2, so its bit is
    // acknowledged; 1001 and 1003 have 0x1 against 0.
    ASSERT_EQ(list->GetRowsInView().size(), 3u);
    Compare("list-alarm", *list);
}

TEST_F(ListGoldenTest, AlarmHistoryListOfTheLatestRecords)
{
    AlarmHistoryList* list = AddSized<AlarmHistoryList>();
    list->SetShowLimits(false);
    list->SetShowDT(false);
    list->SetShowReportType(false);
    Play(list);
    ASSERT_EQ(list->GetRowsInView().size(), 3u);
    Compare("list-alarm-history", *list);
}

TEST_F(ListGoldenTest, ChannelListOfTwoAddedChannels)
{
    ChannelList* list = AddSized<ChannelList>();
    Play(list);
    ASSERT_TRUE(list->AddChannelNumber(1002));
    ASSERT_TRUE(list->AddChannelNumber(1004));
    // Channels added during play get their records at a refresh, and eleven ticks span a whole
    // refresh period, so the values are in before the drawing.
    Tick(11);
    ASSERT_EQ(list->GetRowsInView().size(), 2u);
    Compare("list-channel", *list);
}

TEST_F(ListGoldenTest, GroupListWithItsDescription)
{
    host.groupDescription = StringBuffer(u"Engine room");
    GroupList* list = AddSized<GroupList>();
    list->SetGroupNumber(3);
    Play(list);
    // Group 3 holds 1001, 1002 and 1004. The last has no alarm, so the image shows a quiet row
    // beside alarmed ones.
    ASSERT_EQ(list->GetRowsInView().size(), 3u);
    Compare("list-group", *list);
}

TEST_F(ListGoldenTest, PanelListWithACallingPanel)
{
    EASPanelRecord calling, quiet;
    calling.SetDescription(u"Cabin 12");
    calling.SetStatus(u"CALL");
    calling.SetFlashing(true);
    quiet.SetDescription(u"Cabin 13");
    quiet.SetStatus(u"OK");
    // Filled before Play: no tick follows, so both rows have to come from the query made at the
    // start.
    host.easPanels = {calling, quiet};
    VKPEASPanelList* list = AddSized<VKPEASPanelList>();
    list->SetShowIndex(true);
    Play(list);
    ASSERT_EQ(list->GetRowsInView().size(), 2u);
    Compare("list-panel", *list);
}

TEST_F(ListGoldenTest, OperatorLogListOfThePlayStartDay)
{
    const struct {
        const char16_t* user;
        const char16_t* time;
        int32_t client;
        int32_t level;
        const char16_t* description;
    } rows[] = {{u"chief", u"11:58:00", 101, 2, u"Acknowledged all alarms"},
                {u"second", u"11:40:12", 112, 1, u"Logged in"},
                {u"cadet", u"10:02:55", 999, 1, u"Opened mimic 12"}};
    for (const auto& row : rows) {
        OperatorLogRecord record;
        record.SetUserName(row.user);
        record.SetDate(u"2026-03-30");
        record.SetTime(row.time);
        record.SetClientId(row.client);
        record.SetLevel(row.level);
        record.SetDescription(row.description);
        // The record carries its date and time as text; PlayStart beside it places all three
        // entries on the day the list opens with.
        host.operatorLog.push_back({record, PlayStart});
    }
    OperatorLogList* list = AddSized<OperatorLogList>();
    list->SetShowLevel(true);
    Play(list);
    ASSERT_EQ(list->GetRowsInView().size(), 3u);
    Compare("list-operator-log", *list);
}

TEST_F(ListGoldenTest, OverviewListsNumberTheirRows)
{
    GroupOverviewList* groups = AddSized<GroupOverviewList>();
    Play(groups);
    // The scenario sets no overview rows of its own, so the test asks for some rows and not for a
    // number.
    ASSERT_FALSE(groups->GetRowsInView().empty());
    Compare("list-group-overview", *groups);
    MimicOverviewList* mimics = AddSized<MimicOverviewList>();
    mimics->SetShowIndex(true);
    Play(mimics);
    // Scrolled away from the top so that the index column is drawn for a moved view; the tick lets
    // the list run once more before its rows are checked.
    mimics->GetScrollBar().ScrollDown(20);
    Tick();
    ASSERT_FALSE(mimics->GetRowsInView().empty());
    Compare("list-mimic-overview", *mimics);
}

// The chat list plays in a play area, fed by a scripted chat server on loopback.
class ChatListGoldenTest : public TestSupport::PlayAreaFixture {
protected:
    ChatListGoldenTest()
    {
        host.textLayouts = [](const char16_t* text, int32_t length, const Font& font, float maxWidth,
                              bool multiLine) -> RefCountedPtr<ITextLayout> {
            return CreateD2DTextLayout(text, length, font, maxWidth, multiLine);
        };
    }
    // Play has to stop here, in the derived destructor: the service and the scripted server are
    // members of this class and are already gone when the base destructor runs.
    ~ChatListGoldenTest() override
    {
        if (project.playing)
            project.StopPlaying();
    }

    // Comes before the service, which needs its port at construction.
    TestSupport::ScriptedChatServer server;
    ChatService service{server.Port()};
};

TEST_F(ChatListGoldenTest, ChatMessageListNewestFirstWithOneRead)
{
    auto list = MakeRefCounted<ChatMessageList>();
    list->SetServerIPAddress(StringBuffer(u"127.0.0.1"));
    list->SetShowIndex(true);
    list->SetSize(true, Width, Height);
    project.root->AppendChild(list.Get());
    // Both messages are posted before play starts, and the server hands them over once the list
    // has connected. Their statuses differ, so the image shows a read row and an unread one.
    server.Post(TestSupport::ChatReply(1, grpcChat::protos::common::MessageStatus::READ, "Bilge alarm",
                                       "Bilge level high in hold 2"));
    server.Post(TestSupport::ChatReply(2, grpcChat::protos::common::MessageStatus::SENT, "Watch change",
                                       "Second officer takes the watch"));
    OpenAndPlay();
    // The connection delivers in its own time, but the list takes messages in on its ticks, so
    // each poll also fires the timers. Count and state are awaited together, since either may come
    // first.
    ASSERT_TRUE(TestSupport::Eventually([&] {
        scheduler.FireAll();
        return list->GetMessageCount() == 2 && list->GetLastState() == IChatServer::StateConnected;
    }));
    // The wait can end partway through a refresh period. One more full period guarantees a refresh
    // after both conditions held, so the drawing shows settled rows.
    for (int i = 0; i < int(ChatMessageList::TicksPerRefresh); ++i)
        scheduler.FireAll();
    // The play area supplies the context here, where the other lists use one put together by hand
    // in Compare.
    const DrawContext context = area->GetDrawContext(list.Get());
    TestSupport::CompareWithGolden("list-chat", Width, Height,
                                   [&](IRenderer& renderer) { list->Draw(&renderer, context); });
}

} // namespace ListGoldens
