#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <set>

#include "DrawingD2D/ChannelRecords.h"

namespace Drawing::Windows {

// Reads channel records from the alarm server for the channel collector. Each reader walks the set in its
// order and calls back on the calling thread, before it returns, once per channel: the call's HRESULT, the
// channel and its record (null when the server did not answer that channel). The reader looks at the
// continue flag before each server call and stops when it is false, so a callback that clears it ends the
// reading after its batch. Called on the collector's thread while it holds its own lock.
class IChannelReader {
public:
    using UpdateRecordCallback = std::function<void(int32_t result, uint32_t channel, const _CHANUPDATERECORD*)>;
    using TextRecordCallback = std::function<void(int32_t result, uint32_t channel, const _CHANTEXTRECORD*)>;
    using RDTextCallback = std::function<void(int32_t result, uint32_t channel, const _CHANNELRDTEXT*)>;

    virtual ~IChannelReader() = default;

    virtual void ReadUpdateRecords(const std::set<uint32_t>& channels, const std::atomic<bool>& keepReading,
                                   const UpdateRecordCallback& callback) = 0;
    // One channel per server call; the record is passed also with a failure.
    virtual void ReadTextRecords(const std::set<uint32_t>& channels, const std::atomic<bool>& keepReading,
                                 const TextRecordCallback& callback) = 0;
    virtual void ReadRDTexts(const std::set<uint32_t>& channels, const std::atomic<bool>& keepReading,
                             const RDTextCallback& callback) = 0;
};

} // namespace Drawing::Windows
