/*
 * Plays a variable server from two in-memory tables and keeps each kind of call in its own list.
 * Reads copy their answers while holding the lock and call back after releasing it, so a callback
 * may use the accessor again. The two batch reads then notify _changed, which serves tests waiting
 * in WaitForCycleReads. Writes and creations change the tables that later reads answer from.
 */
#pragma once

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "DrawingD2D/IoServer/IVariableAccessor.h"
#include "support/LockedTables.h"

namespace TestSupport {

// A variable accessor that keeps the server's variables in a table a test fills: reads answer from it,
// writes and creations change it. Every call is logged. Thread-safe: the manager's thread and pool threads
// call while the test writes.
class RecordingVariableAccessor : public Drawing::Windows::IVariableAccessor,
                                  public LockedTables<RecordingVariableAccessor> {
public:
    using Keys = std::set<Drawing::StringBuffer>;
    struct Write {
        Drawing::StringBuffer key;
        uint32_t valueType;
        Drawing::StringBuffer value;
    };

    int32_t CreateVariable(const Drawing::StringBuffer& key, uint32_t valueType, bool local, bool retain) override
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        // Logged before the check, so refused creations are in the list too.
        creations.push_back(key);
        if (valueType != 3 || key.IsEmpty())
            return int32_t(0x80070057); // E_INVALIDARG
        // Replaces an existing record, emptying its value. An entry in systemValues is left alone
        // and still wins in ReadVariableValue.
        records[key] = Record(key.View(), 3, u"", local, retain);
        return 0;
    }
    void ReadVariables(const Keys& keys, const std::atomic<bool>&, const VariableCallback& callback) override
    {
        std::vector<std::pair<Drawing::StringBuffer, std::optional<Drawing::Windows::_MIMICVARIABLE>>> answers;
        {
            const std::lock_guard<std::mutex> lock(_mutex);
            recordReads.push_back(keys);
            for (const Drawing::StringBuffer& key : keys) {
                const auto it = records.find(key);
                answers.emplace_back(key, it == records.end() ? std::nullopt : std::optional(it->second));
            }
        }
        // The record pointer refers to the local copy, so it is valid only during the callback; a
        // missing key gets the failure code and null.
        for (auto& [key, record] : answers)
            callback(record ? 0 : failure, key, record ? &*record : nullptr);
        _changed.notify_all();
    }
    void ReadVariableValue(const Drawing::StringBuffer& key, uint32_t valueType, const ValueCallback& callback) override
    {
        std::optional<Drawing::StringBuffer> value;
        {
            const std::lock_guard<std::mutex> lock(_mutex);
            singleReads.push_back(key);
            const auto system = systemValues.find(key);
            const auto it = records.find(key);
            // For type 3 the system value wins over a record with the same key; other types, and
            // keys without a system value, get the record's text.
            if (valueType == 3 && system != systemValues.end())
                value = system->second;
            else if (it != records.end())
                value = it->second.valueText();
        }
        Drawing::StringBuffer name = key;
        callback(value ? 0 : failure, name, value ? std::move(*value) : Drawing::StringBuffer());
    }
    void ReadVariableValues(const Keys& keys, const std::atomic<bool>&, const ValueCallback& callback) override
    {
        std::vector<std::pair<Drawing::StringBuffer, std::optional<Drawing::StringBuffer>>> answers;
        {
            const std::lock_guard<std::mutex> lock(_mutex);
            valueReads.push_back(keys);
            for (const Drawing::StringBuffer& key : keys) {
                const auto it = records.find(key);
                answers.emplace_back(key, it == records.end() ? std::nullopt : std::optional(it->second.valueText()));
            }
            // Runs after the answers were copied, so changes it makes to records show only at the
            // next read. The lock is held, so it must use the members directly and not call
            // methods that lock.
            if (onValueRead)
                onValueRead(*this);
        }
        for (auto& [key, value] : answers)
            callback(value ? 0 : failure, key, value ? std::move(*value) : Drawing::StringBuffer());
        _changed.notify_all();
    }
    int32_t WriteVariable(const Drawing::StringBuffer& key, uint32_t valueType, const Drawing::StringBuffer& value) override
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        writes.push_back({key, valueType, value});
        // A negative result leaves both tables unchanged, though the write is already logged.
        if (writeResult < 0)
            return writeResult;
        const auto it = records.find(key);
        // A write doesn't create a missing record, but with type 3 it does add a missing system
        // value.
        if (it != records.end())
            it->second.SetValueText(value.View());
        if (valueType == 3)
            systemValues[key] = value;
        return writeResult;
    }

    // Waits until the accessor was asked for records and values the given number of times in all.
    void WaitForCycleReads(size_t count)
    {
        // Both kinds of batch read count together, so two record reads and one value read satisfy
        // 3; single reads don't count. A read is counted before its callbacks run, so reaching the
        // count doesn't prove that the answers were delivered.
        WaitUntil([count](auto& a) { return a.recordReads.size() + a.valueReads.size() >= count; });
    }
    size_t CycleReadCount() { return Read([](auto& a) { return a.recordReads.size() + a.valueReads.size(); }); }

    // The server's record of a variable.
    static Drawing::Windows::_MIMICVARIABLE Record(std::u16string_view key, uint32_t valueType,
                                                   std::u16string_view value, bool local = false,
                                                   bool retain = false)
    {
        Drawing::Windows::_MIMICVARIABLE record;
        record.SetName(key);
        record.SetValueType(valueType);
        record.SetValueText(value);
        record.SetLocal(local);
        record.SetRetain(retain);
        // The group is the decimal number before the first dot: "12.Name" gives 1, then 1 * 10 + 2
        // = 12. That part must be digits. Without a dot the loop doesn't run and the group is 0;
        // the cast keeps the low eight bits, so 300 would become 44.
        const size_t dot = key.find(u'.');
        uint32_t group = 0;
        for (size_t i = 0; i < dot && dot != std::u16string_view::npos; ++i)
            group = group * 10 + uint32_t(key[i] - u'0');
        record.SetGroup(uint8_t(group));
        return record;
    }

    // Keys missing from the table fail with E_FAIL.
    std::map<Drawing::StringBuffer, Drawing::Windows::_MIMICVARIABLE> records;
    // The full values of system variables.
    std::map<Drawing::StringBuffer, Drawing::StringBuffer> systemValues;
    // What WriteVariable returns; set it negative to make writes fail.
    int32_t writeResult = 0;
    std::vector<Keys> recordReads;
    std::vector<Keys> valueReads;
    std::vector<Drawing::StringBuffer> singleReads;
    std::vector<Write> writes;
    std::vector<Drawing::StringBuffer> creations;
    // Called under the accessor's lock at each value read, before the answers go out.
    std::function<void(RecordingVariableAccessor&)> onValueRead;

private:
    static constexpr int32_t failure = int32_t(0x80004005);
};

} // namespace TestSupport
