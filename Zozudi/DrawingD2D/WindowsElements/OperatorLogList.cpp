/*
 * Shows one day of the operator log, fetched from the host a screenful at a time. Once play
 * starts, Refresh asks for the rows from the scroll position on, narrowed by the client and level
 * filters, and FillRow turns the loaded records into cells. Stepping to another day fetches from
 * row 0, day by day, until one has records. The loaded records, the fetch rhythm's first fetched
 * row and the shown day are shared by these paths: a row finds its record only by its distance
 * from that first row, so records and first row have to change together.
 */
#include "DrawingD2D/WindowsElements/OperatorLogList.h"

#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingD2D/WindowsElements/ChannelListHelpText.h"
#include "DrawingD2D/WindowsElements/ListDays.h"
#include "DrawingD2D/WindowsElements/ListFilters.h"
#include "DrawingLib/Elements/ListViewItem.h"
#include "DrawingLib/IPlayWindow.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/PathPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing::Windows {

namespace {

constexpr uint32_t TicksPerFetch = 150;

// Entries stand in the order of the ColumnId enum, so entry 5, Level, answers to LevelColumn. The
// assert below compares only the counts: two swapped entries would still compile and put headings
// over the wrong cells.
constexpr ListColumnSpec Catalogue[] = {
    {u"#", HorzAlignment::Right, 15},        {u"Operator", HorzAlignment::Left, 50},
    {u"Date", HorzAlignment::Center, 50},    {u"Time", HorzAlignment::Center, 50},
    {u"Client ID", HorzAlignment::Center, 30}, {u"Level", HorzAlignment::Center, 15},
    {u"Description", HorzAlignment::Left, 300},
};
static_assert(std::size(Catalogue) == OperatorLogList::ColumnCount);

} // namespace

// FillRow shows this name in the Client ID column, while the client filter is typed as numbers:
// rows that read CLIENT_1 are asked for with 111. Ids between the two groups, such as 104, take
// the default as well.
StringBuffer GetStationName(int32_t clientId)
{
    switch (clientId) {
    case 101: return StringBuffer(u"SERVER_1");
    case 102: return StringBuffer(u"SERVER_2");
    case 103: return StringBuffer(u"SERVER_3");
    case 111: return StringBuffer(u"CLIENT_1");
    case 112: return StringBuffer(u"CLIENT_2");
    case 113: return StringBuffer(u"CLIENT_3");
    default: return StringBuffer(u"Unknow");
    }
}

// The class names this struct a friend, which lets a descriptor bind to a private field. The
// defaults given here repeat the constructor's column defaults and the member initialisers;
// changed on one side only, a new list would no longer hold the value its descriptor calls the
// default.
struct OperatorLogListDescriptors {
    using E = OperatorLogList;
    using BoolPD = StaticValuePropertyDescriptor<BoolPDTraits>;
    using TextPD = StaticValuePropertyDescriptor<StringPDTraits>;
    static constexpr const char16_t* Common = u"COMMON";
    static constexpr const char16_t* Misc = u"MISC";

