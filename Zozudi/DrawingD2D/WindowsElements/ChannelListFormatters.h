#pragma once

#include <cstdint>

#include "DrawingD2D/ChannelRecords.h"
#include "DrawingD2D/IoServer/IoServerRecords.h"
#include "DrawingLib/Colors/ColorNames.h"
#include "DrawingLib/Elements/ListViewSubItem.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing::Windows {

// The cell texts and colours of the channel lists, from a channel's records and alarm-list entries. A
// colour of 0 leaves the list's own colour.

StringBuffer FormatIndex(uint32_t row);
// Kinds without a numeric value are empty; a value format other than the four accepted is "Format Err.".
StringBuffer FormatValue(const _CHANUPDATERECORD& u, const _CHANTEXTRECORD& t);
StringBuffer FormatDelayTime(const _CHANUPDATERECORD& u, const _CHANTEXTRECORD& t);
StringBuffer FormatStatusText(const _CHANTEXTRECORD& t, const _CHANUPDATERECORD& u);
// The text of the first limit column (firstColumn) or the second; highlight tells whether the limit is the
// one in alarm.
StringBuffer FormatLimitText(const _CHANUPDATERECORD& u, const _CHANTEXTRECORD& t, bool firstColumn,
                             bool& highlight);
// The entry's time in local time: "dd:mm:yyyy" and "hh:mm:ss"; empty when the time cannot be converted.
StringBuffer FormatAlarmDate(const AlarmListEntry& entry);
StringBuffer FormatAlarmTime(const AlarmListEntry& entry);
ColorId GetStatusTextColor(const _CHANTEXTRECORD& t, const _CHANUPDATERECORD& u);
ColorId GetAlarmColor(const _CHANTEXTRECORD& t, const _CHANUPDATERECORD& u);
// 1 to 7 name AlarmRed, Green, Yellow, Blue, Magenta, Cyan and White; other codes have none (0).
ColorId GetCodeColor(uint8_t code);
// The two delay-time texts one after the other.
StringBuffer JoinHistoryTexts(const AlarmHistoryRecord& record);
StringBuffer SelectHistoryText(const AlarmHistoryRecord& record, bool first);

// Whether the alarm of the level still waits for its acknowledge; a level beyond the acknowledge word always
// does.
bool IsUnacknowledged(const _CHANUPDATERECORD& u, uint8_t level);
// Whether any alarm of the channel still waits for its acknowledge.
bool IsAnyUnacknowledged(const _CHANUPDATERECORD& u);
// The Status cell: the status text in its colour, blinking while blinking is asked for.
void FillStatusCell(ListViewSubItem& cell, const _CHANTEXTRECORD& t, const _CHANUPDATERECORD& u, bool blinking);

// The states the formatters test, from the status word and the alarm level.
bool IsListInhibited(const _CHANUPDATERECORD& u);
bool IsListSkipped(const _CHANUPDATERECORD& u);

} // namespace Drawing::Windows
