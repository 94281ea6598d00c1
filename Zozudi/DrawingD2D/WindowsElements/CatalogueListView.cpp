/*
 * Common base for list views whose columns come from a fixed catalogue and whose rows are
 * refreshed by a timer. Columns are shown and hidden by id through the catalogue, with property
 * events raised around a change made for a property. StartRefreshing loads at once and then on
 * each tick; derived lists ask HostForNextFetch or HostForDueFetch whether a fetch is due, and the
 * shared rhythm object keeps count. Stopping play ends the timer, empties the list and restarts
 * the rhythm.
 */
#include "DrawingD2D/WindowsElements/CatalogueListView.h"

#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingLib/Elements/ListViewItem.h"
#include "DrawingLib/IProjectOrFrame.h"
#include "DrawingLib/PropertyDescriptors/PropertyDescriptor.h"

namespace Drawing::Windows {

namespace {

constexpr uint32_t RefreshIntervalMs = 100;

} // namespace

// An abstract intermediate class: never registered, never in a file.
const Type CatalogueListView::StaticType(nullptr, nullptr, &ListView::StaticType, nullptr, nullptr, 0);

CatalogueListView::CatalogueListView(std::span<const ListColumnSpec> catalogue,
                                     ListColumnCatalogue::ColumnFactory factory, bool notifyOnlyOnChange)
    : _catalogue(*this, catalogue, factory), _notifyOnlyOnChange(notifyOnlyOnChange)
{
}

CatalogueListView::~CatalogueListView() = default;

// A position counts the columns currently in the list, not catalogue ids. A position past the end,
// or a column that is not from the catalogue, gives UINT32_MAX.
uint32_t CatalogueListView::GetColumnId(uint32_t position) const
{
    const auto& columns = GetColumns();
    const auto* column = position < columns.size() ? dynamic_cast<const CatalogueListColumn*>(columns[position].get())
                                                   : nullptr;
    return column != nullptr ? column->GetId() : UINT32_MAX;
}

// ---- Columns ----

void CatalogueListView::SetColumnVisible(uint32_t id, bool visible, PropertyDescriptor* descriptor)
{
    // Once set, the property alone decides whether the index column shows.
    const bool shownForDebugger = id == IndexColumnId && _indexShownForDebugger;
    // An index column shown for the debugger is already visible, yet setting it to true must still
    // go on: the events are raised and the debugger flag is cleared. Setting true once more then
    // returns here.
    if (_notifyOnlyOnChange && IsColumnVisible(id) == visible && !shownForDebugger)
        return;
    const EventArgs args{descriptor, -1, -1};
    // With a null descriptor the column changes without any property events.
    if (descriptor != nullptr)
        OnPropertyChanging(args);
    if (id == IndexColumnId)
        _indexShownForDebugger = false;
    if (visible)
        ShowColumn(id);
    else
        HideColumn(id);
    if (descriptor != nullptr)
        OnPropertyChanged(args);
}

void CatalogueListView::SetColumnVisible(uint32_t id, bool visible, const char16_t* propertyName)
{
    SetColumnVisible(id, visible, GetPropertyDescriptor(propertyName));
}

void CatalogueListView::ShowColumn(uint32_t id) { _catalogue.Show(id); }

void CatalogueListView::HideColumn(uint32_t id) { _catalogue.Hide(id); }

void CatalogueListView::LayoutColumns() { _catalogue.Layout(); }

void CatalogueListView::ApplyColumnDefaults(std::span<const bool> defaults)
{
    // Defaults are indexed by column id. This step only shows columns, never hides any, and raises
    // no property events.
    const bool debugger = IsDebuggerPresent();
    for (uint32_t id = 0; id < defaults.size(); ++id) {
        if (defaults[id]) {
            ShowColumn(id);
        } else if (id == IndexColumnId && debugger) {
            ShowColumn(id);
            _indexShownForDebugger = true;
        }
    }
}

void CatalogueListView::OnPropertyChanged(const EventArgs& args)
{
    ListView::OnPropertyChanged(args);
    // The scroll bar takes its width from the columns, so they are laid out again when its size
    // changes.
    if (args.descriptor != nullptr && args.descriptor->GetName() == StringBuffer(u"VertScrollBarSize"))
        LayoutColumns();
}

void CatalogueListView::UpdateLayout()
{
    // The base goes first, so that the columns are fitted to its updated layout.
    ListView::UpdateLayout();
    LayoutColumns();
}

// ---- Rows ----

std::vector<std::unique_ptr<ListViewItem>> CatalogueListView::GetRows(uint32_t first, uint32_t count)
{
    std::vector<std::unique_ptr<ListViewItem>> rows;
    // The 64-bit counter keeps the end from wrapping: for first 4294967295 and count 1 the end is
    // 4294967296, where 32 bits would give 0 and no row at all.
    for (uint64_t i = first; i < uint64_t{first} + count; ++i)
        rows.push_back(FillRow(static_cast<uint32_t>(i)));
    return rows;
}

// This version supplies no content, so GetRows returns one null entry for each requested row
// unless a derived list fills them.
std::unique_ptr<ListViewItem> CatalogueListView::FillRow(uint32_t) { return nullptr; }

// ---- Host and timer ----

bool CatalogueListView::IsDebuggerPresent() const
{
    const IDrawingApplication* application = GetDrawingApplication();
    return application != nullptr && application->IsDebuggerPresent();
}

bool CatalogueListView::WaitsForAPlayWindow(IPlayWindow*& first) const
{
    // True means playing with no play window yet. False has two cases: not playing, with first
    // left null, or a window found and stored in first, so callers must test the pointer too.
    first = nullptr;
    IProjectOrFrame* owner = TryGetProjectOrFrame();
    if (owner == nullptr || !owner->IsPlaying())
        return false;
    std::vector<IPlayWindow*> windows;
    owner->GetPlayWindows(windows);
    if (windows.empty())
        return true;
    first = windows.front();
    return false;
}

IEditorKEPClientApplication* CatalogueListView::GetHost() const { return GetEditorKEPClientApplication(); }

void CatalogueListView::StartRefreshTimer()
{
    // Drops an earlier timer first, so repeated starts do not leave two of them refreshing the
    // list.
    _timerHandle.reset();
    IDrawingApplication* application = GetDrawingApplication();
    if (IScheduler* scheduler = application != nullptr ? application->GetScheduler() : nullptr)
        scheduler->ScheduleTimer1(_timerHandle, &CatalogueListView::OnRefreshTimer, this, RefreshIntervalMs, true);
}

void CatalogueListView::StartRefreshing()
{
    // Loads immediately, so the list does not stay empty until the first tick.
    Refresh();
    StartRefreshTimer();
}

IEditorKEPClientApplication* CatalogueListView::HostForDueFetch(uint32_t ticksPerFetch, bool otherReason)
{
    // Tick stands first in the condition so that it runs on every call, even when another reason
    // already forces the fetch.
    if (!_rhythm.Tick(static_cast<uint32_t>(GetScrollBar().GetPosition()), ticksPerFetch) && !otherReason)
        return nullptr;
    IEditorKEPClientApplication* host = GetHost();
    // Without a host nothing can be fetched, so the rhythm is not told of a fetch.
    if (host != nullptr)
        _rhythm.Fetched();
    return host;
}

IEditorKEPClientApplication* CatalogueListView::HostForNextFetch(uint32_t ticksPerFetch, bool otherReason)
{
    // Returns before the tick is counted: a list with no visible rows, or with a fetch still
    // running, does not advance the rhythm.
    if (GetVisibleRowCount() == 0 || _fetching)
        return nullptr;
    return HostForDueFetch(ticksPerFetch, otherReason);
}

void CatalogueListView::ShowFetchedFromTop(uint32_t total)
{
    // Reset together with the scroll bar, so the recorded fetch position agrees with the list's
    // new top.
    _rhythm.firstFetchedRow = 0;
    _rhythm.lastFetchScrollPosition = 0;
    GetScrollBar().SetRange(0, total, 0, 1, GetVisibleRowCount(), false);
    SetRowCount(total, false);
}

void CatalogueListView::OnRefreshTimer(void* context, bool cancelled)
{
    auto* list = static_cast<CatalogueListView*>(context);
    if (cancelled)
        list->StopRefreshTimer();
    else
        list->Refresh();
}

void CatalogueListView::OnPlayStopped()
{
    // The timer stops before the rows are cleared, so that no later tick fills the stopped list
    // again.
    StopRefreshTimer();
    // The rows came from the server while playing: the stopped drawing shows the list as it was designed, and
    // the next start queries afresh.
    ClearItems();
    _rhythm.Restart();
    ListView::OnPlayStopped();
}

} // namespace Drawing::Windows
