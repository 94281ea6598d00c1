#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <QRect>

#include "DrawingLib/Matrix3x2.h"
#include "DrawingLib/WindowCoordinates.h"

namespace Drawing {
class Element;
}

namespace Drawing::Windows {

// A coarse grid over the areas of a container's children, so that a repaint of a small part of a large
// drawing visits only the children near it. Children are known by their position among the container's
// children; an area is a box in drawing coordinates (left, top, right, bottom), empty when the child paints
// nothing and unbounded when it may paint anywhere. The index owns nothing and knows nothing of the tree:
// its owner keeps the areas current (SetArea) and drops it when positions change.
class ElementAreaIndex {
public:
    // A repaint of part of a drawing with at least so many children at its root visits only the children whose
    // areas meet the part, found through the index.
    static constexpr uint32_t indexedChildrenMinimum = 256;
    // The box in the drawing that a rectangle of the window covers, grown by grow on every side.
    static RectF DrawingBoxOf(const QRect& r, const Matrix3x2& toDrawing, float grow);

    // The children in order, all with unknown areas (unbounded) until set.
    void Reset(std::vector<Element*> children);
    void Clear();
    bool IsEmpty() const noexcept { return _entries.empty(); }
    size_t GetCount() const noexcept { return _entries.size(); }
    Element* GetElement(uint32_t position) const { return _entries[position].element; }
    RectF GetArea(uint32_t position) const { return _entries[position].area; }
    // The position of a child, or -1 for an element the index does not hold.
    int32_t FindPosition(const Element* element) const;

    void SetArea(uint32_t position, const RectF& area);
    static RectF EmptyArea() { return {0, 0, -1, -1}; }
    static RectF UnboundedArea();

    // The positions of the children whose area meets one of the boxes (drawing coordinates), ascending.
    void Find(const std::vector<RectF>& boxes, std::vector<uint32_t>& positions);

private:
    struct Entry {
        Element* element = nullptr;
        RectF area;
    };
    // The grid's cells hold positions; an entry moved keeps its old listings until the grid is laid out
    // again, so a listing is only a hint and each hit is checked against the entry's area.
    void LayOut();
    void List(uint32_t position);
    bool CellRange(const RectF& box, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const;

    std::vector<Entry> _entries;
    std::unordered_map<const Element*, uint32_t> _positions;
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
