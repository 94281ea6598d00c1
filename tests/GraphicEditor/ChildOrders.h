#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Elements/IContainer.h"
#include "EditActions/ElementPlacement.h"
#include "EditActions/MoveElementsEA.h"

// Orders of a container's children, for tests of edits that take children out, put them back and restack them.
namespace TestSupport {

using Order = std::vector<Drawing::Element*>;

inline Order ChildrenOf(Drawing::IContainer* container)
{
    Order children;
    for (const Drawing::RefCountedPtr<Drawing::Element>& child : container->GetContainerElement().GetChildren())
        children.push_back(child.Get());
    return children;
}

inline Order Without(const Order& order, const Order& leaving)
{
    const std::unordered_set<Drawing::Element*> gone(leaving.begin(), leaving.end());
    Order kept;
    for (Drawing::Element* e : order)
        if (!gone.contains(e))
            kept.push_back(e);
    return kept;
}

// The records of a move of the elements into another container that keeps their placement, each at its index
// in the container they leave.
inline std::vector<MoveRecord> MoveRecordsFrom(Drawing::IContainer* container, const Order& elements)
{
    const auto indices = container->MapChildIndices();
    std::vector<MoveRecord> records;
    for (Drawing::Element* e : elements)
        records.push_back({e, {0, 0}, int32_t(indices.at(e)), ElementPlacement::Of(e), ElementPlacement::Of(e)});
    return records;
}

} // namespace TestSupport
