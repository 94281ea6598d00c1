#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DrawingD2D/IoServer/IoServerRecords.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing::Windows {

// The filter texts of the history lists, typed by the operator or read from a drawing: items separated by
// commas (empty ones skipped), numbers read as base-10 integers with leading blanks and a sign allowed and
// anything after the digits ignored; an item without digits, or out of the signed 32-bit range, reads 0.

// The items of a filter text, narrowed to 8-bit characters.
std::vector<std::string> SplitFilterItems(const StringBuffer& text);
int32_t ReadFilterNumber(const std::string& item);

// Groups "4-12,20": entry 3 for each selected group below 256; false when the text selects none.
bool BuildGroupFilter(const StringBuffer& text, AlarmGroupTable& table);
// Channels "108031,108030-108039": one range per item, {0, 0} for an item that selects nothing; empty
// when no item selects a channel.
std::vector<ChannelRange> BuildChannelFilter(const StringBuffer& text);
// At most maximum numbers, 0 included.
std::vector<uint32_t> BuildNumberList(const StringBuffer& text, uint32_t maximum);

} // namespace Drawing::Windows
