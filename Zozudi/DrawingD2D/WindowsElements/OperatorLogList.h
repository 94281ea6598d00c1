#pragma once

#include <cstdint>
#include <vector>

#include "DrawingD2D/IoServer/IoServerRecords.h"
#include "DrawingD2D/WindowsElements/AlarmListContextMenu.h"
#include "DrawingD2D/WindowsElements/CatalogueListView.h"
#include "DrawingD2D/WindowsElements/ListDays.h"
#include "DrawingLib/IDrawingApplication.h"

namespace Drawing::Windows {

// A column of the operator log list.
class OperatorLogListColumn : public CatalogueListColumn {
public:
    using CatalogueListColumn::CatalogueListColumn;
};

// The operator log of one local calendar day while a drawing plays: who did what, when, from which station
// and at which level, filtered by station and level, stepped from day to day by a user action, with a row
// context menu. It holds the records of the rows in view.
class OperatorLogList : public CatalogueListView {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    enum ColumnId : uint32_t {
        IndexColumn = 0,
        OperatorColumn,
        DateColumn,
        TimeColumn,
        ClientIdColumn,
        LevelColumn,
        DescriptionColumn,
        ColumnCount
    };

    OperatorLogList();
    ~OperatorLogList() override;

    bool GetShowIndex() const { return IsIndexColumnSet(); }
    void SetShowIndex(bool value) { SetColumnVisible(IndexColumn, value, u"ShowIndex"); }
    bool GetShowUserName() const { return IsColumnVisible(OperatorColumn); }
    void SetShowUserName(bool value) { SetColumnVisible(OperatorColumn, value, u"ShowUserName"); }
    bool GetShowDate() const { return IsColumnVisible(DateColumn); }
    void SetShowDate(bool value) { SetColumnVisible(DateColumn, value, u"ShowDate"); }
    bool GetShowTime() const { return IsColumnVisible(TimeColumn); }
    void SetShowTime(bool value) { SetColumnVisible(TimeColumn, value, u"ShowTime"); }
    bool GetShowClientID() const { return IsColumnVisible(ClientIdColumn); }
    void SetShowClientID(bool value) { SetColumnVisible(ClientIdColumn, value, u"ShowClientID"); }
    bool GetShowLevel() const { return IsColumnVisible(LevelColumn); }
    void SetShowLevel(bool value) { SetColumnVisible(LevelColumn, value, u"ShowLevel"); }
    bool GetShowDescription() const { return IsColumnVisible(DescriptionColumn); }
    void SetShowDescription(bool value) { SetColumnVisible(DescriptionColumn, value, u"ShowDescription"); }
    const StringBuffer& GetFileName() const { return _contextMenu->GetOwnPath(); }
    void SetFileName(const StringBuffer& path);
    bool GetFixedContextMenu() const noexcept { return _fixedContextMenu; }
    void SetFixedContextMenu(bool value);
    bool GetAllowContextMenu() const noexcept { return _allowContextMenu; }
    void SetAllowContextMenu(bool value);
    const StringBuffer& GetClientFilter() const noexcept { return _clientFilter; }
    // Each filter makes the next tick fetch again.
    void SetClientFilter(const StringBuffer& text);
    const StringBuffer& GetLevelFilter() const noexcept { return _levelFilter; }
    void SetLevelFilter(const StringBuffer& text);

    // Day stepping: the next day with records up to the play-start day, or the previous one within a year.
    void ShowNextDay();
    void ShowPreviousDay();

    const LocalTime& GetShownDay() const noexcept { return _days.shown; }
    const std::vector<OperatorLogRecord>& GetRecords() const noexcept { return _loadedActionHistoryRecords; }
    OperatorLogListContextMenu* GetContextMenu() const noexcept { return _contextMenu.Get(); }
    // The filter block the list hands the host.
    OperatorLogFilter BuildFilter() const;

    std::unique_ptr<ListViewItem> FillRow(uint32_t index) override;
    bool IsRecordRow() const;
    void OnMouseButtonDown(IPlayWindow* window, bool playing, float x, float y,
                           RefCountedPtr<Element>& capturingElementOut) override;
    void OnMouseButtonUp(IPlayWindow* window, bool playing, float x, float y) override;
    void OnPlayStarted() override;

    void Refresh() override;

private:
    friend struct OperatorLogListDescriptors;

    void Query(uint32_t firstRow, uint32_t rowCount, const LocalTime& day, uint32_t& total);
    // The day from row 0: shown from the top when it has records. Answers whether it had.
    bool FetchDay(const LocalTime& day);
    void SyncWithFirstRecord();

    bool _filterChanged = false;
    RefCountedPtr<OperatorLogListContextMenu> _contextMenu;
    bool _allowContextMenu = false;
    bool _fixedContextMenu = true;
    uint32_t _timeOut = 0;
    ShownDays _days;
    StringBuffer _clientFilter{u"0"};
    StringBuffer _levelFilter{u"0"};
    std::vector<OperatorLogRecord> _loadedActionHistoryRecords;
};

// The station name of a client id: "SERVER_1" for 101 and so on, "Unknow" for any other.
StringBuffer GetStationName(int32_t clientId);

} // namespace Drawing::Windows
