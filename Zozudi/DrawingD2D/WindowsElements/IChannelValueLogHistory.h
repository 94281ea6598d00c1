#pragma once

#include <cstdint>
#include <deque>

#include "DrawingLib/IRefCounted.h"

namespace Drawing::Windows {

// One value of a trend chart's history: the instant in 100 ns ticks since 1970-01-01 UTC.
struct LogValueSample {
    int64_t time;
    float value;
};

// A trend chart's value history of one channel or symbol, oldest first; GUI thread only. Whoever fills it
// does so on the GUI thread, oldest first.
class IChannelValueLogHistory : public IRefCounted {
public:
    // Milliseconds.
    virtual int64_t GetSpan() const = 0;
    virtual const std::deque<LogValueSample>& GetSamples() const = 0;

protected:
    ~IChannelValueLogHistory() = default;
};

} // namespace Drawing::Windows
