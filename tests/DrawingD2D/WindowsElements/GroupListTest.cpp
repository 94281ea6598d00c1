// The group list: its refresh rhythm, the group description and the context menu's limits.
#include <gtest/gtest.h>

#include "DrawingD2D/WindowsElements/GroupList.h"
#include "DrawingLib/Elements/ListViewItem.h"
#include "ListFixture.h"

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

class GroupListTest : public TestSupport::ListFixture {
protected:
    GroupListTest()
    {
        // Group 3 holds 1000 and 1001, group 4 holds 1002. The limits of 1000 serve the menu test:
        // one has a fraction, the other exceeds a 32-bit integer.
        Serve("channel 1000 tag=A group=3 kind=1 first-limit=-1.7 second-limit=1e12\n"
              "channel 1001 tag=B group=3 kind=1\n"
              "channel 1002 tag=C group=4 kind=1\n");
        host.groupDescription = StringBuffer(u"Engine room");
    }
};

TEST_F(GroupListTest, QueriesAtPlayStartThenEveryEleventhTickAndOnAGroupChange)
{
    GroupList* list = Add<GroupList>();
    list->SetGroupNumber(3);
    Play(list);
    EXPECT_EQ(Calls("GetGroupChannels"), 1);
    EXPECT_EQ(list->GetChannels(), (std::vector<uint32_t>{1000, 1001}));
    // Ten ticks stay one short of the period, so the count is still 1; the next tick is the
    // eleventh and makes it 2.
    Tick(10);
    EXPECT_EQ(Calls("GetGroupChannels"), 1);
    Tick();
    EXPECT_EQ(Calls("GetGroupChannels"), 2);
    // A changed group does not wait out the period: the very next tick asks again and replaces the
    // channels.
    list->SetGroupNumber(4);
    Tick();
    EXPECT_EQ(Calls("GetGroupChannels"), 3);
    EXPECT_EQ(list->GetChannels(), (std::vector<uint32_t>{1002}));
}

TEST_F(GroupListTest, TheDescriptionIsTheInfoLineOnlyWhileShown)
{
    GroupList* list = Add<GroupList>();
    list->SetGroupNumber(3);
    Play(list);
    ASSERT_NE(list->GetInfoText(), nullptr);
    EXPECT_EQ(list->GetInfoText()->GetText(), StringBuffer(u"Engine room"));
    list->SetShowGroupDescription(false);
    host.groupDescription = StringBuffer(u"Deck");
    // Eleven ticks cover a full refresh period, so the old text stays because the description is
    // hidden, not because no refresh was due.
    Tick(11);
    EXPECT_EQ(list->GetInfoText()->GetText(), StringBuffer(u"Engine room"));
}

TEST_F(GroupListTest, TheMenuGetsTheChannelAndItsLimitsTruncatedWithinTheIntegerRange)
{
    // The rectangle's own X of 5 and Y of 7 are the values seen when a binding writes nothing,
    // which makes a skipped limit recognisable.
    host.library.files[u"Menu.dorv"] =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"100\" Height=\"50\">\r\n<Children>\r\n"
        "<Rectangle X=\"5\" Y=\"7\" Width=\"10\" Height=\"10\"><Bindings>"
        "<FrameBinding TargetPropertyName=\"X\" ExportedPropertyName=\"AL_ChannelLimLow\"/>"
        "<FrameBinding TargetPropertyName=\"Y\" ExportedPropertyName=\"AL_ChannelLimHigh\"/>"
        "</Bindings></Rectangle>\r\n"
        "</Children>\r\n</RootElement>\r\n";
    GroupList* list = Add<GroupList>();
    list->SetGroupNumber(3);
    list->SetFileName(StringBuffer(u"Menu.dorv"));
    Play(list);
    const Rect area = list->GetRowArea();
    // Five units inside the row area's corner lands on the first row, channel 1000.
    Click(list, area.x + 5, area.y + 5);
    AlarmListContextMenu* menu = list->GetContextMenu();
    EXPECT_EQ(menu->GetSelectedEntry().channel(), 1000u);
    StringBuffer low, high;
    // Stops the test before the indexing below if a binding was not exported.
    ASSERT_EQ(menu->GetExportedPDs().size(), 2u);
    menu->GetExportedPDs()[0]->GetValueText(menu, low);
    menu->GetExportedPDs()[1]->GetValueText(menu, high);
    // Truncation goes toward zero: -1.7 gives -1, where rounding down would give -2.
    EXPECT_EQ(low, StringBuffer(u"-1"));
    EXPECT_EQ(high, StringBuffer(u"7")); // 1e12 is beyond 32 bits: left as it was
}

} // namespace
