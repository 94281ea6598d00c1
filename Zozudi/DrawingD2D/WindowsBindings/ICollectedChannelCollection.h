#pragma once

#include <cstdint>

#include "DrawingD2D/ChannelRecords.h"

namespace Drawing::Windows {

// The stored records of the collected channels, as a delivery hands them to bindings and value histories.
// GUI thread, inside a delivery only; the pointers stay valid until the delivery ends. A channel that is not
// collected, not read yet or whose last read failed has no record (null).
class ICollectedChannelCollection {
public:
    virtual const _CHANUPDATERECORD* GetUpdateRecord(uint32_t channel) = 0;
    virtual const _CHANTEXTRECORD* GetTextRecord(uint32_t channel) = 0;
    // Also asks for the remote-data texts to be read in the next cycle.
    virtual const _CHANNELRDTEXT* GetRDText(uint32_t channel) = 0;

protected:
    ~ICollectedChannelCollection() = default;
};

} // namespace Drawing::Windows
