#pragma once

#include <cstdint>

namespace Drawing {

// A calendar time of the computer's time zone, as the C library's local-time conversion gives it.
struct LocalTime {
    int32_t year;   // e.g. 1970
    int32_t month;  // 1-12
    int32_t day;    // 1-31
    int32_t hour;   // 0-23
    int32_t minute; // 0-59
    int32_t second; // 0-60
};

// The C library's conversions of the computer's time zone, for hosts to answer the application interface's
// GetLocalTime and GetTimeFromLocalTime with; the library itself asks its host. Both are false where the C
// library refuses the time or the year does not fit LocalTime's (or the C library's) year field.
bool ConvertToLocalTime(int64_t secondsSince1970, LocalTime& out);
bool ConvertFromLocalTime(const LocalTime& local, int64_t& secondsSince1970);

} // namespace Drawing
