#pragma once

#include <cstdint>
#include <deque>
#include <map>

#include "DrawingD2D/WindowsBindings/IChannelValueHistory.h"
#include "DrawingLib/RefCountedImpl.h"
#include "DrawingLib/RefCountedPtr.h"

namespace TestSupport {

// A channel's value history that the test fills directly.
class TestValueHistory : public Drawing::RefCountedImpl<Drawing::Windows::IChannelValueHistory> {
public:
    bool FillWithSimulatedValues(uint64_t, uint64_t, float, float, const RandomSource&) override { return false; }
    uint64_t GetSpan() const override { return span; }
    const std::deque<Drawing::Windows::ValueSample>& GetSamples() const override { return samples; }

    uint64_t span = 0;
    std::deque<Drawing::Windows::ValueSample> samples;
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
