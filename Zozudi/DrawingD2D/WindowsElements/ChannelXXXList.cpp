/*
 * Gives the alarm-system lists their common columns, property descriptors, row cells and row menu.
 * BuildChannelRow turns a channel's text and update records into a row, looking both up by channel
 * number. Pointer input passes through the row menu helpers as well as the list view, and a menu
 * prepared for a record then gets the channel number, and limits if wanted, from
 * SetMenuChannelProperties. The menu object is the shared state: it holds the FileName path, is
 * given the same data provider as the list, and is closed when the list's visibility changes.
 */
#include "DrawingD2D/WindowsElements/ChannelXXXList.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingD2D/WindowsElements/ChannelListFormatters.h"
#include "DrawingD2D/WindowsElements/ChannelListHelpText.h"
#include "DrawingLib/Elements/ListViewItem.h"
#include "DrawingLib/Dictionary.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/IPlayWindow.h"
#include "DrawingLib/IProject.h"
#include "DrawingLib/IProjectOrFrame.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/PathPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing::Windows {

namespace {

// The position of an entry is its column id, so the order here must follow
// ChannelXXXList::ColumnId: entry 9, "Limits", is FirstLimitColumn and entry 11, "DT", is
// DelayTimeColumn.
constexpr ListColumnSpec Catalogue[] = {
    {u"#", HorzAlignment::Right, 15},           {u"Tag", HorzAlignment::Center, 50},
    {u"Channel", HorzAlignment::Right, 40},     {u"Date", HorzAlignment::Center, 50},
    {u"Time", HorzAlignment::Center, 50},       {u"Report Type", HorzAlignment::Left, 55},
    {u"Description", HorzAlignment::Left, 200}, {u"Value", HorzAlignment::Right, 60},
    {u"Units", HorzAlignment::Left, 30},        {u"Limits", HorzAlignment::Left, 55},
    {u"", HorzAlignment::Left, 55},             {u"DT", HorzAlignment::Right, 30},
    {u"Status", HorzAlignment::Center, 50},     {u"Acknowledge", HorzAlignment::Center, 25},
};
// Checks the number of entries only; two swapped entries would still compile and put titles and
// widths over the wrong cells.
static_assert(std::size(Catalogue) == ChannelXXXList::ColumnCount);

} // namespace

// A friend of ChannelXXXList, because timeOutPD takes the address of the protected field _timeOut.
// The defaults 10 and true repeat the initial values of _timeOut and _allowContextMenu in the
// class; change them together, or a new list differs from its declared defaults.
struct ChannelXXXListDescriptors {
    using E = ChannelXXXList;

    // Works through the getter and setter because the list has no field for the path: the menu
    // holds it.
    static inline StaticValuePropertyDescriptor<PathPDTraits> fileNamePD{
        u"FileName", nullptr, u"MISC", true, true, StringBuffer(), Members<&E::GetFileName, &E::SetFileName>{},
        &GetDrawingFileFilter};
    // A plain field: the descriptor notifies around the store.
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> timeOutPD{u"TimeOut", nullptr, u"MISC", true, true,
                                                                          10u, &E::_timeOut};
    static inline StaticValuePropertyDescriptor<BoolPDTraits> allowContextMenuPD{
        u"AllowContextMenu", nullptr, u"MISC", true, true, true,
        Members<&E::GetAllowContextMenu, &E::SetAllowContextMenu>{}};

    // Holds the properties common to these lists; the column-visibility ones are left to the
    // tables of the subclasses.
    static inline PropertyDescriptor* const table[] = {&fileNamePD, &timeOutPD, &allowContextMenuPD};
};

using D = ChannelXXXListDescriptors;

