/*
 * Keeps one channel's recent values as time-stamped samples in a deque, with new ones added at the
 * back. Update appends the channel's current value and trims the front by the span, while
 * FillWithSimulatedValues replaces the whole deque with a random walk leading up to now. Both take
 * their time from Now, so the samples share one nanosecond scale, whether the clock is injected or
 * the default one.
 */
#include "DrawingD2D/WindowsBindings/ChannelValueHistory.h"

#include <chrono>
#include <cmath>

#include "DrawingD2D/IEditorKEPClientApplication.h"

namespace Drawing::Windows {

namespace {

constexpr int64_t nanosecondsPerMs = 1000000;

} // namespace

int64_t MonotonicNowWithHostOffset()
{
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    const IEditorKEPClientApplication* host = GetEditorKEPClientApplication();
    const int64_t offsetMinutes = host != nullptr ? host->GetClockOffsetMinutes() : 0;
    // Minutes become nanoseconds: an offset of 60 gives 3,600,000 ms, or 3.6e12 ns.
    return now + offsetMinutes * 60 * 1000 * nanosecondsPerMs;
}

ChannelCollector::ChannelValueHistory::ChannelValueHistory(uint32_t channel, uint64_t spanMs, Clock clock)
    : _channel(channel), _spanMs(spanMs), _clock(clock ? std::move(clock) : Clock(&MonotonicNowWithHostOffset))
{
}

int64_t ChannelCollector::ChannelValueHistory::Now() const
{
    return _clock();
}

void ChannelCollector::ChannelValueHistory::ExtendSpan(uint64_t spanMs)
{
    if (spanMs > _spanMs)
        _spanMs = spanMs;
}

void ChannelCollector::ChannelValueHistory::Update(ICollectedChannelCollection& collection)
{
    const int64_t now = Now();
    const _CHANUPDATERECORD* u = collection.GetUpdateRecord(_channel);
    if (u != nullptr && u->timestamp() != 0) {
        // A value the channel's state does not let us trust is kept as a gap, not as a number.
        const _CHANTEXTRECORD* t = collection.GetTextRecord(_channel);
        // The sample is stamped with this history's clock; the record's own timestamp is only
        // tested for zero here.
        _samples.push_back({now, t != nullptr ? ChannelState::GetValidValue(*u, *t) : ChannelState::NoValue()});
    }
    // Capped before multiplying, because a huge span in milliseconds would overflow int64_t as
    // nanoseconds.
    const int64_t span = static_cast<int64_t>(std::min<uint64_t>(_spanMs, INT64_MAX / nanosecondsPerMs)) *
                         nanosecondsPerMs;
    // The front goes only when the sample after it is also at least a span old, so one value still
    // covers the start of the span. With a span of 1000 ms and ages of 1500, 1200 and 300 ms, 1500
    // goes and 1200 stays.
    while (_samples.size() >= 2 && now - _samples[0].time >= span && now - _samples[1].time >= span)
        _samples.pop_front();
}

bool ChannelCollector::ChannelValueHistory::FillWithSimulatedValues(uint64_t lengthMs, uint64_t stepMs, float low,
                                                                    float high, const RandomSource& random)
{
    // A step of 0 never reaches the end.
    if (stepMs == 0 || !random)
        return false;
    _samples.clear();
    const int64_t end = Now();
    const int64_t step = static_cast<int64_t>(std::min<uint64_t>(stepMs, INT64_MAX / nanosecondsPerMs)) *
                         nanosecondsPerMs;
    // Capped so that the start stays representable whatever the clock's origin.
    const int64_t length = static_cast<int64_t>(std::min<uint64_t>(lengthMs, INT64_MAX / 4 / nanosecondsPerMs)) *
                           nanosecondsPerMs;
    // With low 0 and high 100 the amplitude is 2, so a step moves the value by -2 up to just under
    // 2.
    const float amplitude = std::fabs(high - low) * 0.02f;
    const float mid = (low + high) * 0.5f;
    float value = mid;
    for (int64_t t = end - length; t <= end; t += step) {
        _samples.push_back({t, value});
        const double r = static_cast<double>(random()) / 4294967296.0; // [0, 1)
        value = static_cast<float>(value + r * 2 * amplitude - amplitude);
        if (value > high || value < low)
            value = mid;
        if (t > end - step)
            break; // the next step would pass the end (and could overflow)
    }
    return true;
}

} // namespace Drawing::Windows
