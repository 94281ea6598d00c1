#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "DrawingLib/Elements/ListView.h"
#include "DrawingLib/HorzAlignment.h"

namespace Drawing::Windows {

// One column of a list's fixed catalogue; its id is its position in the catalogue.
struct ListColumnSpec {
    const char16_t* title;
    HorzAlignment alignment;
    uint32_t weight; // the share of the width among the visible columns
};

// A list column that knows its catalogue id.
class CatalogueListColumn : public ListViewColumn {
public:
    CatalogueListColumn(ListView* owner, uint32_t id, const ListColumnSpec& spec)
        : ListViewColumn(owner, StringBuffer(spec.title), spec.alignment, 100.0f), _id(id)
    {
    }
    uint32_t GetId() const noexcept { return _id; }

private:
    uint32_t _id;
};

// The column factory of a list whose columns are of its own column class.
template <typename Column>
std::unique_ptr<CatalogueListColumn> MakeCatalogueColumn(ListView* owner, uint32_t id, const ListColumnSpec& spec)
{
    return std::make_unique<Column>(owner, id, spec);
}

// The column machinery of the lists with a fixed catalogue: a bit per visible column id, insertion in id
// order, removal by id, and widths shared by the catalogue weights. The list's columns are always the
// visible catalogue columns in id order.
class ListColumnCatalogue {
public:
    using ColumnFactory = std::unique_ptr<CatalogueListColumn> (*)(ListView* owner, uint32_t id,
                                                                   const ListColumnSpec& spec);

    ListColumnCatalogue(ListView& list, std::span<const ListColumnSpec> specs, ColumnFactory factory)
        : _list(list), _specs(specs), _factory(factory)
    {
    }

    bool IsVisible(uint32_t id) const { return id < 32 && (_visibleColumns >> id & 1u) != 0; }
    uint32_t GetVisibleColumns() const noexcept { return _visibleColumns; }
    // Nothing when the column is there already.
    void Show(uint32_t id);
    // Nothing when the column is not there; a set bit without its column is a broken invariant.
    void Hide(uint32_t id);
    // available = Width - 2 x BorderWidth - VertScrollBarSize, shared by weight; unchanged widths repaint nothing.
    void Layout();
    // The position of a visible column among the list's columns.
    uint32_t PositionOf(uint32_t id) const;

private:
    ListView& _list;
    std::span<const ListColumnSpec> _specs;
    ColumnFactory _factory;
    uint32_t _visibleColumns = 0;
};

} // namespace Drawing::Windows
