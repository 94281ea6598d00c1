/*
 * Stands in for the running application, so that runtime and editor code can be tested without a
 * real host. Host operations mostly append a line to hostCalls and then answer from a public
 * field, from a hook function the test sets, or from an attached alarm server. Operations of the
 * drawing library itself are passed to the contained fake application, whose state a test reaches
 * through the library member. Tests set the fields first, run the code, then inspect hostCalls and
 * the recorded arguments; the Raise functions drive the periodic events by hand.
 */
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingD2D/IoServer/IIoServer.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/NumberText.h"
#include "DrawingD2D/WindowsBindings/ChannelCollector.h"
#include "DrawingD2D/WindowsBindings/IVariableManager.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Exception.h"
#include "support/FakeApplication.h"

// Suites that link the editor get its own host operations too.
#if __has_include("IEditorApplication.h")
#include "IEditorApplication.h"
// Selects the base class below and also compiles in the editor-only overrides and fields. It
// depends on the include path of the suite, so the class has a different layout in editor suites
// than in the others.
#define KOVA_RECORDING_HOST_IS_EDITOR 1
#endif

namespace TestSupport {

#ifdef KOVA_RECORDING_HOST_IS_EDITOR
using RecordingHostBase = IEditorApplication;
#else
using RecordingHostBase = Drawing::Windows::IEditorKEPClientApplication;
#endif

// The host of runtime and editor tests: the fake application's behaviour for the library's operations, and
// the runtime's and the editor's host operations answered from public fields. Installed as the process's
// application while it lives.
class RecordingHost : public RecordingHostBase {
public:
    RecordingHost() { Drawing::SetDrawingApplication(this); }
    // The destructor body runs before the members are destroyed, so the library is still alive
    // when it is installed again.
    ~RecordingHost() override { Drawing::SetDrawingApplication(&library); }
    // The process's application pointer refers to this one object, so a copy would have no defined
    // place in installing and reinstating.
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    const char16_t* GetProductName() const override { return u"KOVA"; }
    Drawing::StringBuffer GetRegistryRoot() const override { return registryRoot; }
    // The alarm system's commands are logged as "Name arg arg" and answer commandResult; with
    // refuseLikeEditor they refuse as the editor does (its exception text, or E_NOTIMPL).
    int32_t AcknowledgeAlarms(uint32_t channel) override
    {
        // Logging comes before the answer is chosen, here and in the other commands, so a refused
        // command still appears in hostCalls. Channel 1000 gives "AcknowledgeAlarms 1000".
        Log("AcknowledgeAlarms", {channel});
        return ThrowOrAnswer(u"Alarms acknowledge Not implemented in KOVA");
    }
    int32_t CallAllEASPanels() override
    {
        Log("CallAllEASPanels", {});
        // This group of commands refuses by return value, not by exception, so callers get
        // E_NOTIMPL and no editor text.
        return NotImplementedOrAnswer();
    }
    int32_t CallEASCabinPanel(uint32_t cabinPanel) override
    {
        Log("CallEASCabinPanel", {cabinPanel});
        return NotImplementedOrAnswer();
    }
    int32_t SelectEASCabinPanel(uint32_t selectType, uint32_t cabinPanel) override
    {
        Log("SelectEASCabinPanel", {selectType, cabinPanel});
        return NotImplementedOrAnswer();
    }
    int32_t SetEASAlongside(bool alongside) override
    {
        // Flags are logged as numbers: true gives "SetEASAlongside 1", false gives
        // "SetEASAlongside 0".
        Log("SetEASAlongside", {alongside});
        return NotImplementedOrAnswer();
    }
    int32_t SetEASAttended(bool attended) override
    {
        Log("SetEASAttended", {attended});
        return NotImplementedOrAnswer();
    }
    int32_t HandleTOPButtonPressed(uint32_t button) override
    {
        Log("HandleTOPButtonPressed", {button});
        return ThrowOrAnswer(u"TopButton Handling Not implemented in KOVA");
    }
    int32_t ResetGEADeadMan() override
    {
        Log("ResetGEADeadMan", {});
        return NotImplementedOrAnswer();
    }
    int32_t AcknowledgeAlarm() override
    {
        Log("AcknowledgeAlarm", {});
        return ThrowOrAnswer(u"Acknowledge of Alarm Not implemented in KOVA");
    }
    int32_t SetDimmingTheme(uint32_t theme) override
    {
        Log("SetDimmingTheme", {theme});
        return ThrowOrAnswer(u"Set Dimming Not implemented in KOVA");
    }
    // Sets the flag to printDataAvailable unless refusing.
    int32_t RequestPrint(uint32_t pageType, uint32_t* dataAvailable, uint32_t alarmGroup,
                         uint32_t numberOfDays) override
    {
        // Logs the value the flag holds on entry, before it is overwritten, so the pointer must
        // not be null. Page type 2, flag 0, group 5 and 7 days give "RequestPrint 2 0 5 7".
        Log("RequestPrint", {pageType, *dataAvailable, alarmGroup, numberOfDays});
        // A refusal throws here, before the assignment below, which leaves the caller's flag as it
        // was. A non-zero commandResult does not stop the assignment.
        const int32_t result = ThrowOrAnswer(u"Set Request Print Command Not implemented in KOVA");
        *dataAvailable = printDataAvailable;
        return result;
    }
    int32_t RequestStopHorn() override
    {
        Log("RequestStopHorn", {});
        return ThrowOrAnswer(u"Stop Horn Not implemented in KOVA");
    }
    // Logged; refused with acknowledgeRefusal when that is set, as the editor refuses.
    void AcknowledgeGroupAlarms(const std::vector<uint32_t>& channels,
                                const Drawing::Windows::UpdateRecordTable& updates) override
    {
        Log("AcknowledgeGroupAlarms", {channels.begin(), channels.end()});
        // Stored before the refusal check, so a test can look at the records even when the call
        // throws.
        lastAcknowledgeRecords = updates;
        if (!acknowledgeRefusal.IsEmpty())
            throw Drawing::NotImplementedException(acknowledgeRefusal);
    }
    void AcknowledgeAlarmListAlarms(const std::vector<Drawing::Windows::AlarmListEntry>& entries,
                                    const Drawing::Windows::UpdateRecordTable& updates) override
    {
        lastAcknowledgeRecords = updates;
        // The log takes plain numbers, so the entries are reduced to their channels, in list order
        // and with duplicates kept.
        std::vector<uint32_t> channels;
        for (const auto& entry : entries)
            channels.push_back(entry.channel());
        Log("AcknowledgeAlarmListAlarms", {channels.begin(), channels.end()});
        if (!acknowledgeRefusal.IsEmpty())
            throw Drawing::NotImplementedException(acknowledgeRefusal);
    }
    // Empty for a folder the test did not give.
    Drawing::StringBuffer GetSystemFolder(uint32_t folder) const override
    {
        // Looked up with find because the method is const and operator[] would insert an entry.
        const auto it = systemFolders.find(folder);
        return it != systemFolders.end() ? it->second : Drawing::StringBuffer();
    }
    // The host state answers from the fields below; each call is logged as "Name arg arg".
    bool CheckAllowance(uint32_t allowWhat) override
    {
        // The answer is the same for whatever right is asked about; a test tells the questions
        // apart by the logged argument.
        Log("CheckAllowance", {allowWhat});
        return allowance;
    }
    uint32_t GetDimmingValue() override
    {
        Log("GetDimmingValue", {});
        return dimmingValue;
    }
    bool GetEASButtonStatus(uint32_t cabinPanel, uint32_t buttonType) override
    {
        Log("GetEASButtonStatus", {cabinPanel, buttonType});
        return easButtonStatus;
    }
    Drawing::StringBuffer GetEASCabinDescription(uint32_t cabinPanel) override
    {
        Log("GetEASCabinDescription", {cabinPanel});
        return easCabinDescription;
    }
    bool GetGEADeadManStatus() override
    {
        Log("GetGEADeadManStatus", {});
        return geaDeadManStatus;
    }
    Drawing::StringBuffer GetGEADeadManDescription() override
    {
        Log("GetGEADeadManDescription", {});
        return geaDeadManDescription;
    }
    Drawing::StringBuffer GetMiscellaneousString(uint32_t stringType, uint32_t itemIndex) override
    {
        Log("GetMiscellaneousString", {stringType, itemIndex});
        return miscellaneousString;
    }
    // Refused (E_NOTIMPL, out value untouched) while patrolTimerRefused is set.
    int32_t GetPatrolTimerStatus(uint32_t& status) override
    {
        Log("GetPatrolTimerStatus", {});
        // The refusal comes after the log line, so a refused question is still recorded. The early
        // return is what keeps the caller's variable unchanged.
        if (patrolTimerRefused)
            return notImplemented;
        status = patrolTimerStatus;
        return 0;
    }
    int32_t GetPatrolTimerValue(uint32_t valueType, uint32_t& value) override
    {
        Log("GetPatrolTimerValue", {valueType});
        if (patrolTimerRefused)
            return notImplemented;
        value = patrolTimerValue;
        return 0;
    }
    // The two clock queries are const while Log is not, so reading the clock leaves no line in
    // hostCalls.
    int32_t GetClockOffsetMinutes() const override { return clockOffsetMinutes; }
    int64_t GetCurrentTime() const override { return currentTime; }
    // The alarm queries go to ioServer (the in-process simulator); without it they answer as the editor does
    // while no server is connected.
    int32_t FindChannelsByName(uint32_t flags, const char16_t* name, uint32_t nameSize, uint32_t* channels,
                               uint32_t* count) override
    {
        // The log holds numbers alone, so the name itself is not recorded, just its size and the
        // flags.
        Log("FindChannelsByName", {flags, nameSize});
        if (ioServer == nullptr)
            return IoServerResults::HRESULT_ERROR_NOT_CONNECTED;
        return ioServer->LookupChannelsByName(flags, name, channels, count);
    }
    int32_t ReadChannelTextRecord(uint32_t flags, uint32_t channel,
                                  Drawing::Windows::_CHANTEXTRECORD* record) override
    {
        Log("ReadChannelTextRecord", {flags, channel});
        // The hook wins over the alarm server, so a test can supply records without a server. It
        // does not receive the flags; these can be seen in the log.
        if (textRecords)
            return textRecords(channel, record);
        if (ioServer == nullptr)
            return IoServerResults::HRESULT_ERROR_NOT_CONNECTED;
        return ioServer->GetChannelTextRecord(flags, channel, record);
    }
    Drawing::StringBuffer GetTOPButtonDescription(int32_t button) override
    {
        // The signed button number is logged as unsigned: -1 appears as 4294967295.
        Log("GetTOPButtonDescription", {static_cast<uint32_t>(button)});
        return topButtonDescription;
    }
    bool GetTOPButtonStatus(uint32_t button, uint32_t buttonType) override
    {
        Log("GetTOPButtonStatus", {button, buttonType});
        return topButtonStatus;
    }
    // Returned by reference, so later changes a test makes to the field are seen by code that kept
    // the reference.
    const Drawing::Windows::LocalLockTable& GetLocalLockTable() const override { return localLockTable; }
    void GetCurrentAlarms(uint32_t alarmType, uint32_t firstRow, uint32_t rowCount,
                          const Drawing::Windows::AlarmGroupSet* groups,
                          std::vector<Drawing::Windows::AlarmListEntry>& entries,
                          Drawing::Windows::TextRecordTable& texts, Drawing::Windows::UpdateRecordTable& updates,
                          Drawing::Windows::AlarmListCounters& counters) override
    {
        // The group set is shortened to its lowest group: a set of 4 and 9 logs 4, an empty set
        // logs 256, and no set at all logs 0. A set that contains group 0 therefore logs the same
        // as a null pointer.
        Log("GetCurrentAlarms", {alarmType, firstRow, rowCount, groups != nullptr ? FirstGroup(*groups) : 0u});
        // The server writes rows through a raw pointer, so the vector must have the full page size
        // before the call; it is cut to the real count afterwards.
        entries.assign(rowCount, {});
        texts.clear();
        updates.clear();
        uint32_t count = 0;
        // Used when the caller gives no groups: a set that holds group 0.
        Drawing::Windows::AlarmGroupSet all;
        all.Add(0);
        // With no server the condition is already true and the call is skipped. Any non-zero
        // result is treated the same way, so a count written before a failure is discarded and the
        // list comes back empty.
        if (ioServer == nullptr || ioServer->GetCurrentAlarmList(alarmType, firstRow, rowCount, groups ? groups : &all,
                                                                 0, 0, 0, nullptr, &counters, entries.data(),
                                                                 &count) != 0)
            count = 0;
        // Bounded by the page, so no row the server did not have space for can appear. With a page
        // of 20, a count of 3 leaves 3 rows and a count of 25 leaves 20.
        entries.resize(std::min(count, rowCount));
        std::vector<uint32_t> channels;
        for (const auto& entry : entries)
            channels.push_back(entry.channel());
        // Runs after the resize, so records are fetched just for rows that are returned.
        ReadRecords(channels, texts, updates);
    }
    void QueryAlarmHistoryFiltered(uint32_t firstRow, uint32_t rowCount,
                                   std::vector<Drawing::Windows::AlarmHistoryRecord>& records, uint32_t& total,
                                   const int64_t* fromTime, const int64_t* toTime,
                                   const Drawing::Windows::AlarmGroupTable* groups, uint32_t rangeCount,
                                   const Drawing::Windows::ChannelRange* ranges) override
    {
        // Times are cut to their low 32 bits for the log, and a null time is logged as 0, so the
        // log cannot tell null from time zero. The fifth number is 1 when a group table was given
        // and 0 otherwise.
        std::vector<uint32_t> line{firstRow, rowCount, static_cast<uint32_t>(fromTime ? *fromTime : 0),
                                   static_cast<uint32_t>(toTime ? *toTime : 0), groups != nullptr, rangeCount};
        Log("QueryAlarmHistoryFiltered", {line.begin(), line.end()});
        // The arguments are copied because the caller's tables may be gone when the test looks at
        // them. No table is kept as an empty optional, which differs from a given table without
        // entries.
        lastHistoryGroups = groups ? std::optional(*groups) : std::nullopt;
        // A null pointer counts as no ranges whatever rangeCount says, which leaves the recorded
        // list empty instead of reading through null.
        lastHistoryRanges.assign(ranges, ranges + (ranges ? rangeCount : 0));
        records.assign(rowCount, {});
        uint32_t count = 0;
        // The default for a caller without a group table: entry 0 set to 3.
        Drawing::Windows::AlarmGroupTable all;
        all.SetEntry(0, 3);
        // The default for a caller without ranges. The count passed on is then 1, matching this
        // single range, and the caller's rangeCount is ignored.
        const Drawing::Windows::ChannelRange anyChannel{998, 119999};
        // The server takes times by value, so a missing bound is passed as 0. As in the other list
        // queries, no server or a failing one ends in an empty list.
        if (ioServer == nullptr ||
            ioServer->GetAlarmHistoryFiltered(0, firstRow, rowCount, groups ? groups : &all, fromTime ? *fromTime : 0,
                                              toTime ? *toTime : 0, ranges ? rangeCount : 1,
                                              ranges ? ranges : &anyChannel, &total, records.data(), &count) != 0)
            count = 0;
        records.resize(std::min(count, rowCount));
    }
    void QueryAlarmHistory(uint32_t firstRow, uint32_t rowCount,
                           std::vector<Drawing::Windows::AlarmHistoryRecord>& records, uint32_t& total) override
    {
        Log("QueryAlarmHistory", {firstRow, rowCount});
        // Same paging as the filtered query: allocate the full page, let the server fill it, then
        // cut it to the smaller of count and page size.
        records.assign(rowCount, {});
        uint32_t count = 0;
        if (ioServer == nullptr ||
            ioServer->GetAlarmHistory(0, firstRow, rowCount, &total, records.data(), &count) != 0)
            count = 0;
        records.resize(std::min(count, rowCount));
    }
    void GetGroupChannels(uint32_t group, uint32_t firstRow, uint32_t rowCount, uint32_t& total,
                          std::vector<uint32_t>& channels, Drawing::Windows::TextRecordTable& texts,
                          Drawing::Windows::UpdateRecordTable& updates, Drawing::StringBuffer& description) override
    {
        Log("GetGroupChannels", {group, firstRow, rowCount});
        // Filled with zeros up to the page size to give the server room; the unused tail is
        // removed before any records are read.
        channels.assign(rowCount, 0);
        uint32_t count = 0;
        if (ioServer == nullptr ||
            ioServer->GetGroupChannelList(group, firstRow, rowCount, &total, channels.data(), &count) != 0)
            count = 0;
        channels.resize(std::min(count, rowCount));
        ReadRecords(channels, texts, updates);
        // Comes from the field even when there is no server or the channel query failed.
        description = groupDescription;
    }
    // Answered from operatorLog: the rows within the window and the filter.
    void QueryOperatorLog(uint32_t firstRow, uint32_t rowCount,
                          std::vector<Drawing::Windows::OperatorLogRecord>& records, uint32_t& total,
                          const int64_t* fromTime, const int64_t* toTime,
                          const Drawing::Windows::OperatorLogFilter* filter) override
    {
        Log("QueryOperatorLog", {firstRow, rowCount, static_cast<uint32_t>(fromTime ? *fromTime : 0),
                                 static_cast<uint32_t>(toTime ? *toTime : 0)});
        // Copied so that a test can inspect it after the call. A null filter is stored as a
        // default-constructed one, which also wipes the filter of the previous query.
        lastOperatorLogFilter = filter ? *filter : Drawing::Windows::OperatorLogFilter{};
        std::vector<Drawing::Windows::OperatorLogRecord> selected;
        // Both time bounds are inclusive and a null bound is open. A window from 100 to 200 keeps
        // rows at 100 and 200 and drops those at 99 and 201.
        for (const OperatorLogRow& row : operatorLog)
            if ((!fromTime || row.time >= *fromTime) && (!toTime || row.time <= *toTime))
                selected.push_back(row.record);
        // Counted before paging, so the caller learns how many rows lie in the window and not how
        // many it received.
        total = static_cast<uint32_t>(selected.size());
        records.clear();
        // With five selected rows, firstRow 2 and rowCount 2 return rows 2 and 3; a firstRow of 5
        // or more returns none. Comparing i - firstRow avoids the overflow that firstRow +
        // rowCount could have with a very large page.
        for (uint32_t i = firstRow; i < selected.size() && i - firstRow < rowCount; ++i)
            records.push_back(selected[i]);
    }
    void ReadChannelRecords(const std::vector<uint32_t>& channels, Drawing::Windows::TextRecordTable& texts,
                            Drawing::Windows::UpdateRecordTable& updates) override
    {
        Log("ReadChannelRecords", {channels.begin(), channels.end()});
        ReadRecords(channels, texts, updates);
    }
    // Answered from easPanels.
    void QueryEASPanels(uint32_t firstRow, uint32_t rowCount, uint32_t& total,
                        std::vector<Drawing::Windows::EASPanelRecord>& records) override
    {
        Log("QueryEASPanels", {firstRow, rowCount});
        // The total is the size of the whole table, independent of the page asked for.
        total = static_cast<uint32_t>(easPanels.size());
        records.clear();
        // Pages in the same way as the operator log: a start past the end gives no rows, and the
        // last page may be short.
        for (uint32_t i = firstRow; i < easPanels.size() && i - firstRow < rowCount; ++i)
            records.push_back(easPanels[i]);
    }

