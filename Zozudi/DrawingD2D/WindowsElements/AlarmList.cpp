/*
 * Shows the current alarms of one type and, if set, one group during play. Refresh fetches the
 * entries in view together with their channels' text and update records, and FillRow looks both
 * records up by channel number to build the cells. A mouse release works on the same entries and
 * update records, so what it acknowledges is what was last fetched. The type number also decides
 * which level and which total are used.
 */
#include "DrawingD2D/WindowsElements/AlarmList.h"

#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingD2D/WindowsElements/ChannelListFormatters.h"
#include "DrawingLib/Elements/ListViewItem.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing::Windows {

// Each value must equal the enumerator's number, since that number goes to the host. The last pair
// ends the table by its null name; its value 0 could not, being that of AllAlarms.
const EnumNameValuePair PagePriorityFilterIDNVPS[] = {
    {u"AllAlarms", 0},     {u"Emergency", 1},           {u"Alarm", 2},
    {u"Warning", 3},       {u"Caution", 4},             {u"AllAlarms Channels of Group", 6},
    {u"Diagnostic Page", 7}, {u"Skip Page", 10},        {u"Inhibit Page", 8},
    {u"Active Inhibit Page", 9}, {u"Unavailable Page", 11}, {u"Unacknowledged", 12},
    {nullptr, 0}};

using PagePriorityFilterPDTraits = EnumPDTraits<_ENUM_ALARM_TYPE, PagePriorityFilterName, PagePriorityFilterIDNVPS>;

namespace {

constexpr uint32_t TicksPerFetch = 10;
// Refresh casts the group to uint8_t, so without this limit 256 would wrap to 0, which means no
// group; the setter turns it into 255.
constexpr uint32_t MaxGroup = 255;
// Tag, Description and Status; never Acknowledge.
constexpr ChannelColumnPDs::Defaults ShownColumns = {false, true,  false, false, false, false, true,
                                                     false, false, false, false, false, true,  false};

} // namespace

struct AlarmListDescriptors {
    using E = AlarmList;
    using BoolPD = StaticValuePropertyDescriptor<BoolPDTraits>;
    static constexpr const char16_t* Common = u"COMMON";

    static inline ChannelColumnPDs columns{ShownColumns, true};
    static inline StaticValuePropertyDescriptor<PagePriorityFilterPDTraits> showAlarmTypePD{
        u"ShowAlarmType",
        u"Show only Channels of a certain Page (All Alarms / Emergency / Alarm / Warning / Caution / Unacknowledged / "
        u"Diagnostic Page / Skip Page / Inhibit Page / Active Inhibit Page / Unavailable Page).",
        Common, true, true, _ENUM_ALARM_TYPE::AllAlarms, Members<&E::GetShowAlarmType, &E::SetShowAlarmType>{}};
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> showChannelsOfGroupPD{
        u"ShowChannelsOfGroup",
        u"Show the Alarms of Groups: 0 Follow SetUp of KEPClient, 1 - 255 Display Channels of Group.",
        Common, true, true, 0u, Members<&E::GetShowChannelsOfGroup, &E::SetShowChannelsOfGroup>{}};
    static inline BoolPD flashAllPD{u"FlashAll", u"Set true to flash all coloumns of the list", Common, true, true,
                                    false, Members<&E::GetFlashAll, &E::SetFlashAll>{}};

    // showAcknowledgePD is part of columns but is left out here, so this list does not offer the
    // Acknowledge column as a property.
    static inline PropertyDescriptor* const table[] = {
        &columns.showIndexPD,  &columns.showTagPD,         &columns.showChannelPD, &columns.showDatePD,
        &columns.showTimePD,   &columns.showReportTypePD,  &columns.showDescriptionPD, &columns.showValuePD,
        &columns.showUnitsPD,  &columns.showLimitsPD,      &columns.showDTPD,      &columns.showStatusPD,
        &showAlarmTypePD,      &showChannelsOfGroupPD,     &flashAllPD};
};

