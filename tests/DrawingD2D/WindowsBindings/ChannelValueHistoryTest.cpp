/*
 * Checks which samples a channel's value history takes from a delivery, which old ones it drops
 * and how it fills itself with simulated values. OneChannel plays the collection that Update
 * reads, and the fixture's clock stands still until a test advances it, so sample times and counts
 * can be worked out exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "DrawingD2D/WindowsBindings/ChannelValueHistory.h"

namespace Drawing::Windows {
namespace {

// Clock times are in nanoseconds while spans and steps are given in milliseconds, so this factor
// converts between them.
constexpr int64_t ms = 1000000;

// One channel's records as a delivery offers them.
class OneChannel : public ICollectedChannelCollection {
public:
    OneChannel()
    {
        SetValue(1.0);
        std::memcpy(text.bytes.data() + 46, u"Boiler", 12); // configured
    }
    // The value fills bytes 0 to 7, the timestamp byte 8 and the status byte 16. With a timestamp
    // of 0, Update adds no sample.
    void SetValue(double value, uint8_t timestamp = 1, uint8_t status = 0)
    {
        std::memcpy(update.bytes.data(), &value, sizeof value);
        update.bytes[8] = timestamp;
        update.bytes[16] = status;
    }
    const _CHANUPDATERECORD* GetUpdateRecord(uint32_t) override { return &update; }
    const _CHANTEXTRECORD* GetTextRecord(uint32_t) override { return &text; }
    const _CHANNELRDTEXT* GetRDText(uint32_t) override { return nullptr; }

    _CHANUPDATERECORD update;
    _CHANTEXTRECORD text;
};

class ChannelValueHistoryTest : public testing::Test {
protected:
    RefCountedPtr<ChannelCollector::ChannelValueHistory> MakeHistory(uint64_t spanMs)
    {
        // The lambda reads the fixture's clock at each call, so advancing it moves the history's
        // time. adoptRef takes over the reference the new object starts with.
        return RefCountedPtr<ChannelCollector::ChannelValueHistory>(
            new ChannelCollector::ChannelValueHistory(1001, spanMs, [this] { return now; }), adoptRef);
    }

    int64_t now = 1000000 * ms;
    OneChannel channel;
};

TEST_F(ChannelValueHistoryTest, KeepsTheSpanPlusOneOlderSample)
{
    const auto history = MakeHistory(10000);
    for (int i = 0; i < 100; ++i, now += 250 * ms)
        history->Update(channel);
    // 10000 ms at 250 ms a step are 40 intervals, which need 41 samples to bound them.
    EXPECT_EQ(history->GetSamples().size(), 41u);
}

TEST_F(ChannelValueHistoryTest, ALoneSampleIsNeverDropped)
{
    const auto history = MakeHistory(1000);
    history->Update(channel);
    channel.SetValue(2.0, 0); // no sample: the trim still runs
    now += 3600000 * ms;
    history->Update(channel);
    ASSERT_EQ(history->GetSamples().size(), 1u);
    EXPECT_EQ(history->GetSamples().front().value, 1.0f);
}

TEST_F(ChannelValueHistoryTest, AnUntrustedValueIsAGap)
{
    const auto history = MakeHistory(1000);
    channel.SetValue(5.0, 1, 0x80); // not available
    history->Update(channel);
    ASSERT_EQ(history->GetSamples().size(), 1u);
    EXPECT_TRUE(std::isnan(history->GetSamples().front().value));
}

TEST_F(ChannelValueHistoryTest, SimulatedValuesWalkFromTheMiddleWithinTwoPercent)
{
    const auto history = MakeHistory(10000);
    std::mt19937 random(42);
    ASSERT_TRUE(history->FillWithSimulatedValues(10000, 250, 0, 100, [&] { return uint32_t(random()); }));
    const auto& samples = history->GetSamples();
    // 10000 / 250 steps plus the starting sample make 41. The range 0 to 100 has its middle at 50,
    // and two percent of it is the 2.0 allowed between neighbours; a return to the middle is
    // allowed as well.
    ASSERT_EQ(samples.size(), 41u);
    EXPECT_EQ(samples.front().value, 50.0f);
    EXPECT_EQ(samples.front().time, now - 10000 * ms);
    EXPECT_EQ(samples.back().time, now);
    for (size_t i = 1; i < samples.size(); ++i)
        EXPECT_TRUE(std::fabs(samples[i].value - samples[i - 1].value) <= 2.0f || samples[i].value == 50.0f) << i;

    // A step of 0 would never end: refused, the samples stay.
    EXPECT_FALSE(history->FillWithSimulatedValues(10000, 0, 0, 100, [&] { return uint32_t(random()); }));
    EXPECT_EQ(history->GetSamples().size(), 41u);
}

} // namespace
} // namespace Drawing::Windows
