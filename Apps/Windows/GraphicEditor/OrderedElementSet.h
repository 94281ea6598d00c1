#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "AddressTable.h"
#include "DrawingLib/RefCountedPtr.h"

namespace Drawing {
class Element;
} // namespace Drawing

// A set of elements for a caller that asks about them mostly in the order it gave them, as a paint walks the
// children of a selection made in the drawing's order: the one after the last found is compared first, and only
// an element asked out of that order is looked up in the table. Among tens of thousands of elements nearly every
// look-up in the table misses the processor's caches. The addresses are only compared, never followed.
class OrderedElementSet {
public:
    void Assign(const std::vector<Drawing::RefCountedPtr<Drawing::Element>>& elements);
    bool Contains(const Drawing::Element* element) const;
    size_t GetCount() const noexcept { return _order.size(); }

private:
    std::vector<const Drawing::Element*> _order;
    // Made at the first question the order does not answer.
    mutable AddressTable<uint32_t> _positions;
    mutable size_t _next = 0;
};