// Takes each default from the entry of shown with the matching column id, except ShowIndex, which
// is fixed at false. ShowLimits is true only if both limit columns are shown, the same rule as
// GetShowLimits. With ChannelRowColumns, for example, ShowTag and ShowLimits default to true,
// ShowDate and ShowAcknowledge to false.
ChannelColumnPDs::ChannelColumnPDs(const Defaults& shown, bool indexBrowsable)
    : showIndexPD{u"ShowIndex", ShowColumnHelp::Index, u"COMMON", indexBrowsable, true, false,
                  Members<&ChannelXXXList::GetShowIndex, &ChannelXXXList::SetShowIndex>{}},
      showTagPD{u"ShowTag", ShowColumnHelp::Tag, u"COMMON", true, true, shown[ChannelXXXList::TagColumn],
                Members<&ChannelXXXList::GetShowTag, &ChannelXXXList::SetShowTag>{}},
      showChannelPD{u"ShowChannel", ShowColumnHelp::Channel, u"COMMON", true, true,
                    shown[ChannelXXXList::ChannelColumn],
                    Members<&ChannelXXXList::GetShowChannel, &ChannelXXXList::SetShowChannel>{}},
      showDatePD{u"ShowDate", ShowColumnHelp::Date, u"COMMON", true, true, shown[ChannelXXXList::DateColumn],
                 Members<&ChannelXXXList::GetShowDate, &ChannelXXXList::SetShowDate>{}},
      showTimePD{u"ShowTime", ShowColumnHelp::Time, u"COMMON", true, true, shown[ChannelXXXList::TimeColumn],
                 Members<&ChannelXXXList::GetShowTime, &ChannelXXXList::SetShowTime>{}},
      showReportTypePD{u"ShowReportType", ShowColumnHelp::ReportType, u"COMMON", true, true,
                       shown[ChannelXXXList::ReportTypeColumn],
                       Members<&ChannelXXXList::GetShowReportType, &ChannelXXXList::SetShowReportType>{}},
      showDescriptionPD{u"ShowDescription", ShowColumnHelp::Description, u"COMMON", true, true,
                        shown[ChannelXXXList::DescriptionColumn],
                        Members<&ChannelXXXList::GetShowDescription, &ChannelXXXList::SetShowDescription>{}},
      showValuePD{u"ShowValue", ShowColumnHelp::Value, u"COMMON", true, true, shown[ChannelXXXList::ValueColumn],
                  Members<&ChannelXXXList::GetShowValue, &ChannelXXXList::SetShowValue>{}},
      showUnitsPD{u"ShowUnits", ShowColumnHelp::Units, u"COMMON", true, true, shown[ChannelXXXList::UnitsColumn],
                  Members<&ChannelXXXList::GetShowUnits, &ChannelXXXList::SetShowUnits>{}},
      showLimitsPD{u"ShowLimits", ShowColumnHelp::Limits, u"COMMON", true, true,
                   shown[ChannelXXXList::FirstLimitColumn] && shown[ChannelXXXList::SecondLimitColumn],
                   Members<&ChannelXXXList::GetShowLimits, &ChannelXXXList::SetShowLimits>{}},
      showDTPD{u"ShowDT", ShowColumnHelp::DelayTime, u"COMMON", true, true, shown[ChannelXXXList::DelayTimeColumn],
               Members<&ChannelXXXList::GetShowDT, &ChannelXXXList::SetShowDT>{}},
      showStatusPD{u"ShowStatus", ShowColumnHelp::Status, u"COMMON", true, true, shown[ChannelXXXList::StatusColumn],
                   Members<&ChannelXXXList::GetShowStatus, &ChannelXXXList::SetShowStatus>{}},
      showAcknowledgePD{u"ShowAcknowledge", ShowColumnHelp::Acknowledge, u"COMMON", true, true,
                        shown[ChannelXXXList::AcknowledgeColumn],
                        Members<&ChannelXXXList::GetShowAcknowledge, &ChannelXXXList::SetShowAcknowledge>{}}
{
}

// Names ListView as the parent type, although the C++ base class is CatalogueListView.
const Type ChannelXXXList::StaticType(u"ChannelXXXListPDs", u"ChannelXXXList", &ListView::StaticType,
                                      [] { return static_cast<Object*>(new ChannelXXXList()); }, D::table,
                                      std::size(D::table));

// The menu receives this while the list is still being constructed: _timeOut, _allowContextMenu
// and _lastTotal come after it in the class and have no values yet. adoptRef takes over the
// reference that new created instead of adding one.
ChannelXXXList::ChannelXXXList()
    : CatalogueListView(Catalogue, &MakeCatalogueColumn<ChannelXXXListColumn>, false),
      _contextMenu(new AlarmListContextMenu(this), adoptRef)
{
    // The fourteen catalogue widths add up to 765, just within the 768 given here.
    SetSize(true, 768, 128);
}

ChannelXXXList::~ChannelXXXList() = default;

// ---- Properties ----

const StringBuffer& ChannelXXXList::GetFileName() const { return _contextMenu->GetOwnPath(); }

void ChannelXXXList::SetFileName(const StringBuffer& path)
{
    // The path goes into the menu, where GetFileName reads it back. Whether it is empty also
    // decides what ReleaseOnRecord does: acknowledge, or prepare the menu.
    SetMenuPath(*this, D::fileNamePD, *_contextMenu, path);
}

void ChannelXXXList::SetAllowContextMenu(bool value)
{
    SetAndInvalidate(D::allowContextMenuPD, _allowContextMenu, value);
}

