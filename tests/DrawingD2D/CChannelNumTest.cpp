#include <gtest/gtest.h>

#include "DrawingD2D/CChannelNum.h"

namespace Drawing::Windows {
namespace {

TEST(CChannelNumTest, ValidityUnderTheStandardLimits)
{
    const CChannelNum rules = CChannelNum::Standard();
    for (uint32_t n : {998u, 999u, 1000u, 1899u, 12345u, 99899u, 100000u, 119999u, 120000u})
        EXPECT_TRUE(rules.IsValid(n)) << n;
    // 1900 has module 9; 100999 is not structured but lies in the free range; 200000 gives processor 0.
    for (uint32_t n : {0u, 997u, 1900u, 99900u, 99999u, 200000u, 1950u})
        EXPECT_FALSE(rules.IsValid(n)) << n;
}

TEST(CChannelNumTest, IncrementStepsToTheNextValidNumber)
{
    struct Case {
        uint32_t from;
        uint32_t to;
    } const cases[] = {{5, 1000},     {997, 1000},      {998, 999},       {999, 1000},   {1000, 1001},
                       {1099, 1100},  {1899, 2000},     {99899, 100000},  {99950, 100000}, {99999, 100000},
                       {100000, 100001}, {119998, 119999}, {119999, 1000}, {150000, 1000},
                       // The next number after an invalid one is invalid too: the current number stays.
                       {1950, 1950}};
    for (const Case& c : cases) {
        CChannelNum number(99, 8, 99, c.from);
        EXPECT_EQ(number.Increment().GetCurrent(), c.to) << c.from;
        EXPECT_EQ(number.GetCurrent(), c.to) << c.from;
    }
}

TEST(CChannelNumTest, SplitGivesProcessorModuleAndChannel)
{
    const ChannelNumberParts parts = SplitChannelNumber(12345);
    EXPECT_EQ(parts.processor, 12u);
    EXPECT_EQ(parts.module, 3u);
    EXPECT_EQ(parts.channel, 45u);
}

} // namespace
} // namespace Drawing::Windows
