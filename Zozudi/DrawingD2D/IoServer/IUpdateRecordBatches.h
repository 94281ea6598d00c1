#pragma once

#include <cstdint>
#include <span>

#include "DrawingD2D/IoServer/IIoServer.h"

// Several batches of the alarm server's GetChannelUpdateRecords in one exchange, offered by a server that
// answers each call with a round trip to another process; the server still reads each batch with a call of
// its own. Safe to call from several threads at once.
class IUpdateRecordBatches {
public:
    // One batch as GetChannelUpdateRecords takes it, and its answer.
    struct Batch {
        uint32_t count = 0;                                  // at most IIoServer::MaxBatchCount
        const uint32_t* channels = nullptr;                  // count channel numbers
        Drawing::Windows::_CHANUPDATERECORD* records = nullptr; // room for count records
        uint32_t returned = 0;                               // out: records i < returned answer channel i
        int32_t result = 0;                                  // out: the batch's HRESULT
    };
    // The most batches one exchange takes: 2 048 channels, whose records (213 KB) fit a local socket's buffer,
    // so an exchange is one write and one read on each side.
    static constexpr uint32_t MaxBatches = 64;

    // Answers each batch as GetChannelUpdateRecords would, in order; a failed exchange gives every batch its
    // failure and no records. At most MaxBatches batches.
    virtual void GetChannelUpdateRecordBatches(std::span<Batch> batches) = 0;

protected:
    ~IUpdateRecordBatches() = default;
};
