#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// A table from addresses to small values, in one array: an element selected or shown in the grid is told apart
// by its address, as a notice names its sender. A large selection puts tens of thousands of addresses in at
// once, where a node per address cost an allocation each. Null is never found (it marks a free slot) and must not
// be inserted. Not thread-safe.
template <typename Value>
class AddressTable {
public:
    bool empty() const noexcept { return _count == 0; }
    size_t size() const noexcept { return _count; }

    // Room for count addresses without growing.
    void reserve(size_t count)
    {
        size_t capacity = 16;
        while (capacity / 2 < count)
            capacity *= 2;
        if (capacity > _slots.size())
            Rehash(capacity);
    }

    Value* find(const void* key)
    {
        if (_slots.empty() || key == nullptr)
            return nullptr;
        for (size_t i = Home(key);; i = Next(i)) {
            if (_slots[i].key == key)
                return &_slots[i].value;
            if (_slots[i].key == nullptr)
                return nullptr;
        }
    }
    const Value* find(const void* key) const { return const_cast<AddressTable*>(this)->find(key); }
    // Asks the processor to fetch the key's home slot ahead of an insert or find: a bulk insert of addresses
    // that land far apart otherwise waits on memory at each one.
    void prefetch(const void* key) const
    {
        if (!_slots.empty())
            __builtin_prefetch(&_slots[Home(key)]);
    }
    bool contains(const void* key) const { return find(key) != nullptr; }

    // The key's value, and whether it was added (with a value-initialised value).
    std::pair<Value*, bool> insert(const void* key)
    {
        if ((_count + 1) * 2 > _slots.size())
            Rehash(_slots.empty() ? 16 : _slots.size() * 2);
        for (size_t i = Home(key);; i = Next(i)) {
            if (_slots[i].key == key)
                return {&_slots[i].value, false};
            if (_slots[i].key == nullptr) {
                _slots[i] = {key, Value{}};
                ++_count;
                return {&_slots[i].value, true};
            }
        }
    }

    // Whether the key was there. The addresses after it in its run move back, so that no marker is left.
    bool erase(const void* key)
    {
        if (_slots.empty() || key == nullptr)
            return false;
        size_t hole = Home(key);
        while (_slots[hole].key != key) {
            if (_slots[hole].key == nullptr)
                return false;
            hole = Next(hole);
        }
        for (size_t i = Next(hole); _slots[i].key != nullptr; i = Next(i)) {
            // An address whose home lies cyclically in (hole, i] stays where it is.
            const size_t home = Home(_slots[i].key);
            const bool stays = hole < i ? (hole < home && home <= i) : (hole < home || home <= i);
            if (stays)
                continue;
            _slots[hole] = _slots[i];
            hole = i;
        }
        _slots[hole] = {};
        --_count;
        return true;
    }

    void clear()
    {
        _slots.clear();
        _count = 0;
    }

private:
    struct Slot {
        const void* key = nullptr;
        Value value{};
    };

    size_t Home(const void* key) const
    {
        // Fibonacci hashing of the address without its alignment bits; the table's size is a power of two.
        const uint64_t h = (uint64_t(reinterpret_cast<uintptr_t>(key)) >> 4) * 0x9E3779B97F4A7C15ull;
        return size_t(h >> 32) & (_slots.size() - 1);
    }
    size_t Next(size_t i) const { return (i + 1) & (_slots.size() - 1); }

    void Rehash(size_t capacity)
    {
        std::vector<Slot> old = std::exchange(_slots, std::vector<Slot>(capacity));
        _count = 0;
        for (const Slot& slot : old)
            if (slot.key != nullptr)
                *insert(slot.key).first = slot.value;
    }

    std::vector<Slot> _slots;
    size_t _count = 0;
};
