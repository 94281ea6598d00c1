/*
 * Checks how a ChatMessageNumberBinding copies a chat server's pending or unread count into a
 * gauge property. Start subscribes to the server at the binding's address and to the application's
 * formula tick; each tick then writes the current count, and Stop or destruction ends both
 * subscriptions. The fake service holds a server for as long as somebody subscribes to it, so
 * finding none means that the connection has ended.
 */
#include <gtest/gtest.h>

#include "DrawingD2D/WindowsBindings/ChatMessageNumberBinding.h"
#include "DrawingLib/Bindings/BindingTestObjects.h"
#include "support/FakeChatService.h"
#include "support/FatalErrors.h"
#include "support/PropertyChecks.h"
#include "support/RecordingHost.h"

namespace Drawing::Windows {
namespace {

// The tests change the counts on the fake server first and then raise this event, since the
// binding brings its target up to date on the tick.
void RaiseChatFormulaTick()
{
    RaiseEvent<FormulaBindingEvent>(GetDrawingApplication(), nullptr, NoEventArgument{});
}

class ChatMessageNumberBindingTest : public TestSupport::GaugeTest {
protected:
    TestSupport::RecordingHost host;
    TestSupport::FakeChatService chat;
};

TEST_F(ChatMessageNumberBindingTest, CountsPendingMessagesOfLocalhostWhilePlayingOnly)
{
    auto* binding = Bind<ChatMessageNumberBinding>(u"Limit");
    EXPECT_EQ(chat.connectionsMade, 0);
    // A value other than 0, so that the 0 written by Start can be told from a property that was
    // left alone.
    gauge->limit = 99;
    binding->Start();
    TestSupport::FakeChatServer* server = chat.Find("localhost");
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(gauge->limit, 0u);
    // The two counts differ so that the 3 in the gauge can only come from the pending messages.
    server->pending = 3;
    server->unread = 5;
    RaiseChatFormulaTick();
    EXPECT_EQ(gauge->limit, 3u);
    binding->Stop();
    EXPECT_EQ(chat.Find("localhost"), nullptr);
    EXPECT_FALSE(EventRegistry::HasHandlers(GetDrawingApplication()));
    EXPECT_TRUE(chat.log.empty());
}

TEST_F(ChatMessageNumberBindingTest, TwoBindingsOfOneAddressShareItsConnection)
{
    auto* pending = Bind<ChatMessageNumberBinding>(u"Limit");
    auto* unread = Bind<ChatMessageNumberBinding>(u"Count");
    // The address is set before Start, which connects to it. Both bindings then use one connection
    // with two subscribers.
    for (ChatMessageNumberBinding* binding : {pending, unread})
        binding->SetServerIPAddress(StringBuffer(u"10.0.0.7"));
    unread->SetChatMessageType(MessageStatus::UnRead);
    pending->Start();
    unread->Start();
    EXPECT_EQ(chat.connectionsMade, 1);
    EXPECT_EQ(chat.SubscriberCount("10.0.0.7"), 2u);

    // Stopping one leaves the other counting.
    pending->Stop();
    chat.Find("10.0.0.7")->unread = 4;
    RaiseChatFormulaTick();
    EXPECT_EQ(gauge->count, 4);
    unread->Stop();
    EXPECT_EQ(chat.Find("10.0.0.7"), nullptr);
    EXPECT_TRUE(chat.log.empty());
}

TEST_F(ChatMessageNumberBindingTest, DestroyingStartedBindingsEndsBothSubscriptions)
{
    auto* first = Bind<ChatMessageNumberBinding>(u"Limit");
    auto* second = Bind<ChatMessageNumberBinding>(u"Count");
    first->Start();
    second->Start();
    // Both bindings are destroyed here while started, so the pointers first and second must not be
    // used after this line.
    gauge = nullptr; // the gauge's list held the only references
    EXPECT_EQ(chat.Find("localhost"), nullptr);
    EXPECT_FALSE(EventRegistry::HasHandlers(GetDrawingApplication()));
    EXPECT_TRUE(chat.log.empty());
}

TEST_F(ChatMessageNumberBindingTest, ACopyOfAStartedBindingHasNoConnectionUntilStarted)
{
    auto* binding = Bind<ChatMessageNumberBinding>(u"Limit");
    binding->SetChatMessageType(MessageStatus::UnRead);
    binding->SetServerIPAddress(StringBuffer(u"chat.local"));
    binding->Start();
    RefCountedPtr<Binding> copied(binding->Clone(), adoptRef);
    auto* copy = static_cast<ChatMessageNumberBinding*>(copied.Get());
    EXPECT_FALSE(copy->IsStarted());
    EXPECT_EQ(copy->GetChatMessageType(), MessageStatus::UnRead);
    EXPECT_EQ(std::u16string(copy->GetServerIPAddress().View()), u"chat.local");
    EXPECT_EQ(chat.SubscriberCount("chat.local"), 1u);
    // The started state is not copied, so stopping the copy breaks the invariant, and destroying
    // it below leaves the original's single subscription in place.
    EXPECT_BROKEN_INVARIANT(copy->Stop(), u"_addedHandler");
    copied = nullptr;
    EXPECT_EQ(chat.SubscriberCount("chat.local"), 1u);

    // The second Start is refused before it subscribes, so the count stays at 1 and one Stop is
    // enough to end the connection.
    EXPECT_BROKEN_INVARIANT(binding->Start(), u"!_addedHandler");
    EXPECT_EQ(chat.SubscriberCount("chat.local"), 1u);
    binding->Stop();
    EXPECT_EQ(chat.Find("chat.local"), nullptr);
    EXPECT_TRUE(chat.log.empty());
}

TEST_F(ChatMessageNumberBindingTest, SettersNotifyOnlyOnChangeAndStatusReadsWithoutRegardToCase)
{
    auto* binding = Bind<ChatMessageNumberBinding>(u"Limit");
    TestSupport::PropertyNotificationLog log(binding);
    // These are the values a new binding already has, so neither setter notifies. A real change
    // gives two notifications, one before and one after it.
    binding->SetServerIPAddress(StringBuffer(u"localhost"));
    binding->SetChatMessageType(MessageStatus::Pending);
    EXPECT_TRUE(log.Take().empty());
    binding->SetServerIPAddress(StringBuffer(u"localhost2"));
    EXPECT_EQ(log.Take().size(), 2u);
    EXPECT_TRUE(
        binding->GetPropertyDescriptor(u"ChatMessageTypePD")->AsValuePD()->SetValueFromText(binding, u"unread"));
    EXPECT_EQ(binding->GetChatMessageType(), MessageStatus::UnRead);
    StringBuffer text;
    binding->GetDisplayName(text);
    EXPECT_EQ(std::u16string(text.View()), u"Chat Message Number");
    EXPECT_EQ(std::u16string(binding->GetDescription()), u"Binds the property to the Chat application message number");
}

} // namespace
} // namespace Drawing::Windows
