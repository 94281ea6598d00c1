#pragma once

#include "DrawingD2D/WindowsBindings/ChannelCollector.h"
#include "DrawingD2D/WindowsBindings/IChannelValueHistory.h"
#include "DrawingLib/RefCountedImpl.h"

namespace Drawing::Windows {

// The history the collector keeps per channel and extends at the end of every delivery.
class ChannelCollector::ChannelValueHistory : public RefCountedImpl<IChannelValueHistory> {
public:
    // The time source answers nanoseconds; by default the monotonic clock plus the host's clock offset.
    using Clock = std::function<int64_t()>;

    ChannelValueHistory(uint32_t channel, uint64_t spanMs, Clock clock = {});

    bool FillWithSimulatedValues(uint64_t lengthMs, uint64_t stepMs, float low, float high,
                                 const RandomSource& random) override;
    uint64_t GetSpan() const override { return _spanMs; }
    const std::deque<ValueSample>& GetSamples() const override { return _samples; }

    // A longer span replaces the span; a shorter one leaves it.
    void ExtendSpan(uint64_t spanMs);
    uint32_t GetChannel() const noexcept { return _channel; }
    // Appends the channel's value at the current time when its update record carries a sample, then drops
    // samples beyond the span.
    void Update(ICollectedChannelCollection& collection);

private:
    int64_t Now() const;

    uint32_t _channel;
    uint64_t _spanMs;
    std::deque<ValueSample> _samples;
    Clock _clock;
};

} // namespace Drawing::Windows
