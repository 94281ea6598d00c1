#pragma once

#include <vector>

#include "DrawingLib/PointF.h"

namespace Drawing {
class Element;
} // namespace Drawing

// Where an element lies, exactly as it stands: its location and, for an element of several points (a line, a
// polyline, a Bézier), each of its points. Such an element moves its other points by the distance its location
// moves, in floats: put back by its location alone, they come back a last digit off where they were, and the
// file changes. Moves and their undo, redo and cancel put elements back through this.
struct ElementPlacement {
    Drawing::PointF location;
    // Of an element of several points, all of them; empty where the location is all there is.
    std::vector<Drawing::PointF> points;

    static ElementPlacement Of(const Drawing::Element* element);
    // Moves the element back by its location, then sets each point that the move left elsewhere.
    void Restore(Drawing::Element* element) const;
};
