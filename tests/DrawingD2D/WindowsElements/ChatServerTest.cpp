#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "DrawingD2D/WindowsElements/ChatService/ChatServer.h"
#include "ScriptedChatServer.h"
#include "support/Sanitized.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace TestSupport;
using grpcChat::protos::common::MessageStatus::DONE;
using grpcChat::protos::common::MessageStatus::READ;
using grpcChat::protos::common::MessageStatus::SENT;

namespace {

using Arrivals = ChatArrivals;

// A clock that moves only when the test moves it; it counts the waits of the connection.
class ManualChatClock final : public IChatClock {
public:
    TimePoint Now() override
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        return _now;
    }
    bool WaitUntil(TimePoint deadline) override
    {
        std::unique_lock<std::mutex> lock(_mutex);
        ++_waits;
        _lastWait = deadline - _now;
        _changed.wait(lock, [&] { return _now >= deadline || _interrupted; });
        return !_interrupted;
    }
    void Interrupt() override
    {
        {
            const std::lock_guard<std::mutex> lock(_mutex);
            _interrupted = true;
        }
        _changed.notify_all();
    }
    void Advance(std::chrono::milliseconds step)
    {
        {
            const std::lock_guard<std::mutex> lock(_mutex);
            _now += step;
        }
        _changed.notify_all();
    }
    int Waits()
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        return _waits;
    }
    TimePoint::duration LastWait()
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        return _lastWait;
    }

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    TimePoint _now{};
    TimePoint::duration _lastWait{};
    int _waits = 0;
    bool _interrupted = false;
};

class ChatServerTest : public ::testing::Test {
protected:
    std::unique_ptr<ChatServer> Connect()
    {
        return std::make_unique<ChatServer>(StringBuffer(u"127.0.0.1"), server.Port());
    }

    ScriptedChatServer server;
    Arrivals arrivals;
};

TEST_F(ChatServerTest, ArrivalsOutOfIdOrderGetTheirPositionAndALaterSubscriberGetsThemInOrder)
{
    auto client = Connect();
    client->AddSubscriber(&Arrivals::Note, &arrivals);
    for (int32_t id : {5, 3, 9})
        server.Post(ChatReply(id, SENT));
    ASSERT_TRUE(Eventually([&] { return arrivals.Count() == 3; }));
    EXPECT_EQ(arrivals.Lines(), (std::vector<std::string>{"5@0", "3@0", "9@2"}));

    Arrivals later;
    client->AddSubscriber(&Arrivals::Note, &later);
    EXPECT_EQ(later.Lines(), (std::vector<std::string>{"3@0", "5@1", "9@2"}));
    EXPECT_EQ(client->GetState(), IChatServer::StateConnected);
}

TEST_F(ChatServerTest, AMessageSentAgainChangesOnlyItsStatusAndTheCounts)
{
    auto client = Connect();
    client->AddSubscriber(&Arrivals::Note, &arrivals);
    server.Post(ChatReply(7, SENT, "First"));
    ASSERT_TRUE(Eventually([&] { return client->GetMessageCount(1) == 1; }));
    EXPECT_EQ(client->GetMessageCount(2), 0u);

    server.Post(ChatReply(7, READ, "Second"));
    ASSERT_TRUE(Eventually([&] { return client->GetMessageCount(2) == 1; }));
    EXPECT_EQ(client->GetMessageCount(1), 0u);
    server.Post(ChatReply(7, READ, "Third"));
    server.Post(ChatReply(8, DONE));
    ASSERT_TRUE(Eventually([&] { return arrivals.Count() == 4; }));
    EXPECT_EQ(client->GetMessageCount(1), 0u);
    EXPECT_EQ(client->GetMessageCount(2), 1u);
    EXPECT_EQ(client->GetMessageCount(3), 0u) << "only sent and read are counted";
    EXPECT_EQ(client->GetMessageCount(0), 0u);

    // Both deliveries of 7 are the one held message, still with its first title.
    Arrivals replay;
    std::shared_ptr<ChatMessage> held;
    client->AddSubscriber(
        [](void* context, const std::shared_ptr<ChatMessage>& message, int32_t) {
            if (message->id == 7)
                *static_cast<std::shared_ptr<ChatMessage>*>(context) = message;
        },
        &held);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->title, u"First");
    EXPECT_EQ(held->status.load(), 2u);
    EXPECT_EQ(held->sender, u"Bridge");
    EXPECT_EQ(held->sendTime, 86400);
}