    // Forwarded to the collector the test installs, or answered by valueHistories when that is set.
    Drawing::RefCountedPtr<Drawing::Windows::IChannelValueHistory> GetValueHistory(uint32_t channel,
                                                                                   uint64_t spanMs) override
    {
        // Checked first, so tests that set this hook need no collector. Neither route writes to
        // hostCalls.
        if (valueHistories)
            return valueHistories(channel, spanMs);
        AssertCollector();
        return channelCollector->GetValueHistory(channel, spanMs);
    }
    std::vector<uint32_t> GetChannelListByName(const Drawing::StringBuffer& name) override
    {
        AssertCollector();
        return channelCollector->GetChannelListByName(name);
    }
    void SetChannelListByName(const Drawing::StringBuffer& name, std::vector<uint32_t> channels) override
    {
        // Unlike the value histories, the named channel lists have no hook, so a test that reaches
        // them must install a collector.
        AssertCollector();
        channelCollector->SetChannelListByName(name, std::move(channels));
    }
    uint32_t GetKEPClientApplicationNumber() override
    {
        Log("GetKEPClientApplicationNumber", {});
        return kepClientApplicationNumber;
    }
    const char16_t* GetKEPClientString(uint32_t stringType) override
    {
        Log("GetKEPClientString", {stringType});
        // Points into the kepClientString field, so the pointer is valid until that field is
        // changed or the host is destroyed. Every string type gets the same text.
        return kepClientString.c_str();
    }
    Drawing::Windows::ILocalRetainService* GetLocalRetainService() override { return localRetainService; }
    // Answered from the overview tables below.
    void GetGroupOverviewData(Drawing::Windows::GroupOverviewRecords& records, Drawing::Windows::GroupOverviewLists& lists,
                              Drawing::Windows::GroupOverviewStates& states) override
    {
        Log("GetGroupOverviewData", {});
        records = groupOverviewRecords;
        // Lists and states from an earlier call must not linger next to the new records, so both
        // are emptied; this host supplies the records alone.
        lists.clear();
        states.clear();
    }
    void GetMimicOverviewData(Drawing::Windows::MimicOverviewRecords& records) override
    {
        Log("GetMimicOverviewData", {});
        records = mimicOverviewRecords;
    }
    uint32_t GetAlarmCount(uint32_t alarmGroup, uint32_t priorityFilter, uint32_t acknowledgedFilter) override
    {
        Log("GetAlarmCount", {alarmGroup, priorityFilter, acknowledgedFilter});
        return alarmCount;
    }
    Drawing::Windows::ChannelListState GetChannelLists() override { return channelLists; }
    // Changes to the channel lists are not logged. Tests see them in the channelLists field, which
    // they may also fill beforehand.
    void ClearChannelList(float key) override { channelLists[key].clear(); }
    void AddToChannelList(float key, uint32_t channel) override { channelLists[key].push_back(channel); }
    uint32_t SetChannelListValue(uint32_t value) override
    {
        Log("SetChannelListValue", {value});
        // Keeps the last value for the test and returns the new value, not the one it replaces.
        selectedChannel = value;
        return value;
    }
    ILoginSession* GetLoginSession() override
    {
        Log("GetLoginSession", {});
        return loginSession;
    }
    Drawing::PixelRect GetDesktopWindowRect() override
    {
        Log("GetDesktopWindowRect", {});
        return desktopWindowRect;
    }

