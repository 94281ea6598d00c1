#pragma once

#include <atomic>
#include <functional>
#include <set>

#include "DrawingD2D/IoServer/IoServerRecords.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing::Windows {

// Reads processor symbols from the alarm server for the symbol managers, in batches as IChannelReader
// does. The name given to the callback is the name as it was sent (cut to 99 characters).
class ISymbolAccessor {
public:
    using SymbolValueCallback = std::function<void(int32_t result, StringBuffer& name, const _SYMBOLVALUE*)>;

    virtual ~ISymbolAccessor() = default;

    virtual void ReadSymbolValues(const std::set<StringBuffer>& names, const std::atomic<bool>& keepReading,
                                  const SymbolValueCallback& callback) = 0;
};

} // namespace Drawing::Windows
