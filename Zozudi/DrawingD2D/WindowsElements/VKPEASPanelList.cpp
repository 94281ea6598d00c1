/*
 * Lists EAS panels with index, description and status, holding records only for the rows last
 * fetched. Refresh asks the host for the visible rows and sets the row count from the reported
 * total; FillRow later builds a row from those records. Both rely on _rhythm.firstFetchedRow to
 * relate a row index to its place in the record list.
 */
#include "DrawingD2D/WindowsElements/VKPEASPanelList.h"

#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingD2D/WindowsElements/ChannelListHelpText.h"
#include "DrawingLib/Elements/ListViewItem.h"
#include "DrawingLib/IProjectOrFrame.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing::Windows {

namespace {

constexpr uint32_t TicksPerFetch = 11;

// The order matches the defaults array in the constructor: "#" is hidden, the other two are shown.
constexpr ListColumnSpec Catalogue[] = {
    {u"#", HorzAlignment::Right, 15},
    {u"Description", HorzAlignment::Left, 200},
    {u"Status", HorzAlignment::Center, 50},
};

} // namespace

struct VKPEASPanelListDescriptors {
    using E = VKPEASPanelList;
    using BoolPD = StaticValuePropertyDescriptor<BoolPDTraits>;
    static constexpr const char16_t* Common = u"COMMON";

    // Not shown in the grid; written with a fixed default, so that no file depends on a debugger.
    static inline BoolPD showIndexPD{u"ShowIndex", ShowColumnHelp::Index, Common, false, true, false,
                                     Members<&E::GetShowIndex, &E::SetShowIndex>{}};
    static inline BoolPD showDescriptionPD{u"ShowDescription", ShowColumnHelp::Description, Common, true, true, true,
                                           Members<&E::GetShowDescription, &E::SetShowDescription>{}};
    static inline BoolPD showStatusPD{u"ShowStatus", ShowColumnHelp::Status, Common, true, true, true,
                                      Members<&E::GetShowStatus, &E::SetShowStatus>{}};

    static inline PropertyDescriptor* const table[] = {&showIndexPD, &showDescriptionPD, &showStatusPD};
};

using D = VKPEASPanelListDescriptors;

const Type VKPEASPanelList::StaticType(u"VKPEASPanelList", nullptr, &ListView::StaticType,
                                       [] { return static_cast<Object*>(new VKPEASPanelList()); }, D::table,
                                       std::size(D::table));

VKPEASPanelList::VKPEASPanelList() : CatalogueListView(Catalogue, &MakeCatalogueColumn<VKPEASPanelListColumn>, false)
{
    SetSize(true, 768, 128);
    // Keep equal to the defaults in the three Show descriptors, or a new list would differ from
    // what they declare as default.
    static constexpr bool defaults[ColumnCount] = {false, true, true};
    ApplyColumnDefaults(defaults);
}

// With no host returned, the previous records and row count stay.
void VKPEASPanelList::Refresh()
{
    IEditorKEPClientApplication* host = HostForNextFetch(TicksPerFetch);
    if (host == nullptr)
        return;
    // Named so that it lasts until the method ends and covers both the query and SetRowCount; an
    // unnamed temporary would end at once.
    const FetchUnderWay fetch(*this);
    uint32_t total = 0;
    host->QueryEASPanels(_rhythm.firstFetchedRow, GetVisibleRowCount(), total, _panelRecords);
    // Uses the total, not the number of records: with 200 panels and 20 visible rows the list
    // still has 200 rows.
    SetRowCount(total, false);
}

void VKPEASPanelList::OnPlayStarted()
{
    CatalogueListView::OnPlayStarted();
    StartRefreshing();
}

// While the list waits for a play window, the base class's handling is skipped.
void VKPEASPanelList::OnVisibleInLayoutChanged()
{
    IPlayWindow* window = nullptr;
    if (!WaitsForAPlayWindow(window))
        CatalogueListView::OnVisibleInLayoutChanged();
}

std::unique_ptr<ListViewItem> VKPEASPanelList::FillRow(uint32_t index)
{
    // With a first fetched row of 40, row 43 is the record at offset 3. A row outside the fetched
    // records gives null and no item.
    const EASPanelRecord* record = RecordInView(_panelRecords, _rhythm.firstFetchedRow, index);
    if (record == nullptr)
        return nullptr;
    return BuildRow([&](ListViewSubItem& cell, uint32_t id) {
        switch (id) {
        // The index is shown as it is, so row 0 reads 0.
        case IndexColumn: cell.SetText(StringBuffer::Formatted(u"%d", index), true, 0); break;
        case DescriptionColumn: cell.SetText(record->description(), true, 0); break;
        case StatusColumn:
            cell.SetText(record->status(), true, 0);
            if (record->flashing())
                cell.StartBlinking();
            break;
        default: break;
        }
    });
}

} // namespace Drawing::Windows