    // The channel writes are logged as "Name channel value" (every digit) and answer channelWriteResult;
    // with refuseLikeEditor they throw the editor's texts.
    int32_t ApplyChannelValue(uint32_t operation, uint32_t channel, float value) override
    {
        // Operation and channel go in front as plain numbers and the value is appended by
        // LogValue: operation 2 on channel 1000 starts the line with "ApplyChannelValue 2 1000 ".
        LogValue("ApplyChannelValue " + std::to_string(operation) + " " + std::to_string(channel), value);
        return ThrowOrAnswerWrite(u"Set Channel Value Not implemented in KOVA");
    }
    int32_t WriteChannelValue(uint32_t channel, float value) override
    {
        LogValue("WriteChannelValue " + std::to_string(channel), value);
        return ThrowOrAnswerWrite(u"Set Channel Value Not implemented in KOVA");
    }
    int32_t WriteChannelValueDouble(uint32_t channel, double value) override
    {
        // Picks the double overload of LogValue, so the value is not rounded to float before it is
        // written as text.
        LogValue("WriteChannelValueDouble " + std::to_string(channel), value);
        return ThrowOrAnswerWrite(u"Set Channel Value Not implemented in KOVA");
    }
    int32_t SkipChannel(uint32_t channel, bool skip) override
    {
        Log("SkipChannel", {channel, skip});
        return ThrowOrAnswerWrite(u"Skip Channel Not implemented in KOVA");
    }
    // Answers lockResults front first while it holds any, then channelWriteResult.
    int32_t LockChannel(uint32_t channel, uint32_t seconds) override
    {
        Log("LockChannel", {channel, seconds});
        // Queued answers come before the refusal, so refuseLikeEditor has no effect until the
        // queue is empty. With {5, 0} queued, the first call returns 5, the second 0, and the
        // third answers like the other channel writes.
        if (!lockResults.empty()) {
            // Taken by value before the erase, which would invalidate a reference to the front
            // element.
            const int32_t result = lockResults.front();
            lockResults.erase(lockResults.begin());
            return result;
        }
        return ThrowOrAnswerWrite(u"Set Channel Value Not implemented in KOVA");
    }
    void StartChannelLockTimer(uint32_t channel, uint32_t remainingSeconds) override
    {
        // No timer is started; a test that needs the lock to run out has to bring that about
        // itself.
        Log("StartChannelLockTimer", {channel, remainingSeconds});
    }
    void MessageBeep(uint32_t type) override { Log("MessageBeep", {type}); }

