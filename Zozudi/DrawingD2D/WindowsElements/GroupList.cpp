/*
 * Shows the part of a group's channels that is in view and keeps it current while the drawing
 * plays. Refresh asks the host for the channels and their records from the first fetched row on
 * and stores them with the group's total as the row count. FillRow builds rows from those stored
 * tables, and the mouse handling finds and acknowledges the pressed channel in them, so an index
 * into them holds only until the next fetch.
 */
#include "DrawingD2D/WindowsElements/GroupList.h"

#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing::Windows {

namespace {

constexpr uint32_t TicksPerFetch = 11;

} // namespace

struct GroupListDescriptors {
    using E = GroupList;
    using BoolPD = StaticValuePropertyDescriptor<BoolPDTraits>;
    static constexpr const char16_t* Common = u"COMMON";

    // ShowIndex is not shown in the grid.
    static inline ChannelColumnPDs columns{ChannelXXXList::ChannelRowColumns, false};
    static inline BoolPD showGroupDescriptionPD{u"ShowGroupDescription",
                                                u"True to show the GroupDescription, False to hide it.", Common,
                                                true, true, true,
                                                Members<&E::GetShowGroupDescription, &E::SetShowGroupDescription>{}};
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> groupNumberPD{
        u"GroupNumber",
        u"Group Number to show in the List 1 - 255 or 0 to display Selectection group from GroupOverview",
        Common, true, true, 0u, Members<&E::GetGroupNumber, &E::SetGroupNumber>{}};

    static inline PropertyDescriptor* const table[] = {
        &columns.showIndexPD,  &columns.showTagPD,    &columns.showChannelPD, &columns.showReportTypePD,
        &columns.showDescriptionPD, &columns.showValuePD, &columns.showUnitsPD, &columns.showLimitsPD,
        &columns.showDTPD,     &columns.showStatusPD, &showGroupDescriptionPD, &groupNumberPD};
};

using D = GroupListDescriptors;

const Type GroupList::StaticType(u"GroupList", nullptr, &ChannelXXXList::StaticType,
                                 [] { return static_cast<Object*>(new GroupList()); }, D::table, std::size(D::table));

GroupList::GroupList()
{
    SetSize(true, 768, 128);
    ApplyColumnDefaults(ChannelRowColumns);
}

GroupList::~GroupList() = default;

void GroupList::Refresh()
{
    // _lastGroupNumber starts as 0xFFFFFFFF, so the first call counts as a change of group even
    // for group 0.
    IEditorKEPClientApplication* host = HostForNextFetch(TicksPerFetch, _groupNumber != _lastGroupNumber);
    if (host == nullptr)
        return;
    StringBuffer description;
    {
        const FetchUnderWay fetch(*this);
        // Recorded before the query, so a number set while the host is answering still differs at
        // the next Refresh.
        _lastGroupNumber = _groupNumber;
        uint32_t total = 0;
        host->GetGroupChannels(_groupNumber, _rhythm.firstFetchedRow, GetVisibleRowCount(), total, _channels,
                               _textRecords, _updateRecords, description);
        SetRowCount(total, false);
    }
    if (_showGroupDescription)
        SetInfoText(description);
}

void GroupList::OnPlayStarted()
{
    ChannelXXXList::OnPlayStarted();
    StartRefreshing();
}

std::unique_ptr<ListViewItem> GroupList::FillRow(uint32_t index)
{
    // The index counts rows of the whole group, while _channels begins at the first fetched row:
    // after a fetch from row 20, row 23 is element 3. A row outside the fetched part gives null.
    const uint32_t* channel = RecordInView(_channels, _rhythm.firstFetchedRow, index);
    return channel != nullptr ? BuildChannelRow(index, *channel, _textRecords, _updateRecords, true) : nullptr;
}

bool GroupList::IsRecordRow() const
{
    const int64_t r = GetPressedRecordIndex();
    // The sign is tested before the cast, since -1 would become a huge index. A channel number of
    // 0 does not count as a record.
    return r >= 0 && r < static_cast<int64_t>(_channels.size()) && _channels[static_cast<size_t>(r)] != 0;
}

void GroupList::OnMouseButtonUp(IPlayWindow* window, bool playing, float x, float y)
{
    const int64_t r = GetPressedRecordIndex();
    if (playing && r >= 0 && r < static_cast<int64_t>(_channels.size()) && !IsInScrollBar(x, y)) {
        // Copied out of _channels, so a fetch that refills the vector cannot change which channel
        // is acknowledged. The lambda below captures by reference and must not be kept beyond this
        // block.
        const uint32_t channel = _channels[static_cast<size_t>(r)];
        ReleaseOnRecord(window, MakeChannelEntry(channel), _updateRecords, true,
                        [&](IEditorKEPClientApplication& host) { host.AcknowledgeGroupAlarms({channel}, _updateRecords); });
    }
    ChannelXXXList::OnMouseButtonUp(window, playing, x, y);
}

} // namespace Drawing::Windows
