// The chat message list in a playing window, fed by a scripted chat server on loopback through the chat
// service: rows newest first, status changes taken in by the refresh timer, status updates sent for the
// selected row, the notice while no stream is open, and the context menu with the message's texts.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "../WindowsBindings/PlayAreaFixture.h"
#include "DrawingD2D/D2DTextLayout.h"
#include "DrawingD2D/WindowsElements/ChatMessageList.h"
#include "DrawingD2D/WindowsElements/ChatService/ChatService.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "DrawingLib/Type.h"
#include "ScriptedChatServer.h"
#include "support/RecordingRenderer.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace TestSupport;
using grpcChat::protos::common::MessageStatus::READ;
using grpcChat::protos::common::MessageStatus::SENT;

namespace {

// Must match the list's notice exactly, since Drew compares whole texts.
const std::string kNotice = "No connection to messaging server, reconnecting ...";
const char16_t* const kMenu = u"C:\\Mimics\\Menu.dorv";
// The two text boxes export their texts under the names Subject and Message. The context menu test
// reads the frame's properties by these names, in this order.
const char* const kMenuDrawing =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"300\" Height=\"120\">\r\n<Children>\r\n"
    "<TextBox X=\"0\" Y=\"0\" Width=\"300\" Height=\"40\"><Bindings><FrameBinding TargetPropertyName=\"Text\" "
    "ExportedPropertyName=\"Subject\"/></Bindings></TextBox>\r\n"
    "<TextBox X=\"0\" Y=\"40\" Width=\"300\" Height=\"80\"><Bindings><FrameBinding TargetPropertyName=\"Text\" "
    "ExportedPropertyName=\"Message\"/></Bindings></TextBox>\r\n"
    "</Children>\r\n</RootElement>\r\n";

// Notes the texts it is asked to draw.
class TextRecordingRenderer : public RecordingRenderer {
public:
    // The text is noted before the base class records the call, so both the plain list of texts
    // and the usual recording are available.
    void DrawTextLayout(ITextLayout* layout, float x, float y, uint32_t color, Matrix3x2 transform, const Rect* clip,
                        HorzAlignment alignment) override
    {
        texts.push_back(layout->GetText().ToUtf8());
        RecordingRenderer::DrawTextLayout(layout, x, y, color, transform, clip, alignment);
    }
    // True for a text drawn at any time since the list was last cleared; a test that draws several
    // times must clear texts in between.
    bool Drew(const std::string& text) const { return std::find(texts.begin(), texts.end(), text) != texts.end(); }

    std::vector<std::string> texts;
};

std::string ChatCellText(const ListView& list, uint32_t row, uint32_t column)
{
    const ListViewItem* item = list.GetRowsInView().at(row).get();
    if (item == nullptr)
        return "<no row>";
    const ListViewSubItem* cell = item->GetSubItem(column);
    return cell->textLayout ? cell->textLayout->GetText().ToUtf8() : "<no layout>";
}

// Id 2 gives "Subject 2" and "Text 2", so a cell's text tells which message its row holds.
chat::Message Numbered(int32_t id, grpcChat::protos::common::MessageStatus status = SENT)
{
    return ChatReply(id, status, "Subject " + std::to_string(id), "Text " + std::to_string(id));
}

class ChatMessageListTest : public PlayAreaFixture {
protected:
    ChatMessageListTest()
    {
        // Real text layouts are needed because ChatCellText and the recording renderer both read
        // the text back from them.
        host.textLayouts = [](const char16_t* text, int32_t length, const Font& font, float maxWidth,
                              bool multiLine) -> RefCountedPtr<ITextLayout> {
            return CreateD2DTextLayout(text, length, font, maxWidth, multiLine);
        };
        host.library.files[kMenu] = kMenuDrawing;
    }
    ~ChatMessageListTest() override
    {
        // The lists leave the service before it goes.
        if (project.playing)
            project.StopPlaying();
    }