    static inline BoolPD showIndexPD{u"ShowIndex", ShowColumnHelp::Index, Common, true, true, true,
                                     Members<&E::GetShowIndex, &E::SetShowIndex>{}};
    // The system's help text names the Index column here too.
    static inline BoolPD showUserNamePD{u"ShowUserName", ShowColumnHelp::Index, Common, true, true, true,
                                        Members<&E::GetShowUserName, &E::SetShowUserName>{}};
    static inline BoolPD showDatePD{u"ShowDate", ShowColumnHelp::Date, Common, true, true, true,
                                    Members<&E::GetShowDate, &E::SetShowDate>{}};
    static inline BoolPD showTimePD{u"ShowTime", ShowColumnHelp::Time, Common, true, true, true,
                                    Members<&E::GetShowTime, &E::SetShowTime>{}};
    static inline BoolPD showClientIDPD{u"ShowClientID", u"True to show the ClientID column, False to hide it.",
                                        Common, true, true, true, Members<&E::GetShowClientID, &E::SetShowClientID>{}};
    static inline BoolPD showLevelPD{u"ShowLevel", u"True to show the Level column, False to hide it.", Common, true,
                                     true, false, Members<&E::GetShowLevel, &E::SetShowLevel>{}};
    static inline BoolPD showDescriptionPD{u"ShowDescription", ShowColumnHelp::Description, Common, true, true, true,
                                           Members<&E::GetShowDescription, &E::SetShowDescription>{}};
    static inline StaticValuePropertyDescriptor<PathPDTraits> fileNamePD{
        u"FileName", nullptr, Misc, true, true, StringBuffer(), Members<&E::GetFileName, &E::SetFileName>{},
        &GetDrawingFileFilter};
    static inline BoolPD fixedContextMenuPD{
        u"FixedContextMenu", u"If true, position of Context Menu will be fixed at bottom of OperatorLogList", Misc,
        true, true, true, Members<&E::GetFixedContextMenu, &E::SetFixedContextMenu>{}};
    // Bound straight to the field, so a new value runs no setter of the list; OnMouseButtonUp
    // reads it at the next release.
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> timeOutPD{
        u"TimeOut", u"Time to show context menu. If is zero, no have timeout", Misc, true, true, 0u, &E::_timeOut};
    static inline BoolPD allowContextMenuPD{u"AllowContextMenu", nullptr, Misc, true, true, false,
                                            Members<&E::GetAllowContextMenu, &E::SetAllowContextMenu>{}};
    static inline TextPD clientFilterPD{u"ClientFilter",
                                        u"Enter client ID numbers to be filtered from the Operator Log list. For "
                                        u"example : 101,102\nThe maximun number client is 10\nEmpty means no client "
                                        u"filter",
                                        Common, true, true, StringBuffer(u"0"),
                                        Members<&E::GetClientFilter, &E::SetClientFilter>{}};
    static inline TextPD levelFilterPD{u"LevelFilter",
                                       u"Enter levels to be filtered from the Operator Log list. For example : "
                                       u"1,2\nThe maximun number level is 2\nEmpty means no level filter",
                                       Common, true, true, StringBuffer(u"0"),
                                                                        Members<&E::GetLevelFilter,
                                                                                &E::SetLevelFilter>{}};

    // StaticType takes its properties and their number from this array, so a descriptor has to be
    // listed here to belong to the type.
    static inline PropertyDescriptor* const table[] = {
        &showIndexPD,  &showUserNamePD,     &showDatePD, &showTimePD,         &showClientIDPD,
        &showLevelPD,  &showDescriptionPD,  &fileNamePD, &fixedContextMenuPD, &timeOutPD,
        &allowContextMenuPD, &clientFilterPD, &levelFilterPD};
};

using D = OperatorLogListDescriptors;

const Type OperatorLogList::StaticType(u"OperatorLogList", nullptr, &ListView::StaticType,
                                       [] { return static_cast<Object*>(new OperatorLogList()); }, D::table,
                                       std::size(D::table));

OperatorLogList::OperatorLogList()
    : CatalogueListView(Catalogue, &MakeCatalogueColumn<OperatorLogListColumn>, true),
      _contextMenu(MakeRefCounted<OperatorLogListContextMenu>())
{
    // The count starts at a full period instead of zero, so that a new list does not first wait
    // out 150 ticks.
    _rhythm.ticksSinceFetch = TicksPerFetch;
    SetSize(true, 768, 128);
    // Indexed by ColumnId: the one false is entry 5, the Level column, in step with showLevelPD.
    static constexpr bool defaults[ColumnCount] = {true, true, true, true, true, false, true};
    ApplyColumnDefaults(defaults);
}

OperatorLogList::~OperatorLogList() = default;

// ---- Properties ----

void OperatorLogList::SetFileName(const StringBuffer& path)
{
    // The context menu holds the path and GetFileName reads it back from there; the list has no
    // field of its own for it.
    SetMenuPath(*this, D::fileNamePD, *_contextMenu, path);
}

void OperatorLogList::SetFixedContextMenu(bool value)
{
    SetAndInvalidate(D::fixedContextMenuPD, _fixedContextMenu, value);
}

void OperatorLogList::SetAllowContextMenu(bool value)
{
    SetAndInvalidate(D::allowContextMenuPD, _allowContextMenu, value);
}

void OperatorLogList::SetClientFilter(const StringBuffer& text)
{
    // Only the text is kept here; BuildFilter parses it at each query. The text is not compared
    // with the old one, so setting the same filter again also causes a fetch.
    _clientFilter = text;
    _filterChanged = true;
}

