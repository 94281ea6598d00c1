#pragma once

namespace Drawing::Windows {

// Round axis bounds and a round label step for a value range (loose nice-number labelling with about ten
// ticks), in single precision. An empty range gives step 0 and NaN bounds; min > max gives NaN for all
// three, so callers must accept both.
struct NiceScaleResult {
    float step;
    float lo;
    float hi;
};

NiceScaleResult NiceScale(float min, float max);

} // namespace Drawing::Windows
