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

// The four counters of the current-alarm list: 0 and 3 are the number of alarms the query selects.
using AlarmListCounters = std::array<uint32_t, 4>;

static_assert(sizeof(_SYMBOLVALUE) == _SYMBOLVALUE::Size && sizeof(_MIMICVARIABLE) == _MIMICVARIABLE::Size);
static_assert(sizeof(VariableRequestEntry) == VariableRequestEntry::Size && sizeof(AlarmListEntry) == 16);
static_assert(sizeof(AlarmHistoryRecord) == 324 && sizeof(AlarmGroupSet) == 32 && sizeof(AlarmGroupTable) == 1024);
static_assert(sizeof(SymbolRequestEntry) == 200 && sizeof(VariableValueText) == 100 && sizeof(ChannelRange) == 8);

} // namespace Drawing::Windows