TEST_F(ChatServerTest, ANegativeIdSortsAfterEveryOther)
{
    auto client = Connect();
    for (int32_t id : {-1, 4, 2})
        server.Post(ChatReply(id, SENT));
    ASSERT_TRUE(Eventually([&] { return client->GetMessageCount(1) == 3; }));
    client->AddSubscriber(&Arrivals::Note, &arrivals);
    EXPECT_EQ(arrivals.Lines(), (std::vector<std::string>{"2@0", "4@1", "-1@2"}));
}

TEST_F(ChatServerTest, ANullSubscriberIsNeverCalledAndARemovedOneNoLonger)
{
    auto client = Connect();
    client->AddSubscriber(nullptr, &arrivals);
    client->AddSubscriber(&Arrivals::Note, &arrivals);
    client->RemoveSubscriber(&arrivals);
    server.Post(ChatReply(1, SENT));
    ASSERT_TRUE(Eventually([&] { return client->GetMessageCount(1) == 1; }));
    Arrivals probe;
    client->AddSubscriber(&Arrivals::Note, &probe); // waits for any notification under way
    EXPECT_TRUE(arrivals.Lines().empty());
}

TEST_F(ChatServerTest, ARestartedServerEmptiesAndRefillsTheTable)
{
    server.Post(ChatReply(1, SENT));
    server.Post(ChatReply(2, READ));
    auto client = Connect();
    ASSERT_TRUE(Eventually([&] { return client->GetMessageCount(1) == 1 && client->GetMessageCount(2) == 1; }));

    server.Stop();
    ASSERT_TRUE(Eventually([&] { return client->GetState() == IChatServer::StateDisconnected; }));
    server.Forget();
    server.Post(ChatReply(3, SENT));
    server.Post(ChatReply(4, SENT));
    server.Restart();
    ASSERT_TRUE(Eventually([&] { return client->GetMessageCount(1) == 2; }));
    EXPECT_EQ(client->GetMessageCount(2), 0u) << "the read message went with the old stream";
    EXPECT_EQ(client->GetState(), IChatServer::StateConnected);
    client->AddSubscriber(&Arrivals::Note, &arrivals);
    EXPECT_EQ(arrivals.Lines(), (std::vector<std::string>{"3@0", "4@1"}));
}

TEST(ChatServerWithoutServerTest, TheStateGoesFromInitialToDisconnectedWithNoCounts)
{
    auto* clock = new ManualChatClock();
    ChatServer client(StringBuffer(u"127.0.0.1"), UnusedLoopbackPort(), std::unique_ptr<IChatClock>(clock));
    EXPECT_EQ(client.GetState(), IChatServer::StateInitial);
    ASSERT_TRUE(Eventually([&] { return client.GetState() == IChatServer::StateDisconnected; }));
    ASSERT_TRUE(Eventually([&] { return clock->Waits() == 1; }));
    EXPECT_EQ(client.GetState(), IChatServer::StateDisconnected);
    EXPECT_EQ(client.GetMessageCount(1), 0u);
    EXPECT_EQ(client.GetMessageCount(2), 0u);
}

