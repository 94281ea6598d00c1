#include "DrawingLib/LocalTime.h"

#include <cerrno>
#include <ctime>
#include <limits>

namespace Drawing {

namespace {

constexpr int YearBase = 1900;

} // namespace

bool ConvertToLocalTime(int64_t secondsSince1970, LocalTime& out)
{
    const auto time = static_cast<std::time_t>(secondsSince1970);
    std::tm local{};
    // The C library's year counts from 1900 in an int: adding the base back may not fit LocalTime's year.
    if (localtime_r(&time, &local) == nullptr || local.tm_year > std::numeric_limits<int32_t>::max() - YearBase)
        return false;
    out = {local.tm_year + YearBase, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
    return true;
}

bool ConvertFromLocalTime(const LocalTime& local, int64_t& secondsSince1970)
{
    // The C library's year field cannot hold a year this far before 1900.
    if (local.year < std::numeric_limits<int>::min() + YearBase)
        return false;
    std::tm calendar{};
    calendar.tm_year = local.year - YearBase;
    calendar.tm_mon = local.month - 1;
    calendar.tm_mday = local.day;
    calendar.tm_hour = local.hour;
    calendar.tm_min = local.minute;
    calendar.tm_sec = local.second;
    // The zone's rules decide whether daylight saving applies.
    calendar.tm_isdst = -1;
    errno = 0;
    const std::time_t time = std::mktime(&calendar);
    // -1 is also one second before 1970.
    if (time == static_cast<std::time_t>(-1) && errno != 0)
        return false;
    secondsSince1970 = static_cast<int64_t>(time);
    return true;
}

} // namespace Drawing
