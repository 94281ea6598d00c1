/*
 * Splits channel numbers into their parts, checks them against the limits and steps through them,
 * with Increment asking IsValid before it accepts a step.
 */
#include "DrawingD2D/CChannelNum.h"

namespace Drawing::Windows {

ChannelNumberParts SplitChannelNumber(uint32_t n)
{
    // 12345 gives processor 12, module 3, channel 45.
    return {(n % 100000) / 1000, (n % 1000) / 100, n % 100};
}

bool CChannelNum::IsValid(uint32_t n) const
{
    if (n == 998 || n == 999 || (n >= 100000 && n <= 119999))
        return true;
    const ChannelNumberParts parts = SplitChannelNumber(n);
    return parts.processor >= 1 && parts.processor <= _maxProcessor && parts.module <= _maxModule &&
           parts.channel <= _maxChannel;
}

CChannelNum CChannelNum::Increment()
{
    const uint32_t n = _current;
    uint32_t next = n;
    // Numbers below 998, 999 itself and the end of the range all lead to 1000.
    if (n < 998 || n == 999 || n >= 119999) {
        next = 1000;
    } else if (n == 998) {
        next = 999;
    } else if (n < 99899) {
        // Carries like an odometer: under the standard limits 1099 steps to 1100 and 1899 to 2000.
        ChannelNumberParts parts = SplitChannelNumber(n);
        if (parts.channel < _maxChannel) {
            ++parts.channel;
        } else if (parts.module < _maxModule) {
            ++parts.module;
            parts.channel = 0;
        } else if (parts.processor < _maxProcessor) {
            ++parts.processor;
            parts.module = 0;
            parts.channel = 0;
        }
        next = parts.processor * 1000 + parts.module * 100 + parts.channel;
    } else if (n < 100000) {
        next = 100000;
    } else {
        next = n + 1;
    }
    if (IsValid(next))
        _current = next;
    return *this;
}

} // namespace Drawing::Windows
