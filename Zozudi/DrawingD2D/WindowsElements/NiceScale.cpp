/*
 * Turns a raw value range into round axis bounds and a label step: the range is rounded up to 1,
 * 2, 5 or 10 times a power of ten, a ninth of that is rounded again to give the step, and the
 * bounds move outward to its multiples.
 */
#include "DrawingD2D/WindowsElements/NiceScale.h"

#include <cmath>
#include <utility>

namespace Drawing::Windows {

NiceScaleResult NiceScale(float min, float max)
{
    if (!std::isfinite(min))
        min = max;
    if (!std::isfinite(max))
        max = min;
    if (min > max)
        std::swap(min, max);
    const NiceScaleResult none{0.0f, min, max};
    // Written as a negation so that two NaN bounds leave here too.
    if (!(min < max))
        return none;
    // For 3 to 97: range 94, niceRange 100, d about 11.1, step 10, bounds 0 and 100.
    const float range = max - min;
    const float e1 = std::floor(std::log10(range));
    const float p1 = std::pow(10.0f, e1);
    const float m1 = range / p1;
    // The range rounds with <= and the step with <: two different tests on purpose.
    const float f1 = m1 <= 1.0f ? 1.0f : m1 <= 2.0f ? 2.0f : m1 <= 5.0f ? 5.0f : 10.0f;
    const float niceRange = f1 * p1;
    const float d = niceRange * 0.11111111f;
    const float e2 = std::floor(std::log10(d));
    const float p2 = std::pow(10.0f, e2);
    const float m2 = d / p2;
    const float f2 = m2 < 1.5f ? 1.0f : m2 < 3.0f ? 2.0f : m2 < 7.0f ? 5.0f : 10.0f;
    const float step = f2 * p2;
    const NiceScaleResult nice{step, std::floor(min / step) * step, std::ceil(max / step) * step};
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(nice.lo) || !std::isfinite(nice.hi))
        return none;
    return nice;
}

} // namespace Drawing::Windows