    // Answers channelNames, or fails with channelNamesError when that is set; each call is counted.
    bool QueryChannelNumbersByName(const char16_t* nameFilter, Drawing::Windows::ChannelNumbersByNameAll& result,
                                   Drawing::StringBuffer& errorText) override
    {
        // Counted before the error check, so failed queries are included. This lets a test check
        // whether a caller queries again or reuses an earlier answer.
        ++channelNameQueries;
        // An empty text means success. On failure the text is handed over and result is left
        // alone.
        if (!channelNamesError.IsEmpty()) {
            errorText = channelNamesError;
            return false;
        }
        // A null filter takes every name; otherwise a name must compare equal to it. Matches are
        // added to what result already holds, as it is not cleared here.
        for (const auto& [name, number] : channelNames)
            if (nameFilter == nullptr || name == nameFilter)
                result.emplace(name, number);
        return true;
    }
    Drawing::Windows::IVariableManager* GetVariableManager() override { return variableManager; }
    Drawing::Windows::ISymbolCollector* GetSymbolManager() override { return symbolManager; }

#ifdef KOVA_RECORDING_HOST_IS_EDITOR
    const std::vector<IEditorProjectWindow*>& GetProjectWindows() const override { return projectWindows; }
    // Logged as {command line, asking window, load option, add to recent}; answers openResult.
    OpenedProjectWindow OpenProjectWindow(const Drawing::StringBuffer& commandLine, IEditorProjectWindow* requester,
                                          uint32_t loadOption, bool addToRecentDocuments) override
    {
        // The request is recorded before answering, whatever openResult holds, so requests that a
        // test lets fail are recorded too.
        openedCommandLines.push_back({commandLine, requester, loadOption, addToRecentDocuments});
        return openResult;
    }
    // Logged into openedPaths likewise; answers openResult.
    OpenedProjectWindow OpenProjectWindowAtPath(const Drawing::StringBuffer& path, IEditorProjectWindow* requester,
                                                uint32_t loadOption, bool addToRecentDocuments) override
    {
        // Uses the same record type as the command-line variant, so the path is found in its
        // commandLine field.
        openedPaths.push_back({path, requester, loadOption, addToRecentDocuments});
        return openResult;
    }
    // True for the first windowsAllowed questions.
    bool CanOpenAnotherWindow() const override { return windowsAllowed-- > 0; }
    // Logged into windowsCreated; answers no window.
    Drawing::RefCountedPtr<IEditorProjectWindow> CreateProjectWindow(Drawing::RefCountedPtr<IEditorProject> project) override
    {
        // The stored pointer keeps a reference, so the project lives at least until the test
        // empties the list or the host goes.
        windowsCreated.push_back(std::move(project));
        return {};
    }
    // Logged into translationTableRequests.
    void RequestTranslationTable(IEditorProjectWindow* requester) override
    {
        translationTableRequests.push_back(requester);
    }
    // Answers connectResult; each call is counted.
    Drawing::Windows::ChannelCollector* ConnectIoServer(Platform::WindowHandle) override
    {
        // Counts attempts and not successes: connectResult is null by default, and such calls are
        // counted as well.
        ++connects;
        return connectResult;
    }
    // Logged as "<value name>: <main instruction>|<content>".
    void ShowHideableMessage(Platform::WindowHandle, const Drawing::StringBuffer& mainInstruction,
                             const Drawing::StringBuffer& content, const char16_t* valueName,
                             Platform::TaskDialogIcon) override
    {
        // Value name "HideX", instruction "Save?" and content "Text" are kept as "HideX:
        // Save?|Text". Nothing is shown and the icon is not recorded. The value name must not be
        // null.
        hideableMessages.push_back(std::u16string(valueName) + u": " + std::u16string(mainInstruction.View()) + u"|" +
                                   std::u16string(content.View()));
    }
    // Const in the interface, which is why loggedErrors is mutable.
    void LogError(const Drawing::StringBuffer& text) const override { loggedErrors.push_back(std::u16string(text.View())); }

