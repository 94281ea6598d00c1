// Every list kind after a play stop and a new start: it asks on the ticks a newly started list asks on,
// whatever its own period and however far the last play had counted.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DrawingD2D/WindowsElements/AlarmHistoryList.h"
#include "DrawingD2D/WindowsElements/AlarmList.h"
#include "DrawingD2D/WindowsElements/ChannelList.h"
#include "DrawingD2D/WindowsElements/ChatMessageList.h"
#include "DrawingD2D/WindowsElements/GroupList.h"
#include "DrawingD2D/WindowsElements/OperatorLogList.h"
#include "DrawingD2D/WindowsElements/OverviewLists.h"
#include "DrawingD2D/WindowsElements/VKPEASPanelList.h"
#include "ListFixture.h"
#include "support/FakeChatService.h"

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

// The ticks from one query to the next of the lists that ask about once a second.
constexpr int WatchedTicks = 11;
const std::string ChatAddress = "localhost";

class ListPlayRestartTest : public TestSupport::ListFixture {
protected:
    ListPlayRestartTest()
    {
        // A local calendar day for the lists that ask by day.
        host.library.localTimeOffsetSeconds = 3600;
        host.currentTime = 1774864800;
    }

    void Stop(Element* list)
    {
        project.playing = false;
        list->OnPlayStopped();
    }

    // The queries made since the count was taken, after the start and after each watched tick; beforeTick
    // runs before every tick.
    std::vector<int> QueriesOfOnePlay(Element* list, const std::function<int()>& queries,
                                      const std::function<void()>& beforeTick = {})
    {
        const int before = queries();
        std::vector<int> made;
        Play(list);
        made.push_back(queries() - before);
        for (int tick = 0; tick < WatchedTicks; ++tick) {
            if (beforeTick)
                beforeTick();
            Tick();
            made.push_back(queries() - before);
        }
        return made;
    }

    TestSupport::FakeChatService chat;
};

TEST_F(ListPlayRestartTest, ARestartedListQueriesOnTheTicksOfAFirstStart)
{
    struct Case {
        const char* kind;
        std::function<Element*()> add;
        const char* operation;
    };
    const std::vector<Case> cases = {
        {"alarm", [this] { return Add<AlarmList>(); }, "GetCurrentAlarms"},
        {"alarm history", [this] { return Add<AlarmHistoryList>(); }, "QueryAlarmHistory"},
        {"channel", [this] { return Add<ChannelList>(); }, "ReadChannelRecords"},
        {"group", [this] { return Add<GroupList>(); }, "GetGroupChannels"},
        {"EAS panel", [this] { return Add<VKPEASPanelList>(); }, "QueryEASPanels"},
        {"operator log", [this] { return Add<OperatorLogList>(); }, "QueryOperatorLog"},
        {"group overview", [this] { return Add<GroupOverviewList>(); }, "GetGroupOverviewData"},
        {"mimic overview", [this] { return Add<MimicOverviewList>(); }, "GetMimicOverviewData"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Element* list = c.add();
        const auto queries = [&] { return Calls(c.operation); };
        const std::vector<int> firstPlay = QueriesOfOnePlay(list, queries);
        Stop(list);
        const std::vector<int> secondPlay = QueriesOfOnePlay(list, queries);
        Stop(list);
        EXPECT_GE(secondPlay[1], 1) << "no query by the first tick of the second start";
        EXPECT_EQ(secondPlay, firstPlay);
    }
}

// The chat list takes in what its connection delivered on its refresh ticks.
TEST_F(ListPlayRestartTest, ARestartedChatListTakesInMessagesOnTheTicksOfAFirstStart)
{
    auto* list = Add<ChatMessageList>();
    list->SetServerIPAddress(StringBuffer::FromUtf8(ChatAddress));
    int32_t nextId = 1;
    // A message arrives before every tick: a refresh takes in those since the last one, and the last tick
    // watched refreshes, so that nothing of one play waits for the next.
    const auto arrive = [&] {
        auto message = std::make_shared<ChatMessage>();
        message->id = nextId++;
        chat.Deliver(ChatAddress, message);
    };
    const auto takenIn = [&] { return static_cast<int>(list->GetMessageCount()); };
    const std::vector<int> firstPlay = QueriesOfOnePlay(list, takenIn, arrive);
    Stop(list);
    const std::vector<int> secondPlay = QueriesOfOnePlay(list, takenIn, arrive);
    EXPECT_EQ(secondPlay, firstPlay);
}

} // namespace
