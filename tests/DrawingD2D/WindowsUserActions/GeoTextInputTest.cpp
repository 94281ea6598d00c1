/*
 * Types degree texts into one text entry action and checks the channel write, the refusal message
 * and the stored number of decimal places. A text that parses ends in a single
 * WriteChannelValueDouble call, holding degrees times 10000 plus minutes times 100; a text that
 * does not parse gives a message and no call. The two text tests make their action once and change
 * its InputType before each entry, so a new case has to name the type it needs.
 */
#include <gtest/gtest.h>

#include "ChannelActionFixture.h"
#include "DrawingD2D/WindowsUserActions/SetChannelValueFromGeoTEA.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace TestSupport;

namespace {

using Calls = std::vector<std::string>;

class GeoTextInputTest : public TextInputActionTest {};

} // namespace

TEST_F(GeoTextInputTest, GeographicTextIsPackedAsDegreesAndMinutesTimesAHundred)
{
    struct Case {
        const char* label;
        const char16_t* inputType;
        const char16_t* text;
        double value;
    };
    // The packing of 12°34.5678'S is -(12 * 10000 + 34.5678 * 100) = -123456.78, with S and W
    // giving the minus sign. Seconds count a sixtieth of a minute, so 15.5 of them add 1550 / 60.
    // Values too large are lowered, not refused: 61.000 minutes count as 59.999, and 200 degrees
    // of longitude as 179.
    const Case cases[] = {
        {"south", u"Latitude (DMM)", u"12\u00B034.5678'S", -123456.78},
        {"minutes capped at three places", u"Latitude (DMM)", u"45\u00B061.000'N", 455999.9},
        {"cap of five places", u"Latitude (DMM)", u"89\u00B059.99999999'N", 895999.999},
        {"degrees capped", u"Longitude (DMM)", u"200\u00B010.5'E", 1791050},
        {"one unit of minutes counts none", u"Longitude (DMM)", u"5\u00B05'.W", -50000},
        {"degree sign first", u"Latitude (DMM)", u"\u00B012.5'N", 1250},
        {"seconds", u"Latitude (DMS)", u"52\u00B030'15.5\"N", 520000 + 3000 + 1550.0 / 60},
        {"empty minutes", u"Longitude (DMS)", u"10\u00B0'1.\"W", -(100000 + 100.0 / 60)},
        {"minutes and seconds capped", u"Longitude (DMS)", u"10\u00B099'75.5\"E", 105900 + 5999.9 / 60},
    };
    auto action = Make(u"SetChannelValueFromGeoTEA", {{u"ChannelNumber", u"9"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetText(action.Get(), u"InputType", c.inputType);
        EXPECT_EQ(Enter(*action, c.text), u"");
        const Calls calls = TakeCalls();
        // Stops the test on a missing call, since the next lines index calls[0] and then parse the
        // number behind the prefix.
        ASSERT_EQ(calls.size(), 1u);
        const std::string prefix = "WriteChannelValueDouble 9 ";
        ASSERT_EQ(calls[0].substr(0, prefix.size()), prefix);
        EXPECT_NEAR(std::stod(calls[0].substr(prefix.size())), c.value, 1e-6);
    }
}

TEST_F(GeoTextInputTest, GeographicTextThatIsNoPositionOfTheFormatIsRefusedByName)
{
    struct Case {
        const char* label;
        const char16_t* inputType;
        const char16_t* text;
    };
    // The sign comes from the hemisphere letter, so a leading minus is refused, and the letter
    // must be a capital that fits the input type.
    const Case cases[] = {
        {"digit last", u"Latitude (DMM)", u"12\u00B034.5'1"},
        {"empty", u"Latitude (DMM)", u""},
        {"no degree sign", u"Latitude (DMM)", u"12 34.5'N"},
        {"no apostrophe", u"Latitude (DMM)", u"12\u00B034.5N"},
        {"no full stop", u"Latitude (DMM)", u"12\u00B034'N"},
        {"no quotation mark", u"Latitude (DMS)", u"12\u00B034'5.5N"},
        {"degrees not a number", u"Latitude (DMM)", u"ab\u00B034.5'N"},
        {"degrees beyond 32 bits", u"Longitude (DMM)", u"99999999999\u00B034.5'E"},
        {"minutes not a number", u"Latitude (DMM)", u"12\u00B0xx.5'N"},
        {"seconds NaN", u"Latitude (DMS)", u"12\u00B034'nan.\"N"},
        {"minus sign", u"Latitude (DMM)", u"-12\u00B034.5'N"},
        {"lower-case hemisphere", u"Latitude (DMM)", u"12\u00B034.5's"},
        {"longitude letter on a latitude", u"Latitude (DMS)", u"12\u00B034'5.5\"E"},
        {"latitude letter on a longitude", u"Longitude (DMM)", u"12\u00B034.5'N"},
    };
    auto action = Make(u"SetChannelValueFromGeoTEA", {{u"ChannelNumber", u"9"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetText(action.Get(), u"InputType", c.inputType);
        EXPECT_EQ(Enter(*action, c.text), u"No value applied to channel 9. Could not parse " + std::u16string(c.text) +
                                               u" to " + c.inputType + u".");
        EXPECT_EQ(TakeCalls(), Calls{});
    }
    // From here the text parses and the write fails instead: 1°02.5' packs to 10000 + 250 = 10250,
    // and the message names that number with the system text.
    host.channelWriteResult = static_cast<int32_t>(0x80004005);
    SetText(action.Get(), u"InputType", u"Latitude (DMM)");
    EXPECT_EQ(Enter(*action, u"1\u00B02.5'N"), u"Could not write 10250 to channel 9 (text of 0x80004005).");
}

TEST_F(GeoTextInputTest, DecimalPlacesStayWithinOneToFive)
{
    auto action = Make<SetChannelValueFromGeoTEA>(u"SetChannelValueFromGeoTEA");
    EXPECT_EQ(action->GetDecimalPlaces(), 3u);
    // Numbers with the top bit set land on the lower bound, as negative numbers would: 0xFFFFFFFF
    // gives 1, while 9 gives 5.
    for (const auto& [set, stored] : std::vector<std::pair<uint32_t, uint32_t>>{
             {0, 1}, {9, 5}, {4, 4}, {0x80000000u, 1}, {0xFFFFFFFFu, 1}}) {
        action->SetDecimalPlaces(set);
        EXPECT_EQ(action->GetDecimalPlaces(), stored) << set;
    }
}
