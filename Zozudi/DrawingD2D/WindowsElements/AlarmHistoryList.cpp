/*
 * Shows alarm history rows during play: the newest records or, once the operator has stepped, one
 * calendar day. Refresh asks the host for just the rows in view and gets back the total that sizes
 * the scroll range; FillRow builds its cells from the records held. Day stepping repeats FetchDay
 * until a day has records or a limit is met. It shares QueryWindow with the day mode of Refresh,
 * and that is where the filter texts are applied.
 */
#include "DrawingD2D/WindowsElements/AlarmHistoryList.h"

#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingD2D/WindowsElements/ChannelListFormatters.h"
#include "DrawingD2D/WindowsElements/ListDays.h"
#include "DrawingD2D/WindowsElements/ListFilters.h"
#include "DrawingLib/Elements/ListViewItem.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"

namespace Drawing::Windows {

namespace {

constexpr uint32_t TicksPerFetch = 150;
// Every column but the index.
constexpr ChannelColumnPDs::Defaults ShownColumns = {false, true, true, true, true, true, true,
                                                     true,  true, true, true, true, true, true};

} // namespace

struct AlarmHistoryListDescriptors {
    using E = AlarmHistoryList;
    static constexpr const char16_t* Common = u"COMMON";

    // ShownColumns has 14 places for 13 show properties, because the one limits property covers
    // both limit columns: counting from 0, places 9 and 10 are the limits and 12 is Status.
    static inline ChannelColumnPDs columns{ShownColumns, true};
    static inline StaticValuePropertyDescriptor<StringPDTraits> channelFilterPD{
        u"ChannelFilter",
        u"Enter a channel number or a channel number range to be filtered from the Alarm History list. For example "
        u":108031 or 108030-108039",
        Common, true, true, StringBuffer(u"0"), Members<&E::GetChannelFilter, &E::SetChannelFilter>{}};
    static inline StaticValuePropertyDescriptor<StringPDTraits> groupFilterPD{
        u"GroupFilter",
        u"Enter a ranges of group numbers to be filtered from the Alarm History list. For example : 4-12,20,25-36",
        Common, true, true, StringBuffer(u"0"), Members<&E::GetGroupFilter, &E::SetGroupFilter>{}};

