#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "DrawingD2D/IoServer/RecordBytes.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing::Windows {

// The alarm server's records and text arguments besides the channel records, kept as the byte blocks the
// server exchanges (little-endian, texts as NUL-terminated UTF-16 in fixed arrays). Like the channel records
// they are copied whole; the accessors read and write the fields this system uses.

// A text argument of a fixed number of UTF-16 units, its NUL included.
template <size_t Units>
struct FixedText {
    static constexpr size_t Capacity = Units;
    static constexpr size_t Size = 2 * Units;
    std::array<uint8_t, Size> bytes{};

    // Longer texts are cut to Units - 1.
    static FixedText From(std::u16string_view text)
    {
        FixedText result;
        RecordBytes::WriteText(result.bytes, 0, Units, text);
        return result;
    }
    StringBuffer Text() const { return RecordBytes::ReadText(bytes, 0, Units); }
    bool IsTerminated() const { return RecordBytes::IsTerminated(bytes, 0, Units); }

    friend bool operator==(const FixedText&, const FixedText&) = default;
};

// A symbol name as requested: at most 99 characters.
using SymbolRequestEntry = FixedText<100>;
// A mimic variable's value text: at most 49 characters.
using VariableValueText = FixedText<50>;
// A system variable's value text: at most 3999 characters.
using SystemVariableText = FixedText<4000>;
// The text handed over with each configuration part.
using InitializeText = FixedText<40>;

// The value of one processor symbol.
struct _SYMBOLVALUE {
    static constexpr size_t Size = 108;
    static constexpr size_t StatusOffset = 0;
    static constexpr size_t DataTypeOffset = 4;
    static constexpr size_t ValueTextOffset = 6;
    static constexpr size_t ValueTextUnits = (Size - ValueTextOffset) / 2;
    static constexpr uint32_t ValidStatus = 1;
    std::array<uint8_t, Size> bytes{};

    uint32_t status() const { return RecordBytes::ReadLittleEndian<uint32_t>(bytes, StatusOffset); }
    uint8_t dataType() const { return bytes[DataTypeOffset]; }
    StringBuffer valueText() const { return RecordBytes::ReadText(bytes, ValueTextOffset, ValueTextUnits); }

    void SetStatus(uint32_t status) { RecordBytes::WriteLittleEndian(bytes, StatusOffset, status); }
    void SetDataType(uint8_t type) { bytes[DataTypeOffset] = type; }
    // Cut to the array (50 characters).
    void SetValueText(std::u16string_view text)
    {
        RecordBytes::WriteText(bytes, ValueTextOffset, ValueTextUnits, text);
    }

    friend bool operator==(const _SYMBOLVALUE&, const _SYMBOLVALUE&) = default;
};

// A mimic or system variable. The name field holds the variable's key.
struct _MIMICVARIABLE {
    static constexpr size_t Size = 216;
    static constexpr size_t NameOffset = 0;
    static constexpr size_t NameUnits = 50;
    static constexpr size_t ValueTypeOffset = 100;
    static constexpr size_t LocalOffset = 104;
    static constexpr size_t RetainOffset = 108;
    static constexpr size_t ValueTextOffset = 112;
    static constexpr size_t ValueTextUnits = 50;
    static constexpr size_t GroupOffset = 212;
    std::array<uint8_t, Size> bytes{};

    StringBuffer name() const { return RecordBytes::ReadText(bytes, NameOffset, NameUnits); }
    uint32_t valueType() const { return RecordBytes::ReadLittleEndian<uint32_t>(bytes, ValueTypeOffset); }
    uint32_t local() const { return RecordBytes::ReadLittleEndian<uint32_t>(bytes, LocalOffset); }
    uint32_t retain() const { return RecordBytes::ReadLittleEndian<uint32_t>(bytes, RetainOffset); }
    StringBuffer valueText() const { return RecordBytes::ReadText(bytes, ValueTextOffset, ValueTextUnits); }
    uint8_t group() const { return bytes[GroupOffset]; }

