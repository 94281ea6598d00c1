/*
 * Builds channel records byte by byte and checks what the record accessors and the ChannelState
 * functions make of them. Bytes are written at literal offsets, so the layout is pinned here
 * independently of the accessors that read it back. Update and Text supply a healthy, configured
 * pair of records, which the cases then spoil one aspect at a time. No state is shared between the
 * tests, so they can run alone and in any order.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "DrawingD2D/ChannelRecords.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace Drawing::Windows::ChannelState;

namespace {

// The type of the argument decides how many bytes are written: a uint16_t status fills two, a
// double eight. A caller must therefore pass exactly the field's type, and keep offset plus size
// within the record.
template <typename Record, typename T>
void Put(Record& record, size_t offset, T value)
{
    std::memcpy(record.bytes.data() + offset, &value, sizeof value); // the test machine is little-endian
}

// Writes no terminating zero. A text shorter than its field ends properly only because the tests
// count on a fresh record holding zeros.
template <typename Record>
void PutText(Record& record, size_t offset, const char16_t* text)
{
    for (size_t i = 0; text[i] != 0; ++i)
        Put(record, offset + 2 * i, text[i]);
}

// With status 0 and acknowledgement bits 0x73 the channel is neither in alarm nor waiting for
// acknowledgement, which is the healthy baseline below. The special text is always filled in, so a
// test that expects another text shows it was replaced.
_CHANUPDATERECORD Update(uint16_t status, uint8_t ackBits, uint8_t stateCode = 0, double value = 12.5)
{
    _CHANUPDATERECORD u;
    Put(u, 0, value);
    Put(u, 16, status);
    u.bytes[18] = ackBits;
    u.bytes[102] = stateCode;
    PutText(u, 48, u"5930.12N");
    return u;
}

// The description at offset 46 is what makes this record count as configured; without it all its
// texts stay empty.
_CHANTEXTRECORD Text(bool configured = true, uint8_t sensorFailEnabled = 0)
{
    _CHANTEXTRECORD t;
    if (configured)
        PutText(t, 46, u"Main engine RPM");
    t.bytes[635] = sensorFailEnabled;
    return t;
}

// Neighbouring fields get different values, such as 1.5 and 2.5 for the two limits, so an accessor
// reading the wrong offset fails instead of matching by chance.
TEST(ChannelRecords, FieldsAreReadAtTheirOffsets)
{
    _CHANUPDATERECORD u = Update(0x1234, 0x56, 7, -3.25);
    Put(u, 8, uint64_t{99});
    Put(u, 24, 1.5);
    Put(u, 32, 2.5);
    u.bytes[103] = 1;
    EXPECT_EQ(u.value(), -3.25);
    EXPECT_EQ(u.timestamp(), 99u);
    EXPECT_EQ(u.status(), 0x1234);
    EXPECT_EQ(u.ackBits(), 0x56);
    EXPECT_EQ(u.firstLimit(), 1.5);
    EXPECT_EQ(u.secondLimit(), 2.5);
    EXPECT_EQ(u.specialValueText(), StringBuffer(u"5930.12N"));
    EXPECT_EQ(u.stateCode(), 7);
    EXPECT_EQ(u.textChanged(), 1);

    _CHANTEXTRECORD t = Text();
    PutText(t, 0, u"ME1_RPM");
    PutText(t, 22, u"RPM");
    PutText(t, 160, u"rpm");
    Put(t, 616, 0.0);
    Put(t, 624, 120.0);
    t.bytes[634] = 2;
    t.bytes[637] = 1;
    t.bytes[638] = 3;
    EXPECT_EQ(t.tagName(), StringBuffer(u"ME1_RPM"));
    EXPECT_EQ(t.shortText(), StringBuffer(u"RPM"));
    EXPECT_EQ(t.description(), StringBuffer(u"Main engine RPM"));
    EXPECT_EQ(t.units(), StringBuffer(u"rpm"));
    EXPECT_EQ(t.engUnitHigh(), 120.0);
    EXPECT_EQ(t.limitType(), 2);
    EXPECT_EQ(t.hasSpecialValue(), 1);
    EXPECT_EQ(t.nrDecimals(), 3);

    _CHANNELRDTEXT rd;
    PutText(rd, 0, u"Remote");
    EXPECT_EQ(rd.m_strTxtValue(), StringBuffer(u"Remote"));
}

TEST(ChannelRecords, ATextThatFillsItsArrayEndsAtTheArray)
{
    _CHANTEXTRECORD t;
    // Eleven two-byte units fill bytes 0 to 21 and the next text starts at 22, so no zero lies
    // between them; reading on to a zero would give "ABCDEFGHIJKnext". The cast to char16_t
    // matters, since the sum has the type of size_t and Put would write all its bytes.
    for (size_t i = 0; i < 11; ++i)
        Put(t, 2 * i, char16_t(u'A' + i));
    PutText(t, 22, u"next");
    EXPECT_EQ(t.tagName(), StringBuffer(u"ABCDEFGHIJK"));
}

TEST(ChannelState, ConditionsFollowTheStatusAndAcknowledgementBits)
{
    struct Case {
        uint16_t status;
        uint8_t ackBits;
        uint8_t stateCode;
        bool alarm;
        bool notAcknowledged;
        bool inhibited;
        bool notAvailable;
        FlashState flash;
    };
    // Flashing goes with not acknowledged, SteadyOn with an alarm that is acknowledged or not
    // available, and Off with the rest. Bit 0x0200 inhibits only together with another bit, as in
    // 0x0201 or 0x0210, and state code 6 lifts the inhibition without bringing the alarm back.
    const Case cases[] = {
        {0x0000, 0x73, 0, false, false, false, false, FlashState::Off},
        {0x0001, 0x73, 0, true, false, false, false, FlashState::SteadyOn},
        {0x0001, 0x72, 0, true, true, false, false, FlashState::Flashing},
        {0x0020, 0xFF, 0, true, false, false, false, FlashState::SteadyOn},
        {0x0201, 0x73, 0, false, false, true, false, FlashState::Off},
        {0x0201, 0x73, 6, false, false, false, false, FlashState::Off},
        {0x0210, 0x73, 0, false, false, true, false, FlashState::Off},
        {0x0200, 0x73, 0, false, false, false, false, FlashState::Off},
        {0x0080, 0x00, 0, false, false, false, true, FlashState::Off},
        {0x0081, 0x00, 0, true, false, false, true, FlashState::SteadyOn},
        {0x0000, 0x00, 0, false, true, false, false, FlashState::Flashing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "status " << c.status << " ack " << int(c.ackBits)
                                        << " state " << int(c.stateCode));
        const _CHANUPDATERECORD u = Update(c.status, c.ackBits, c.stateCode);
        EXPECT_EQ(IsAlarm(u), c.alarm);
        EXPECT_EQ(IsNotAcknowledged(u), c.notAcknowledged);
        EXPECT_EQ(IsAlarmOrNotAcknowledged(u), c.alarm || c.notAcknowledged);
        EXPECT_EQ(IsInhibited(u), c.inhibited);
        EXPECT_EQ(IsNotAvailable(u), c.notAvailable);
        EXPECT_EQ(GetFlashState(u), c.flash);
    }
}

TEST(ChannelState, TheValueIsTrustedOnlyForAHealthyConfiguredChannel)
{
    struct Case {
        const char* name;
        _CHANUPDATERECORD u;
        _CHANTEXTRECORD t;
        bool valid;
    };
    // Status bit 0x40 spoils the value only when byte 635 of the text record enables it, hence the
    // two sensor fail rows.
    const Case cases[] = {
        {"healthy", Update(0, 0x73), Text(), true},
        {"sensor fail bit without the feature", Update(0x40, 0x73), Text(true, 0), true},
        {"sensor fail", Update(0x40, 0x73), Text(true, 1), false},
        {"not available", Update(0x80, 0x73), Text(), false},
        {"not configured", Update(0, 0x73), Text(false), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float value = GetValidValue(c.u, c.t);
        if (c.valid) {
            EXPECT_EQ(value, 12.5f);
            EXPECT_EQ(GetSpecialValueText(c.u, c.t), StringBuffer(u"5930.12N"));
        } else {
            // NaN compares unequal even to itself, so the bits are compared, which also pins the
            // exact quiet NaN returned.
            EXPECT_EQ(std::bit_cast<uint32_t>(value), 0x7FC00000u);
        }
    }
    EXPECT_EQ(GetSpecialValueText(Update(0x80, 0x73), Text()), StringBuffer(u"----"));
    // Configured by the short text alone.
    _CHANTEXTRECORD shortOnly;
    PutText(shortOnly, 22, u"X");
    EXPECT_TRUE(IsConfiguredChannel(shortOnly));
}

TEST(ChannelState, DoublesOutsideTheFloatRangeBecomeInfinitiesAndNaNStaysNaN)
{
    // The record has to be configured: an unconfigured one gives NaN whatever the value, and the
    // last check would then prove nothing.
    const _CHANTEXTRECORD t = Text();
    EXPECT_EQ(GetValidValue(Update(0, 0x73, 0, 1e300), t), std::numeric_limits<float>::infinity());
    EXPECT_EQ(GetValidValue(Update(0, 0x73, 0, -1e300), t), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(GetValidValue(Update(0, 0x73, 0, std::nan("")), t)));
}

TEST(ChannelState, LimitCodesOutsideTheKnownOnesReadAsNone)
{
    const std::pair<uint8_t, LimitType> cases[] = {{0, LimitType::None},       {1, LimitType::VeryLowAndLow},
                                                   {3, LimitType::HighAndVeryHigh}, {5, LimitType::OnlyHigh},
                                                   {6, LimitType::None},       {255, LimitType::None}};
    for (const auto& [code, expected] : cases) {
        _CHANTEXTRECORD t;
        t.bytes[634] = code;
        EXPECT_EQ(GetLimitType(t), expected) << int(code);
    }
}

TEST(ChannelState, OnlyAChangedRecordThatSaysSoAsksForTheTextAgain)
{
    // Both conditions are needed: the records differ and the incoming one has its flag set. The
    // three steps try both, then the flag without a difference, then a difference without the
    // flag.
    _CHANUPDATERECORD stored = Update(0, 0x73);
    _CHANUPDATERECORD incoming = stored;
    incoming.bytes[103] = 1;
    EXPECT_TRUE(NeedsTextRecordAgain(stored, incoming));
    stored = incoming;
    EXPECT_FALSE(NeedsTextRecordAgain(stored, incoming));
    incoming.bytes[103] = 0;
    Put(incoming, 0, 13.0);
    EXPECT_FALSE(NeedsTextRecordAgain(stored, incoming));
}

} // namespace