    std::vector<IEditorProjectWindow*> projectWindows;
    // The error log's entries, in order.
    mutable std::vector<std::u16string> loggedErrors;
    // One request to open a drawing, by command line or by path. The requester is not owned, so it
    // should be compared by address once its window may be gone.
    struct OpenRequest {
        Drawing::StringBuffer commandLine;
        IEditorProjectWindow* requester;
        uint32_t loadOption;
        bool addToRecentDocuments;
    };
    std::vector<OpenRequest> openedCommandLines;
    std::vector<OpenRequest> openedPaths;
    // Mutable because the const question counts it down. With 2 the answers are true, true, then
    // false. Asking alone uses up a turn, whether or not a window follows, so tests with a small
    // number depend on how often the code asks.
    mutable int windowsAllowed = 1000;
    std::vector<Drawing::RefCountedPtr<IEditorProject>> windowsCreated;
    std::vector<IEditorProjectWindow*> translationTableRequests;
    // Shared by both ways of opening, so a test that uses both gets the same answer from each.
    OpenedProjectWindow openResult;
    Drawing::Windows::ChannelCollector* connectResult = nullptr;
    int connects = 0;
    std::vector<std::u16string> hideableMessages;
#endif

    // The library's operations go to the fake application.
    uint32_t GetSelectedTheme() const override { return library.GetSelectedTheme(); }
    // Setter and getter both go to the library, so the theme is held in one place. The same holds
    // for the other forwarded pairs below.
    void SetSelectedTheme(uint32_t theme) override { library.SetSelectedTheme(theme); }
    Drawing::ColorTable* GetDefaultColorTable() override { return library.GetDefaultColorTable(); }
    Drawing::IScheduler* GetScheduler() override { return library.GetScheduler(); }
    uint64_t GetAnimationTime() const override { return library.GetAnimationTime(); }
    uint32_t GetFlashCounter() const override { return library.GetFlashCounter(); }
    void GetBuiltInImage(Drawing::RefCountedPtr<Drawing::IImage>& image, uint32_t which) override
    {
        library.GetBuiltInImage(image, which);
    }
    void ShowErrorSettingProperty(Drawing::IProject* project, const Drawing::StringBuffer& content) override
    {
        library.ShowErrorSettingProperty(project, content);
    }
    void ShowWarning(Drawing::IProject* project, const Drawing::StringBuffer& mainInstruction,
                     const Drawing::StringBuffer& content) override
    {
        library.ShowWarning(project, mainInstruction, content);
    }
    // Not written to hostCalls, unlike WriteChannelValue and ApplyChannelValue; a test must look
    // for this write in the fake application.
    int32_t SetChannelValue(uint32_t channel, float value) override { return library.SetChannelValue(channel, value); }
    Drawing::StringBuffer GetErrorText(int32_t code) const override { return library.GetErrorText(code); }
    bool IsLeftMouseButtonDown() const override { return library.IsLeftMouseButtonDown(); }
    uint32_t RegisterClipboardFormat(const Drawing::StringBuffer& name) override
    {
        return library.RegisterClipboardFormat(name);
    }
    void OnElementDescriptorsChanged(Drawing::Element* element) override
    {
        library.OnElementDescriptorsChanged(element);
    }
    bool ReadWholeFile(const Drawing::StringBuffer& path, std::vector<uint8_t>& bytes,
                       Drawing::StringBuffer* errorText) override
    {
        return library.ReadWholeFile(path, bytes, errorText);
    }
    bool WriteWholeFile(const Drawing::StringBuffer& path, const uint8_t* bytes, size_t count,
                        Drawing::StringBuffer* errorText) override
    {
        return library.WriteWholeFile(path, bytes, count, errorText);
    }
    bool ReadFileFromZip(const Drawing::StringBuffer& archivePath, const Drawing::StringBuffer& innerPath,
                         std::vector<uint8_t>& bytes, Drawing::StringBuffer* errorText) override
    {
        return library.ReadFileFromZip(archivePath, innerPath, bytes, errorText);
    }
    Drawing::RefCountedPtr<Drawing::IFileChangeNotificationToken> WatchFileChanges(const Drawing::StringBuffer& path,
                                                                                   Drawing::FileChangeCallback callback,
                                                                                   void* context,
                                                                                   bool waitUntilReadable) override
    {
        return library.WatchFileChanges(path, callback, context, waitUntilReadable);
    }
    Drawing::RefCountedPtr<Drawing::ITextLayout> CreateTextLayout(const char16_t* text, int32_t length,
                                                                  const Drawing::Font& font, float maxWidth,
                                                                  bool multiLine) override
    {
        // The hook replaces the library's layouts completely while it is set, for every font and
        // text.
        if (textLayouts)
            return textLayouts(text, length, font, maxWidth, multiLine);
        return library.CreateTextLayout(text, length, font, maxWidth, multiLine);
    }
    int32_t LoadImageFile(const Drawing::StringBuffer& path, Drawing::RefCountedPtr<Drawing::IImage>& image) override
    {
        return library.LoadImageFile(path, image);
    }
    bool GetLocalTime(int64_t secondsSince1970, Drawing::LocalTime& out) const override
    {
        return library.GetLocalTime(secondsSince1970, out);
    }
    int32_t ExecuteKEPClientCommand(uint32_t command) override
    {
        Log("ExecuteKEPClientCommand", {command});
        return ThrowOrAnswer(u"GeneralKEPClientCommands Not implemented in KOVA");
    }
    // Through the variable manager the test installs, else the fake application's variables.
    Drawing::RefCountedPtr<Drawing::IVariable> FindVariable(const Drawing::StringBuffer& key) override
    {
        // Reading and writing choose the store by the same test, so a value written by key is
        // looked up again in the same place. Changing variableManager in the middle of a test
        // switches both to the other store.
        return variableManager != nullptr ? variableManager->GetVariable(key) : library.FindVariable(key);
    }
    void WriteVariableValueByKey(const Drawing::StringBuffer& key, const Drawing::StringBuffer& value) override
    {
        if (variableManager != nullptr)
            variableManager->WriteVariableByKey(key, value);
        else
            library.WriteVariableValueByKey(key, value);
    }
    bool GetTimeFromLocalTime(const Drawing::LocalTime& local, int64_t& secondsSince1970) const override
    {
        return library.GetTimeFromLocalTime(local, secondsSince1970);
    }
    bool IsDebuggerPresent() const override { return library.IsDebuggerPresent(); }

