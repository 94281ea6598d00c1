#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <QRect>

#include "DrawingLib/Matrix3x2.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/WindowCoordinates.h"

namespace Drawing {
class Element;
}

namespace Drawing::Windows {

// A coarse grid over the areas of a container's children, so that a repaint of a small part of a large
// drawing visits only the children near it. Children are known by their position among the container's
// children; an area is a box in drawing coordinates (left, top, right, bottom), empty when the child paints
// nothing and unbounded when it may paint anywhere. The index owns nothing and knows nothing of the tree:
// its owner keeps the areas current (SetArea, Insert, Erase, Move, Reorder as the children change) and remeasures
// those marked stale. A child taken out is forgotten then, so an element made later at its address is new.
class ElementAreaIndex {
public:
    // A repaint of part of a drawing with at least so many children at its root visits only the children whose
    // areas meet the part, found through the index.
    static constexpr uint32_t indexedChildrenMinimum = 256;
    // The box in the drawing that a rectangle of the window covers, grown by grow on every side.
    static RectF DrawingBoxOf(const QRect& r, const Matrix3x2& toDrawing, float grow);

    // The children in order, all stale with unknown areas (unbounded) until set.
    void Reset(std::vector<Element*> children);
    void Clear();
    bool IsEmpty() const noexcept { return _order.empty(); }
    size_t GetCount() const noexcept { return _order.size(); }
    Element* GetElement(uint32_t position) const { return _entries[_order[position]].element; }
    RectF GetArea(uint32_t position) const { return _entries[_order[position]].area; }
    // The position of a child, or -1 for an element the index does not hold.
    int32_t FindPosition(const Element* element);

    // Sets the area and ends its staleness. An area that holds a reach of device pixels holds it at the zoom it
    // was measured at only (MarkFixedPixelAreasStale).
    void SetArea(uint32_t position, const RectF& area, bool fixedPixels = false);
    void MarkFixedPixelAreasStale();
    // The children's list changed: one entered at the position (stale, unknown area), left it, or moved.
    void Insert(uint32_t position, Element* child);
    void Erase(uint32_t position);
    void Move(uint32_t from, uint32_t to);
    // The same children took the order given: each keeps its area. Refused (false, nothing changed) unless the
    // order holds every child of the index once and nothing else.
    bool Reorder(const std::vector<RefCountedPtr<Element>>& children);
    // How many places of the order the changes of the children's list have written on this thread (Insert,
    // Erase, Move, Reorder): a meter for cost tests.
    static uint64_t GetOrderWorkOnThisThread() noexcept { return _orderWork; }
    // A stale child's area is to be measured again before the index is asked.
    void MarkStale(uint32_t position);
    bool IsStale(uint32_t position) const { return _entries[_order[position]].stale; }
    size_t GetStaleCount() const noexcept { return _staleCount; }
    // Takes up to most of the stale children, ending their staleness: the caller sets each one's area.
    void TakeStale(size_t most, std::vector<uint32_t>& positions);
    static RectF EmptyArea() { return {0, 0, -1, -1}; }
    static RectF UnboundedArea();

    // The positions of the children whose area meets one of the boxes (drawing coordinates), ascending.
    void Find(const std::vector<RectF>& boxes, std::vector<uint32_t>& positions);

private:
    static inline thread_local uint64_t _orderWork = 0;
    // Entries keep their slot while the children around them change; a slot is never given to another child
    // until the slots are laid out anew.
    struct Entry {
        Element* element = nullptr; // null: taken out
        RectF area;
        bool stale = false;
        bool fixedPixels = false;
    };
    // The grid's cells hold slots; an entry moved keeps its old listings until the grid is laid out again, so
    // a listing is only a hint and each hit is checked against the entry's area.
    void LayOut();
    void List(uint32_t slot);
    bool CellRange(const RectF& box, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const;
    uint32_t PositionOf(uint32_t slot);
    void Compact();

    std::vector<Entry> _entries;
    // The slot at each position, and the position of each slot (when not out of date).
    std::vector<uint32_t> _order;
    std::vector<uint32_t> _positions;
    bool _positionsKnown = false;
    std::unordered_map<const Element*, uint32_t> _slots;
    std::vector<uint32_t> _staleSlots; // may hold slots no longer stale
    size_t _staleCount = 0;
    size_t _fixedPixelAreas = 0;
    std::vector<std::vector<uint32_t>> _cells;
    std::vector<uint32_t> _everywhere; // unbounded, or covering too many cells
    RectF _extent{};
    float _cellWidth = 1, _cellHeight = 1;
    int32_t _columns = 0, _rows = 0;
    size_t _listings = 0;
    size_t _listingsLaidOut = 0;
    bool _laidOut = false;
    std::vector<uint32_t> _seen;
    uint32_t _query = 0;
};

} // namespace Drawing::Windows
