#pragma once

#include <cstdint>
#include <vector>

#include "DrawingD2D/IoServer/IoServerRecords.h"
#include "DrawingD2D/WindowsElements/CatalogueListView.h"

namespace Drawing::Windows {

class VKPEASPanelListColumn : public CatalogueListColumn {
public:
    using CatalogueListColumn::CatalogueListColumn;
};

// The panels of the emergency alarm system while a drawing plays: description and status per panel, the
// status blinking while the panel's flag is set. It holds the records of the rows in view.
class VKPEASPanelList : public CatalogueListView {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    enum ColumnId : uint32_t { IndexColumn = 0, DescriptionColumn, StatusColumn, ColumnCount };

    VKPEASPanelList();

    bool GetShowIndex() const { return IsIndexColumnSet(); }
    void SetShowIndex(bool value) { SetColumnVisible(IndexColumn, value, u"ShowIndex"); }
    bool GetShowDescription() const { return IsColumnVisible(DescriptionColumn); }
    void SetShowDescription(bool value) { SetColumnVisible(DescriptionColumn, value, u"ShowDescription"); }
    bool GetShowStatus() const { return IsColumnVisible(StatusColumn); }
    void SetShowStatus(bool value) { SetColumnVisible(StatusColumn, value, u"ShowStatus"); }

    std::unique_ptr<ListViewItem> FillRow(uint32_t index) override;
    void OnPlayStarted() override;
    void OnVisibleInLayoutChanged() override;

    void Refresh() override;

private:
    std::vector<EASPanelRecord> _panelRecords;
};

} // namespace Drawing::Windows
