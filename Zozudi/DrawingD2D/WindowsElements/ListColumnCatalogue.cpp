/*
 * Keeps a list view's columns in step with a mask of visible ids. Showing a column inserts it and
 * sets its bit, hiding removes it and clears the bit, and both then share out the widths again.
 * Insert positions come from counting bits, so the mask and the list must change together.
 */
#include "DrawingD2D/WindowsElements/ListColumnCatalogue.h"

#include <algorithm>
#include <bit>

#include "DrawingLib/Assert.h"

namespace Drawing::Windows {

DRAWING_ASSERT_SOURCE(u"WindowsElements\\ListColumnCatalogue");

uint32_t ListColumnCatalogue::PositionOf(uint32_t id) const
{
    // With ids 0, 2 and 5 visible, id 5 keeps bits 0 and 2 and gets position 2. Ids from 32 up
    // count the whole mask, because shifting a 32-bit value that far is undefined.
    const uint32_t lower = id >= 32 ? _visibleColumns : _visibleColumns & ((1u << id) - 1u);
    return static_cast<uint32_t>(std::popcount(lower));
}

void ListColumnCatalogue::Show(uint32_t id)
{
    if (id >= _specs.size() || IsVisible(id))
        return;
    _list.InsertColumn(PositionOf(id), _factory(&_list, id, _specs[id]));
    _visibleColumns |= 1u << id;
    Layout();
}

void ListColumnCatalogue::Hide(uint32_t id)
{
    if (!IsVisible(id))
        return;
    const auto& columns = _list.GetColumns();
    const auto it = std::find_if(columns.begin(), columns.end(), [id](const auto& column) {
        const auto* catalogued = dynamic_cast<const CatalogueListColumn*>(column.get());
        return catalogued != nullptr && catalogued->GetId() == id;
    });
    DRAWING_ASSERT(it != columns.end(), u"it != GetColumns().end()");
    _list.RemoveColumn(static_cast<uint32_t>(it - columns.begin()));
    _visibleColumns &= ~(1u << id);
    Layout();
}

void ListColumnCatalogue::Layout()
{
    double total = 0;
    for (uint32_t id = 0; id < _specs.size(); ++id)
        if (IsVisible(id))
            total += _specs[id].weight;
    // With nothing visible, or only zero weights, the division below would have no valid divisor.
    if (total == 0)
        return;
    const double available = static_cast<double>(_list.GetWidth()) - 2.0 * _list.GetTakenBorderWidth() -
                             _list.GetVertScrollBarSize();
    const auto& columns = _list.GetColumns();
    uint32_t k = 0;
    for (uint32_t id = 0; id < _specs.size() && k < columns.size(); ++id) {
        if (!IsVisible(id))
            continue;
        // Weights 1 and 3 over 400 available units give widths 100 and 300.
        const float width = static_cast<float>(available * _specs[id].weight / total);
        ListViewColumn* column = columns[k++].get();
        if (column->GetWidth() != width) {
            column->SetWidth(width);
            _list.Invalidate();
        }
    }
}

} // namespace Drawing::Windows