    // The application's ticks, as its timers raise them, after setting the clock the handlers read.
    void RaiseOneSecondTick(int64_t now)
    {
        currentTime = now;
        // The event source is the host and not the contained library, so handlers must have
        // subscribed to the host to be reached.
        Drawing::RaiseEvent<Drawing::OneSecondTickEvent>(Source(), nullptr, Drawing::NoEventArgument{});
    }
    void RaiseFlashTick()
    {
        // Raised first, so the number passed to the handlers equals what GetFlashCounter answers
        // while they run. From 4, handlers receive 5.
        ++library.flashCounter;
        Drawing::RaiseEvent<Drawing::FlashEvent>(Source(), nullptr, library.flashCounter);
    }
    void RaiseAnimationTick(uint64_t animationTime)
    {
        // Stored in the library because GetAnimationTime answers from there; handlers that ask for
        // the time during the event then get the new one. The value is set and not added, so a
        // test passes absolute times.
        library.animationTime = animationTime;
        Drawing::RaiseEvent<Drawing::AnimationTickEvent>(Source(), nullptr, Drawing::NoEventArgument{});
    }

    // Declared first: it installs itself before the host replaces it, and is reinstated when the host goes.
    FakeApplication library;
    Drawing::StringBuffer registryRoot{u"SOFTWARE\\Dorvik\\KOVA\\"};
    // When set, makes the text layouts (for instance fixed-metric ones); otherwise the fake application does.
    std::function<Drawing::RefCountedPtr<Drawing::ITextLayout>(const char16_t* text, int32_t length,
                                                               const Drawing::Font& font, float maxWidth,
                                                               bool multiLine)>
        textLayouts;
    int32_t clockOffsetMinutes = 0;
    // Stands still until a test assigns it or raises a one-second tick, which makes time-dependent
    // results repeatable.
    int64_t currentTime = 0;
    Drawing::Windows::LocalLockTable localLockTable;
    // Not owned. Must be set before the named channel lists are used, and before value histories
    // are asked for unless valueHistories is set.
    Drawing::Windows::ChannelCollector* channelCollector = nullptr;
    // When set, the value histories the charts take (tests fill them directly).
    std::function<Drawing::RefCountedPtr<Drawing::Windows::IChannelValueHistory>(uint32_t channel, uint64_t spanMs)>
        valueHistories;
    std::map<uint32_t, Drawing::StringBuffer> systemFolders;
    Drawing::Windows::ChannelNumbersByNameAll channelNames;
    Drawing::StringBuffer channelNamesError;
    int channelNameQueries = 0;
    // Not owned, so the test must keep it alive while the host can be asked. Null sends variable
    // access to the fake application.
    Drawing::Windows::IVariableManager* variableManager = nullptr;
    Drawing::Windows::ISymbolCollector* symbolManager = nullptr;

