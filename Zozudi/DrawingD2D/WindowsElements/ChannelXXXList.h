#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "DrawingD2D/ChannelRecords.h"
#include "DrawingD2D/IoServer/IoServerRecords.h"
#include "DrawingD2D/WindowsElements/AlarmListContextMenu.h"
#include "DrawingD2D/WindowsElements/CatalogueListView.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing::Windows {

class IEditorKEPClientApplication;

// A column of the channel lists' catalogue.
class ChannelXXXListColumn : public CatalogueListColumn {
public:
    using CatalogueListColumn::CatalogueListColumn;
};

// The base of the lists that show alarm-system channels while a drawing plays (alarm, alarm history,
// channel and group lists): the fourteen-column catalogue with its visibility properties and widths, the
// row protocol (one FillRow per row in view), the row context menu, and the refresh bookkeeping of the
// subclasses' 100 ms timers. It fetches nothing itself.
class ChannelXXXList : public CatalogueListView {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    // The catalogue ids.
    enum ColumnId : uint32_t {
        IndexColumn = 0,
        TagColumn,
        ChannelColumn,
        DateColumn,
        TimeColumn,
        ReportTypeColumn,
        DescriptionColumn,
        ValueColumn,
        UnitsColumn,
        FirstLimitColumn,
        SecondLimitColumn,
        DelayTimeColumn,
        StatusColumn,
        AcknowledgeColumn,
        ColumnCount
    };
    // The columns the channel rows fill, the index aside: what the channel and group lists show when made.
    static constexpr bool ChannelRowColumns[ColumnCount] = {false, true, true, false, false, true, true,
                                                            true,  true, true, true,  true,  true, false};

    ChannelXXXList();
    ~ChannelXXXList() override;

    const StringBuffer& GetFileName() const;
    void SetFileName(const StringBuffer& path);
    bool GetAllowContextMenu() const noexcept { return _allowContextMenu; }
    void SetAllowContextMenu(bool value);
    uint32_t GetTimeOut() const noexcept { return _timeOut; }
    AlarmListContextMenu* GetContextMenu() const noexcept { return _contextMenu.Get(); }

    // The column-visibility properties of the subclasses' tables; ShowLimits drives both limit columns.
    bool GetShowIndex() const { return IsIndexColumnSet(); }
    void SetShowIndex(bool value) { SetColumnVisible(IndexColumn, value, u"ShowIndex"); }
    bool GetShowTag() const { return IsColumnVisible(TagColumn); }
    void SetShowTag(bool value) { SetColumnVisible(TagColumn, value, u"ShowTag"); }
    bool GetShowChannel() const { return IsColumnVisible(ChannelColumn); }
    void SetShowChannel(bool value) { SetColumnVisible(ChannelColumn, value, u"ShowChannel"); }
    bool GetShowDate() const { return IsColumnVisible(DateColumn); }
    void SetShowDate(bool value) { SetColumnVisible(DateColumn, value, u"ShowDate"); }
    bool GetShowTime() const { return IsColumnVisible(TimeColumn); }
    void SetShowTime(bool value) { SetColumnVisible(TimeColumn, value, u"ShowTime"); }
    bool GetShowReportType() const { return IsColumnVisible(ReportTypeColumn); }
    void SetShowReportType(bool value) { SetColumnVisible(ReportTypeColumn, value, u"ShowReportType"); }
    bool GetShowDescription() const { return IsColumnVisible(DescriptionColumn); }
    void SetShowDescription(bool value) { SetColumnVisible(DescriptionColumn, value, u"ShowDescription"); }
    bool GetShowValue() const { return IsColumnVisible(ValueColumn); }
    void SetShowValue(bool value) { SetColumnVisible(ValueColumn, value, u"ShowValue"); }
    bool GetShowUnits() const { return IsColumnVisible(UnitsColumn); }
    void SetShowUnits(bool value) { SetColumnVisible(UnitsColumn, value, u"ShowUnits"); }
    bool GetShowLimits() const { return IsColumnVisible(FirstLimitColumn) && IsColumnVisible(SecondLimitColumn); }
    void SetShowLimits(bool value);
    bool GetShowDT() const { return IsColumnVisible(DelayTimeColumn); }
    void SetShowDT(bool value) { SetColumnVisible(DelayTimeColumn, value, u"ShowDT"); }
    bool GetShowStatus() const { return IsColumnVisible(StatusColumn); }
    void SetShowStatus(bool value) { SetColumnVisible(StatusColumn, value, u"ShowStatus"); }
    bool GetShowAcknowledge() const { return IsColumnVisible(AcknowledgeColumn); }
    void SetShowAcknowledge(bool value) { SetColumnVisible(AcknowledgeColumn, value, u"ShowAcknowledge"); }

    uint32_t GetLastTotal() const noexcept { return _lastTotal; }
    uint32_t GetFirstFetchedRow() const noexcept { return _rhythm.firstFetchedRow; }

    // Whether the pressed row is among the rows whose data the subclass holds.
    virtual bool IsRecordRow() const;

