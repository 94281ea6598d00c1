/*
 * Answers membership by comparing with the element after the last one found, and falls back to a
 * table of positions built on the first miss. Assign empties that table and starts again from the
 * first element.
 */
#include "OrderedElementSet.h"

#include "DrawingLib/Elements/Element.h"

void OrderedElementSet::Assign(const std::vector<Drawing::RefCountedPtr<Drawing::Element>>& elements)
{
    _order.clear();
    _order.reserve(elements.size());
    for (const Drawing::RefCountedPtr<Drawing::Element>& element : elements)
        _order.push_back(element.Get());
    _positions.clear();
    _next = 0;
}

bool OrderedElementSet::Contains(const Drawing::Element* element) const
{
    if (_next < _order.size() && _order[_next] == element) {
        ++_next;
        return true;
    }
    if (_positions.empty() && !_order.empty()) {
        _positions.reserve(_order.size());
        // A repeated element keeps its first position: A, B, A stores A at 0 and B at 1.
        for (size_t i = 0; i < _order.size(); ++i)
            if (const auto [position, added] = _positions.insert(_order[i]); added)
                *position = uint32_t(i);
    }
    const uint32_t* found = _positions.find(element);
    if (found == nullptr)
        return false;
    _next = size_t(*found) + 1;
    return true;
}
