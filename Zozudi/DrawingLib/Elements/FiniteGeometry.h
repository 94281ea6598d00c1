#pragma once

namespace Drawing {

class Element;

// Whether the element stands somewhere: its centre and, for a rectangular element, its bounds are numbers.
// A value that is no number (an unavailable Float channel writes NaN into a bound Width) leaves the element
// with no area; every comparison with NaN fails, so without this test such an element would be found under
// points it does not cover.
bool HasFiniteGeometry(const Element& element);

} // namespace Drawing
