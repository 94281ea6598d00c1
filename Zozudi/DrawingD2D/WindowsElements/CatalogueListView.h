#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "DrawingD2D/WindowsElements/ListColumnCatalogue.h"
#include "DrawingLib/Elements/ListView.h"
#include "DrawingLib/Elements/ListViewItem.h"
#include "DrawingLib/IScheduler.h"

namespace Drawing::Windows {

class IEditorKEPClientApplication;

// When a playing list asks the host again: once a fetch is ticksPerFetch ticks of the refresh timer old, and at
// once after a scroll. The rows in view are built from the first fetched row.
struct FetchRhythm {
    // A new list's count: its first tick fetches where fetches are at most eleven ticks apart; the lists with a
    // longer period start from their period.
    static constexpr uint32_t NewListTicks = 10;

    uint32_t ticksSinceFetch = NewListTicks;
    uint32_t firstFetchedRow = 0;
    uint32_t lastFetchScrollPosition = 0;
    // Set at a play stop: the count then says nothing about the next play.
    bool fetchAtOnce = false;

    // One tick with the list scrolled to the position: whether a fetch is due.
    bool Tick(uint32_t position, uint32_t ticksPerFetch)
    {
        ++ticksSinceFetch;
        firstFetchedRow = position;
        return fetchAtOnce || ticksSinceFetch >= ticksPerFetch || position != lastFetchScrollPosition;
    }
    // The fetch from the first fetched row is made.
    void Fetched()
    {
        ticksSinceFetch = 0;
        lastFetchScrollPosition = firstFetchedRow;
        fetchAtOnce = false;
    }
    // Play stopped: the next start fetches at its first tick, as a first start does, whatever the list's period
    // (a new list's count alone would leave the lists that fetch every 150 ticks waiting 14 s).
    void Restart()
    {
        *this = FetchRhythm{};
        fetchAtOnce = true;
    }
};

// What the runtime's lists share beneath their own data: a fixed column catalogue shown and hidden through
// boolean properties, the row protocol (one FillRow per row in view) and the 100 ms refresh timer. Not a
// type of its own in files: each list names the list view as its base.
class CatalogueListView : public ListView {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    bool IsColumnVisible(uint32_t id) const { return _catalogue.IsVisible(id); }
    // The value of ShowIndex: an index column shown only because a debugger was attached as the list was
    // made is no part of the drawing, so that what a debugger changes never reaches a saved file.
    bool IsIndexColumnSet() const { return IsColumnVisible(IndexColumnId) && !_indexShownForDebugger; }
    uint32_t GetVisibleColumns() const noexcept { return _catalogue.GetVisibleColumns(); }
    // The catalogue id of the column at a position.
    uint32_t GetColumnId(uint32_t position) const;

    // Rows first to first + count - 1, one FillRow each.
    std::vector<std::unique_ptr<ListViewItem>> GetRows(uint32_t first, uint32_t count) override;
    // The row of the absolute index, one cell per column, or none.
    virtual std::unique_ptr<ListViewItem> FillRow(uint32_t index);
    virtual void LayoutColumns();
    // Notifies around the change: always, or only when the visibility changes, as the list was made.
    virtual void SetColumnVisible(uint32_t id, bool visible, PropertyDescriptor* descriptor);
    virtual void ShowColumn(uint32_t id);
    virtual void HideColumn(uint32_t id);

    // The list's query of the host: at play start and on every tick of the refresh timer.
    virtual void Refresh() {}
    void OnPropertyChanged(const EventArgs& args) override;
    void UpdateLayout() override;
    // Releases the refresh timer and the rows on screen, then stops as every element; the next start fetches at
    // its first tick.
    void OnPlayStopped() override;

protected:
    CatalogueListView(std::span<const ListColumnSpec> catalogue, ListColumnCatalogue::ColumnFactory factory,
                      bool notifyOnlyOnChange);
    ~CatalogueListView() override;

    void SetColumnVisible(uint32_t id, bool visible, const char16_t* propertyName);
    // Shows the columns whose defaults are true, in id order; the first column (the index) also while a
    // debugger is attached.
    void ApplyColumnDefaults(std::span<const bool> defaults);
    // A row of one cell per column, left to right, each filled by fill(cell, catalogue id).
    template <typename Fill>
    std::unique_ptr<ListViewItem> BuildRow(Fill&& fill);
    bool IsDebuggerPresent() const;
    // Whether the drawing plays without a play window yet: a change of the layout then waits for one. Otherwise
    // first is the first play window while the drawing plays, null while it does not.
    bool WaitsForAPlayWindow(IPlayWindow*& first) const;
    IEditorKEPClientApplication* GetHost() const;
    // A 100 ms repeating timer that refreshes the list.
    void StartRefreshTimer();
    // One refresh now, then the timer.
    void StartRefreshing();
    // One tick of a list that fetches from the host: the host when a fetch is due by the rhythm or for another
    // reason, the fetch then counted as made; null otherwise, or without a host.
    IEditorKEPClientApplication* HostForDueFetch(uint32_t ticksPerFetch, bool otherReason = false);
    // The same while rows are in view and no fetch is under way (a delivery of the query re-entering Refresh);
    // null otherwise, the rhythm then not ticked.
    IEditorKEPClientApplication* HostForNextFetch(uint32_t ticksPerFetch, bool otherReason = false);

    // A query of the host under way, from its start to the rows counted: a Refresh it re-enters asks nothing,
    // and the list fetches again at a later tick however the query ends.
    class FetchUnderWay {
    public:
        explicit FetchUnderWay(CatalogueListView& list) : _fetching(list._fetching) { _fetching = true; }
        ~FetchUnderWay() { _fetching = false; }
        FetchUnderWay(const FetchUnderWay&) = delete;
        FetchUnderWay& operator=(const FetchUnderWay&) = delete;

    private:
        bool& _fetching;
    };
    // The records just fetched are rows 0 on: the list shows them from the top, built at once.
    void ShowFetchedFromTop(uint32_t total);

    std::unique_ptr<ITimerHandle> _timerHandle;
    FetchRhythm _rhythm;
    bool _fetching = false;

public:
    // Releases the refresh timer (also what a cancelled timer callback does).
    void StopRefreshTimer() { _timerHandle.reset(); }

private:
    // Refreshes, or releases the timer when cancelled.
    static void OnRefreshTimer(void* context, bool cancelled);

    static constexpr uint32_t IndexColumnId = 0;

    ListColumnCatalogue _catalogue;
    bool _notifyOnlyOnChange;
    bool _indexShownForDebugger = false;
};

template <typename Fill>
std::unique_ptr<ListViewItem> CatalogueListView::BuildRow(Fill&& fill)
{
    auto row = std::make_unique<ListViewItem>(this);
    const auto& columns = GetColumns();
    // Every column comes from the catalogue.
    for (uint32_t i = 0; i < columns.size(); ++i)
        fill(*row->InsertSubItem(i), static_cast<const CatalogueListColumn&>(*columns[i]).GetId());
    return row;
}

// The record the row of index shows when the records hold the rows from first on; null for a row outside them.
template <typename Record>
const Record* RecordInView(const std::vector<Record>& records, uint32_t first, uint32_t index)
{
    return index >= first && index - first < records.size() ? &records[index - first] : nullptr;
}

} // namespace Drawing::Windows
