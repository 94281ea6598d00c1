/*
 * Collects channels by name or number, rereads their records while the drawing plays and builds
 * rows from them. An addition extends _channels, reads the records of the whole list, sets the row
 * count and then hands the new numbers to the host under GetStateKey. Play start takes the numbers
 * back under that key, and Refresh rereads the records in the rhythm of the timer. Rows come from
 * the held numbers and the two record tables.
 */
#include "DrawingD2D/WindowsElements/ChannelList.h"

#include <algorithm>

#include "DrawingD2D/CChannelNum.h"
#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingD2D/IoServer/IIoServer.h"

namespace Drawing::Windows {

namespace {

constexpr uint32_t MaxNameLength = 10;
// A new list's rhythm starts at 10 ticks, so its first tick reaches 11 and fetches; unscrolled, it
// then fetches every eleventh tick, about every 1.1 s.
constexpr uint32_t TicksPerFetch = 11;

} // namespace

struct ChannelListDescriptors {
    // ShowIndex is not shown in the grid.
    static inline ChannelColumnPDs columns{ChannelXXXList::ChannelRowColumns, false};

    static inline PropertyDescriptor* const table[] = {
        &columns.showIndexPD, &columns.showTagPD,   &columns.showChannelPD, &columns.showReportTypePD,
        &columns.showDescriptionPD, &columns.showValuePD, &columns.showUnitsPD, &columns.showLimitsPD,
        &columns.showDTPD,    &columns.showStatusPD};
};

using D = ChannelListDescriptors;

const Type ChannelList::StaticType(u"ChannelList", nullptr, &ChannelXXXList::StaticType,
                                   [] { return static_cast<Object*>(new ChannelList()); }, D::table,
                                   std::size(D::table));

ChannelList::ChannelList()
{
    SetSize(true, 768, 128);
    ApplyColumnDefaults(ChannelRowColumns);
}

ChannelList::~ChannelList() = default;

float ChannelList::GetStateKey() const
{
    // A y of 100 and a height of 128 give the key 164; numbers stored under it are found again
    // only while the bounds give the same centre.
    const Rect b = GetBounds();
    return b.y + b.height * 0.5f;
}

// ---- Adding ----

void ChannelList::ShowAddedChannels(IEditorKEPClientApplication& host)
{
    // The records are read before the row count is set, so that rows built for the new count find
    // them in both tables.
    host.ReadChannelRecords(_channels, _textRecords, _updateRecords);
    SetRowCount(static_cast<uint32_t>(_channels.size()), true);
}

bool ChannelList::AddChannelsByName(const StringBuffer& name)
{
    if (name.IsEmpty() || name.GetLength() > MaxNameLength)
        return false;
    IEditorKEPClientApplication* host = GetHost();
    if (host == nullptr)
        return false;
    uint32_t found[IIoServer::MaxLookupChannels] = {};
    uint32_t count = 0;
    if (host->FindChannelsByName(0, name.GetText(), name.GetLength() + 1, found, &count) < 0)
        return false;
    // The host's count is cut to the size of found, which keeps the loop below inside the array.
    count = std::min(count, IIoServer::MaxLookupChannels);
    // Every number the name adds is kept by the host too, so that the list gets all of them back.
    std::vector<uint32_t> added;
    // With 5 listed and 5, 7, 7 found, only one 7 is added.
    for (uint32_t i = 0; i < count; ++i)
        if (std::find(_channels.begin(), _channels.end(), found[i]) == _channels.end() &&
            std::find(added.begin(), added.end(), found[i]) == added.end())
            added.push_back(found[i]);
    if (added.empty())
        return false;
    _channels.insert(_channels.end(), added.begin(), added.end());
    ShowAddedChannels(*host);
    for (uint32_t channel : added)
        host->AddToChannelList(GetStateKey(), channel);
    return true;
}

bool ChannelList::AddChannelNumber(uint32_t channel)
{
    if (!CChannelNum::Standard().IsValid(channel))
        return false;
    IEditorKEPClientApplication* host = GetHost();
    if (host == nullptr)
        return false;
    _CHANTEXTRECORD record;
    // Read into a local record, so a refused channel leaves the list's own tables untouched.
    host->ReadChannelTextRecord(0, channel, &record);
    // A channel without an engineering range is not configured: nothing is added.
    if (record.engUnitLow() == record.engUnitHigh())
        return false;
    _channels.push_back(channel);
    ShowAddedChannels(*host);
    host->AddToChannelList(GetStateKey(), channel);
    return true;
}

void ChannelList::Reset()
{
    ClearItems();
    if (IEditorKEPClientApplication* host = GetHost()) {
        // Without this the next play start would restore the numbers just removed.
        host->ClearChannelList(GetStateKey());
        host->SetChannelListValue(0);
    }
    _channels.clear();
}

// ---- Refresh ----

void ChannelList::RestoreChannels()
{
    IEditorKEPClientApplication* host = GetHost();
    if (host == nullptr)
        return;
    const ChannelListState state = host->GetChannelLists();
    const auto it = state.find(GetStateKey());
    if (it == state.end())
        return;
    // The host's numbers replace the held ones, so a second play does not list the channels twice.
    _channels = it->second;
    Refresh();
}

void ChannelList::Refresh()
{
    // With no row in view the rhythm is not ticked either, so its count stands still.
    if (GetVisibleRowCount() == 0)
        return;
    IEditorKEPClientApplication* host = HostForDueFetch(TicksPerFetch);
    if (host == nullptr)
        return;
    const FetchUnderWay fetch(*this);
    host->ReadChannelRecords(_channels, _textRecords, _updateRecords);
    if (!_channels.empty())
        SetRowCount(static_cast<uint32_t>(_channels.size()), false);
}

void ChannelList::OnPlayStarted()
{
    StartRefreshTimer();
    ChannelXXXList::OnPlayStarted();
    RestoreChannels();
}

void ChannelList::OnPlayStopped()
{
    if (IEditorKEPClientApplication* host = GetHost())
        host->SetChannelListValue(0);
    ChannelXXXList::OnPlayStopped();
}

// ---- Rows ----

std::vector<std::unique_ptr<ListViewItem>> ChannelList::GetRows(uint32_t first, uint32_t count)
{
    // Only the rows asked for, and only those of listed channels.
    const uint64_t end = std::min<uint64_t>(uint64_t{first} + count, _channels.size());
    std::vector<std::unique_ptr<ListViewItem>> rows;
    // The index runs in 64 bits like end, where first + count cannot wrap; a first row at or past
    // end gives no rows.
    for (uint64_t i = first; i < end; ++i)
        rows.push_back(FillRow(static_cast<uint32_t>(i)));
    return rows;
}

std::unique_ptr<ListViewItem> ChannelList::FillRow(uint32_t index)
{
    // Every listed channel is held.
    const uint32_t* channel = RecordInView(_channels, 0, index);
    return channel != nullptr ? BuildChannelRow(index, *channel, _textRecords, _updateRecords, false) : nullptr;
}

bool ChannelList::IsRecordRow() const
{
    // OnMouseButtonUp indexes _channels with the selected row and relies on both bounds being
    // tested here.
    return GetSelectedRow() >= 0 && static_cast<size_t>(GetSelectedRow()) < _channels.size();
}

void ChannelList::OnMouseButtonUp(IPlayWindow* window, bool playing, float x, float y)
{
    IEditorKEPClientApplication* host = GetHost();
    const uint32_t channel = IsRecordRow() ? _channels[static_cast<size_t>(GetSelectedRow())] : 0;
    // The host learns the selected channel on each release, playing or not; 0 stands for no
    // selected channel.
    if (host != nullptr)
        host->SetChannelListValue(channel);
    // Acknowledging needs more than the selection: the drawing must play and the release must lie
    // outside the scroll bar.
    if (playing && IsRecordRow() && !IsInScrollBar(x, y)) {
        const AlarmListEntry e = MakeChannelEntry(channel);
        ReleaseOnRecord(window, e, _updateRecords, false, [&](IEditorKEPClientApplication& acknowledging) {
            acknowledging.AcknowledgeAlarmListAlarms({e}, _updateRecords);
        });
    }
    ChannelXXXList::OnMouseButtonUp(window, playing, x, y);
}

} // namespace Drawing::Windows
