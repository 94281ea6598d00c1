#pragma once

namespace Drawing::Windows {

// Round axis bounds and a round label step for a value range (loose nice-number labelling with about ten
// ticks), in single precision. A range with no round step (empty, a bound that is no number or infinite, or
// one too wide or too narrow for a float step) gives step 0 and its bounds ordered, a bound that is not finite
// replaced by the other: callers label lo (and hi) alone. Bounds given high to low are ordered first.
struct NiceScaleResult {
    float step;
    float lo;
    float hi;
};

NiceScaleResult NiceScale(float min, float max);

} // namespace Drawing::Windows
