/*
 * Checks that fixed-size records keep their fields at agreed byte offsets and cut long texts so
 * that a closing zero unit still fits. A test either calls the setters and looks into the raw
 * bytes, or plants raw bytes through Put and reads them through the accessors. Comparing against
 * the bytes matters: a setter and a getter that shared the same wrong offset would still agree
 * with each other.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DrawingD2D/IoServer/IoServerRecords.h"

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

// Writes a value without going through the record's setters. The argument's type decides how many
// bytes are written, so callers spell it out, as in uint16_t{0x1234} for two bytes, and must
// choose an offset that leaves room for it.
template <typename Record, typename T>
void Put(Record& record, size_t offset, T value)
{
    std::memcpy(record.bytes.data() + offset, &value, sizeof value); // the test machine is little-endian
}

template <typename Record>
char16_t UnitAt(const Record& record, size_t offset)
{
    char16_t unit;
    std::memcpy(&unit, record.bytes.data() + offset, sizeof unit);
    return unit;
}

} // namespace

TEST(IoServerRecords, MimicVariableFieldsSitAtTheirOffsets)
{
    _MIMICVARIABLE v;
    v.SetName(u"01.Pump");
    v.SetValueType(3);
    v.SetLocal(true);
    v.SetRetain(true);
    v.SetValueText(u"On");
    v.SetGroup(7);

    EXPECT_EQ(UnitAt(v, 0), u'0');
    // Byte 12 is unit 6, the last letter of the seven-character name.
    EXPECT_EQ(UnitAt(v, 12), u'p');
    EXPECT_EQ(v.bytes[100], 3);
    EXPECT_EQ(v.bytes[104], 1);
    EXPECT_EQ(v.bytes[108], 1);
    EXPECT_EQ(UnitAt(v, 112), u'O');
    EXPECT_EQ(UnitAt(v, 114), u'n');
    EXPECT_EQ(v.bytes[212], 7);
    EXPECT_EQ(v.name(), StringBuffer(u"01.Pump"));
    EXPECT_EQ(v.valueType(), 3u);
    EXPECT_EQ(v.valueText(), StringBuffer(u"On"));
}

TEST(IoServerRecords, MimicVariableTextsAreCutToFortyNineCharacters)
{
    const std::u16string longText(60, u'x');
    _MIMICVARIABLE v;
    v.SetName(longText);
    v.SetValueText(longText);
    v.SetValueType(2); // written after the name: a name that overran would be overwritten here

    EXPECT_EQ(v.name().GetLength(), 49u);
    EXPECT_EQ(v.valueText().GetLength(), 49u);
    // The name has the 100 bytes before the type, so 50 units: 49 characters and the zero in unit
    // 49, at byte 98.
    EXPECT_EQ(UnitAt(v, 98), u'\0');
    EXPECT_EQ(v.valueType(), 2u);
}

TEST(IoServerRecords, SymbolValueFieldsAreReadAtTheirOffsets)
{
    _SYMBOLVALUE s;
    Put(s, 0, uint32_t{1});
    s.bytes[4] = 9;
    Put(s, 6, u'4');
    Put(s, 8, u'2');

    EXPECT_EQ(s.status(), 1u);
    EXPECT_EQ(s.dataType(), 9);
    EXPECT_EQ(s.valueText(), StringBuffer(u"42"));
}

TEST(IoServerRecords, AlarmListEntryFieldsAreReadAtTheirOffsets)
{
    AlarmListEntry e;
    Put(e, 0, int64_t{-5});
    Put(e, 8, uint32_t{101003});
    Put(e, 12, uint16_t{0x1234});
    e.bytes[14] = 3;

    EXPECT_EQ(e.time(), -5);
    EXPECT_EQ(e.channel(), 101003u);
    EXPECT_EQ(e.marker(), 0x1234);
    EXPECT_EQ(e.level(), 3);
}

TEST(IoServerRecords, AlarmHistoryTextsRunToTheNextField)
{
    struct Case {
        AlarmHistoryText field;
        size_t offset;
        size_t nextOffset;
    };
    const Case cases[] = {
        {AlarmHistoryText::Tag, 4, 26},
        {AlarmHistoryText::Date, 26, 48},
        {AlarmHistoryText::Time, 48, 70},
        {AlarmHistoryText::ReportType, 70, 94},
        {AlarmHistoryText::Description, 94, 176},
        {AlarmHistoryText::Value, 176, 208},
        {AlarmHistoryText::Units, 208, 220},
        {AlarmHistoryText::FirstLimit, 220, 242},
        {AlarmHistoryText::SecondLimit, 242, 266},
        {AlarmHistoryText::DelayTimeFirstPart, 266, 274},
        {AlarmHistoryText::Status, 274, 296},
        {AlarmHistoryText::DelayTimeSecondPart, 296, 322},
    };
    for (const Case& c : cases) {
        AlarmHistoryRecord r;
        // Filler that is neither the text nor a zero, so a byte written outside the field shows up
        // in the neighbour checks below.
        r.bytes.fill(0xEE);
        r.SetText(c.field, std::u16string(100, u'a'));

        // Tag, for instance, spans bytes 4 to 25: 22 bytes, 11 units, so 10 characters and the
        // closing zero.
        const size_t units = (c.nextOffset - c.offset) / 2;
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(AlarmHistoryRecord::MaxTextLength(c.field), units - 1);
        EXPECT_EQ(r.text(c.field), StringBuffer(std::u16string(units - 1, u'a')));
        EXPECT_EQ(UnitAt(r, c.offset), u'a');
        EXPECT_EQ(UnitAt(r, c.nextOffset - 2), u'\0');
        EXPECT_EQ(r.bytes[c.offset - 1], 0xEE);
        EXPECT_EQ(r.bytes[c.nextOffset], 0xEE);
    }
}

TEST(IoServerRecords, AlarmHistoryChannelAndAcknowledgedFlag)
{
    AlarmHistoryRecord r;
    r.SetChannel(998);
    r.SetAcknowledged(true);
    // 998 is 0x03E6, so the low byte 0xE6 comes first and 0x03 second.
    EXPECT_EQ(r.bytes[0], 998 & 0xFF);
    EXPECT_EQ(r.bytes[1], 998 >> 8);
    EXPECT_EQ(r.bytes[322], 1);
    EXPECT_EQ(r.channel(), 998u);
    EXPECT_TRUE(r.acknowledged());
}

TEST(IoServerRecords, VariableRequestCarriesTheKeyAtOffsetSix)
{
    const VariableRequestEntry entry = VariableRequestEntry::ForKey(u"01.Pump");
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(entry.bytes[i], 0) << i;
    EXPECT_EQ(UnitAt(entry, 6), u'0');
    EXPECT_EQ(entry.key(), StringBuffer(u"01.Pump"));

    const VariableRequestEntry cut = VariableRequestEntry::ForKey(std::u16string(70, u'k'));
    EXPECT_EQ(cut.key().GetLength(), 49u);
    EXPECT_TRUE(cut.IsTerminated());
}

TEST(IoServerRecords, FixedTextIsCutAndAFullArrayIsNotTerminated)
{
    const SymbolRequestEntry name = SymbolRequestEntry::From(std::u16string(120, u's'));
    EXPECT_EQ(name.Text().GetLength(), 99u);
    EXPECT_TRUE(name.IsTerminated());

    VariableValueText full;
    // Units of 0x4141 leave no zero anywhere, so reading has to stop at the end of the array,
    // after 50 units.
    full.bytes.fill(0x41);
    EXPECT_FALSE(full.IsTerminated());
    EXPECT_EQ(full.Text().GetLength(), 50u);
}

TEST(IoServerRecords, GroupSetAndTableAddressGroupsByNumber)
{
    AlarmGroupSet set;
    set.Add(0);
    set.Add(9);
    set.Add(255);
    EXPECT_EQ(set.bytes[0], 0x01);
    // Group 9 is bit 1 of byte 1 (9 / 8 = 1, remainder 1); group 255 is the top bit of byte 31.
    EXPECT_EQ(set.bytes[1], 0x02);
    EXPECT_EQ(set.bytes[31], 0x80);
    EXPECT_TRUE(set.Contains(9));
    EXPECT_FALSE(set.Contains(8));

    AlarmGroupTable table;
    table.SetEntry(5, 3);
    // Entries take four bytes each, so entry 5 starts at byte 20.
    EXPECT_EQ(table.bytes[20], 3);
    EXPECT_EQ(table.entry(5), 3u);
    EXPECT_EQ(table.entry(4), 0u);
}