    // Texts are cut to their arrays (49 characters).
    void SetName(std::u16string_view key) { RecordBytes::WriteText(bytes, NameOffset, NameUnits, key); }
    void SetValueType(uint32_t type) { RecordBytes::WriteLittleEndian(bytes, ValueTypeOffset, type); }
    void SetLocal(bool local) { RecordBytes::WriteLittleEndian(bytes, LocalOffset, uint32_t{local}); }
    void SetRetain(bool retain) { RecordBytes::WriteLittleEndian(bytes, RetainOffset, uint32_t{retain}); }
    void SetValueText(std::u16string_view text)
    {
        RecordBytes::WriteText(bytes, ValueTextOffset, ValueTextUnits, text);
    }
    void SetGroup(uint8_t group) { bytes[GroupOffset] = group; }

    friend bool operator==(const _MIMICVARIABLE&, const _MIMICVARIABLE&) = default;
};

// A variable as requested: a leading 0 and two reserved bytes, then the key of at most 49 characters.
struct VariableRequestEntry {
    static constexpr size_t Size = 106;
    static constexpr size_t KeyOffset = 6;
    static constexpr size_t KeyUnits = 50;
    std::array<uint8_t, Size> bytes{};

    // Longer keys are cut to 49 characters.
    static VariableRequestEntry ForKey(std::u16string_view key)
    {
        VariableRequestEntry entry;
        RecordBytes::WriteText(entry.bytes, KeyOffset, KeyUnits, key);
        return entry;
    }
    StringBuffer key() const { return RecordBytes::ReadText(bytes, KeyOffset, KeyUnits); }
    bool IsTerminated() const { return RecordBytes::IsTerminated(bytes, KeyOffset, KeyUnits); }

    friend bool operator==(const VariableRequestEntry&, const VariableRequestEntry&) = default;
};

// One entry of the current-alarm list.
struct AlarmListEntry {
    static constexpr size_t Size = 16;
    static constexpr size_t TimeOffset = 0;
    static constexpr size_t ChannelOffset = 8;
    static constexpr size_t MarkerOffset = 12;
    static constexpr size_t LevelOffset = 14;
    std::array<uint8_t, Size> bytes{};

    // Milliseconds since 1970-01-01 00:00 UTC.
    int64_t time() const { return RecordBytes::ReadLittleEndian<int64_t>(bytes, TimeOffset); }
    // 0: the entry has no channel.
    uint32_t channel() const { return RecordBytes::ReadLittleEndian<uint32_t>(bytes, ChannelOffset); }
    uint16_t marker() const { return RecordBytes::ReadLittleEndian<uint16_t>(bytes, MarkerOffset); }
    uint8_t level() const { return bytes[LevelOffset]; }

    friend bool operator==(const AlarmListEntry&, const AlarmListEntry&) = default;
};

// The texts of an alarm-history record; each runs to the next field.
enum class AlarmHistoryText {
    Tag,
    Date, // year, month and day joined by dashes
    Time,
    ReportType,
    Description,
    Value,
    Units,
    FirstLimit,
    SecondLimit,
    DelayTimeFirstPart,
    Status,
    DelayTimeSecondPart,
};

// One row of the alarm history.
struct AlarmHistoryRecord {
    static constexpr size_t Size = 324;
    static constexpr size_t ChannelOffset = 0;
    static constexpr size_t AcknowledgedOffset = 322;
    std::array<uint8_t, Size> bytes{};

    // 0: the record has no channel.
    uint32_t channel() const { return RecordBytes::ReadLittleEndian<uint32_t>(bytes, ChannelOffset); }
    StringBuffer text(AlarmHistoryText field) const;
    bool acknowledged() const { return bytes[AcknowledgedOffset] != 0; }