    // Lists must be added before OpenAndPlay. The vertical offset keeps two lists in one test from
    // covering each other.
    RefCountedPtr<ChatMessageList> AddList(const char16_t* address = u"127.0.0.1", float y = 0)
    {
        auto list = MakeRefCounted<ChatMessageList>();
        list->SetServerIPAddress(StringBuffer(address));
        list->SetLocation(true, 0, y);
        project.root->AppendChild(list.Get());
        return list;
    }
    // A playing list of the server, which holds the messages 1, 2 and 3, once it shows them.
    RefCountedPtr<ChatMessageList> PlayListOfThreeMessages()
    {
        auto list = AddList();
        // Posted before play starts, so the server already holds them when the list joins.
        for (int32_t id : {1, 2, 3})
            server.Post(Numbered(id));
        OpenAndPlay();
        // A function that returns a value cannot use ASSERT, so a failure here does not stop the
        // test. Callers therefore check the count again before they touch a row.
        EXPECT_TRUE(TickUntilShown(*list, 3));
        return list;
    }
    // Fires the timers until the list shows the count of messages.
    bool TickUntilShown(ChatMessageList& list, uint32_t count)
    {
        // The connected state is required as well as the count: a new list already has 0 messages,
        // so waiting for 0 would otherwise succeed before any stream is open. The timers are fired
        // by hand on each try, since the list takes in messages only when its refresh runs.
        return Eventually([&] {
            scheduler.FireAll();
            return list.GetMessageCount() == count && list.GetLastState() == IChatServer::StateConnected;
        });
    }
    // Fires a fixed number of rounds without waiting, for tests that claim a change shows within
    // one refresh period.
    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            scheduler.FireAll();
    }
    PointF RowPoint(const ChatMessageList& list, uint32_t row) const
    {
        // Aims at the middle of the row, 10 to the right of its left edge: row 1 lies one and a
        // half row heights below the top of the row area. It does not allow for scrolling.
        const Rect rows = list.GetRowArea();
        return {rows.x + 10, rows.y + (static_cast<float>(row) + 0.5f) * list.GetRowHeight()};
    }

    // The service takes its port from the server, so the server must be declared first.
    // Destruction runs the other way round, and the service goes while the server still answers.
    ScriptedChatServer server;
    ChatService service{server.Port()};
};

TEST(ChatMessageListElementTest, ANewListShowsEveryColumnButTheIndexInItsShares)
{
    RecordingHost host;
    const Type* type = Type::FindByName(u"ChatMessageList");
    ASSERT_NE(type, nullptr);
    // The factory's reference is taken over rather than added to, so the object is released once
    // at the end of the test.
    RefCountedPtr<Object> created(type->factory(), adoptRef);
    auto* list = dynamic_cast<ChatMessageList*>(created.Get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetBounds().width, 768.0f);
    EXPECT_EQ(list->GetBounds().height, 128.0f);
    EXPECT_FALSE(list->GetShowIndex());
    EXPECT_EQ(list->GetWorkstationID(), u"WS1");
    EXPECT_EQ(list->GetServerIPAddress(), u"localhost");

    // What the columns share is the width without both borders and the scroll bar. The six shares
    // add up to 670, so the first column gets 140/670 of it.
    const float room = 768 - 2 * list->GetBorderWidth() - list->GetVertScrollBarSize();
    const float shares[] = {140, 80, 270, 100, 40, 40};
    ASSERT_EQ(list->GetColumns().size(), std::size(shares));
    for (size_t i = 0; i < std::size(shares); ++i)
        EXPECT_FLOAT_EQ(list->GetColumns()[i]->GetWidth(), room * shares[i] / 670) << "column " << i;

    // Showing the index adds a share of 20 and hiding the read column removes one of 40: 670 + 20
    // - 40 = 650. The number of columns stays at six, but the index is now first and done is still
    // last.
    list->SetShowIndex(true);
    list->SetShowRead(false);
    ASSERT_EQ(list->GetColumns().size(), 6u);
    EXPECT_EQ(static_cast<const ChatMessageListColumn&>(*list->GetColumns()[0]).GetKind(), ChatMessageList::IndexColumn);
    EXPECT_EQ(static_cast<const ChatMessageListColumn&>(*list->GetColumns()[5]).GetKind(), ChatMessageList::DoneColumn);
    EXPECT_FLOAT_EQ(list->GetColumns()[0]->GetWidth(), room * 20 / 650);
}

