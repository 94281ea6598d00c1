/*
 * Checks the conversion between seconds since 1970 and local calendar fields, mainly at the edges
 * of the number ranges involved. The tests fix the time zone to UTC, so the expected seconds can
 * be computed with separate calendar arithmetic in 64 bits. Results are checked against that
 * arithmetic and then converted back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include "DrawingLib/LocalTime.h"

using Drawing::LocalTime;

namespace {

// Runs a test in UTC, so that the conversions' answers are known; the zone the test started with comes back.
class UtcZone {
public:
    // The old value is copied before setenv, which may invalidate the pointer that getenv
    // returned. tzset makes the C library take up the new zone.
    UtcZone()
    {
        if (const char* zone = std::getenv("TZ"))
            _saved = zone;
        setenv("TZ", "UTC0", 1);
        tzset();
    }
    ~UtcZone()
    {
        // An unset variable is different from an empty one, so the optional records whether there
        // was a value to restore.
        if (_saved)
            setenv("TZ", _saved->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    UtcZone(const UtcZone&) = delete;
    UtcZone& operator=(const UtcZone&) = delete;

private:
    std::optional<std::string> _saved;
};

// Days from 1970-01-01 of a proleptic Gregorian date, for years beyond any int.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day)
{
    // Years are counted from March, which puts the leap day at the end; January and February
    // belong to the year before.
    year -= month <= 2 ? 1 : 0;
    // Division truncates towards zero, so negative years are shifted first to round down: year -1
    // gives -400 / 400 = -1, not 0.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 400 years have 146097 days, and the last number moves day zero to 1970. For 1970-01-01 the
    // era is 4 and the day of the era is 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

int64_t FirstSecondOfYear(int64_t year)
{
    return DaysFromCivil(year, 1, 1) * 86400;
}

// The C library's tm_year is an int that counts from 1900, so it reaches year 2147485547, beyond
// what a 32-bit year holds.
constexpr int64_t LastCLibraryYear = int64_t{std::numeric_limits<int>::max()} + 1900;

} // namespace

TEST(LocalTime, ConvertsWhatTheCLibraryAndTheYearFieldHold)
{
    UtcZone utc;
    struct Case {
        const char* label;
        int64_t seconds;
        bool converts;
    };
    // 45 days after 1 January is 15 February.
    const int64_t year2100 = FirstSecondOfYear(2100) + 86400 * 45 + 3600 * 13 + 60 * 7 + 9;
    const int64_t firstOfYear2To31 = FirstSecondOfYear(int64_t{1} << 31);
    const int64_t lastCLibrarySecond = FirstSecondOfYear(LastCLibraryYear + 1) - 1;
    // The limits aren't symmetric: negating the late times gives years around -2147480000, which
    // still fit both a 32-bit year and tm_year, so those rows convert although some of their
    // positive counterparts don't.
    const Case cases[] = {
        {"0", 0, true},
        {"2100-02-15 13:07:09", year2100, true},
        {"last second of year 2^31 - 1", firstOfYear2To31 - 1, true},
        // Its year no longer fits LocalTime's year.
        {"first second of year 2^31", firstOfYear2To31, false},
        {"last second the C library accepts", lastCLibrarySecond, false},
        {"one second later", lastCLibrarySecond + 1, false},
        {"-2100-02-15 13:07:09", -year2100, true},
        {"-(first second of year 2^31)", -firstOfYear2To31, true},
        {"-(last second the C library accepts)", -lastCLibrarySecond, true},
        {"-(one second later)", -lastCLibrarySecond - 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        LocalTime local{};
        ASSERT_EQ(Drawing::ConvertToLocalTime(c.seconds, local), c.converts);
        if (!c.converts)
            continue;
        // Rebuilds the seconds from the fields without the C library, so an error made the same
        // way in both conversions can't hide in the round trip.
        const int64_t day = DaysFromCivil(local.year, local.month, local.day);
        EXPECT_EQ(day * 86400 + local.hour * 3600 + local.minute * 60 + local.second, c.seconds)
            << local.year << "-" << local.month << "-" << local.day;
        int64_t back = 0;
        ASSERT_TRUE(Drawing::ConvertFromLocalTime(local, back));
        EXPECT_EQ(back, c.seconds);
    }
    LocalTime local{};
    ASSERT_TRUE(Drawing::ConvertToLocalTime(year2100, local));
    EXPECT_EQ(local.year, 2100);
    EXPECT_EQ(local.month, 2);
    EXPECT_EQ(local.day, 15);
    EXPECT_EQ(local.hour, 13);
    EXPECT_EQ(local.minute, 7);
    EXPECT_EQ(local.second, 9);
}

TEST(LocalTime, RefusesAYearTheCLibrarysFieldCannotHold)
{
    UtcZone utc;
    int64_t seconds = 0;
    // Subtracting 1900 from the smallest 32-bit year goes below what tm_year can hold, whereas the
    // largest year below only becomes smaller and fits.
    const LocalTime earliest{std::numeric_limits<int32_t>::min(), 1, 1, 0, 0, 0};
    EXPECT_FALSE(Drawing::ConvertFromLocalTime(earliest, seconds));
    const LocalTime latest{std::numeric_limits<int32_t>::max(), 12, 31, 23, 59, 59};
    ASSERT_TRUE(Drawing::ConvertFromLocalTime(latest, seconds));
    EXPECT_EQ(seconds, FirstSecondOfYear(int64_t{1} << 31) - 1);
}