    // The number of characters a text field holds besides its NUL.
    static size_t MaxTextLength(AlarmHistoryText field);
    void SetChannel(uint32_t channel) { RecordBytes::WriteLittleEndian(bytes, ChannelOffset, channel); }
    // Longer texts are cut to the field.
    void SetText(AlarmHistoryText field, std::u16string_view text);
    void SetAcknowledged(bool acknowledged) { bytes[AcknowledgedOffset] = acknowledged ? 1 : 0; }

    friend bool operator==(const AlarmHistoryRecord&, const AlarmHistoryRecord&) = default;
};

// A range of channel numbers, both ends included.
struct ChannelRange {
    uint32_t first = 0;
    uint32_t last = 0;
};

// A set of the 256 alarm groups, one bit each (bit n of byte n / 8). Group 0 stands for every group.
struct AlarmGroupSet {
    static constexpr size_t Size = 32;
    std::array<uint8_t, Size> bytes{};

    bool Contains(uint8_t group) const { return (bytes[group / 8] >> (group % 8) & 1) != 0; }
    void Add(uint8_t group) { bytes[group / 8] = static_cast<uint8_t>(bytes[group / 8] | 1u << (group % 8)); }
};

// A table of the 256 alarm groups, one u32 each: non-zero selects the group. Entry 0 stands for every group.
struct AlarmGroupTable {
    static constexpr size_t Size = 1024;
    std::array<uint8_t, Size> bytes{};

    uint32_t entry(uint8_t group) const { return RecordBytes::ReadLittleEndian<uint32_t>(bytes, 4 * size_t{group}); }
    void SetEntry(uint8_t group, uint32_t value) { RecordBytes::WriteLittleEndian(bytes, 4 * size_t{group}, value); }
};

// One row of the operator log.
struct OperatorLogRecord {
    static constexpr size_t Size = 588;
    static constexpr size_t UserNameOffset = 0;
    static constexpr size_t UserNameUnits = 12;
    static constexpr size_t LevelOffset = 24;
    static constexpr size_t DateOffset = 28;
    static constexpr size_t DateUnits = 11;
    static constexpr size_t TimeOffset = 50;
    static constexpr size_t TimeUnits = 11;
    static constexpr size_t ClientIdOffset = 72;
    static constexpr size_t DescriptionOffset = 76;
    static constexpr size_t DescriptionUnits = 256;
    std::array<uint8_t, Size> bytes{};

    StringBuffer userName() const { return RecordBytes::ReadText(bytes, UserNameOffset, UserNameUnits); }
    int32_t level() const { return RecordBytes::ReadLittleEndian<int32_t>(bytes, LevelOffset); }
    // Year, month and day joined by dashes.
    StringBuffer date() const { return RecordBytes::ReadText(bytes, DateOffset, DateUnits); }
    StringBuffer time() const { return RecordBytes::ReadText(bytes, TimeOffset, TimeUnits); }
    int32_t clientId() const { return RecordBytes::ReadLittleEndian<int32_t>(bytes, ClientIdOffset); }
    StringBuffer description() const { return RecordBytes::ReadText(bytes, DescriptionOffset, DescriptionUnits); }

    // Longer texts are cut to their fields.
    void SetUserName(std::u16string_view text) { RecordBytes::WriteText(bytes, UserNameOffset, UserNameUnits, text); }
    void SetLevel(int32_t level) { RecordBytes::WriteLittleEndian(bytes, LevelOffset, level); }
    void SetDate(std::u16string_view text) { RecordBytes::WriteText(bytes, DateOffset, DateUnits, text); }
    void SetTime(std::u16string_view text) { RecordBytes::WriteText(bytes, TimeOffset, TimeUnits, text); }
    void SetClientId(int32_t id) { RecordBytes::WriteLittleEndian(bytes, ClientIdOffset, id); }
    void SetDescription(std::u16string_view text)
    {
        RecordBytes::WriteText(bytes, DescriptionOffset, DescriptionUnits, text);
    }

    friend bool operator==(const OperatorLogRecord&, const OperatorLogRecord&) = default;
};

