#pragma once

#include <cstdint>
#include <map>

#include "DrawingLib/StringBuffer.h"

namespace Drawing::Windows {

// Channel names and their numbers, as the alarm system's configuration database spells them.
using ChannelNumbersByName = std::map<StringBuffer, uint32_t>;
// The same with every row kept: a name given to several channels has one entry per channel.
using ChannelNumbersByNameAll = std::multimap<StringBuffer, uint32_t>;

// Reads the channel-name table of the alarm system's data source: every row, or only the rows of one name
// (matched without regard to case). Rows are only added; a name already in the map keeps its number. Each
// call opens its own connection and closes it before returning. False with a user-readable error text when a
// step fails; the map may then hold the rows read before the failure.
bool QueryChannelNumbersByName(const char16_t* name, ChannelNumbersByName& result, StringBuffer& errorText);
// As above, but every row is added, so that a name given to several channels can be told apart from a name
// given to one.
bool QueryChannelNumbersByName(const char16_t* name, ChannelNumbersByNameAll& result, StringBuffer& errorText);

// The name of the alarm system's data source.
inline constexpr char16_t AlarmSystemDataSource[] = u"ZOLT-VERN_QN";

// Whether the ODBC driver manager knows a data source of the name (user or system, without regard to case).
bool IsDataSourceConfigured(const char16_t* name);

} // namespace Drawing::Windows
