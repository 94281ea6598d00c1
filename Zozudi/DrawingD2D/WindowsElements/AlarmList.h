#pragma once

#include <cstdint>
#include <vector>

#include "DrawingD2D/WindowsElements/ChannelXXXList.h"
#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"

namespace Drawing::Windows {

// The alarm pages a list shows; handed to the host unchanged. There is no page 5.
enum class _ENUM_ALARM_TYPE : uint32_t {
    AllAlarms = 0,
    Emergency = 1,
    Alarm = 2,
    Warning = 3,
    Caution = 4,
    AllAlarmsChannelsOfGroup = 6,
    DiagnosticPage = 7,
    InhibitPage = 8,
    ActiveInhibitPage = 9,
    SkipPage = 10,
    UnavailablePage = 11,
    Unacknowledged = 12,
};
inline constexpr char16_t PagePriorityFilterName[] = u"PagePriorityFilter";
extern const EnumNameValuePair PagePriorityFilterIDNVPS[];

// The list of the current alarms of one alarm type (and group) while a drawing plays: it holds the entries
// of the rows in view with their channels' records, refreshes every tenth tick of its 100 ms timer and at
// once after a scroll, and acknowledges or hands to the context menu the alarm of a released row.
class AlarmList : public ChannelXXXList {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    AlarmList();
    ~AlarmList() override;

    _ENUM_ALARM_TYPE GetShowAlarmType() const noexcept { return _showAlarmType; }
    void SetShowAlarmType(_ENUM_ALARM_TYPE value);
    uint32_t GetShowChannelsOfGroup() const noexcept { return _showChannelsOfGroup; }
    // 256 and above become 255.
    void SetShowChannelsOfGroup(uint32_t value);
    bool GetFlashAll() const noexcept { return _flashAll; }
    // Takes effect when the rows are next built.
    void SetFlashAll(bool value) { _flashAll = value; }

    // The alarms held, and their channels' update records: what an acknowledge hands to the host.
    const std::vector<AlarmListEntry>& GetEntries() const noexcept { return _entries; }
    const UpdateRecordTable& GetUpdateRecords() const noexcept { return _updateRecords; }

    std::unique_ptr<ListViewItem> FillRow(uint32_t index) override;
    bool IsRecordRow() const override;
    void OnPlayStarted() override;
    void OnMouseButtonUp(IPlayWindow* window, bool playing, float x, float y) override;

    void Refresh() override;

private:
    friend struct AlarmListDescriptors;

    uint32_t _showChannelsOfGroup = 0;
    _ENUM_ALARM_TYPE _showAlarmType = _ENUM_ALARM_TYPE::AllAlarms;
    std::vector<AlarmListEntry> _entries;
    TextRecordTable _textRecords;
    UpdateRecordTable _updateRecords;
    bool _flashAll = false;
};

} // namespace Drawing::Windows