// The operator log's filter: the first clientCount client ids and levelCount levels count; a count of 0
// means no filter of that kind.
struct OperatorLogFilter {
    static constexpr uint32_t MaxClients = 10;
    static constexpr uint32_t MaxLevels = 2;
    uint32_t clientCount = 0;
    std::array<uint32_t, MaxClients> clients{};
    uint32_t levelCount = 0;
    std::array<uint32_t, MaxLevels> levels{};

    friend bool operator==(const OperatorLogFilter&, const OperatorLogFilter&) = default;
};

// One panel of the emergency alarm system.
struct EASPanelRecord {
    static constexpr size_t Size = 124;
    static constexpr size_t FlashingOffset = 9;
    static constexpr size_t DescriptionOffset = 10;
    static constexpr size_t DescriptionUnits = 41;
    static constexpr size_t StatusOffset = 92;
    static constexpr size_t StatusUnits = 16;
    std::array<uint8_t, Size> bytes{};

    bool flashing() const { return bytes[FlashingOffset] != 0; }
    StringBuffer description() const { return RecordBytes::ReadText(bytes, DescriptionOffset, DescriptionUnits); }
    StringBuffer status() const { return RecordBytes::ReadText(bytes, StatusOffset, StatusUnits); }

    void SetFlashing(bool flashing) { bytes[FlashingOffset] = flashing ? 1 : 0; }
    void SetDescription(std::u16string_view text)
    {
        RecordBytes::WriteText(bytes, DescriptionOffset, DescriptionUnits, text);
    }
    void SetStatus(std::u16string_view text) { RecordBytes::WriteText(bytes, StatusOffset, StatusUnits, text); }

    friend bool operator==(const EASPanelRecord&, const EASPanelRecord&) = default;
};

// The host's overview records, carried whole; the lists show none of their bytes.
using GroupOverviewRecord = std::array<uint8_t, 96>;
using GroupOverviewListRecord = std::array<uint8_t, 12>;
using GroupOverviewStateRecord = std::array<uint8_t, 4>;
using MimicOverviewRecord = std::array<uint8_t, 108>;

// The four counters of the current-alarm list: 0 and 3 are the number of alarms the query selects.
using AlarmListCounters = std::array<uint32_t, 4>;

static_assert(sizeof(_SYMBOLVALUE) == _SYMBOLVALUE::Size && sizeof(_MIMICVARIABLE) == _MIMICVARIABLE::Size);
static_assert(sizeof(VariableRequestEntry) == VariableRequestEntry::Size && sizeof(AlarmListEntry) == 16);
static_assert(sizeof(AlarmHistoryRecord) == 324 && sizeof(AlarmGroupSet) == 32 && sizeof(AlarmGroupTable) == 1024);
static_assert(OperatorLogRecord::UserNameOffset + 2 * OperatorLogRecord::UserNameUnits == OperatorLogRecord::LevelOffset);
static_assert(OperatorLogRecord::DateOffset + 2 * OperatorLogRecord::DateUnits == OperatorLogRecord::TimeOffset);
static_assert(OperatorLogRecord::TimeOffset + 2 * OperatorLogRecord::TimeUnits == OperatorLogRecord::ClientIdOffset);
static_assert(OperatorLogRecord::DescriptionOffset + 2 * OperatorLogRecord::DescriptionUnits == OperatorLogRecord::Size);
static_assert(EASPanelRecord::DescriptionOffset + 2 * EASPanelRecord::DescriptionUnits == EASPanelRecord::StatusOffset);
static_assert(EASPanelRecord::StatusOffset + 2 * EASPanelRecord::StatusUnits == EASPanelRecord::Size);
static_assert(sizeof(OperatorLogRecord) == 588 && sizeof(OperatorLogFilter) == 56 && sizeof(EASPanelRecord) == 124);
static_assert(sizeof(SymbolRequestEntry) == 200 && sizeof(VariableValueText) == 100 && sizeof(ChannelRange) == 8);

} // namespace Drawing::Windows
