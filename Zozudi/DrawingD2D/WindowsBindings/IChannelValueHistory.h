#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "DrawingLib/IRefCounted.h"

namespace Drawing::Windows {

// One value of a channel at a time point: nanoseconds of the monotonic clock shifted by the host's clock
// offset.
struct ValueSample {
    int64_t time;
    float value;
};

// The clock of the collector's histories: nanoseconds of the monotonic clock plus the host's clock offset.
int64_t MonotonicNowWithHostOffset();

// A channel's recent values, shared by the charts that show the channel; GUI thread only. Oldest first;
// at most one sample is older than the span.
class IChannelValueHistory : public IRefCounted {
public:
    // Uniform 32-bit draws.
    using RandomSource = std::function<uint32_t()>;

    // Replaces the samples by a random walk over the range that ends now, one sample per step; a step of 0
    // is refused (false, samples unchanged).
    virtual bool FillWithSimulatedValues(uint64_t lengthMs, uint64_t stepMs, float low, float high,
                                         const RandomSource& random) = 0;
    virtual uint64_t GetSpan() const = 0;
    virtual const std::deque<ValueSample>& GetSamples() const = 0;

protected:
    ~IChannelValueHistory() = default;
};

} // namespace Drawing::Windows