TEST_F(ChatMessageListTest, MessagesShowNewestFirstAndTheIndexCountsFromTheTop)
{
    auto list = AddList();
    list->SetShowIndex(true);
    for (int32_t id : {1, 2, 3})
        server.Post(Numbered(id));
    OpenAndPlay();
    ASSERT_TRUE(TickUntilShown(*list, 3));

    ASSERT_EQ(list->GetRowsInView().size(), 3u);
    for (uint32_t row = 0; row < 3; ++row) {
        // Row 0 holds id 3 and row 2 holds id 1, while the index column counts 0, 1, 2 from the
        // top.
        const std::string id = std::to_string(3 - row);
        EXPECT_EQ(ChatCellText(*list, row, 0), std::to_string(row));
        EXPECT_EQ(ChatCellText(*list, row, 1), "Subject " + id);
        EXPECT_EQ(ChatCellText(*list, row, 2), "Bridge");
        EXPECT_EQ(ChatCellText(*list, row, 3), "Text " + id);
        EXPECT_EQ(ChatCellText(*list, row, 4), "1970-01-02 00:00:00");
        EXPECT_EQ(ChatCellText(*list, row, 5), "No");
        EXPECT_EQ(ChatCellText(*list, row, 6), "No");
    }
}

TEST_F(ChatMessageListTest, MessagesArrivingOutOfIdOrderBetweenTwoRefreshesAllShow)
{
    auto list = AddList();
    OpenAndPlay();
    // Waits for the connection alone, so that the three messages arrive on an open stream and not
    // in the first batch.
    ASSERT_TRUE(TickUntilShown(*list, 0));
    // A second subscriber of the connection sees the three arrivals; subscribing it again waits for any
    // notification under way, so all three wait for the list's next refresh.
    struct Probe {
        // The counter is atomic because notifications can arrive on another thread while the test
        // polls it.
        static void Note(void* context, const std::shared_ptr<ChatMessage>&, int32_t) { ++*static_cast<std::atomic<int>*>(context); }
    };
    std::atomic<int> seen{0};
    IChatServer* connection = nullptr;
    service.Subscribe(StringBuffer(u"127.0.0.1"), &Probe::Note, &seen, connection);
    for (int32_t id : {5, 3, 9})
        server.Post(Numbered(id));
    ASSERT_TRUE(Eventually([&] { return seen == 3; }));
    service.Subscribe(StringBuffer(u"127.0.0.1"), &Probe::Note, &seen, connection);
    // The context is the address of a local, so it has to leave the service before the test
    // returns.
    service.Unsubscribe(StringBuffer(u"127.0.0.1"), &seen);
    Ticks(ChatMessageList::TicksPerRefresh);
    ASSERT_EQ(list->GetMessageCount(), 3u);
    // The arrival order was 5, 3, 9; the rows go by descending id, so the last arrival is on top
    // and 3, the second, at the bottom.
    EXPECT_EQ(ChatCellText(*list, 0, 0), "Subject 9");
    EXPECT_EQ(ChatCellText(*list, 1, 0), "Subject 5");
    EXPECT_EQ(ChatCellText(*list, 2, 0), "Subject 3");
}

TEST_F(ChatMessageListTest, AMessageSentAgainAsReadShowsYesWithinElevenTicksWithoutANewRow)
{
    auto list = PlayListOfThreeMessages();
    ASSERT_EQ(list->GetMessageCount(), 3u);

    server.Post(Numbered(2, READ));
    // Row 1 of 3, 2, 1 is id 2. The status of the held message changes first, and the cell follows
    // only at the refresh, so the test waits for the one before ticking for the other.
    ASSERT_TRUE(Eventually([&] { return list->GetMessageAt(1)->status.load() == 2u; }));
    Ticks(ChatMessageList::TicksPerRefresh);
    EXPECT_EQ(list->GetMessageCount(), 3u);
    EXPECT_EQ(ChatCellText(*list, 1, 4), "Yes");
    EXPECT_EQ(ChatCellText(*list, 1, 5), "No");
    EXPECT_EQ(ChatCellText(*list, 0, 4), "No");
}

TEST_F(ChatMessageListTest, SetSelectedMessageStatusSendsOneUpdateForTheSelectedRow)
{
    auto list = PlayListOfThreeMessages();
    ASSERT_EQ(list->GetMessageCount(), 3u);
    // Without a selection nothing may be sent, which the empty list of updates shows.
    list->SetSelectedMessageStatus(MessageStatus::Read);
    EXPECT_TRUE(server.Updates().empty()) << "no row selected";

    Click(RowPoint(*list, 1));
    ASSERT_EQ(list->GetSelectedRow(), 1);
    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    list->SetSelectedMessageStatus(MessageStatus::Read);
    // Read without waiting, so the test also requires that the request has reached the server by
    // the time the call returns.
    const std::vector<ScriptedChatServer::Update> updates = server.Updates();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].messageId, 2);
    EXPECT_EQ(updates[0].status, 2u);
    EXPECT_EQ(updates[0].workstationId, "WS1");
    // Allows two seconds either way, because the clock is read before the list stamps its own
    // time.
    EXPECT_LE(std::abs(updates[0].seconds - now), 2);
    EXPECT_EQ(ChatCellText(*list, 1, 4), "No") << "the row waits for the server to send the message again";
}