using D = AlarmListDescriptors;

const Type AlarmList::StaticType(u"AlarmList", nullptr, &ChannelXXXList::StaticType,
                                 [] { return static_cast<Object*>(new AlarmList()); }, D::table, std::size(D::table));

AlarmList::AlarmList()
{
    SetSize(true, 768, 128);
    // The same array feeds the property descriptors, so a new list starts with the values its
    // properties call default.
    ApplyColumnDefaults(ShownColumns);
}

AlarmList::~AlarmList() = default;

void AlarmList::SetShowAlarmType(_ENUM_ALARM_TYPE value)
{
    D::showAlarmTypePD.SetIfChanged(this, _showAlarmType, value);
}

void AlarmList::SetShowChannelsOfGroup(uint32_t value)
{
    D::showChannelsOfGroupPD.SetIfChanged(this, _showChannelsOfGroup, std::min(value, MaxGroup));
}

// ---- Refresh ----

void AlarmList::Refresh()
{
    IEditorKEPClientApplication* host = HostForNextFetch(TicksPerFetch);
    if (host == nullptr)
        return;
    const FetchUnderWay fetch(*this);
    const uint32_t visible = GetVisibleRowCount();
    AlarmGroupSet groups;
    // For group 0 the set stays empty and the host is given null in its place, not the empty set.
    if (_showChannelsOfGroup != 0)
        groups.Add(static_cast<uint8_t>(_showChannelsOfGroup));
    AlarmListCounters counters{};
    // One call fills the entries and both record tables, so they belong together. FillRow still
    // copes with a channel that has no record in them.
    host->GetCurrentAlarms(static_cast<uint32_t>(_showAlarmType), _rhythm.firstFetchedRow, visible,
                           _showChannelsOfGroup != 0 ? &groups : nullptr, _entries, _textRecords, _updateRecords,
                           counters);
    // Serves only the test for added alarms; the row count below comes from counters[3] for every
    // type.
    const uint32_t total = _showAlarmType == _ENUM_ALARM_TYPE::Caution ? counters[3] : counters[0];
    // When alarms were added the list jumps to the top. The rows are built from the entries just fetched at
    // once, so that what is shown is what a release acts on; rows outside them stay empty until the next
    // query, which the changed position makes at the next tick.
    if (_lastTotal != 0 && total > _lastTotal)
        ScrollToTop();
    SetRowCount(counters[3], false);
    // Kept after a fall too: going from 7 to 5 does not jump, but a following 6 does. While it is
    // still 0, a rise does not jump either.
    _lastTotal = total;
}

void AlarmList::OnPlayStarted()
{
    ChannelXXXList::OnPlayStarted();
    StartRefreshing();
}

// ---- Rows ----

