/*
 * Reads the centre first and, only when the cast finds a rectangular element, its four bounds too,
 * so one NaN or infinity among these values is enough for false.
 */
#include "DrawingLib/Elements/FiniteGeometry.h"

#include <cmath>

#include "DrawingLib/Elements/RectangularElement.h"

namespace Drawing {

bool HasFiniteGeometry(const Element& element)
{
    const PointF center = element.GetCenter();
    if (!std::isfinite(center.x) || !std::isfinite(center.y))
        return false;
    const auto* rectangular = dynamic_cast<const RectangularElement*>(&element);
    if (rectangular == nullptr)
        return true;
    const Rect b = rectangular->GetBounds();
    return std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.width) && std::isfinite(b.height);
}

} // namespace Drawing
