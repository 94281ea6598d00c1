#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "DrawingD2D/WindowsBindings/IChannelValueHistory.h"
#include "DrawingLib/RefCountedImpl.h"
#include "DrawingLib/RefCountedPtr.h"

namespace TestSupport {

// A channel's value history that the test fills directly.
class TestValueHistory : public Drawing::RefCountedImpl<Drawing::Windows::IChannelValueHistory> {
public:
    // Records the request; the samples stay as the test set them.
    bool FillWithSimulatedValues(uint64_t lengthMs, uint64_t stepMs, float low, float high,
                                 const RandomSource&) override
    {
        fills.push_back({lengthMs, stepMs, low, high});
        return true;
    }
    uint64_t GetSpan() const override { return span; }
    const std::deque<Drawing::Windows::ValueSample>& GetSamples() const override { return samples; }

    struct Fill {
        uint64_t lengthMs, stepMs;
        float low, high;
    };

    uint64_t span = 0;
    std::deque<Drawing::Windows::ValueSample> samples;
    std::vector<Fill> fills;
};

// One history per channel, made on first request, as the collector keeps them.
class TestValueHistories {
public:
    Drawing::RefCountedPtr<Drawing::Windows::IChannelValueHistory> Get(uint32_t channel, uint64_t spanMs)
    {
        auto& history = histories[channel];
        if (!history)
            history = Drawing::MakeRefCounted<TestValueHistory>();
        history->span = spanMs;
        return Drawing::RefCountedPtr<Drawing::Windows::IChannelValueHistory>(history.Get(), Drawing::addRef);
    }
    TestValueHistory& operator[](uint32_t channel)
    {
        Get(channel, 0);
        return *histories[channel];
    }

    std::map<uint32_t, Drawing::RefCountedPtr<TestValueHistory>> histories;
};

} // namespace TestSupport
