/*
 * Exercises the chat service against a scripted server on a local port, with two subscribers that
 * note what their callbacks deliver. A subscription fills in the subscriber's server pointer,
 * through which the tests read state and counts, while the scripted server reports joins and open
 * streams from the far end. Messages arrive asynchronously, so expectations that depend on
 * delivery poll with Eventually before exact values are compared.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "DrawingD2D/WindowsElements/ChatService/ChatService.h"
#include "ScriptedChatServer.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace TestSupport;
using grpcChat::protos::common::MessageStatus::SENT;

namespace {

using Subscriber = ChatArrivals;

class ChatServiceTest : public ::testing::Test {
protected:
    void Subscribe(const char16_t* address, Subscriber& subscriber, bool withCallback = true)
    {
        service.Subscribe(StringBuffer(address), withCallback ? &Subscriber::Note : nullptr, &subscriber,
                          subscriber.server);
    }
    // Dereferences the pointer that Subscribe fills in, so it must come after Subscribe for the
    // same subscriber.
    bool Connected(Subscriber& subscriber)
    {
        return Eventually([&] { return subscriber.server->GetState() == IChatServer::StateConnected; });
    }

    // Declared before the service, whose initializer asks it for the port.
    ScriptedChatServer server;
    ChatService service{server.Port()};
    Subscriber first;
    Subscriber second;
};

TEST_F(ChatServiceTest, InstallsItselfWhileItLives)
{
    EXPECT_EQ(GetChatService(), &service);
    {
        ChatService other(server.Port());
        EXPECT_EQ(GetChatService(), &other);
    }
    // The earlier service is still alive but is not reinstated: the inner one's end leaves nothing
    // installed.
    EXPECT_EQ(GetChatService(), nullptr);
}

TEST_F(ChatServiceTest, TwoSubscribersOfOneAddressShareOneConnection)
{
    server.Post(ChatReply(1, SENT));
    Subscribe(u"127.0.0.1", first);
    ASSERT_TRUE(Connected(first));
    ASSERT_TRUE(Eventually([&] { return first.server->GetMessageCount(1) == 1; }));
    Subscribe(u"127.0.0.1", second, false);
    EXPECT_EQ(second.server, first.server);
    server.Post(ChatReply(2, SENT));
    ASSERT_TRUE(Eventually([&] { return first.Lines().size() == 2; }));
    EXPECT_EQ(server.JoiningPeers(), 1u);
    EXPECT_TRUE(second.Lines().empty()) << "a subscriber without a callback only reads counts";

    service.Unsubscribe(StringBuffer(u"127.0.0.1"), &first);
    EXPECT_EQ(second.server->GetMessageCount(1), 2u) << "the other subscriber keeps the connection";
    EXPECT_EQ(server.OpenStreams(), 1);
}

TEST_F(ChatServiceTest, AddressesDifferingInCaseMakeTwoConnections)
{
    Subscribe(u"localhost", first);
    Subscribe(u"LocalHost", second);
    EXPECT_NE(first.server, second.server);
    ASSERT_TRUE(Connected(first));
    ASSERT_TRUE(Connected(second));
    EXPECT_TRUE(Eventually([&] { return server.JoiningPeers() == 2; }));
}

TEST_F(ChatServiceTest, ASecondSubscribeReplaysAndOneUnsubscribeUndoesIt)
{
    server.Post(ChatReply(4, SENT));
    server.Post(ChatReply(2, SENT));
    Subscribe(u"127.0.0.1", first);
    // Both messages must be in before subscribing again, or the replay could be short.
    ASSERT_TRUE(Eventually([&] { return first.Lines().size() == 2; }));
    Subscribe(u"127.0.0.1", first);
    // The number after @ fits a position in id order: 4 arrives alone at 0, then 2 goes in front
    // of it at 0. The replay runs in that order, giving 2 at 0 and 4 at 1.
    EXPECT_EQ(first.Lines(), (std::vector<std::string>{"4@0", "2@0", "2@0", "4@1"}));

    service.Unsubscribe(StringBuffer(u"127.0.0.1"), &first);
    EXPECT_TRUE(Eventually([&] { return server.OpenStreams() == 0; })) << "the last subscriber took the connection";
    server.Post(ChatReply(5, SENT));
    Subscribe(u"127.0.0.1", second);
    ASSERT_TRUE(Eventually([&] { return second.Lines().size() == 3; }));
    EXPECT_EQ(first.Lines().size(), 4u);
    EXPECT_EQ(server.JoiningPeers(), 2u) << "a new connection";
}

TEST_F(ChatServiceTest, UnsubscribingAStrangerChangesNothing)
{
    Subscribe(u"127.0.0.1", first);
    ASSERT_TRUE(Connected(first));
    // One call pairs a known address with the wrong subscriber, the next a known subscriber with
    // an unused address.
    service.Unsubscribe(StringBuffer(u"127.0.0.1"), &second);
    service.Unsubscribe(StringBuffer(u"10.0.0.1"), &first);
    EXPECT_EQ(first.server->GetState(), IChatServer::StateConnected);
    EXPECT_TRUE(Eventually([&] { return server.OpenStreams() == 1; }));
}

} // namespace
