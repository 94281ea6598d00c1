#pragma once

#include <cstdint>

#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing::Windows {

// The calendar days of the history lists, in the computer's local time through the application object.
namespace ListDays {

// One year of 365.2422 days: how far back the day search goes.
inline constexpr int64_t SearchYearSeconds = 31556926;
// A bound on the steps of one day search, beyond the year it covers.
inline constexpr int MaxSearchDays = 400;

// The instant of a local calendar time whose daylight saving the rules decide; false when the application
// cannot give it.
bool ToInstant(const LocalTime& time, int64_t& secondsSince1970);
// The local calendar time of now; false when it cannot be given.
bool Now(LocalTime& time);
// The day moved by the days, at 00:00:00; the day stays when it cannot be converted.
LocalTime AddDays(const LocalTime& day, int32_t days);
// The day at 00:00:00 and at 23:59:59.
LocalTime StartOf(const LocalTime& day);
LocalTime EndOf(const LocalTime& day);
// "2026-12-16" (dashes as separators, three integers): the day at 00:00:00; false, day untouched, otherwise.
bool ReadDateText(const StringBuffer& text, LocalTime& day);

} // namespace ListDays

// The days a history list steps through: the day shown, the last day found with records and the play-start
// day, which bounds the steps.
struct ShownDays {
    LocalTime shown{};
    LocalTime lastWithRecords{};
    LocalTime playStart{};

    // At play start: the local date, the day the operator sees on the ship's clocks; unchanged when the
    // application cannot give it.
    void StartToday();
    // Takes the date of the first record held, when its text reads as one.
    void SyncWith(const StringBuffer& firstRecordDate);
    bool IsAfterPlayStart(const LocalTime& day) const;
    // Whether the day shown lies less than a year before the play start.
    bool IsWithinAYearBack() const;
};

} // namespace Drawing::Windows
