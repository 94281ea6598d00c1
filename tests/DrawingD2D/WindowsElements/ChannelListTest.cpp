// The channel list: adding channels by number and by name, the host's copy of its numbers, the refresh
// rhythm and the release on a row.
#include <gtest/gtest.h>

#include "DrawingD2D/WindowsElements/ChannelList.h"
#include "DrawingLib/Elements/ListViewItem.h"
#include "ListFixture.h"

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

// Channels 1000 and 1001 share the tag PUMP, so one name can stand for two channels. 1003 has no
// eng-high, which gets it refused below, and 1900, also tried below, is not served at all.
const char* const kChannelListChannels = "channel 1000 tag=PUMP eng-high=100 kind=1\n"
                              "channel 1001 tag=PUMP eng-high=100 kind=1\n"
                              "channel 1002 tag=FAN eng-high=100 kind=1\n"
                              "channel 1003 tag=VALVE\n";

class ChannelListTest : public TestSupport::ListFixture {
protected:
    ChannelListTest() { Serve(kChannelListChannels); }
};

TEST_F(ChannelListTest, NamesOfMoreThanTenUnitsAreRefusedWithoutAskingTheHost)
{
    ChannelList* list = Add<ChannelList>();
    EXPECT_FALSE(list->AddChannelsByName(StringBuffer(u"ABCDEFGHIJK")));
    EXPECT_EQ(Calls("FindChannelsByName"), 0);
    // Ten units are the longest name that reaches the host. The answer is still false, since no
    // served tag matches it.
    EXPECT_FALSE(list->AddChannelsByName(StringBuffer(u"ABCDEFGHIJ")));
    EXPECT_EQ(Calls("FindChannelsByName"), 1);
    EXPECT_FALSE(list->AddChannelsByName(StringBuffer()));
}

TEST_F(ChannelListTest, ANameAddsOnlyNewChannelsAndTheHostKeepsEveryOneAdded)
{
    ChannelList* list = Add<ChannelList>();
    ASSERT_TRUE(list->AddChannelNumber(1001));
    // Lower case finds the tag PUMP, thus 1000 and 1001. As 1001 is listed already, only 1000 is
    // appended, so the order is that of adding, not of the numbers.
    EXPECT_TRUE(list->AddChannelsByName(StringBuffer(u"pump")));
    EXPECT_EQ(list->GetChannels(), (std::vector<uint32_t>{1001, 1000}));
    EXPECT_EQ(host.channelLists.at(list->GetStateKey()), (std::vector<uint32_t>{1001, 1000}));
    // Nothing new: refused, nothing recorded.
    EXPECT_FALSE(list->AddChannelsByName(StringBuffer(u"PUMP")));
    EXPECT_EQ(host.channelLists.at(list->GetStateKey()).size(), 2u);
    EXPECT_FALSE(list->AddChannelsByName(StringBuffer(u"NONE")));
}

TEST_F(ChannelListTest, NumbersMustBeValidAndConfigured)
{
    ChannelList* list = Add<ChannelList>();
    EXPECT_FALSE(list->AddChannelNumber(1900));
    EXPECT_FALSE(list->AddChannelNumber(1003)); // no engineering range
    EXPECT_TRUE(list->AddChannelNumber(1000));
    // By number, a channel may be listed twice and gets a row each time; adding by name leaves out
    // those already there.
    EXPECT_TRUE(list->AddChannelNumber(1000));
    EXPECT_EQ(list->GetChannels(), (std::vector<uint32_t>{1000, 1000}));
    EXPECT_EQ(list->GetRowsInView().size(), 2u);
}

TEST_F(ChannelListTest, TheHostGivesTheChannelsBackAtTheNextPlayStartUntilReset)
{
    {
        ChannelList* first = Add<ChannelList>();
        first->AddChannelNumber(1000);
        first->AddChannelNumber(1002);
    }
    ChannelList* again = Add<ChannelList>();
    // No channel is added to this list itself, so what it holds after the start comes from the
    // host's copy.
    Play(again);
    EXPECT_EQ(again->GetChannels(), (std::vector<uint32_t>{1000, 1002}));
    again->Reset();
    EXPECT_TRUE(again->GetChannels().empty());
    EXPECT_EQ(host.selectedChannel, 0u);
    // A further list that starts empty shows that Reset emptied the host's copy too.
    ChannelList* third = Add<ChannelList>();
    Play(third);
    EXPECT_TRUE(third->GetChannels().empty());
}

TEST_F(ChannelListTest, RecordsAreReadEveryEleventhTick)
{
    ChannelList* list = Add<ChannelList>();
    list->AddChannelNumber(1000);
    Play(list);
    // Counted after the start, so reads made by starting do not matter: ten ticks add none, the
    // eleventh adds one.
    const int afterStart = Calls("ReadChannelRecords");
    Tick(10);
    EXPECT_EQ(Calls("ReadChannelRecords"), afterStart);
    Tick();
    EXPECT_EQ(Calls("ReadChannelRecords"), afterStart + 1);
}

TEST_F(ChannelListTest, RowsAreBuiltOnlyForTheRowsAskedFor)
{
    ChannelList* list = Add<ChannelList>();
    list->AddChannelNumber(1000);
    list->AddChannelNumber(1001);
    list->AddChannelNumber(1002);
    EXPECT_EQ(list->GetRows(1, 1).size(), 1u);
    // The three rows have indexes 0 to 2, so a request from 2 that reaches past the end gets the
    // one row left.
    EXPECT_EQ(list->GetRows(2, 5).size(), 1u);
}

TEST_F(ChannelListTest, AReleaseTellsTheHostTheSelectedChannel)
{
    ChannelList* list = Add<ChannelList>();
    list->AddChannelNumber(1002);
    Play(list);
    const Rect area = list->GetRowArea();
    Click(list, area.x + 5, area.y + 5);
    EXPECT_EQ(host.selectedChannel, 1002u);
    // Two units above the lower edge lies below the only row; a release there reports 0, no
    // channel.
    Click(list, area.x + 5, area.y + area.height - 2);
    EXPECT_EQ(host.selectedChannel, 0u);
}

} // namespace
