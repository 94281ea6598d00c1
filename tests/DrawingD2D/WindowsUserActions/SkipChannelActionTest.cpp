/*
 * Checks that the click action for skipping a channel passes 1 to skip and 0 to unskip, and that a
 * failed run ends with the system's text for the error alone.
 */
#include <gtest/gtest.h>

#include "ChannelActionFixture.h"
#include "DrawingD2D/WindowsUserActions/SkipChannelClickAction.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace TestSupport;

namespace {

using Calls = std::vector<std::string>;

class SkipChannelActionTest : public ChannelActionTest {};

} // namespace

TEST_F(SkipChannelActionTest, SkipAsksTheHostAndReportsOnlyTheSystemText)
{
    auto skip = Make(u"SkipChannelClickAction", {{u"ChannelNumber", u"1001"}});
    auto unskip = Make<SkipChannelClickAction>(u"SkipChannelClickAction",
                                               {{u"ChannelNumber", u"1001"}, {u"SkipAction", u"Unskip Channel"}});
    EXPECT_EQ(RunForMessage(*skip), u"");
    EXPECT_EQ(RunForMessage(*unskip), u"");
    EXPECT_EQ(TakeCalls(), (Calls{"SkipChannel 1001 1", "SkipChannel 1001 0"}));

    // The value 2 is neither of the two actions. The run must fail before it reaches the host, so
    // the error comes from the action itself while the host would still accept the call.
    unskip->SetSkipAction(static_cast<SkipActions>(2));
    EXPECT_EQ(RunForMessage(*unskip), u"text of 0x80004005");
    EXPECT_EQ(TakeCalls(), Calls{});
    host.channelWriteResult = static_cast<int32_t>(0x8007139F);
    EXPECT_EQ(RunForMessage(*skip), u"text of 0x8007139F");
    host.refuseLikeEditor = true;
    EXPECT_EQ(RunForMessage(*skip), u"Skip Channel Not implemented in KOVA");
}