    // The host-state answers and the calls that asked for them (arguments as unsigned numbers).
    static constexpr int32_t notImplemented = static_cast<int32_t>(0x80004001);
    // Grows in call order and is shared by commands, queries and channel writes, so a test can
    // check the order between them. Nothing here empties it; a test clears it between steps.
    std::vector<std::string> hostCalls;
    bool allowance = false;
    uint32_t dimmingValue = 0;
    bool easButtonStatus = false;
    Drawing::StringBuffer easCabinDescription;
    bool geaDeadManStatus = false;
    Drawing::StringBuffer geaDeadManDescription;
    Drawing::StringBuffer miscellaneousString;
    bool patrolTimerRefused = false;
    uint32_t patrolTimerStatus = 0;
    uint32_t patrolTimerValue = 0;
    Drawing::StringBuffer topButtonDescription;
    bool topButtonStatus = false;
    uint32_t kepClientApplicationNumber = 0;
    std::u16string kepClientString;
    uint32_t alarmCount = 0;
    ILoginSession* loginSession = nullptr;
    Drawing::PixelRect desktopWindowRect;
    Drawing::Windows::ILocalRetainService* localRetainService = nullptr;
    // Answered by the alarm system's commands and ExecuteKEPClientCommand. The channel writes have
    // their own channelWriteResult, so the two kinds can fail separately.
    int32_t commandResult = 0;
    // Takes precedence over commandResult and channelWriteResult. The queries ignore it; the
    // patrol timer has its own switch, and the two group acknowledgements use acknowledgeRefusal.
    bool refuseLikeEditor = false;
    uint32_t printDataAvailable = 1;

