#pragma once

#include <cstdint>
#include <vector>

#include "DrawingD2D/WindowsElements/ChannelXXXList.h"
#include "DrawingD2D/WindowsElements/ListDays.h"
#include "DrawingLib/IDrawingApplication.h"

namespace Drawing::Windows {

// The alarm history while a drawing plays: the newest history until the operator steps to a day (then one
// local calendar day at a time, with the group and channel filters). It holds the records of the rows in
// view; the host reports the total for the scroll range.
class AlarmHistoryList : public ChannelXXXList {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    AlarmHistoryList();
    ~AlarmHistoryList() override;

    const StringBuffer& GetChannelFilter() const noexcept { return _channelFilter; }
    // Each filter makes the next tick fetch again.
    void SetChannelFilter(const StringBuffer& text);
    const StringBuffer& GetGroupFilter() const noexcept { return _groupFilter; }
    void SetGroupFilter(const StringBuffer& text);

    // Day stepping: the next or previous day with records, skipping empty days, not after the play-start
    // day and not more than a year back; the list stays in day mode until play stops.
    void ShowNextDay();
    void ShowPreviousDay();

    bool IsDayMode() const noexcept { return _dayMode; }
    const LocalTime& GetShownDay() const noexcept { return _days.shown; }
    const std::vector<AlarmHistoryRecord>& GetRecords() const noexcept { return _records; }

    std::unique_ptr<ListViewItem> FillRow(uint32_t index) override;
    bool IsRecordRow() const override;
    void Retranslate() override;
    void OnPlayStarted() override;
    // The next start shows the newest history again.
    void OnPlayStopped() override;
    void OnMouseButtonUp(IPlayWindow* window, bool playing, float x, float y) override;

    void Refresh() override;

private:
    // The records of one window of time from the first row: the filters go with them.
    void QueryWindow(uint32_t firstRow, uint32_t rowCount, const LocalTime& from, const LocalTime& to,
                     uint32_t& total);
    // The day from row 0: shown from the top when it has records. Answers whether it had.
    bool FetchDay(const LocalTime& day);
    // Takes the date of the first record held, when it reads as one.
    void SyncWithFirstRecord();
    void StepDays(int32_t direction);

    std::vector<AlarmHistoryRecord> _records;
    ShownDays _days;
    StringBuffer _groupFilter;
    StringBuffer _channelFilter;
    bool _filterChanged = false;
    bool _dayMode = false;
};

} // namespace Drawing::Windows