void OperatorLogList::SetLevelFilter(const StringBuffer& text)
{
    _levelFilter = text;
    _filterChanged = true;
}

// Parses both filter texts into the counted arrays the host receives. The copies check no size
// themselves: they rely on the limit handed to BuildNumberList to keep each list within its array.
// A list of 101 and 102 gives clientCount 2 and fills the first two entries, and the count tells
// how many entries are meant.
OperatorLogFilter OperatorLogList::BuildFilter() const
{
    OperatorLogFilter filter;
    const std::vector<uint32_t> clients = BuildNumberList(_clientFilter, OperatorLogFilter::MaxClients);
    const std::vector<uint32_t> levels = BuildNumberList(_levelFilter, OperatorLogFilter::MaxLevels);
    filter.clientCount = static_cast<uint32_t>(clients.size());
    std::copy(clients.begin(), clients.end(), filter.clients.begin());
    filter.levelCount = static_cast<uint32_t>(levels.size());
    std::copy(levels.begin(), levels.end(), filter.levels.begin());
    return filter;
}

// ---- Fetching ----

void OperatorLogList::Query(uint32_t firstRow, uint32_t rowCount, const LocalTime& day, uint32_t& total)
{
    IEditorKEPClientApplication* host = GetHost();
    int64_t from = 0, to = 0;
    // Without a host, or when either end of the day has no instant, nothing is asked and total
    // keeps the caller's value. Both callers pass in 0, so this reads as a day without records.
    if (host == nullptr || !ListDays::ToInstant(ListDays::StartOf(day), from) ||
        !ListDays::ToInstant(ListDays::EndOf(day), to))
        return;
    const OperatorLogFilter filter = BuildFilter();
    host->QueryOperatorLog(firstRow, rowCount, _loadedActionHistoryRecords, total, &from, &to, &filter);
}

void OperatorLogList::Refresh()
{
    const uint32_t visible = GetVisibleRowCount();
    // With no visible row there is nothing to ask for, and a refresh that arrives while another is
    // under way leaves here, before it can touch the rhythm or the records.
    if (visible == 0 || _fetching)
        return;
    const uint32_t first = static_cast<uint32_t>(GetScrollBar().GetPosition());
    // Tick stands first so that it runs whenever this line is reached; behind the filter test, a
    // pending filter change would skip it. It is also the one call here that hands the rhythm the
    // first row, which FillRow relies on later.
    if (!_rhythm.Tick(first, TicksPerFetch) && !_filterChanged)
        return;
    // Counted also without a host: the query then asks nothing.
    _rhythm.Fetched();
    _days.shown = ListDays::StartOf(_days.shown);
    // Cleared before the query, so that a filter set while the host is being asked stays pending
    // for the next refresh.
    _filterChanged = false;
    const FetchUnderWay fetch(*this);
    uint32_t total = 0;
    Query(first, visible, _days.shown, total);
    SetRowCount(total, false);
}

// The records are cleared first, so a query that asks nothing cannot leave another day's rows
// behind. When total stays 0 the function returns before ShowFetchedFromTop, and the caller
// decides which day to try next.
bool OperatorLogList::FetchDay(const LocalTime& day)
{
    uint32_t total = 0;
    _loadedActionHistoryRecords.clear();
    Query(0, GetVisibleRowCount(), day, total);
    if (total == 0)
        return false;
    ShowFetchedFromTop(total);
    return true;
}

void OperatorLogList::SyncWithFirstRecord()
{
    // Has to run before a search begins, because FetchDay clears the records whose first date is
    // read here. With no records loaded the shown day stands as it is.
    if (!_loadedActionHistoryRecords.empty())
        _days.SyncWith(_loadedActionHistoryRecords.front().date());
}

// Not past the play-start day: the search ends on the last day it reaches, with records or not.
void OperatorLogList::ShowNextDay()
{
    // Tested before anything is fetched, so that on the play-start day the loaded records stay in
    // view untouched.
    if (_days.IsAfterPlayStart(ListDays::AddDays(_days.shown, 1)))
        return;
    SyncWithFirstRecord();
    // With the 3rd shown, play started on the 5th and no records on the 4th or 5th, both days are
    // fetched and the search returns with the 5th shown, since the 6th would be past the start. In
    // that case lastWithRecords is not moved.
    for (int step = 0; step < ListDays::MaxSearchDays; ++step) {
        _days.shown = ListDays::AddDays(_days.shown, 1);
        if (FetchDay(_days.shown)) {
            _days.lastWithRecords = _days.shown;
            return;
        }
        if (_days.IsAfterPlayStart(ListDays::AddDays(_days.shown, 1)))
            return;
    }
}