TEST_F(ChatServerTest, AServerThatEndsEveryStreamIsTriedOncePerSecond)
{
    server.EndEveryStream(true);
    server.Post(ChatReply(1, SENT));
    auto* clock = new ManualChatClock();
    ChatServer client(StringBuffer(u"127.0.0.1"), server.Port(), std::unique_ptr<IChatClock>(clock));
    // The connection waits on the clock after each attempt; while the clock stands, it tries no more. (On a
    // slow machine an attempt may also end in the wait for the channel, before it reaches the server.)
    for (int attempt = 1; server.Joins() < 3; ++attempt) {
        ASSERT_LE(attempt, 30);
        ASSERT_TRUE(Eventually([&] { return clock->Waits() == attempt; }));
        EXPECT_LE(server.Joins(), attempt);
        EXPECT_EQ(clock->LastWait(), ChatServer::AttemptInterval);
        EXPECT_EQ(client.GetState(), IChatServer::StateDisconnected);
        clock->Advance(std::chrono::seconds(1));
    }
}

// A server that keeps its messages sends them all on every Join. One with a title that is not UTF-8 and one
// larger than a message may be are passed over: the messages after them show, on the one stream, which
// stays open for later messages.
TEST_F(ChatServerTest, MessagesThatCannotBeReadArePassedOverAndTheStreamGoesOn)
{
    server.Post(ChatReply(1, SENT));
    server.Post(ChatReply(2, SENT, "\xFF\xFE"));
    server.Post(ChatReply(3, SENT, "Large", std::string(ChatServer::MaxMessageBytes + 1, 'x')));
    server.Post(ChatReply(4, SENT));
    server.Post(ChatReply(5, READ));
    auto client = Connect();
    client->AddSubscriber(&Arrivals::Note, &arrivals);
    ASSERT_TRUE(Eventually([&] { return arrivals.Count() == 3; }));
    server.Post(ChatReply(6, SENT));
    ASSERT_TRUE(Eventually([&] { return arrivals.Count() == 4; })) << "the stream did not go on";
    EXPECT_EQ(arrivals.Lines(), (std::vector<std::string>{"1@0", "4@1", "5@2", "6@3"}));
    EXPECT_EQ(server.Joins(), 1);
    EXPECT_EQ(server.OpenStreams(), 1);
    EXPECT_EQ(client->GetState(), IChatServer::StateConnected);
    EXPECT_EQ(client->GetMessageCount(1), 3u);
    EXPECT_EQ(client->GetMessageCount(2), 1u);
}

// Lines of a log that tell of messages passed over.
size_t PassedOverLines(const std::string& log)
{
    size_t lines = 0;
    for (size_t at = log.find("passed over"); at != std::string::npos; at = log.find("passed over", at + 1))
        ++lines;
    return lines;
}

// Messages of the ids 100, 101, ... whose texts are as given.
std::vector<chat::Message> Flood(int32_t count, const std::string& title, const std::string& content = "Text")
{
    std::vector<chat::Message> messages;
    for (int32_t id = 100; id < 100 + count; ++id)
        messages.push_back(ChatReply(id, SENT, title, content));
    return messages;
}