    // The list queries' answers: the alarm server (not owned), the tables the editor does not answer, and
    // what the last queries were given.
    IIoServer* ioServer = nullptr;
    // Serves as switch and message at once: empty means accept, any other text is thrown as the
    // exception's text.
    Drawing::StringBuffer acknowledgeRefusal;
    Drawing::Windows::UpdateRecordTable lastAcknowledgeRecords;
    Drawing::StringBuffer groupDescription;
    // Keeps the time beside the record, because the window test in QueryOperatorLog compares this
    // field and does not look inside the record.
    struct OperatorLogRow {
        Drawing::Windows::OperatorLogRecord record;
        int64_t time = 0; // seconds since 1970
    };
    std::vector<OperatorLogRow> operatorLog;
    std::vector<Drawing::Windows::EASPanelRecord> easPanels;
    Drawing::Windows::GroupOverviewRecords groupOverviewRecords;
    Drawing::Windows::MimicOverviewRecords mimicOverviewRecords;
    Drawing::Windows::ChannelListState channelLists;
    // The last value given to SetChannelListValue; 0 until the first call.
    uint32_t selectedChannel = 0;
    std::optional<Drawing::Windows::AlarmGroupTable> lastHistoryGroups;
    std::vector<Drawing::Windows::ChannelRange> lastHistoryRanges;
    Drawing::Windows::OperatorLogFilter lastOperatorLogFilter;
    // The channel writes' answer, the lock's answers before it, and the text records when set (else the
    // alarm server's).
    int32_t channelWriteResult = 0;
    // Consumed from the front, one per LockChannel call, so a test can script a refusal followed
    // by success.
    std::vector<int32_t> lockResults;
    std::function<int32_t(uint32_t channel, Drawing::Windows::_CHANTEXTRECORD* record)> textRecords;

private:
    static uint32_t FirstGroup(const Drawing::Windows::AlarmGroupSet& groups)
    {
        // The counter is 32 bits wide because an 8-bit one would wrap from 255 to 0 and never
        // reach the limit; each value is narrowed just for the question.
        for (uint32_t group = 0; group < 256; ++group)
            if (groups.Contains(static_cast<uint8_t>(group)))
                return group;
        // One past the highest group, so an empty set cannot be confused with a real group in the
        // log.
        return 256;
    }
    // The records of the non-zero channels the server answers.
    void ReadRecords(const std::vector<uint32_t>& channels, Drawing::Windows::TextRecordTable& texts,
                     Drawing::Windows::UpdateRecordTable& updates)
    {
        // Cleared before the server check, so without a server the caller gets empty tables and
        // not those of an earlier call.
        texts.clear();
        updates.clear();
        if (ioServer == nullptr)
            return;
        // The set removes duplicates and sorts, so the server is asked once per channel: 7, 0, 7,
        // 3 leads to questions for 3 and then 7.
        for (uint32_t channel : std::set<uint32_t>(channels.begin(), channels.end())) {
            if (channel == 0)
                continue;
            Drawing::Windows::_CHANTEXTRECORD text;
            // Text and update are fetched independently, so a channel may end up in one table and
            // not in the other. A failed read leaves no entry, and callers must expect missing
            // keys.
            if (ioServer->GetChannelTextRecord(0, channel, &text) == 0)
                texts[channel] = text;
            Drawing::Windows::_CHANUPDATERECORD update;
            // Fresh for each channel, so a count from the previous one cannot pass the check
            // below. A zero result with no record returned is not taken as an answer.
            uint32_t returned = 0;
            if (ioServer->GetChannelUpdateRecords(1, &channel, &update, &returned) == 0 && returned == 1)
                updates[channel] = update;
        }
    }

    void Log(const char* operation, std::vector<uint32_t> arguments)
    {
        // Joined with single spaces and no trailing one: "SkipChannel" with 1000 and 1 becomes
        // "SkipChannel 1000 1", and without arguments the bare name remains.
        std::string line = operation;
        for (uint32_t argument : arguments)
            line += " " + std::to_string(argument);
        hostCalls.push_back(std::move(line));
    }

    int32_t ThrowOrAnswer(const char16_t* editorText) const
    {
        // The exception replaces the return value, so a caller that checks result codes alone will
        // not notice this kind of refusal.
        if (refuseLikeEditor)
            throw Drawing::NotImplementedException(Drawing::StringBuffer(editorText));
        return commandResult;
    }
    // The counterpart of ThrowOrAnswer for commands that refuse with a result code.
    int32_t NotImplementedOrAnswer() const { return refuseLikeEditor ? notImplemented : commandResult; }
    int32_t ThrowOrAnswerWrite(const char16_t* editorText) const
    {
        // Differs from ThrowOrAnswer in the field it answers from, which keeps channel writes
        // independent of the alarm commands.
        if (refuseLikeEditor)
            throw Drawing::NotImplementedException(Drawing::StringBuffer(editorText));
        return channelWriteResult;
    }
    // Every digit of the value, as a file keeps it.
    void LogValue(std::string line, float value)
    {
        Drawing::StringBuffer text;
        // Uses the library's own formatting, so expected lines in tests must follow its number
        // format and not that of std::to_string.
        Drawing::FormatFloat(value, text);
        hostCalls.push_back(line + " " + text.ToUtf8());
    }
    void LogValue(std::string line, double value)
    {
        Drawing::StringBuffer text;
        // The overload is chosen by the type of the argument; a double passed on as float would
        // lose digits here.
        Drawing::FormatDouble(value, text);
        hostCalls.push_back(line + " " + text.ToUtf8());
    }

    // The ticks' source: the application object as the library sees it.
    const Drawing::IDrawingApplication* Source() const { return this; }
    void AssertCollector() const
    {
        // Checked ahead of the callers' dereference, so a forgotten collector is reported as a
        // failed assertion that names this class.
        if (channelCollector == nullptr)
            Drawing::AssertFailed(u"_channelCollector != nullptr", u"RecordingHost", __LINE__);
    }
};

} // namespace TestSupport
