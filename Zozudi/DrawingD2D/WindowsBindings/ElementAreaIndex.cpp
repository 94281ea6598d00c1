/*
 * Keeps the areas of an ordered list of elements and finds those that meet given boxes, through a
 * grid of cells. An element's slot stays the same while the order changes, until Compact
 * renumbers; _order maps positions to slots, and the grid lists slots. Areas begin unbounded and
 * stale: a caller takes stale positions with TakeStale, measures them and hands the results to
 * SetArea. Find lays the grid out when needed, gathers candidates from it and tests their present
 * areas, so outdated listings cost time but give no wrong hits.
 */
#include "DrawingD2D/WindowsBindings/ElementAreaIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "DrawingLib/Elements/DrawingHelpers.h"

namespace Drawing::Windows {

namespace {

// About so many children to a cell, and an area over more cells than this is tested on every query.
constexpr float childrenPerCell = 4;
constexpr int32_t mostCellsPerSide = 512;
constexpr int64_t mostCellsListed = 64;

bool IsEmptyArea(const RectF& r)
{
    // Negated so that a NaN edge counts as empty too. An area without width, such as left 5 and
    // right 5, is not empty.
    return !(r.left <= r.right && r.top <= r.bottom);
}

bool Meets(const RectF& a, const RectF& b)
{
    // Edges are included: areas that only touch do meet.
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

bool IsUnbounded(const RectF& r)
{
    return std::isinf(r.left) || std::isinf(r.top) || std::isinf(r.right) || std::isinf(r.bottom);
}

} // namespace

RectF ElementAreaIndex::UnboundedArea()
{
    constexpr float far = std::numeric_limits<float>::infinity();
    return {-far, -far, far, far};
}

void ElementAreaIndex::Reset(std::vector<Element*> children)
{
    Clear();
    const uint32_t count = uint32_t(children.size());
    _entries.reserve(count);
    _order.reserve(count);
    _slots.reserve(count);
    for (Element* child : children) {
        _slots.emplace(child, uint32_t(_entries.size()));
        _order.push_back(uint32_t(_entries.size()));
        _entries.push_back({child, UnboundedArea(), true});
    }
    // Taken from the back: the first child first.
    _staleSlots.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        _staleSlots[i] = count - 1 - i;
    _staleCount = count;
}

void ElementAreaIndex::Clear()
{
    _entries.clear();
    _order.clear();
    _positions.clear();
    _positionsKnown = false;
    _slots.clear();
    _staleSlots.clear();
    _staleCount = 0;
    _fixedPixelAreas = 0;
    _cells.clear();
    _everywhere.clear();
    _seen.clear();
    _listings = 0;
    _laidOut = false;
}

uint32_t ElementAreaIndex::PositionOf(uint32_t slot)
{
    // Rebuilt as a whole at the first look-up after a change of order, so a run of inserts or
    // moves pays for it once.
    if (!_positionsKnown) {
        _positions.assign(_entries.size(), 0);
        for (uint32_t i = 0; i < _order.size(); ++i)
            _positions[_order[i]] = i;
        _positionsKnown = true;
    }
    return _positions[slot];
}

int32_t ElementAreaIndex::FindPosition(const Element* element)
{
    const auto it = _slots.find(element);
    return it != _slots.end() ? int32_t(PositionOf(it->second)) : -1;
}

void ElementAreaIndex::SetArea(uint32_t position, const RectF& area, bool fixedPixels)
{
    const uint32_t slot = _order[position];
    Entry& entry = _entries[slot];
    // The slot may stay in _staleSlots; TakeStale passes over it because the mark is gone.
    if (entry.stale) {
        entry.stale = false;
        --_staleCount;
    }
    // Unsigned arithmetic wraps: going from fixed to not fixed adds 0 - 1, which takes one off the
    // count.
    _fixedPixelAreas += size_t(fixedPixels) - size_t(entry.fixedPixels);
    entry.fixedPixels = fixedPixels;
    // A NaN edge gives no place to repaint; it may paint anywhere.
    const bool nan = std::isnan(area.left) || std::isnan(area.top) || std::isnan(area.right) || std::isnan(area.bottom);
    entry.area = nan ? UnboundedArea() : area;
    if (!_laidOut)
        return;
    // Adds listings for the new area and leaves the old ones in place. After a layout with 1000
    // listings, the grid is given up once there are more than 3024, and the next Find lays it out.
    List(slot);
    // Old listings pile up as entries move; past twice those of a fresh grid the grid is laid out again.
    if (_listings > 2 * _listingsLaidOut + 1024)
        _laidOut = false;
}

// A position equal to the number of children appends. The new child counts as unbounded until
// SetArea gives it an area.
void ElementAreaIndex::Insert(uint32_t position, Element* child)
{
    const uint32_t slot = uint32_t(_entries.size());
    _entries.push_back({child, UnboundedArea(), true});
    _orderWork += _order.size() - position + 1;
    _order.insert(_order.begin() + position, slot);
    _slots[child] = slot;
    _staleSlots.push_back(slot);
    ++_staleCount;
    _positionsKnown = false;
    if (_laidOut)
        List(slot);
}

void ElementAreaIndex::Erase(uint32_t position)
{
    const uint32_t slot = _order[position];
    Entry& entry = _entries[slot];
    _slots.erase(entry.element);
    if (entry.stale)
        --_staleCount;
    if (entry.fixedPixels)
        --_fixedPixelAreas;
    // The grid may still list this slot; the empty area makes Find pass over it, and the cleared
    // mark does the same in TakeStale.
    entry = Entry{nullptr, EmptyArea(), false};
    _orderWork += _order.size() - position;
    _order.erase(_order.begin() + position);
    _positionsKnown = false;
    // The slots taken out are left behind; past as many as are in use they are laid out anew.
    if (_entries.size() > 2 * _order.size() + 1024)
        Compact();
}

// The child ends up at position to of the resulting order: moving 1 to 3 turns a b c d into a c d
// b, and moving 3 to 1 turns it into a d b c.
void ElementAreaIndex::Move(uint32_t from, uint32_t to)
{
    const auto at = _order.begin();
    _orderWork += (from < to ? to - from : from - to) + 1;
    if (from < to)
        std::rotate(at + from, at + from + 1, at + to + 1);
    else if (to < from)
        std::rotate(at + to, at + from, at + from + 1);
    _positionsKnown = false;
}

bool ElementAreaIndex::Reorder(const std::vector<RefCountedPtr<Element>>& children)
{
    if (children.size() != _order.size())
        return false;
    // The grid lists slots, not positions: only the order of the slots changes.
    std::vector<uint32_t> order;
    // Built aside, so that an unknown or repeated child returns false with the old order intact.
    order.reserve(children.size());
    std::vector<bool> taken(_entries.size(), false);
    for (const RefCountedPtr<Element>& child : children) {
        const auto it = _slots.find(child.Get());
        if (it == _slots.end() || taken[it->second])
            return false;
        taken[it->second] = true;
        order.push_back(it->second);
    }
    _order = std::move(order);
    _orderWork += _order.size();
    _positionsKnown = false;
    return true;
}

// Renumbers the slots by position, which drops those no longer in use. The grid and the stamps in
// _seen go by the old numbers, so both are given up here and made again by the next Find.
void ElementAreaIndex::Compact()
{
    std::vector<Entry> entries;
    entries.reserve(_order.size());
    _slots.clear();
    _staleSlots.clear();
    for (uint32_t i = 0; i < _order.size(); ++i) {
        const Entry& entry = _entries[_order[i]];
        _slots.emplace(entry.element, i);
        entries.push_back(entry);
        _order[i] = i;
    }
    // Pushed from last to first, so that TakeStale pops the lowest position first.
    for (uint32_t i = uint32_t(entries.size()); i-- > 0;)
        if (entries[i].stale)
            _staleSlots.push_back(i);
    _entries = std::move(entries);
    _positionsKnown = false;
    _seen.clear();
    _laidOut = false;
}

// Areas marked here keep their old values and still take part in Find until SetArea replaces them.
void ElementAreaIndex::MarkFixedPixelAreasStale()
{
    if (_fixedPixelAreas == 0)
        return;
    for (uint32_t slot = 0; slot < _entries.size(); ++slot) {
        Entry& entry = _entries[slot];
        if (!entry.fixedPixels || entry.stale || entry.element == nullptr)
            continue;
        entry.stale = true;
        ++_staleCount;
        _staleSlots.push_back(slot);
    }
}

void ElementAreaIndex::MarkStale(uint32_t position)
{
    const uint32_t slot = _order[position];
    if (_entries[slot].stale)
        return;
    _entries[slot].stale = true;
    ++_staleCount;
    _staleSlots.push_back(slot);
}

// Hands out at most the given number of positions and clears their marks at once, before any
// measuring. The caller has to follow with SetArea, or the old area stays in use without a mark.
void ElementAreaIndex::TakeStale(size_t most, std::vector<uint32_t>& positions)
{
    positions.clear();
    while (positions.size() < most && !_staleSlots.empty()) {
        const uint32_t slot = _staleSlots.back();
        _staleSlots.pop_back();
        Entry& entry = _entries[slot];
        if (!entry.stale)
            continue;
        entry.stale = false;
        --_staleCount;
        positions.push_back(PositionOf(slot));
    }
}

bool ElementAreaIndex::CellRange(const RectF& box, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const
{
    const auto cell = [](float v, float origin, float size, int32_t count) {
        const float c = std::floor((v - origin) / size);
        // Clamped before the cast, as an infinite or huge float does not fit an int32_t. This also
        // puts the far edge into the last cell: with 4 cells of 25 from 0, the value 100 gives 4
        // and becomes 3.
        return int32_t(std::clamp(c, 0.0f, float(count - 1)));
    };
    if (_columns == 0 || !Meets(box, _extent))
        return false;
    x0 = cell(box.left, _extent.left, _cellWidth, _columns);
    x1 = cell(box.right, _extent.left, _cellWidth, _columns);
    y0 = cell(box.top, _extent.top, _cellHeight, _rows);
    y1 = cell(box.bottom, _extent.top, _cellHeight, _rows);
    return true;
}

void ElementAreaIndex::List(uint32_t slot)
{
    const RectF& area = _entries[slot].area;
    if (IsEmptyArea(area))
        return;
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // An area beyond the grid's extent, or over too many cells, is tested on every query.
    const bool inside = !IsUnbounded(area) && area.left >= _extent.left && area.top >= _extent.top &&
                        area.right <= _extent.right && area.bottom <= _extent.bottom;
    // An area reaching beyond the extent cannot go into the edge cells alone: CellRange turns away
    // queries outside the extent, which would then miss it. By count, 8 by 8 cells are still
    // listed, 8 by 9 are not.
    if (!inside || !CellRange(area, x0, y0, x1, y1) ||
        int64_t(x1 - x0 + 1) * int64_t(y1 - y0 + 1) > mostCellsListed) {
        _everywhere.push_back(slot);
        ++_listings;
        return;
    }
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x) {
            _cells[size_t(y) * size_t(_columns) + size_t(x)].push_back(slot);
            ++_listings;
        }
}

void ElementAreaIndex::LayOut()
{
    _cells.clear();
    _everywhere.clear();
    _listings = 0;
    // The grid spans the bounded areas; a cell holds about a few of them.
    constexpr float far = std::numeric_limits<float>::infinity();
    RectF extent{far, far, -far, -far};
    size_t bounded = 0;
    for (const Entry& entry : _entries) {
        if (IsEmptyArea(entry.area) || IsUnbounded(entry.area))
            continue;
        extent = {std::min(extent.left, entry.area.left), std::min(extent.top, entry.area.top),
                  std::max(extent.right, entry.area.right), std::max(extent.bottom, entry.area.bottom)};
        ++bounded;
    }
    _columns = _rows = 0;
    if (bounded > 0) {
        _extent = extent;
        // At least 1, so that areas all on one line or point do not lead to a division by zero.
        const float width = std::max(extent.right - extent.left, 1.0f);
        const float height = std::max(extent.bottom - extent.top, 1.0f);
        const float cells = std::max(float(bounded) / childrenPerCell, 1.0f);
        // Aims at square cells: 400 areas over 1000 by 500 want 100 cells, so a side of about
        // 70.7, which gives 15 columns and 8 rows.
        const float side = std::sqrt(width * height / cells);
        _columns = std::clamp(int32_t(std::ceil(width / side)), 1, mostCellsPerSide);
        _rows = std::clamp(int32_t(std::ceil(height / side)), 1, mostCellsPerSide);
        _cellWidth = width / float(_columns);
        _cellHeight = height / float(_rows);
        _cells.resize(size_t(_columns) * size_t(_rows));
    }
    _laidOut = true;
    for (uint32_t i = 0; i < _entries.size(); ++i)
        List(i);
    _listingsLaidOut = _listings;
}

void ElementAreaIndex::Find(const std::vector<RectF>& boxes, std::vector<uint32_t>& positions)
{
    positions.clear();
    if (!_laidOut)
        LayOut();
    if (_seen.size() != _entries.size()) {
        _seen.assign(_entries.size(), 0);
        _query = 0;
    }
    // A stamp equal to _query means the slot was already considered in this query, which spares
    // clearing _seen each time. When the counter wraps to 0, old stamps could match again, so they
    // are cleared.
    if (++_query == 0) {
        std::fill(_seen.begin(), _seen.end(), 0);
        _query = 1;
    }
    const auto consider = [&](uint32_t slot) {
        if (_seen[slot] == _query)
            return;
        _seen[slot] = _query;
        const RectF& area = _entries[slot].area;
        if (IsEmptyArea(area))
            return;
        // Tested against all boxes at the first visit, so later visits from other cells can be
        // skipped.
        for (const RectF& box : boxes)
            if (Meets(area, box)) {
                positions.push_back(PositionOf(slot));
                return;
            }
    };
    for (const uint32_t slot : _everywhere)
        consider(slot);
    for (const RectF& box : boxes) {
        int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // For a box outside the extent only slots in _everywhere can match, and those are already
        // done.
        if (IsEmptyArea(box) || !CellRange(box, x0, y0, x1, y1))
            continue;
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x)
                for (const uint32_t slot : _cells[size_t(y) * size_t(_columns) + size_t(x)])
                    consider(slot);
    }
    // Cells yield slots in no useful order; sorted, the positions follow the order of the
    // children.
    std::sort(positions.begin(), positions.end());
}

RectF ElementAreaIndex::DrawingBoxOf(const QRect& r, const Matrix3x2& toDrawing, float grow)
{
    // QRect::right() is left + width - 1, so the outer edge is computed instead: left 10 and width
    // 5 give 15, not 14. All four corners are transformed, because under a rotation any of them
    // can set the bounds.
    PointF corners[4] = {{float(r.left()), float(r.top())},
                         {float(r.left() + r.width()), float(r.top())},
                         {float(r.left() + r.width()), float(r.top() + r.height())},
                         {float(r.left()), float(r.top() + r.height())}};
    Matrix3x2::TransformPoints(toDrawing, corners, 4);
    const Rect b = BoundingBox(corners, 4);
    // Added after the transform, so grow is in drawing units.
    return {b.x - grow, b.y - grow, b.x + b.width + grow, b.y + b.height + grow};
}

} // namespace Drawing::Windows