// Whatever its size and however many there are, what cannot be read is passed over on the one stream, and the
// log tells of it once while the stream lasts (and how many there were when it ends).
TEST_F(ChatServerTest, UnreadableMessagesOfAnySizeArePassedOverAndLoggedOncePerStream)
{
    // Under ThreadSanitizer on a loaded machine 2 000 took over a minute to pass; 200 show the same.
    const int32_t flood = TestSupport::ThreadSanitized ? 200 : 2000;
    const struct {
        const char* name;
        std::vector<chat::Message> between; // sent between "Valid one" and "Valid three"
        size_t linesAtTheEnd;
        // Under a sanitizer gRPC takes minutes over 70 MB; the 5 MB message above goes the same way there.
        bool plainBuildOnly;
    } cases[] = {
        {"a message of 70 MB", {ChatReply(2, SENT, "Large", std::string(size_t{70} << 20, 'x'))}, 1, true},
        {"a flood of titles that are not UTF-8", Flood(flood, "\xFF\xFE"), 2, false},
        {"a flood of contents that are not UTF-8", Flood(flood, "Title", "\xC3"), 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.plainBuildOnly && TestSupport::Sanitized)
            continue;
        ScriptedChatServer keeping;
        keeping.Post(ChatReply(1, SENT, "Valid one"));
        for (const chat::Message& message : c.between)
            keeping.Post(message);
        keeping.Post(ChatReply(3, SENT, "Valid three"));
        Arrivals shown;
        testing::internal::CaptureStderr();
        auto client = std::make_unique<ChatServer>(StringBuffer(u"127.0.0.1"), keeping.Port());
        client->AddSubscriber(&Arrivals::Note, &shown);
        // "Valid three" comes only on a stream that went on past what it could not read. A machine that stalls
        // past the connection's one-second keep-alive drops it, and the server sends everything again on the
        // next stream; each stream's log is then its own.
        const bool arrived = Eventually([&] {
            const std::vector<std::string> lines = shown.Lines();
            return !lines.empty() && lines.back().rfind("3@", 0) == 0;
        });
        const int joins = keeping.Joins();
        const int32_t state = client->GetState();
        client.reset();
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(arrived) << "joins: " << keeping.Joins();
        const std::vector<std::string> lines = shown.Lines();
        const auto lastStream = std::find(lines.rbegin(), lines.rend(), "1@0");
        ASSERT_NE(lastStream, lines.rend());
        EXPECT_EQ(std::vector<std::string>(std::prev(lastStream.base()), lines.end()),
                  (std::vector<std::string>{"1@0", "3@1"}));
        EXPECT_EQ(state, IChatServer::StateConnected);
        EXPECT_GE(PassedOverLines(log), c.linesAtTheEnd) << log.substr(0, 2000);
        EXPECT_LE(PassedOverLines(log), c.linesAtTheEnd * size_t(joins)) << log.substr(0, 2000);
        // (The scripted server, in this process, logs a line of its own for each such text it sends.)
        EXPECT_EQ(log.find("when parsing"), std::string::npos) << "the parser logged a line of its own";
        if (c.between.size() > 1) {
            EXPECT_NE(log.find(std::to_string(c.between.size()) + " of its messages were passed over"),
                      std::string::npos)
                << log.substr(0, 2000);
        }
    }
}

TEST_F(ChatServerTest, UpdateStatusSendsTheRequestAndLeavesTheMessageAsItIs)
{
    server.Post(ChatReply(12, SENT));
    auto client = Connect();
    ASSERT_TRUE(Eventually([&] { return client->GetMessageCount(1) == 1; }));
    const auto before = std::chrono::system_clock::now();
    EXPECT_TRUE(client->UpdateStatus(StringBuffer(u"WS\u00C47"), 12, Drawing::Windows::MessageStatus::Done));
    const std::vector<ScriptedChatServer::Update> updates = server.Updates();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].messageId, 12);
    EXPECT_EQ(updates[0].status, 3u);
    EXPECT_EQ(updates[0].workstationId, "WS\xC3\x84" "7");
    const int64_t sent = std::chrono::duration_cast<std::chrono::seconds>(before.time_since_epoch()).count();
    EXPECT_GE(updates[0].seconds, sent - 1);
    EXPECT_LE(updates[0].seconds, sent + 2);
    EXPECT_EQ(client->GetMessageCount(1), 1u) << "the server has not sent the message again";
}

TEST(ChatServerWithoutServerTest, UpdateStatusWithoutAServerAnswersFalse)
{
    ChatServer client(StringBuffer(u"127.0.0.1"), UnusedLoopbackPort());
    EXPECT_FALSE(client.UpdateStatus(StringBuffer(u"WS1"), 1, Drawing::Windows::MessageStatus::Read));
}

} // namespace
