#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "DrawingD2D/ChannelNameLookup.h"
#include "DrawingD2D/ChannelRecords.h"
#include "DrawingD2D/ILocalRetainService.h"
#include "DrawingD2D/ILoginSession.h"
#include "DrawingD2D/IoServer/IoServerRecords.h"
#include "DrawingD2D/WindowsBindings/IChannelValueHistory.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/WindowCoordinates.h"

namespace Drawing::Windows {

class ISymbolCollector;
class IVariableManager;

// The channels this workstation has locked itself, keyed by channel number; the entry's content is the
// host's. A channel may have several entries.
using LocalLockTable = std::unordered_multimap<uint32_t, uint32_t>;

// The channel lists' numbers kept by the host, keyed by each list's vertical centre.
using ChannelListState = std::map<float, std::vector<uint32_t>>;

// The host's overview data of the groups and the mimics, by number.
using GroupOverviewRecords = std::map<uint32_t, GroupOverviewRecord>;
using GroupOverviewLists = std::map<uint32_t, GroupOverviewListRecord>;
using GroupOverviewStates = std::map<uint32_t, GroupOverviewStateRecord>;
using MimicOverviewRecords = std::map<uint32_t, MimicOverviewRecord>;

// The host operations shared by the editor and the runtime application: what the play runtime asks of the
// application object beyond the drawing library's needs. GUI thread only. The runtime reaches it by casting
// the process's application object; operations keep the host's table order.
class IEditorKEPClientApplication : public Drawing::IDrawingApplication {
public:
    // The product's name, the title of its dialogs.
    virtual const char16_t* GetProductName() const = 0;
    // The application's per-user registry key, "SOFTWARE\Dorvik\KOVA\": every per-user value of the
    // application lives under it.
    virtual StringBuffer GetRegistryRoot() const = 0;
    // The alarm system's commands. Each answers an HRESULT; a host that cannot carry one out throws
    // Drawing::NotImplementedException with a text for the operator, or answers E_NOTIMPL.
    virtual int32_t AcknowledgeAlarms(uint32_t channel) = 0;
    // Acknowledge the alarms of the channels, or of the alarm-list entries, with the channels' update records.
    // A host that cannot throws a Drawing::Exception whose text is for the operator.
    virtual void AcknowledgeGroupAlarms(const std::vector<uint32_t>& channels, const UpdateRecordTable& updates) = 0;
    virtual void AcknowledgeAlarmListAlarms(const std::vector<AlarmListEntry>& entries,
                                            const UpdateRecordTable& updates) = 0;
    virtual int32_t CallAllEASPanels() = 0;
    virtual int32_t CallEASCabinPanel(uint32_t cabinPanel) = 0;
    // The cabin select type (0 on duty, 1 stand-by), then the panel.
    virtual int32_t SelectEASCabinPanel(uint32_t selectType, uint32_t cabinPanel) = 0;
    virtual int32_t SetEASAlongside(bool alongside) = 0;
    virtual int32_t SetEASAttended(bool attended) = 0;
    // The host's state that drawings show while they play. What the answers mean is the host's business.
    virtual bool CheckAllowance(uint32_t allowWhat) = 0;
    virtual uint32_t GetDimmingValue() = 0;
    virtual bool GetEASButtonStatus(uint32_t cabinPanel, uint32_t buttonType) = 0;
    virtual StringBuffer GetEASCabinDescription(uint32_t cabinPanel) = 0;
    virtual bool GetGEADeadManStatus() = 0;
    virtual StringBuffer GetGEADeadManDescription() = 0;
    virtual StringBuffer GetMiscellaneousString(uint32_t stringType, uint32_t itemIndex) = 0;
    // A folder or file of the system by kind (3 the current mimic file, 4 the snapshot folder, 6 the setup
    // folder, 7 the template folder); empty when the application has none of that kind.
    static constexpr uint32_t SetupFolder = 6;
    static constexpr uint32_t TemplateFolder = 7;
    virtual StringBuffer GetSystemFolder(uint32_t folder) const = 0;
    // An HRESULT; the status (a PatrolTimerStatus) and the value are set only on success.
    virtual int32_t GetPatrolTimerStatus(uint32_t& status) = 0;
    virtual int32_t GetPatrolTimerValue(uint32_t valueType, uint32_t& value) = 0;
    // Minutes added to the monotonic clock by the channel value histories.
    virtual int32_t GetClockOffsetMinutes() const = 0;
    // The computer's clock: seconds since 1970-01-01 00:00:00 UTC.
    virtual int64_t GetCurrentTime() const = 0;
    // More commands, as above.
    virtual int32_t HandleTOPButtonPressed(uint32_t button) = 0;
    virtual int32_t ResetGEADeadMan() = 0;
    // Every alarm of the alarm lists.
    virtual int32_t AcknowledgeAlarm() = 0;
    // Channel writes: 0, or a negative HRESULT; a host that does not write channels throws
    // Drawing::NotImplementedException. ApplyChannelValue hands the operation (a SetValueType) to the host,
    // which applies it to the channel's value.
    virtual int32_t ApplyChannelValue(uint32_t operation, uint32_t channel, float value) = 0;
    virtual int32_t WriteChannelValue(uint32_t channel, float value) = 0;
    virtual int32_t WriteChannelValueDouble(uint32_t channel, double value) = 0;
    // The channels of a name (flags 0; nameSize counts the NUL): at most 30 numbers into channels. An HRESULT;
    // 0x8007139F while no alarm server is connected.
    virtual int32_t FindChannelsByName(uint32_t flags, const char16_t* name, uint32_t nameSize, uint32_t* channels,
                                       uint32_t* count) = 0;
    // A channel's text record (flags 0). An HRESULT; 0x8007139F while no alarm server is connected.
    virtual int32_t ReadChannelTextRecord(uint32_t flags, uint32_t channel, _CHANTEXTRECORD* record) = 0;
    // A DimmingThemes value: 0 day, 1 dawn, 2 dusk, 3 night.
    virtual int32_t SetDimmingTheme(uint32_t theme) = 0;
    // Prints a page of a PrintPageType; dataAvailable is set non-zero when there was something to print.
    virtual int32_t RequestPrint(uint32_t pageType, uint32_t* dataAvailable, uint32_t alarmGroup,
                                 uint32_t numberOfDays) = 0;
    // Skips the channel (true) or unskips it (false); as the channel writes.
    virtual int32_t SkipChannel(uint32_t channel, bool skip) = 0;
    virtual int32_t RequestStopHorn() = 0;
    // Writes the seconds a lock has left to the channel; as the channel writes. 0x8007139F while no alarm
    // server is connected.
    virtual int32_t LockChannel(uint32_t channel, uint32_t seconds) = 0;
    virtual StringBuffer GetTOPButtonDescription(int32_t button) = 0;
    virtual bool GetTOPButtonStatus(uint32_t button, uint32_t buttonType) = 0;
    // The channels locked by this workstation.
    virtual const LocalLockTable& GetLocalLockTable() const = 0;
    // The list queries. Each answers at most rowCount rows from firstRow on and the whole number of rows;
    // a failed query answers no rows. The tables are emptied first and then hold the records of the
    // channels answered.
    // The current alarms of an alarm type (and of the groups of the set, none: every group). counters[3]
    // is the number of rows; counters[0] the total that tells whether alarms were added.
    virtual void GetCurrentAlarms(uint32_t alarmType, uint32_t firstRow, uint32_t rowCount, const AlarmGroupSet* groups,
                                  std::vector<AlarmListEntry>& entries, TextRecordTable& texts,
                                  UpdateRecordTable& updates, AlarmListCounters& counters) = 0;
    // The alarm history between the two times (seconds since 1970), of the groups whose table entry is not
    // 0 (none: any) and within the ranges (none: any channel).
    virtual void QueryAlarmHistoryFiltered(uint32_t firstRow, uint32_t rowCount,
                                           std::vector<AlarmHistoryRecord>& records, uint32_t& total,
                                           const int64_t* fromTime, const int64_t* toTime,
                                           const AlarmGroupTable* groups, uint32_t rangeCount,
                                           const ChannelRange* ranges) = 0;
    // The newest alarm history.
    virtual void QueryAlarmHistory(uint32_t firstRow, uint32_t rowCount, std::vector<AlarmHistoryRecord>& records,
                                   uint32_t& total) = 0;
    // The channels of a group (0: the group selected in the group overview) and its description.
    virtual void GetGroupChannels(uint32_t group, uint32_t firstRow, uint32_t rowCount, uint32_t& total,
                                  std::vector<uint32_t>& channels, TextRecordTable& texts, UpdateRecordTable& updates,
                                  StringBuffer& description) = 0;
    // The operator log between the two times (seconds since 1970) under the filter.
    virtual void QueryOperatorLog(uint32_t firstRow, uint32_t rowCount, std::vector<OperatorLogRecord>& records,
                                  uint32_t& total, const int64_t* fromTime, const int64_t* toTime,
                                  const OperatorLogFilter* filter) = 0;
    // The records of the listed channels.
    virtual void ReadChannelRecords(const std::vector<uint32_t>& channels, TextRecordTable& texts,
                                    UpdateRecordTable& updates) = 0;
    // The panels of the emergency alarm system.
    virtual void QueryEASPanels(uint32_t firstRow, uint32_t rowCount, uint32_t& total,
                                std::vector<EASPanelRecord>& records) = 0;
    // The channel collector's value histories and named channel lists; there must be a collector (a
    // connection was made).
    virtual RefCountedPtr<IChannelValueHistory> GetValueHistory(uint32_t channel, uint64_t spanMs) = 0;
    virtual std::vector<uint32_t> GetChannelListByName(const StringBuffer& name) = 0;
    virtual void SetChannelListByName(const StringBuffer& name, std::vector<uint32_t> channels) = 0;
    virtual uint32_t GetKEPClientApplicationNumber() = 0;
    // Owned by the host; zero-terminated.
    virtual const char16_t* GetKEPClientString(uint32_t stringType) = 0;
    // The overview data; the maps are emptied first.
    virtual void GetGroupOverviewData(GroupOverviewRecords& records, GroupOverviewLists& lists,
                                      GroupOverviewStates& states) = 0;
    virtual void GetMimicOverviewData(MimicOverviewRecords& records) = 0;
    // The application's local retain values; owned by the application, which lives longer than any drawing.
    virtual ILocalRetainService* GetLocalRetainService() = 0;
    // The channel numbers of the alarm system's configuration: of one name, or of every name with a null
    // filter. Rows are added to the map; false with a text for the user when the lookup failed.
    virtual bool QueryChannelNumbersByName(const char16_t* nameFilter, ChannelNumbersByNameAll& result,
                                           StringBuffer& errorText) = 0;
    // The process's variable manager and symbol collector, made on first request; not owned by the caller.
    virtual IVariableManager* GetVariableManager() = 0;
    virtual ISymbolCollector* GetSymbolManager() = 0;
    // The alarms of the group (-1 as u32: every group), priority (0: all) and acknowledge status (0: all).
    virtual uint32_t GetAlarmCount(uint32_t alarmGroup, uint32_t priorityFilter, uint32_t acknowledgedFilter) = 0;
    // The channel lists' numbers, kept for the life of the host: a copy of all; empty one key's numbers
    // (the entry is created when missing); append a number to a key's numbers.
    virtual ChannelListState GetChannelLists() = 0;
    virtual void ClearChannelList(float key) = 0;
    virtual void AddToChannelList(float key, uint32_t channel) = 0;
    // The channel selected in a channel list (0: none); answers the value.
    virtual uint32_t SetChannelListValue(uint32_t value) = 0;
    // The current login session, or null; owned by the host.
    virtual ILoginSession* GetLoginSession() = 0;
    // The desktop's rectangle with Windows edges (right = left + width, bottom = top + height), in pixels.
    virtual PixelRect GetDesktopWindowRect() = 0;
    // Goes on with a lock that a drawing can no longer count down: writes the seconds left once a second with
    // LockChannel until 0, independent of any drawing.
    virtual void StartChannelLockTimer(uint32_t channel, uint32_t remainingSeconds) = 0;
    // The system's warning sound: a control refusing a press.
    static constexpr uint32_t ExclamationBeep = 0x30;
    virtual void MessageBeep(uint32_t type) = 0;
};

// The process's application object as the runtime sees it; null while none is installed.
inline IEditorKEPClientApplication* GetEditorKEPClientApplication() noexcept
{
    return dynamic_cast<IEditorKEPClientApplication*>(Drawing::GetDrawingApplication());
}

} // namespace Drawing::Windows