    static inline PropertyDescriptor* const table[] = {
        &columns.showIndexPD,  &columns.showTagPD,        &columns.showChannelPD,     &columns.showDatePD,
        &columns.showTimePD,   &columns.showReportTypePD, &columns.showDescriptionPD, &columns.showValuePD,
        &columns.showUnitsPD,  &columns.showLimitsPD,     &columns.showDTPD,          &columns.showStatusPD,
        &columns.showAcknowledgePD, &channelFilterPD,     &groupFilterPD};
};

using D = AlarmHistoryListDescriptors;

const Type AlarmHistoryList::StaticType(u"AlarmHistoryList", nullptr, &ChannelXXXList::StaticType,
                                        [] { return static_cast<Object*>(new AlarmHistoryList()); }, D::table,
                                        std::size(D::table));

AlarmHistoryList::AlarmHistoryList()
{
    // Starts as if a full interval had passed, so that the first tick can fetch instead of waiting
    // for 150 of them.
    _rhythm.ticksSinceFetch = TicksPerFetch;
    SetSize(true, 768, 128);
    ApplyColumnDefaults(ShownColumns);
}

AlarmHistoryList::~AlarmHistoryList() = default;

void AlarmHistoryList::SetChannelFilter(const StringBuffer& text)
{
    _channelFilter = text;
    // Set without comparing the texts, so assigning the same filter again also brings the next
    // fetch forward. The text itself is parsed in QueryWindow, anew for each query.
    _filterChanged = true;
}

void AlarmHistoryList::SetGroupFilter(const StringBuffer& text)
{
    _groupFilter = text;
    _filterChanged = true;
}

// ---- Fetching ----

void AlarmHistoryList::QueryWindow(uint32_t firstRow, uint32_t rowCount, const LocalTime& from, const LocalTime& to,
                                   uint32_t& total)
{
    // On an early return total stays as the caller left it. Both callers start it at 0, so a
    // missing host or a time that does not convert reads as an empty window.
    IEditorKEPClientApplication* host = GetHost();
    int64_t fromTime = 0, toTime = 0;
    if (host == nullptr || !ListDays::ToInstant(from, fromTime) || !ListDays::ToInstant(to, toTime))
        return;
    AlarmGroupTable groups;
    const bool anyGroup = BuildGroupFilter(_groupFilter, groups);
    const std::vector<ChannelRange> ranges = BuildChannelFilter(_channelFilter);
    host->QueryAlarmHistoryFiltered(firstRow, rowCount, _records, total, &fromTime, &toTime,
                                    anyGroup ? &groups : nullptr, static_cast<uint32_t>(ranges.size()),
                                    ranges.empty() ? nullptr : ranges.data());
}

void AlarmHistoryList::Refresh()
{
    IEditorKEPClientApplication* host = HostForNextFetch(TicksPerFetch, _filterChanged);
    if (host == nullptr)
        return;
    const uint32_t visible = GetVisibleRowCount();
    const uint32_t first = _rhythm.firstFetchedRow;
    // Cleared only once a host is in hand: when HostForNextFetch answers null, the flag survives
    // for the next tick.
    _filterChanged = false;
    const FetchUnderWay fetch(*this);
    uint32_t total = 0;
    if (_dayMode) {
        _days.shown = ListDays::StartOf(_days.shown);
        QueryWindow(first, visible, _days.shown, ListDays::EndOf(_days.shown), total);
    } else {
        host->QueryAlarmHistory(first, visible, _records, total);
    }
    SetRowCount(total, false);
}

bool AlarmHistoryList::FetchDay(const LocalTime& day)
{
    uint32_t total = 0;
    // Emptied before the query, so that a day without records leaves none of another day behind;
    // the search in StepDays relies on this.
    _records.clear();
    QueryWindow(0, GetVisibleRowCount(), ListDays::StartOf(day), ListDays::EndOf(day), total);
    if (total == 0)
        return false;
    ShowFetchedFromTop(total);
    return true;
}

void AlarmHistoryList::SyncWithFirstRecord()
{
    // With nothing held the shown day stays as it is. After a FetchDay that found nothing, this
    // lets the search go on from the empty day instead of falling back to the date of older
    // records.
    if (!_records.empty())
        _days.SyncWith(_records.front().text(AlarmHistoryText::Date));
}

// Not past the play-start day and within a year back: a search that runs out of days returns to the last day
// with records.
void AlarmHistoryList::StepDays(int32_t direction)
{
    for (int step = 0; step < ListDays::MaxSearchDays; ++step) {
        // Example going back from records of the 10th: the sync sets the 10th and the step tries
        // the 9th, which is empty and clears the records. The next sync therefore does nothing and
        // the 8th is tried; if it has records, it becomes both the shown day and lastWithRecords.
        SyncWithFirstRecord();
        _days.shown = ListDays::AddDays(_days.shown, direction);
        if (FetchDay(_days.shown)) {
            _days.lastWithRecords = _days.shown;
            break;
        }
        // Tested after the fetch, so the day that fails the limit has already been queried before
        // the search turns back.
        const bool goOn = direction > 0 ? !_days.IsAfterPlayStart(_days.shown) : _days.IsWithinAYearBack();
        if (!goOn) {
            _days.shown = _days.lastWithRecords;
            break;
        }
    }
    // Set even when no day was found; the next Refresh then queries the day the search returned
    // to.
    _dayMode = true;
}

void AlarmHistoryList::ShowNextDay() { StepDays(1); }

void AlarmHistoryList::ShowPreviousDay() { StepDays(-1); }

void AlarmHistoryList::Retranslate()
{
    ChannelXXXList::Retranslate();
    // Makes a fetch due at the next tick, so that the rows need not wait out the interval.
    _rhythm.ticksSinceFetch = TicksPerFetch;
}

void AlarmHistoryList::OnPlayStarted()
{
    ChannelXXXList::OnPlayStarted();
    _days.StartToday();
    StartRefreshing();
}

void AlarmHistoryList::OnPlayStopped()
{
    ChannelXXXList::OnPlayStopped();
    _dayMode = false;
}

// ---- Rows ----

std::unique_ptr<ListViewItem> AlarmHistoryList::FillRow(uint32_t index)
{
    // The index counts rows of the whole history, while _records holds just those from
    // firstFetchedRow on, so the lookup needs both. Null means that the row is not held, and no
    // item is made for it.
    const AlarmHistoryRecord* shown = RecordInView(_records, _rhythm.firstFetchedRow, index);
    if (shown == nullptr)
        return nullptr;
    const AlarmHistoryRecord& record = *shown;
    const uint32_t channel = record.channel();
    return BuildRow([&](ListViewSubItem& cell, uint32_t id) {
        StringBuffer text;
        switch (id) {
        case IndexColumn: text = FormatIndex(index); break;
        case TagColumn: text = record.text(AlarmHistoryText::Tag); break;
        // Padded to five digits, so 42 shows as 00042 while 108031 keeps its six. Channel 0 leaves
        // this cell blank, and the Acknowledge cell too.
        case ChannelColumn: text = channel != 0 ? StringBuffer::Formatted(u"%05d", channel) : StringBuffer(); break;
        case DateColumn: text = record.text(AlarmHistoryText::Date); break;
        case TimeColumn: text = record.text(AlarmHistoryText::Time); break;
        case ReportTypeColumn: text = record.text(AlarmHistoryText::ReportType); break;
        case DescriptionColumn: text = record.text(AlarmHistoryText::Description); break;
        case ValueColumn: text = record.text(AlarmHistoryText::Value); break;
        case UnitsColumn: text = record.text(AlarmHistoryText::Units); break;
        case FirstLimitColumn: text = SelectHistoryText(record, true); break;
        case SecondLimitColumn: text = SelectHistoryText(record, false); break;
        case DelayTimeColumn: text = JoinHistoryTexts(record); break;
        case StatusColumn: text = record.text(AlarmHistoryText::Status); break;
        case AcknowledgeColumn:
            text = channel == 0 ? StringBuffer() : StringBuffer(record.acknowledged() ? u"Ack" : u"UnA");
            break;
        default: break;
        }
        cell.SetText(text, true, 0);
    });
}

bool AlarmHistoryList::IsRecordRow() const
{
    const int64_t r = GetPressedRecordIndex();
    return r >= 0 && r < static_cast<int64_t>(_records.size());
}

void AlarmHistoryList::OnMouseButtonUp(IPlayWindow* window, bool playing, float x, float y)
{
    IEditorKEPClientApplication* host = GetHost();
    if (playing && host != nullptr && IsRecordRow() && !IsInScrollBar(x, y)) {
        const uint32_t channel = _records[static_cast<size_t>(GetPressedRecordIndex())].channel();
        // The records are read only for a release that acknowledges or fills the menu.
        if (!GetFileName().IsEmpty() || IsDebuggerPresent()) {
            // Only the channel is taken from the history record. The channel's text and update
            // records are read from the host now, and an entry carrying just the channel is made
            // for the release handling and the acknowledge.
            TextRecordTable texts;
            UpdateRecordTable updates;
            host->ReadChannelRecords({channel}, texts, updates);
            const AlarmListEntry entry = MakeChannelEntry(channel);
            ReleaseOnRecord(window, entry, updates, false, [&](IEditorKEPClientApplication& acknowledging) {
                acknowledging.AcknowledgeAlarmListAlarms({entry}, updates);
            });
        }
    }
    ChannelXXXList::OnMouseButtonUp(window, playing, x, y);
}

} // namespace Drawing::Windows
