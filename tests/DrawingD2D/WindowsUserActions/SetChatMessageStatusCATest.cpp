// The chat message status action: which chat message list it asks and what reaches the chat server.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DrawingD2D/WindowsElements/ChatMessageList.h"
#include "DrawingD2D/WindowsUserActions/SetChatMessageStatusCA.h"
#include "DrawingLib/Elements/Button.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "support/FakeChatService.h"
#include "support/FixedTextLayout.h"
#include "support/ManualScheduler.h"
#include "support/ObjectXml.h"
#include "support/RecordingHost.h"
#include "support/RecordingPlayWindow.h"
#include "support/TestElements.h"
#include "support/TestPlayProject.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace TestSupport;

namespace {

// Gives each test a project, a chat service and a single action, and lets it run the action
// directly instead of through a button. Nothing refreshes by itself: rows fill only when the
// manual scheduler is fired.
class SetChatMessageStatusCATest : public testing::Test {
protected:
    SetChatMessageStatusCATest()
    {
        host.library.scheduler = &scheduler;
        // A negative length means that the text ends at its terminator. Otherwise only the given
        // number of characters counts, and the copy supplies the terminator that c_str needs.
        host.textLayouts = [](const char16_t* text, int32_t length, const Font& font, float, bool) {
            const std::u16string copy = length < 0 ? std::u16string(text) : std::u16string(text, length);
            return RefCountedPtr<ITextLayout>(new FixedTextLayout(copy.c_str(), font), adoptRef);
        };
        window.project = &project;
        action = MakeRefCounted<SetChatMessageStatusCA>();
    }
    ~SetChatMessageStatusCATest() override
    {
        // Members are destroyed only after this body, so the play stops while the lists, the
        // service and the scheduler still exist. A test that never started playing has nothing to
        // stop.
        if (project.playing)
            project.StopPlaying();
    }

    // A list of the chat server at the address.
    ChatMessageList* AddList(IContainer& container, const char16_t* address)
    {
        auto list = MakeRefCounted<ChatMessageList>();
        list->SetSize(true, 400, 200);
        list->SetServerIPAddress(StringBuffer(address));
        container.AppendChild(list.Get());
        // This reference keeps the returned plain pointer valid until the test ends.
        lists.push_back(list);
        return list.Get();
    }
    // Plays the drawing and takes a message of the server into the rows of its lists.
    void PlayAndDeliver(const std::string& address, int32_t messageId)
    {
        // Starting only when needed lets a test call this once for each server while the drawing
        // goes on playing.
        if (!project.playing)
            project.StartPlaying();
        auto message = std::make_shared<ChatMessage>();
        message->id = messageId;
        message->title = StringBuffer(u"Subject");
        service.Deliver(address, message);
        // A delivered message is not in the rows at once. The timers are fired as often as the
        // list counts to one refresh.
        for (uint32_t i = 0; i < ChatMessageList::TicksPerRefresh; ++i)
            scheduler.FireAll();
    }
    // A press and release on the first row, as the play area routes them.
    void SelectFirstRow(ChatMessageList& list)
    {
        const Rect rows = list.GetRowArea();
        const float x = rows.x + 10;
        // Half a row below the top of the row area is the middle of the first row, whatever the
        // row height is.
        const float y = rows.y + 0.5f * list.GetRowHeight();
        RefCountedPtr<Element> capture;
        list.OnMouseButtonDown(&window, true, x, y, capture);
        list.OnMouseButtonUp(&window, true, x, y);
    }
    // Returns the message of the exception that ended the run, or an empty text. The message is
    // copied because the exception goes away with its handler.
    std::u16string Run()
    {
        try {
            action->Execute(&host, &window, &project);
        } catch (const Exception& e) {
            return std::u16string(e.GetMessage().View());
        }
        return u"";
    }
    // An address without a server gives an empty list, just like a server that was sent nothing.
    std::vector<std::string> Updates(const std::string& address) const
    {
        FakeChatServer* server = service.Find(address);
        return server != nullptr ? server->updates : std::vector<std::string>{};
    }

    // Members are destroyed in reverse order, so the lists and the action go before the window,
    // project, service, scheduler and host.
    RecordingHost host;
    ManualScheduler scheduler;
    FakeChatService service;
    TestPlayProject project;
    RecordingPlayWindow window{"window"};
    RefCountedPtr<SetChatMessageStatusCA> action;
    std::vector<RefCountedPtr<ChatMessageList>> lists;
};

TEST_F(SetChatMessageStatusCATest, TheSelectedMessageOfTheLastListVisitedGetsTheStatus)
{
    EXPECT_EQ(Run(), u"Couldn't find a ChatMessageList element in the mimic!");

    // Children are visited last to first: the first list is the last visited.
    IContainer& root = *project.root;
    ChatMessageList* first = AddList(root, u"10.0.0.1");
    ChatMessageList* second = AddList(root, u"10.0.0.2");
    PlayAndDeliver("10.0.0.1", 7);
    PlayAndDeliver("10.0.0.2", 8);
    ASSERT_EQ(first->GetMessageCount(), 1u);
    ASSERT_EQ(second->GetMessageCount(), 1u);

    EXPECT_EQ(Run(), u"");
    EXPECT_TRUE(Updates("10.0.0.1").empty()) << "no row selected: nothing is sent";

    SelectFirstRow(*first);
    // A row is selected in both lists, so the server that receives the update shows which list the
    // action chose.
    SelectFirstRow(*second);
    ASSERT_EQ(first->GetSelectedRow(), 0);
    EXPECT_EQ(Run(), u"");
    ASSERT_TRUE(action->GetPropertyDescriptor(u"SetMessageStatusPD")->AsValuePD()->SetValueFromText(action.Get(),
                                                                                                    u"done"));
    EXPECT_EQ(Run(), u"");
    // The last number is the status: 2 from the run with the initial Read, 3 after the change to
    // "done". Message 8 of the other list is left alone.
    EXPECT_EQ(Updates("10.0.0.1"), (std::vector<std::string>{"WS1 7 2", "WS1 7 3"}));
    EXPECT_TRUE(Updates("10.0.0.2").empty());
}

TEST_F(SetChatMessageStatusCATest, AListInsideAFrameIsFound)
{
    auto frame = MakeRefCounted<TestFrame>();
    static_cast<IContainer*>(project.root.Get())->AppendChild(frame.Get());
    AddList(*frame->GetRootElement(), u"10.0.0.3");
    // No row is selected, so nothing is sent. The empty text alone shows that the search went into
    // the frame, as a drawing without a list ends in the error checked above.
    EXPECT_EQ(Run(), u"");
}

TEST_F(SetChatMessageStatusCATest, OnlyReadAndDoneAreOffered)
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
    // The status text is matched in any letter case, here in capitals and in the first test in
    // small letters.
    RefCountedPtr<Object> read = ReadObjectDocument(head + "<SetChatMessageStatus SetMessageStatusPD=\"DONE\"/>\r\n");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(static_cast<SetChatMessageStatusCA*>(read.Get())->GetSetMessageStatus(), MessageStatus::Done);
    ValuePropertyDescriptor* status = action->GetPropertyDescriptor(u"SetMessageStatusPD")->AsValuePD();
    // A refused text must leave the property as it was, which is the initial Read.
    EXPECT_FALSE(status->SetValueFromText(action.Get(), u"Draft"));
    EXPECT_EQ(action->GetSetMessageStatus(), MessageStatus::Read);
}

} // namespace
