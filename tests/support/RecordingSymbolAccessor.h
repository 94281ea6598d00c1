#pragma once

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "DrawingD2D/IoServer/ISymbolAccessor.h"
#include "support/LockedTables.h"

namespace TestSupport {

// A symbol accessor that answers from a table a test fills and logs the name sets it was asked for.
// Thread-safe: the collector's thread and pool threads read while the test writes.
class RecordingSymbolAccessor : public Drawing::Windows::ISymbolAccessor,
                                public LockedTables<RecordingSymbolAccessor> {
public:
    using Names = std::set<Drawing::StringBuffer>;

    void ReadSymbolValues(const Names& names, const std::atomic<bool>&, const SymbolValueCallback& callback) override
    {
        std::vector<std::pair<Drawing::StringBuffer, std::optional<Drawing::Windows::_SYMBOLVALUE>>> answers;
        {
            const std::lock_guard<std::mutex> lock(_mutex);
            reads.push_back(names);
            for (const Drawing::StringBuffer& name : names) {
                const auto it = values.find(name);
                answers.emplace_back(name, it == values.end() ? std::nullopt : std::optional(it->second));
            }
            if (onRead)
                onRead(*this);
        }
        for (auto& [name, value] : answers)
            callback(value ? 0 : int32_t(0x80004005), name, value ? &*value : nullptr);
        _changed.notify_all();
    }

    // Waits until the accessor was asked the given number of times in all.
    void WaitForReads(size_t count)
    {
        WaitUntil([count](auto& a) { return a.reads.size() >= count; });
    }
    size_t ReadCount() { return Read([](auto& a) { return a.reads.size(); }); }

    // A record with the status, data type code and value text.
    static Drawing::Windows::_SYMBOLVALUE Value(const char16_t* text, uint8_t dataType = 4, uint32_t status = 1)
    {
        Drawing::Windows::_SYMBOLVALUE value;
        value.SetStatus(status);
        value.SetDataType(dataType);
        value.SetValueText(text);
        return value;
    }

    // Names missing from the table fail with E_FAIL.
    std::map<Drawing::StringBuffer, Drawing::Windows::_SYMBOLVALUE> values;
    std::vector<Names> reads;
    // Called under the accessor's lock at each read, before the answers go out.
    std::function<void(RecordingSymbolAccessor&)> onRead;
};

} // namespace TestSupport
