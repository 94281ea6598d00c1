#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "DrawingD2D/IoServer/IChannelReader.h"

namespace TestSupport {

// A channel reader that answers from tables a test fills and logs the channel sets it was asked for.
// Thread-safe: the collector's thread reads while the test writes.
class RecordingChannelReader : public Drawing::Windows::IChannelReader {
public:
    using Channels = std::set<uint32_t>;

    void ReadUpdateRecords(const Channels& channels, const std::atomic<bool>&,
                           const UpdateRecordCallback& callback) override
    {
        Answer(channels, updateRecords, updateReads, callback);
    }
    void ReadTextRecords(const Channels& channels, const std::atomic<bool>&,
                         const TextRecordCallback& callback) override
    {
        Answer(channels, textRecords, textReads, callback);
    }
    void ReadRDTexts(const Channels& channels, const std::atomic<bool>&, const RDTextCallback& callback) override
    {
        Answer(channels, rdTexts, rdReads, callback);
    }

    // Changes the tables under the reader's lock.
    template <typename F>
    void Edit(F change)
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        change(*this);
    }
    // Waits until the reader was asked for update records the given number of times in all.
    void WaitForUpdateReads(size_t count)
    {
        std::unique_lock<std::mutex> lock(_mutex);
        _changed.wait(lock, [&] { return updateReads.size() >= count; });
    }
    template <typename F>
    auto Read(F query)
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        return query(*this);
    }

    // Channels missing from a table fail with E_FAIL.
    std::map<uint32_t, Drawing::Windows::_CHANUPDATERECORD> updateRecords;
    std::map<uint32_t, Drawing::Windows::_CHANTEXTRECORD> textRecords;
    std::map<uint32_t, Drawing::Windows::_CHANNELRDTEXT> rdTexts;
    std::vector<Channels> updateReads;
    std::vector<Channels> textReads;
    std::vector<Channels> rdReads;

private:
    template <typename Record, typename Callback>
    void Answer(const Channels& channels, const std::map<uint32_t, Record>& table, std::vector<Channels>& log,
                const Callback& callback)
    {
        std::vector<std::pair<uint32_t, std::optional<Record>>> answers;
        {
            const std::lock_guard<std::mutex> lock(_mutex);
            log.push_back(channels);
            for (uint32_t channel : channels) {
                const auto it = table.find(channel);
                answers.emplace_back(channel, it == table.end() ? std::nullopt : std::optional<Record>(it->second));
            }
        }
        for (const auto& [channel, record] : answers)
            callback(record ? 0 : int32_t(0x80004005), channel, record ? &*record : nullptr);
        _changed.notify_all();
    }

    std::mutex _mutex;
    std::condition_variable _changed;
};

} // namespace TestSupport