std::unique_ptr<ListViewItem> AlarmList::FillRow(uint32_t index)
{
    const AlarmListEntry* entry = RecordInView(_entries, _rhythm.firstFetchedRow, index);
    if (entry == nullptr)
        return nullptr;
    const AlarmListEntry& e = *entry;
    const auto textIt = _textRecords.find(e.channel());
    const _CHANTEXTRECORD* t = textIt != _textRecords.end() ? &textIt->second : nullptr;
    const auto updateIt = _updateRecords.find(e.channel());
    // A channel without an update record is treated as one with a value-initialized record,
    // whereas a missing text record leaves all cells but index, date and time without text.
    const _CHANUPDATERECORD u = updateIt != _updateRecords.end() ? updateIt->second : _CHANUPDATERECORD{};
    // Compared as a number below: DiagnosticPage, 7, still takes the entry's level, while
    // InhibitPage, 8, takes the state code of the update record.
    const uint32_t type = static_cast<uint32_t>(_showAlarmType);
    // The alarm types above 7 carry no level of their own in the entry: the update record's serves.
    const uint8_t level = type <= 7 ? e.level() : u.stateCode();
    // Stands in for a missing text record because the colour functions are given a reference; the
    // cells still test t.
    const _CHANTEXTRECORD none;
    const _CHANTEXTRECORD& text = t != nullptr ? *t : none;
    const ColorId statusColor = GetStatusTextColor(text, u);
    const ColorId alarmColor = GetAlarmColor(text, u);

    return BuildRow([&](ListViewSubItem& cell, uint32_t id) {
        auto setText = [&cell](const StringBuffer& value) { cell.SetText(value, true, 0); };
        switch (id) {
        case IndexColumn:
            setText(FormatIndex(index));
            break;
        case DateColumn:
            setText(FormatAlarmDate(e));
            break;
        case TimeColumn:
            setText(FormatAlarmTime(e));
            break;
        default:
            if (t == nullptr)
                break;
            switch (id) {
            case TagColumn:
                // A nonzero marker turns the tag blue on the two inhibit pages only. With FlashAll
                // on, the status colour set after the switch replaces it.
                if ((_showAlarmType == _ENUM_ALARM_TYPE::InhibitPage ||
                     _showAlarmType == _ENUM_ALARM_TYPE::ActiveInhibitPage) &&
                    e.marker() != 0)
                    cell.SetColor(Element::GetPredefinedColorId(u"Blue"));
                setText(t->tagName());
                break;
            case ChannelColumn:
                setText(StringBuffer::Formatted(u"%05d", e.channel()));
                break;
            case ReportTypeColumn:
                setText(t->shortText());
                break;
            case DescriptionColumn:
                setText(t->description());
                break;
            case UnitsColumn:
                setText(t->units());
                break;
            case ValueColumn:
                setText(FormatValue(u, *t));
                break;
            case FirstLimitColumn:
            case SecondLimitColumn: {
                bool highlight = false;
                setText(FormatLimitText(u, *t, id == FirstLimitColumn, highlight));
                if (highlight)
                    cell.SetColor(alarmColor);
                break;
            }
            case DelayTimeColumn:
                setText(FormatDelayTime(u, *t));
                break;
            case StatusColumn:
                // Goes by level, which for types up to 7 is the entry's, whereas the flashing
                // below uses the update record's state code for every type.
                FillStatusCell(cell, *t, u, IsUnacknowledged(u, level));
                break;
            default:
                break;
            }
            break;
        }
        // Comes after the switch so that its colour is the last one set. These three cells take
        // the status colour in either case and blink in the alarm colour only while the alarm is
        // unacknowledged.
        if (_flashAll && (id == TagColumn || id == ChannelColumn || id == DescriptionColumn)) {
            if (IsUnacknowledged(u, u.stateCode())) {
                cell.flashColor = alarmColor;
                cell.flashMode = ListViewSubItem::Blinking;
            }
            cell.SetColor(statusColor);
        }
    });
}

bool AlarmList::IsRecordRow() const
{
    // The sign and the size are tested before the entry is indexed. An entry with channel 0 does
    // not count as a record, so a release on it is not passed to ReleaseOnRecord.
    const int64_t r = GetPressedRecordIndex();
    return r >= 0 && r < static_cast<int64_t>(_entries.size()) && _entries[static_cast<size_t>(r)].channel() != 0;
}

void AlarmList::OnMouseButtonUp(IPlayWindow* window, bool playing, float x, float y)
{
    if (playing && IsRecordRow() && !IsInScrollBar(x, y)) {
        // Copied rather than referenced, so that the entry stays valid even if _entries is
        // refilled while the release is being handled.
        const AlarmListEntry e = _entries[static_cast<size_t>(GetPressedRecordIndex())];
        ReleaseOnRecord(window, e, _updateRecords, false, [&](IEditorKEPClientApplication& host) {
            host.AcknowledgeAlarmListAlarms({e}, _updateRecords);
        });
    }
    // Called for every release, also when no record was hit, and after the record's own handling.
    ChannelXXXList::OnMouseButtonUp(window, playing, x, y);
}

} // namespace Drawing::Windows
