#pragma once

#include <cmath>
#include <concepts>
#include <limits>

namespace Drawing {

// The one conversion from floating point to an integer type: NaN gives 0, values beyond the type's range
// (infinities included) clamp to its limits, anything else rounds half up. NaN is the normal "no value" of
// a Float channel, so a plain cast would be undefined behaviour on real data.
template <std::integral Integer>
    requires(!std::same_as<Integer, bool>)
Integer FloatToInteger(double value) noexcept
{
    using Limits = std::numeric_limits<Integer>;
    if (std::isnan(value))
        return 0;
    double rounded = std::floor(value);
    if (value - rounded >= 0.5)
        rounded += 1.0;
    // The limits as doubles may round outwards (2^63, 2^64): compare so that a value equal to such a bound
    // still clamps instead of being cast.
    if (rounded <= static_cast<double>(Limits::min()))
        return Limits::min();
    if (rounded >= static_cast<double>(Limits::max()))
        return Limits::max();
    return static_cast<Integer>(rounded);
}

} // namespace Drawing
