#pragma once

#include <vector>

#include <QGradientStops>

#include "DrawingLib/GradientDescription.h"

namespace Drawing::Windows {

// Stops as Qt can take them: sorted, inside 0 to 1 (a stop outside is replaced by the colour the gradient
// has at the nearer end), and no two at the same position (Qt keeps only one of them; the later one moves
// up by a hair, so the step stays sharp).
QGradientStops ToQtGradientStops(const std::vector<GradientStop>& stops);

} // namespace Drawing::Windows
