/*
 * Does calendar arithmetic by going through the application object's instants and back, and builds
 * on it the state of a history list that steps from day to day. ShownDays has to be started at
 * play start before its comparisons mean anything, since they measure against playStart.
 */
#include "DrawingD2D/WindowsElements/ListDays.h"

#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingLib/NumberText.h"

namespace Drawing::Windows::ListDays {

bool ToInstant(const LocalTime& time, int64_t& secondsSince1970)
{
    const IDrawingApplication* application = GetDrawingApplication();
    return application != nullptr && application->GetTimeFromLocalTime(time, secondsSince1970);
}

bool Now(LocalTime& time)
{
    const IEditorKEPClientApplication* host = GetEditorKEPClientApplication();
    return host != nullptr && host->GetLocalTime(host->GetCurrentTime(), time);
}

LocalTime StartOf(const LocalTime& day) { return {day.year, day.month, day.day, 0, 0, 0}; }

LocalTime EndOf(const LocalTime& day) { return {day.year, day.month, day.day, 23, 59, 59}; }

LocalTime AddDays(const LocalTime& day, int32_t days)
{
    // Noon keeps the date clear of daylight-saving changes, which fall at night.
    const LocalTime moved{day.year, day.month, day.day + days, 12, 0, 0};
    // The day number may run past the month, such as 31 + 1 = 32; the trip to an instant and back
    // is relied on to turn it into a real date.
    int64_t instant = 0;
    LocalTime normalised{};
    const IDrawingApplication* application = GetDrawingApplication();
    if (!ToInstant(moved, instant) || application == nullptr || !application->GetLocalTime(instant, normalised))
        return StartOf(day);
    return StartOf(normalised);
}

bool ReadDateText(const StringBuffer& text, LocalTime& day)
{
    const std::u16string_view view = text.View();
    int32_t parts[3] = {};
    size_t position = 0;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (position >= view.size() || view[position] != u'-')
                return false;
            ++position;
        }
        // Reading stops after the third number, so text behind it is ignored, and the numbers are
        // not checked against the calendar.
        const size_t read = ScanInt32(view.substr(position), parts[i]);
        if (read == 0)
            return false;
        position += read;
    }
    day = {parts[0], parts[1], parts[2], 0, 0, 0};
    return true;
}

} // namespace Drawing::Windows::ListDays

namespace Drawing::Windows {

void ShownDays::StartToday()
{
    // playStart keeps its time of day. After a start at 14:30, that day at 00:00:00 is not after
    // the play start, but the same day at 23:59:59 is.
    if (ListDays::Now(playStart)) {
        shown = playStart;
        lastWithRecords = playStart;
    }
}

void ShownDays::SyncWith(const StringBuffer& firstRecordDate)
{
    if (ListDays::ReadDateText(firstRecordDate, shown))
        lastWithRecords = shown;
}

bool ShownDays::IsAfterPlayStart(const LocalTime& day) const
{
    int64_t instant = 0, start = 0;
    ListDays::ToInstant(day, instant);
    ListDays::ToInstant(playStart, start);
    return instant > start;
}

bool ShownDays::IsWithinAYearBack() const
{
    int64_t instant = 0, start = 0;
    ListDays::ToInstant(shown, instant);
    ListDays::ToInstant(playStart, start);
    // The comparison is strict and has no upper bound: a day exactly one search year back fails,
    // while days later than the play start pass.
    return instant > start - ListDays::SearchYearSeconds;
}

} // namespace Drawing::Windows