void ChannelXXXList::SetShowLimits(bool value)
{
    // Both columns change under the one property name. GetShowLimits needs both to be visible, so
    // it still reads false between these two calls when the limits are being switched on.
    SetColumnVisible(FirstLimitColumn, value, u"ShowLimits");
    SetColumnVisible(SecondLimitColumn, value, u"ShowLimits");
}

// ---- Rows ----

bool ChannelXXXList::IsRecordRow() const { return false; }

// Fills what the records allow. Channel 0 or a channel without a text record gives a row with only
// its index; one without an update record lacks value, limits, delay time and status. Date, Time
// and Acknowledge get no text here.
std::unique_ptr<ListViewItem> ChannelXXXList::BuildChannelRow(uint32_t index, uint32_t channel,
                                                              const TextRecordTable& texts,
                                                              const UpdateRecordTable& updates, bool descriptionAtTop)
{
    // Both point into the caller's tables, and the lambda below captures them by reference, so it
    // must not be kept beyond this call.
    const _CHANTEXTRECORD* t = nullptr;
    const _CHANUPDATERECORD* u = nullptr;
    // Channel 0 means an empty row, so no lookup is made for it.
    if (channel != 0) {
        const auto textIt = texts.find(channel);
        t = textIt != texts.end() ? &textIt->second : nullptr;
        const auto updateIt = updates.find(channel);
        u = updateIt != updates.end() ? &updateIt->second : nullptr;
    }
    return BuildRow([&](ListViewSubItem& cell, uint32_t id) {
        auto setText = [&cell](const StringBuffer& value) { cell.SetText(value, true, 0); };
        // Handled before the record check, so that a row without a channel still shows its number.
        if (id == IndexColumn) {
            setText(FormatIndex(index));
            return;
        }
        if (t == nullptr)
            return;
        switch (id) {
        case TagColumn:
            setText(t->tagName());
            break;
        case ChannelColumn:
            // Pads to five digits: channel 42 reads "00042".
            setText(StringBuffer::Formatted(u"%05d", channel));
            break;
        case ReportTypeColumn:
            setText(t->shortText());
            break;
        case DescriptionColumn:
            // The other text cells pass true here; the description passes false when it is to
            // stand at the top.
            cell.SetText(t->description(), !descriptionAtTop, 0);
            break;
        case UnitsColumn:
            setText(t->units());
            break;
        // The remaining cells need the update record as well as the text record.
        default:
            if (u == nullptr)
                break;
            if (id == ValueColumn) {
                setText(FormatValue(*u, *t));
            } else if (id == FirstLimitColumn || id == SecondLimitColumn) {
                bool highlight = false;
                setText(FormatLimitText(*u, *t, id == FirstLimitColumn, highlight));
            } else if (id == DelayTimeColumn) {
                setText(FormatDelayTime(*u, *t));
            } else if (id == StatusColumn) {
                FillStatusCell(cell, *t, *u, IsAnyUnacknowledged(*u));
            }
            break;
        }
    });
}



int64_t ChannelXXXList::GetPressedRecordIndex() const
{
    // With selected row 12 and first fetched row 10 the result is 2; with row 8 it is -2. The
    // operands are widened to 64 bits so that the difference can go negative instead of wrapping.
    // There is no upper check: the caller must compare the result with the number of records it
    // holds.
    if (GetSelectedRow() < 0)
        return -1;
    // Counted from the first fetched row, which the rows on screen were built from: the scroll position
    // can differ from it for a tick (added alarms scroll to the top before the next query), and a release
    // must act on the record its row shows, never on one a few rows further down.
    return int64_t{GetSelectedRow()} - static_cast<int64_t>(_rhythm.firstFetchedRow);
}

bool ChannelXXXList::IsInScrollBar(float x, float y) const { return GetScrollBar().bounds.Contains(x, y); }

// ---- Data provider and translation ----

void ChannelXXXList::AttachDataProvider(IDataProvider* provider)
{
    // The list view is attached first and detached last, so the menu's attachment lies within the
    // list's own.
    ListView::AttachDataProvider(provider);
    _contextMenu->AttachDataProvider(provider);
}

void ChannelXXXList::DetachDataProvider(IDataProvider* provider)
{
    _contextMenu->DetachDataProvider(provider);
    ListView::DetachDataProvider(provider);
}

void ChannelXXXList::OnPlayStopped()
{
    // The base class stops first; only then are the values that belong to the finished run
    // cleared.
    CatalogueListView::OnPlayStopped();
    _lastTotal = 0;
    _fetching = false;
}

void ChannelXXXList::OnVisibleInLayoutChanged()
{
    IPlayWindow* window = nullptr;
    // While the list still waits for a window, neither the menu nor the list view is told of the
    // change.
    if (WaitsForAPlayWindow(window))
        return;
    CloseContextMenu(*_contextMenu, window);
    ListView::OnVisibleInLayoutChanged();
}