TEST_F(ChatMessageListTest, TheNoticeLiesOverTheRowsWhileNoStreamIsOpen)
{
    // Both lists use the same port, but the second asks at another loopback address, where the
    // test expects no stream to open.
    auto connected = AddList();
    auto unreachable = AddList(u"127.0.0.2", 200);
    OpenAndPlay();
    TextRecordingRenderer renderer;
    const DrawContext context = area->GetDrawContext(connected.Get());
    // Drawn before any timer has fired, so even a list with a reachable server must still show the
    // notice.
    connected->Draw(&renderer, context);
    EXPECT_TRUE(renderer.Drew(kNotice)) << "no refresh has seen the stream yet";

    ASSERT_TRUE(TickUntilShown(*connected, 0));
    ASSERT_TRUE(Eventually([&] {
        scheduler.FireAll();
        return unreachable->GetLastState() == IChatServer::StateDisconnected;
    }));
    // Cleared so that the notice from the first drawing does not count for this one.
    renderer.texts.clear();
    connected->Draw(&renderer, context);
    EXPECT_FALSE(renderer.Drew(kNotice));
    unreachable->Draw(&renderer, context);
    EXPECT_TRUE(renderer.Drew(kNotice));

    project.StopPlaying();
    renderer.texts.clear();
    unreachable->Draw(&renderer, context);
    EXPECT_FALSE(renderer.Drew(kNotice)) << "not while editing";
}

TEST_F(ChatMessageListTest, ARowOpensTheContextMenuWithTheSubjectAndTheMessage)
{
    auto list = AddList();
    list->SetFileName(StringBuffer(kMenu));
    for (int32_t id : {1, 2})
        server.Post(Numbered(id));
    OpenAndPlay();
    ASSERT_TRUE(TickUntilShown(*list, 2));

    // Selecting a row must not open the menu by itself: the file name is set but the menu is not
    // yet allowed.
    Click(RowPoint(*list, 0));
    EXPECT_FALSE(area->IsFloatingFrameShown(list->GetContextMenu())) << "the menu is not allowed";

    list->SetAllowContextMenu(true);
    // The older message is clicked this time: with ids 1 and 2, row 1 is id 1, so the menu must
    // follow the clicked row and not the top one.
    Click(RowPoint(*list, 1));
    ASSERT_TRUE(area->IsFloatingFrameShown(list->GetContextMenu()));
    std::vector<std::string> texts;
    for (const auto& exported : list->GetContextMenu()->GetExportedPDs()) {
        StringBuffer text;
        exported->GetValueText(list->GetContextMenu(), text);
        texts.push_back(exported->GetName().ToUtf8() + "=" + text.ToUtf8());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Subject=Subject 1", "Message=Text 1"}));
}

TEST_F(ChatMessageListTest, TwoListsOfOneAddressShareOneConnectionAndShowTheSameRows)
{
    auto first = AddList();
    auto second = AddList(u"127.0.0.1", 200);
    server.Post(Numbered(8));
    OpenAndPlay();
    ASSERT_TRUE(TickUntilShown(*first, 1));
    // Each list has its own refresh, so the second is waited for separately even though the
    // message has already arrived for the first.
    ASSERT_TRUE(TickUntilShown(*second, 1));
    // Compares the message objects and not their texts: both lists must hold the same one, which
    // is how a status change reaches both.
    EXPECT_EQ(first->GetMessageAt(0), second->GetMessageAt(0));
    EXPECT_EQ(server.JoiningPeers(), 1u);

    project.StopPlaying();
    EXPECT_TRUE(Eventually([&] { return server.OpenStreams() == 0; })) << "play stop ends the connection";
    // Stopping ends the stream but keeps the rows the list had already taken in.
    EXPECT_EQ(first->GetMessageCount(), 1u) << "the last rows stay in the editor";
}

} // namespace
