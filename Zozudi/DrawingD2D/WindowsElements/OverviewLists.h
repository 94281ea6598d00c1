#pragma once

#include <cstdint>

#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingD2D/WindowsElements/CatalogueListView.h"

namespace Drawing::Windows {

// The numbered rows of the group and mimic overviews: while playing they ask the host about once a second
// (every eleventh tick, or after a scroll) and number their rows; the other cells stay empty.
class OverviewListBase : public CatalogueListView {
public:
    void Refresh() override;
    std::unique_ptr<ListViewItem> FillRow(uint32_t index) override;
    void OnPlayStarted() override;

protected:
    OverviewListBase(std::span<const ListColumnSpec> catalogue, ListColumnCatalogue::ColumnFactory factory,
                     uint32_t rowCount);
    // Asks the host for the overview data.
    virtual void FetchOverview(IEditorKEPClientApplication& host) = 0;
    // Whether the point lies in the rows area: right of the left edge, left of the scroll bar, below the header.
    bool IsInRows(float x, float y) const;
    // Makes the list the captured element of a press on a row it shows.
    void CaptureRowPress(float y, RefCountedPtr<Element>& capturingElementOut);

private:
    uint32_t _rowCount;
};

class GroupOverviewListColumn : public CatalogueListColumn {
public:
    using CatalogueListColumn::CatalogueListColumn;
};

// The 256 alarm groups, numbered.
class GroupOverviewList : public OverviewListBase {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    enum ColumnId : uint32_t { IndexColumn = 0, PosColumn, GroupColumn, LogColumn, DescriptionColumn, ColumnCount };

    GroupOverviewList();

    bool GetShowIndex() const { return IsIndexColumnSet(); }
    void SetShowIndex(bool value) { SetColumnVisible(IndexColumn, value, u"ShowIndex"); }
    bool GetShowPos() const { return IsColumnVisible(PosColumn); }
    void SetShowPos(bool value) { SetColumnVisible(PosColumn, value, u"ShowPos"); }
    bool GetShowGroup() const { return IsColumnVisible(GroupColumn); }
    void SetShowGroup(bool value) { SetColumnVisible(GroupColumn, value, u"ShowGroup"); }
    bool GetShowLog() const { return IsColumnVisible(LogColumn); }
    void SetShowLog(bool value) { SetColumnVisible(LogColumn, value, u"ShowLog"); }
    bool GetShowDescription() const { return IsColumnVisible(DescriptionColumn); }
    void SetShowDescription(bool value) { SetColumnVisible(DescriptionColumn, value, u"ShowDescription"); }
    ColorId GetButtonFill() const noexcept { return _buttonFill; }
    void SetButtonFill(ColorId value);
    const StringBuffer& GetGroupRange() const noexcept { return _groupRange; }
    void SetGroupRange(const StringBuffer& value) { _groupRange = value; }

    void OnMouseButtonDown(IPlayWindow* window, bool playing, float x, float y,
                           RefCountedPtr<Element>& capturingElementOut) override;

protected:
    void FetchOverview(IEditorKEPClientApplication& host) override;

private:
    ColorId _buttonFill;
    StringBuffer _groupRange;
    GroupOverviewRecords _groupRecords;
    GroupOverviewLists _groupLists;
    GroupOverviewStates _groupStates;
};

class MimicOverviewListColumn : public CatalogueListColumn {
public:
    using CatalogueListColumn::CatalogueListColumn;
};

// The 640 mimics, numbered. A press in the Description column selects and scrolls nothing.
class MimicOverviewList : public OverviewListBase {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    enum ColumnId : uint32_t { IndexColumn = 0, PosColumn, MimicColumn, DescriptionColumn, ColumnCount };

    MimicOverviewList();

    bool GetShowIndex() const { return IsIndexColumnSet(); }
    void SetShowIndex(bool value) { SetColumnVisible(IndexColumn, value, u"ShowIndex"); }
    bool GetShowPos() const { return IsColumnVisible(PosColumn); }
    void SetShowPos(bool value) { SetColumnVisible(PosColumn, value, u"ShowPos"); }
    bool GetShowMimic() const { return IsColumnVisible(MimicColumn); }
    void SetShowMimic(bool value) { SetColumnVisible(MimicColumn, value, u"ShowMimic"); }
    bool GetShowDescription() const { return IsColumnVisible(DescriptionColumn); }
    void SetShowDescription(bool value) { SetColumnVisible(DescriptionColumn, value, u"ShowDescription"); }

    void OnMouseButtonDown(IPlayWindow* window, bool playing, float x, float y,
                           RefCountedPtr<Element>& capturingElementOut) override;
    void OnMouseButtonUp(IPlayWindow* window, bool playing, float x, float y) override;

protected:
    void FetchOverview(IEditorKEPClientApplication& host) override;

private:
    bool IsInDescription(float x, float y) const;

    MimicOverviewRecords _mimicRecords;
    bool _pressInDescription = false;
};

} // namespace Drawing::Windows