// Within a year back: a search that finds nothing returns to the last day with records.
void OperatorLogList::ShowPreviousDay()
{
    SyncWithFirstRecord();
    for (int step = 0; step < ListDays::MaxSearchDays; ++step) {
        _days.shown = ListDays::AddDays(_days.shown, -1);
        if (FetchDay(_days.shown)) {
            _days.lastWithRecords = _days.shown;
            return;
        }
        // Checked after the fetch, so the first day beyond the limit is still asked for before the
        // search gives up.
        if (!_days.IsWithinAYearBack())
            break;
    }
    // Only the day is put back: the failed fetches left the records empty, and the rows return
    // with the next fetch Refresh makes.
    _days.shown = _days.lastWithRecords;
}

void OperatorLogList::OnPlayStarted()
{
    CatalogueListView::OnPlayStarted();
    // The day is set before refreshing starts, because Refresh queries whatever day is shown.
    _days.StartToday();
    StartRefreshing();
}

// ---- Rows ----

std::unique_ptr<ListViewItem> OperatorLogList::FillRow(uint32_t index)
{
    // Record i holds the row first fetched + i, also after a scroll.
    const OperatorLogRecord* record = RecordInView(_loadedActionHistoryRecords, _rhythm.firstFetchedRow, index);
    // The null test comes first, so the unsigned subtraction is made only for a row that has a
    // record. With first fetched row 40, row 43 takes record 3, and it is left out when just three
    // rows are visible.
    if (record == nullptr || index - _rhythm.firstFetchedRow >= GetVisibleRowCount())
        return nullptr;
    // Cells are chosen by column id and not by their place in the row, so hiding a column does not
    // shift the contents of the others.
    return BuildRow([&](ListViewSubItem& cell, uint32_t id) {
        switch (id) {
        case IndexColumn: cell.SetText(StringBuffer::Formatted(u"%d", index), true, 0); break;
        case OperatorColumn: cell.SetText(record->userName(), false, 0); break;
        case DateColumn: cell.SetText(record->date(), true, 0); break;
        case TimeColumn: cell.SetText(record->time(), true, 0); break;
        case ClientIdColumn: cell.SetText(GetStationName(record->clientId()), true, 0); break;
        case LevelColumn: cell.SetText(StringBuffer::Formatted(u"%d", record->level()), true, 0); break;
        case DescriptionColumn: cell.SetText(record->description(), true, 0); break;
        default: break;
        }
    });
}

bool OperatorLogList::IsRecordRow() const
{
    if (GetSelectedRow() < 0)
        return false;
    // Worked out in 64-bit signed numbers, so that a selected row scrolled off the top gives a
    // negative result instead of wrapping. Selected row 12 at scroll position 10 is record 2 and
    // needs at least three records; selected row 5 gives -5 and is refused.
    const int64_t r = int64_t{GetSelectedRow()} - static_cast<int64_t>(GetScrollBar().GetPosition());
    return r >= 0 && r < static_cast<int64_t>(_loadedActionHistoryRecords.size());
}

// ---- Pointer input ----

void OperatorLogList::OnMouseButtonDown(IPlayWindow* window, bool playing, float x, float y,
                                        RefCountedPtr<Element>& capturingElementOut)
{
    // The base class sees the press only when the menu helper answers true; otherwise the press
    // ends here and does not reach the list's own handling.
    if (RowMenuPressSelects(*this, *_contextMenu, window, playing, x, y))
        CatalogueListView::OnMouseButtonDown(window, playing, x, y, capturingElementOut);
}

void OperatorLogList::OnMouseButtonUp(IPlayWindow* window, bool playing, float x, float y)
{
    // The menu is dealt with first, on the selection as it stands before the base class handles
    // the release. Unlike the press, the release reaches the base class in either case.
    ReleaseOnRowMenu(*this, *_contextMenu, window, playing, x, y, _allowContextMenu, IsRecordRow(), _timeOut);
    CatalogueListView::OnMouseButtonUp(window, playing, x, y);
}

} // namespace Drawing::Windows
