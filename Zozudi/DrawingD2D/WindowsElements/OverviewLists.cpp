/*
 * Two lists with a fixed number of numbered rows, one for groups and one for mimics, built on a
 * common base. The base's Refresh waits until a fetch is due, lets the derived list pull its data
 * from the host through FetchOverview, and then sets the constant row count. FillRow numbers the
 * rows from their index alone. Each derived list adds its columns, its properties and its own rule
 * for which presses capture the pointer.
 */
#include "DrawingD2D/WindowsElements/OverviewLists.h"

#include "DrawingD2D/WindowsElements/AlarmListContextMenu.h"
#include "DrawingD2D/WindowsElements/ChannelListHelpText.h"
#include "DrawingLib/Elements/ListViewItem.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"

namespace Drawing::Windows {

namespace {

// One period for both lists, since the base class does the waiting.
constexpr uint32_t TicksPerFetch = 11;
// These counts go to the base constructor and stay fixed, whatever amount of data the host
// delivers.
constexpr uint32_t GroupRows = 256;
constexpr uint32_t MimicRows = 640;

// The first two entries of both catalogues have to stay the index and the position: FillRow writes
// numbers into ids 0 and 1 for either list.
constexpr ListColumnSpec GroupCatalogue[] = {
    {u"#", HorzAlignment::Right, 15},  {u"Pos", HorzAlignment::Right, 50},
    {u"Group", HorzAlignment::Right, 50}, {u"Log", HorzAlignment::Center, 40},
    {u"Description", HorzAlignment::Left, 200},
};
constexpr ListColumnSpec MimicCatalogue[] = {
    {u"#", HorzAlignment::Right, 15},
    {u"Pos", HorzAlignment::Right, 50},
    {u"Mimic", HorzAlignment::Right, 50},
    {u"Description", HorzAlignment::Left, 200},
};

} // namespace

// ---- The numbered rows ----

OverviewListBase::OverviewListBase(std::span<const ListColumnSpec> catalogue,
                                   ListColumnCatalogue::ColumnFactory factory, uint32_t rowCount)
    : CatalogueListView(catalogue, factory, true), _rowCount(rowCount)
{
}

void OverviewListBase::Refresh()
{
    // Tested before the rhythm is consulted, so a list with no visible rows asks the host for
    // nothing.
    if (GetVisibleRowCount() == 0)
        return;
    IEditorKEPClientApplication* host = HostForDueFetch(TicksPerFetch);
    // A null answer ends this refresh and leaves the rows and the data of the last fetch as they
    // are.
    if (host == nullptr)
        return;
    // The derived list takes its data first, so the row count is set only once that call has
    // returned.
    FetchOverview(*host);
    SetRowCount(_rowCount, false);
}

std::unique_ptr<ListViewItem> OverviewListBase::FillRow(uint32_t index)
{
    const uint32_t first = _rhythm.firstFetchedRow;
    // The first comparison guards the second: for an index below the first fetched row the
    // unsigned difference would wrap to a huge number. With first row 20 and 10 visible rows, rows
    // 20 to 29 are built.
    if (index < first || index - first >= GetVisibleRowCount())
        return nullptr;
    // The index, then the position counted from 1; the other cells stay empty.
    return BuildRow([index](ListViewSubItem& cell, uint32_t id) {
        // Adding the id covers both numbers at once: row 7 shows 7 under # and 8 under Pos.
        if (id <= 1)
            cell.SetText(StringBuffer::Formatted(u"%d", index + id), true, 0);
        else
            cell.SetText(StringBuffer(), true, 0);
    });
}

void OverviewListBase::OnPlayStarted()
{
    CatalogueListView::OnPlayStarted();
    StartRefreshing();
}

bool OverviewListBase::IsInRows(float x, float y) const { return GetRowArea().Contains(x, y); }

void OverviewListBase::CaptureRowPress(float y, RefCountedPtr<Element>& capturingElementOut)
{
    // Captures the pointer only when the press lies on a row in view and not in the blank space
    // below the last one. With the area's top at 100, a row height of 20 and three rows, y 155
    // gives 2.75 and captures, while y 160 gives 3 and does not. The height test prevents a
    // division by zero. A y above the area would give a negative number and pass, so callers check
    // IsInRows beforehand.
    const Rect rows = GetRowArea();
    if (GetRowHeight() > 0 && (y - rows.y) / GetRowHeight() < static_cast<float>(GetRowsInView().size()))
        capturingElementOut = RefCountedPtr<Element>(this, addRef);
}

// ---- Group overview ----

struct GroupOverviewListDescriptors {
    using E = GroupOverviewList;
    using BoolPD = StaticValuePropertyDescriptor<BoolPDTraits>;
    static constexpr const char16_t* Common = u"COMMON";

