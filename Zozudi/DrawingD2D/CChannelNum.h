#pragma once

#include <cstdint>

namespace Drawing::Windows {

// The rules of alarm-system channel numbers: processor × 1000 + module × 100 + channel under limits, plus
// the unstructured numbers 998, 999 and 100000-119999; and the step to the next valid number.
class CChannelNum {
public:
    CChannelNum(uint32_t maxProcessor, uint32_t maxModule, uint32_t maxChannel, uint32_t current)
        : _maxProcessor(maxProcessor), _maxModule(maxModule), _maxChannel(maxChannel), _current(current)
    {
    }
    virtual ~CChannelNum() = default;
    CChannelNum(const CChannelNum&) = default;
    CChannelNum& operator=(const CChannelNum&) = default;

    // The limits every user of the rules takes, with the start number.
    static CChannelNum Standard() { return CChannelNum(99, 8, 99, 1000); }

    bool IsValid(uint32_t n) const;
    // Moves the current number to the next valid one (it stays when the next is not valid) and answers a copy.
    CChannelNum Increment();
    uint32_t GetCurrent() const noexcept { return _current; }

private:
    uint32_t _maxProcessor;
    uint32_t _maxModule;
    uint32_t _maxChannel;
    uint32_t _current;
};

struct ChannelNumberParts {
    uint32_t processor;
    uint32_t module;
    uint32_t channel;
};

ChannelNumberParts SplitChannelNumber(uint32_t n);

} // namespace Drawing::Windows
