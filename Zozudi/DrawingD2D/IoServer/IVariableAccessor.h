#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <set>

#include "DrawingD2D/IoServer/IoServerRecords.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing::Windows {

// Reads and writes the alarm server's mimic and system variables for the variable managers. Batched reads
// behave as IChannelReader's; the key given to a callback is the key as it was sent (cut to 49 characters).
// ReadVariableValue and WriteVariable run on pool threads of the variable manager.
class IVariableAccessor {
public:
    using VariableCallback = std::function<void(int32_t result, StringBuffer& key, const _MIMICVARIABLE*)>;
    using ValueCallback = std::function<void(int32_t result, StringBuffer& key, StringBuffer&& value)>;

    virtual ~IVariableAccessor() = default;

    // Only system variables (value type 3) with a key are created; anything else is E_INVALIDARG.
    virtual int32_t CreateVariable(const StringBuffer& key, uint32_t valueType, bool local, bool retain) = 0;
    virtual void ReadVariables(const std::set<StringBuffer>& keys, const std::atomic<bool>& keepReading,
                               const VariableCallback& callback) = 0;
    virtual void ReadVariableValue(const StringBuffer& key, uint32_t valueType, const ValueCallback& callback) = 0;
    virtual void ReadVariableValues(const std::set<StringBuffer>& keys, const std::atomic<bool>& keepReading,
                                    const ValueCallback& callback) = 0;
    virtual int32_t WriteVariable(const StringBuffer& key, uint32_t valueType, const StringBuffer& value) = 0;
};

} // namespace Drawing::Windows