    // Written with a fixed default, so that no file depends on a debugger.
    static inline BoolPD showIndexPD{u"ShowIndex", ShowColumnHelp::Index, Common, true, true, false,
                                     Members<&E::GetShowIndex, &E::SetShowIndex>{}};
    // The system's help text names the Tag column here.
    static inline BoolPD showPosPD{u"ShowPos", ShowColumnHelp::Tag, Common, true, true, true,
                                   Members<&E::GetShowPos, &E::SetShowPos>{}};
    static inline BoolPD showGroupPD{u"ShowGroup", u"True to show the Group column, False to hide it.", Common, true,
                                     true, true, Members<&E::GetShowGroup, &E::SetShowGroup>{}};
    static inline BoolPD showLogPD{u"ShowLog", u"True to show the Log column, False to hide it.", Common, true, true,
                                   true, Members<&E::GetShowLog, &E::SetShowLog>{}};
    static inline BoolPD showDescriptionPD{u"ShowDescription", ShowColumnHelp::Description, Common, true, true, true,
                                           Members<&E::GetShowDescription, &E::SetShowDescription>{}};
    // The default comes from the same lookup by name that the constructor uses, so a new list
    // starts with the value its descriptor calls the default.
    static inline StaticValuePropertyDescriptor<ColorPDTraits> buttonFillPD{
        u"ButtonFill", nullptr, u"COLOR", true, true, Element::GetPredefinedColorId(u"ButtonFill"),
        Members<&E::GetButtonFill, &E::SetButtonFill>{}};
    static inline StaticValuePropertyDescriptor<StringPDTraits> groupRangePD{
        u"GroupRange", u"Enter the ranges of groups to be shown. For Example: 1-15,25-35,40-75", Common, true, true,
        StringBuffer(), Members<&E::GetGroupRange, &E::SetGroupRange>{}};

    static inline PropertyDescriptor* const table[] = {&showIndexPD,       &showPosPD,    &showGroupPD, &showLogPD,
                                                       &showDescriptionPD, &buttonFillPD, &groupRangePD};
};

const Type GroupOverviewList::StaticType(u"GroupOverviewList", nullptr, &ListView::StaticType,
                                         [] { return static_cast<Object*>(new GroupOverviewList()); },
                                         GroupOverviewListDescriptors::table,
                                         std::size(GroupOverviewListDescriptors::table));

GroupOverviewList::GroupOverviewList()
    : OverviewListBase(GroupCatalogue, &MakeCatalogueColumn<GroupOverviewListColumn>, GroupRows),
      _buttonFill(Element::GetPredefinedColorId(u"ButtonFill"))
{
    SetSize(true, 768, 128);
    // Indexed by column id: the # column starts hidden, in step with showIndexPD, which leaves the
    // position counted from 1 as the first number seen.
    static constexpr bool defaults[ColumnCount] = {false, true, true, true, true};
    ApplyColumnDefaults(defaults);
}

void GroupOverviewList::SetButtonFill(ColorId value)
{
    SetAndInvalidate(GroupOverviewListDescriptors::buttonFillPD, _buttonFill, value);
}

void GroupOverviewList::FetchOverview(IEditorKEPClientApplication& host)
{
    // A single host call fills all three members, so they are renewed together.
    host.GetGroupOverviewData(_groupRecords, _groupLists, _groupStates);
}

void GroupOverviewList::OnMouseButtonDown(IPlayWindow* window, bool playing, float x, float y,
                                          RefCountedPtr<Element>& capturingElementOut)
{
    // Both columns have to be shown, yet the press may fall anywhere in a row, not just in those
    // two. The base class still gets every press, and gets it after the capture, with the same
    // output pointer.
    if (IsColumnVisible(LogColumn) && IsColumnVisible(DescriptionColumn) && IsInRows(x, y))
        CaptureRowPress(y, capturingElementOut);
    OverviewListBase::OnMouseButtonDown(window, playing, x, y, capturingElementOut);
}

// ---- Mimic overview ----

struct MimicOverviewListDescriptors {
    using E = MimicOverviewList;
    using BoolPD = StaticValuePropertyDescriptor<BoolPDTraits>;
    static constexpr const char16_t* Common = u"COMMON";