// ---- Pointer input ----

void ChannelXXXList::OnMouseButtonDown(IPlayWindow* window, bool playing, float x, float y,
                                       RefCountedPtr<Element>& capturingElementOut)
{
    // The list view sees the press only if the menu helper lets it through; otherwise
    // capturingElementOut stays as the caller passed it.
    if (RowMenuPressSelects(*this, *_contextMenu, window, playing, x, y))
        ListView::OnMouseButtonDown(window, playing, x, y, capturingElementOut);
}

void ChannelXXXList::OnMouseButtonUp(IPlayWindow* window, bool playing, float x, float y)
{
    // Unlike the press, the release reaches the list view in every case. IsRecordRow is asked
    // before that, while the pressed row is still the one to judge. The base version answers
    // false, so a subclass with records must override it.
    ReleaseOnRowMenu(*this, *_contextMenu, window, playing, x, y, _allowContextMenu, IsRecordRow(), _timeOut);
    ListView::OnMouseButtonUp(window, playing, x, y);
}

// Returns null when the menu cannot be loaded. The returned pointer is borrowed: _contextMenu
// keeps the ownership.
AlarmListContextMenu* ChannelXXXList::PrepareContextMenu(IPlayWindow* window, const AlarmListEntry& entry,
                                                         UpdateRecordTable& updateRecords)
{
    if (!LoadContextMenu(*_contextMenu, window))
        return nullptr;
    // The lookup adds an empty record for a channel that has none, which is why the table is not
    // const. ReleaseOnRecord can then take the address of the same entry for the limits.
    _contextMenu->SetSelection(entry, updateRecords[entry.channel()]);
    return _contextMenu.Get();
}

void ChannelXXXList::ReportHostRefusal(IPlayWindow* window, const StringBuffer& text)
{
    // Without a window the text is dropped. RunAcknowledge has already caught the exception, so
    // the caller gets no sign of the refusal.
    if (window != nullptr)
        window->ShowMessageBox(text);
}

// ---- Menu properties ----

namespace {

// The value in the 32-bit range, truncated toward zero; none for what is no finite number in it.
bool TruncatedLimit(double value, int32_t& out)
{
    // NaN and the infinities leave here, with out unchanged, as it is for every false result.
    if (!std::isfinite(value))
        return false;
    // Truncating before the comparison keeps values just past the edge: 2147483647.9 becomes
    // 2147483647 and passes, while 2147483648.0 is refused.
    const double truncated = std::trunc(value);
    if (truncated < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
        truncated > static_cast<double>(std::numeric_limits<int32_t>::max()))
        return false;
    // Must follow the range check, because converting a double outside the target range is
    // undefined in C++.
    out = static_cast<int32_t>(truncated);
    return true;
}

} // namespace

void SetMenuChannelProperties(FloatingFrame& menu, uint32_t channel, const _CHANUPDATERECORD* limitsFrom)
{
    // Five digits are a minimum, not a limit: 42 gives "00042" and 123456 stays "123456".
    const StringBuffer channelText = StringBuffer::Formatted(u"%05u", channel);
    for (const auto& descriptor : menu.GetExportedPDs()) {
        // A string_view must not be built from a null pointer, hence the substitute. A property
        // without a type name can still be matched as a limit by its name below.
        const std::u16string_view type = descriptor->GetDataTypeName() ? descriptor->GetDataTypeName() : u"";
        if (type == u"ChannelNumber" || type == u"TranslatableString") {
            // The menu's drawing comes from a file: a property that refuses the text is skipped.
            if (!descriptor->SetValueFromText(&menu, channelText.View()))
                std::fprintf(stderr, "Context menu property %s refused channel %s\n",
                             descriptor->GetName().ToUtf8().c_str(), channelText.ToUtf8().c_str());
            // The data type takes precedence over the name: a TranslatableString property called
            // AL_ChannelLimLow gets the channel, not the limit.
            continue;
        }
        if (limitsFrom == nullptr)
            continue;
        const bool low = descriptor->GetName() == StringBuffer(u"AL_ChannelLimLow");
        const bool high = descriptor->GetName() == StringBuffer(u"AL_ChannelLimHigh");
        int32_t limit = 0;
        // A limit of 12.7 is written as "12". If the value is not finite or does not fit, the
        // property keeps what it had.
        if ((low || high) && TruncatedLimit(low ? limitsFrom->firstLimit() : limitsFrom->secondLimit(), limit))
            descriptor->SetValueFromText(&menu, StringBuffer::Formatted(u"%i", limit).View());
    }
}

} // namespace Drawing::Windows