    using CatalogueListView::SetColumnVisible;
    void AttachDataProvider(IDataProvider* provider) override;
    void DetachDataProvider(IDataProvider* provider) override;
    void OnMouseButtonDown(IPlayWindow* window, bool playing, float x, float y,
                           RefCountedPtr<Element>& capturingElementOut) override;
    // The row context menu, then the list view's release.
    void OnMouseButtonUp(IPlayWindow* window, bool playing, float x, float y) override;
    void OnVisibleInLayoutChanged() override;
    // The list view's stop (the next start queries at its first tick), then the totals as a new list has them,
    // so that the next start takes its first total as the first.
    void OnPlayStopped() override;

protected:
    friend struct ChannelXXXListDescriptors;

    // The pressed row minus the scroll position; negative when no row is pressed.
    int64_t GetPressedRecordIndex() const;
    bool IsInScrollBar(float x, float y) const;
    // The subclasses' release: with a FileName the menu gets the row's entry and record and the channel
    // in its exported properties; without one, and only while a debugger is attached, acknowledge runs
    // (a refusal is shown to the operator). Returns the menu when it was prepared.
    AlarmListContextMenu* PrepareContextMenu(IPlayWindow* window, const AlarmListEntry& entry,
                                             UpdateRecordTable& updateRecords);
    // The row of a channel in the channel and group lists: texts from its records, the Status cell flashing
    // until every alarm is acknowledged.
    std::unique_ptr<ListViewItem> BuildChannelRow(uint32_t index, uint32_t channel, const TextRecordTable& texts,
                                                  const UpdateRecordTable& updates, bool descriptionAtTop);
    // The subclasses' release on a record row: without a FileName, acknowledge(host) runs, and only while a
    // debugger is attached; with one, the menu gets the entry, its update record and the channel, and the limits
    // of that record too where menuLimits says so.
    template <typename Acknowledge>
    void ReleaseOnRecord(IPlayWindow* window, const AlarmListEntry& entry, UpdateRecordTable& updateRecords,
                         bool menuLimits, Acknowledge&& acknowledge);
    // Runs an acknowledge of the host; a refusal goes to the play window as a message.
    template <typename Call>
    void RunAcknowledge(IPlayWindow* window, Call&& call);
    void ReportHostRefusal(IPlayWindow* window, const StringBuffer& text);

    RefCountedPtr<AlarmListContextMenu> _contextMenu;
    uint32_t _timeOut = 10;
    bool _allowContextMenu = true;
    uint32_t _lastTotal = 0;
};

// The column-visibility properties of one channel list in catalogue order (ShowLimits for both limit columns),
// their defaults taken from the columns the list shows when made, so that the two never differ. The list's
// property table names those it offers. ShowIndex is written with a fixed default of its own, so that no file
// depends on a debugger; indexBrowsable says whether the grid shows it.
struct ChannelColumnPDs {
    using BoolPD = StaticValuePropertyDescriptor<BoolPDTraits>;
    using Defaults = bool[ChannelXXXList::ColumnCount];

    ChannelColumnPDs(const Defaults& shown, bool indexBrowsable);

    BoolPD showIndexPD;
    BoolPD showTagPD;
    BoolPD showChannelPD;
    BoolPD showDatePD;
    BoolPD showTimePD;
    BoolPD showReportTypePD;
    BoolPD showDescriptionPD;
    BoolPD showValuePD;
    BoolPD showUnitsPD;
    BoolPD showLimitsPD;
    BoolPD showDTPD;
    BoolPD showStatusPD;
    BoolPD showAcknowledgePD;
};

// Every exported property of the menu whose data type is "ChannelNumber" or "TranslatableString" gets the
// channel as "%05u"; a property that refuses it is skipped (logged), and named limits are set from finite
// values in the 32-bit range. Shared by the lists that fill their menu.
void SetMenuChannelProperties(FloatingFrame& menu, uint32_t channel, const _CHANUPDATERECORD* limitsFrom);

template <typename Acknowledge>
void ChannelXXXList::ReleaseOnRecord(IPlayWindow* window, const AlarmListEntry& entry, UpdateRecordTable& updateRecords,
                                     bool menuLimits, Acknowledge&& acknowledge)
{
    if (GetFileName().IsEmpty()) {
        // Acknowledging from the list is for debugging only.
        IEditorKEPClientApplication* host = GetHost();
        if (IsDebuggerPresent() && host != nullptr)
            RunAcknowledge(window, [&] { acknowledge(*host); });
    } else if (AlarmListContextMenu* menu = PrepareContextMenu(window, entry, updateRecords)) {
        SetMenuChannelProperties(*menu, entry.channel(), menuLimits ? &updateRecords[entry.channel()] : nullptr);
    }
}

template <typename Call>
void ChannelXXXList::RunAcknowledge(IPlayWindow* window, Call&& call)
{
    try {
        call();
    } catch (const Exception& refusal) {
        ReportHostRefusal(window, refusal.GetMessage());
    }
}

} // namespace Drawing::Windows