    // Written with a fixed default, so that no file depends on a debugger.
    static inline BoolPD showIndexPD{u"ShowIndex", ShowColumnHelp::Index, Common, true, true, false,
                                     Members<&E::GetShowIndex, &E::SetShowIndex>{}};
    // The system's help text names the Tag column here.
    static inline BoolPD showPosPD{u"ShowPos", ShowColumnHelp::Tag, Common, true, true, true,
                                   Members<&E::GetShowPos, &E::SetShowPos>{}};
    static inline BoolPD showMimicPD{u"ShowMimic", u"True to show the Mimic column, False to hide it.", Common, true,
                                     true, true, Members<&E::GetShowMimic, &E::SetShowMimic>{}};
    static inline BoolPD showDescriptionPD{u"ShowDescription", ShowColumnHelp::Description, Common, true, true, true,
                                           Members<&E::GetShowDescription, &E::SetShowDescription>{}};

    static inline PropertyDescriptor* const table[] = {&showIndexPD, &showPosPD, &showMimicPD, &showDescriptionPD};
};

const Type MimicOverviewList::StaticType(u"MimicOverviewList", nullptr, &ListView::StaticType,
                                         [] { return static_cast<Object*>(new MimicOverviewList()); },
                                         MimicOverviewListDescriptors::table,
                                         std::size(MimicOverviewListDescriptors::table));

MimicOverviewList::MimicOverviewList()
    : OverviewListBase(MimicCatalogue, &MakeCatalogueColumn<MimicOverviewListColumn>, MimicRows)
{
    SetSize(true, 768, 128);
    // One entry fewer than in the group list, as there is no Log column; # again starts hidden to
    // match its descriptor.
    static constexpr bool defaults[ColumnCount] = {false, true, true, true};
    ApplyColumnDefaults(defaults);
}

void MimicOverviewList::FetchOverview(IEditorKEPClientApplication& host) { host.GetMimicOverviewData(_mimicRecords); }

// Finds the column's left edge by adding up the widths of the columns before it. With the list at
// x 10 and widths of 50, 50 and 200, the last being the description, it answers true from 110 up
// to but not including 310.
bool MimicOverviewList::IsInDescription(float x, float y) const
{
    if (!IsColumnVisible(DescriptionColumn) || !IsInRows(x, y))
        return false;
    float left = GetBounds().x;
    for (uint32_t i = 0; i < GetColumns().size(); ++i) {
        const float width = GetColumns()[i]->GetWidth();
        // The right edge is excluded, so a point on the border belongs to the next column only.
        if (GetColumnId(i) == DescriptionColumn)
            return x >= left && x < left + width;
        left += width;
    }
    return false;
}

void MimicOverviewList::OnMouseButtonDown(IPlayWindow* window, bool playing, float x, float y,
                                          RefCountedPtr<Element>& capturingElementOut)
{
    // Recorded at every press, in the column or not, because OnMouseButtonUp later decides by
    // where the press began.
    _pressInDescription = IsInDescription(x, y);
    if (!_pressInDescription) {
        OverviewListBase::OnMouseButtonDown(window, playing, x, y, capturingElementOut);
        return;
    }
    // A press in the description is kept from the base class; capturing instead makes this list
    // the element that receives the release.
    CaptureRowPress(y, capturingElementOut);
}

void MimicOverviewList::OnMouseButtonUp(IPlayWindow* window, bool playing, float x, float y)
{
    // The release is swallowed only when press and release both lie in the description. If the
    // pointer has left the column by then, or the press began elsewhere, the base class handles
    // the release.
    if (_pressInDescription && IsInDescription(x, y))
        return;
    OverviewListBase::OnMouseButtonUp(window, playing, x, y);
}

} // namespace Drawing::Windows
