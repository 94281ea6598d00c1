#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

namespace Drawing {

// Entries in the order they came, each leaving from the place it was given instead of after a search and a shift
// of the entries behind it: thousands leaving one by one cost a step each. A leaving entry leaves a gap (a null
// entry, or a pair whose first is null); gaps at the end only shorten the list, and the others close in one pass
// once they outnumber the entries or the list is read whole. The owner keeps each entry's place and hears, through
// `placed (entry, place)`, where each entry stands after the pass; the pass answers how many places it passed.
template <typename Entry>
class GappedList {
public:
    using Entries = std::vector<Entry>;

    static bool IsGap(const Entry& entry)
    {
        if constexpr (std::is_pointer_v<Entry>)
            return entry == nullptr;
        else
            return entry.first == nullptr;
    }

    // The new entry's place.
    size_t Append(Entry entry)
    {
        _entries.push_back(std::move(entry));
        return _entries.size() - 1;
    }

    bool HasGaps() const noexcept { return _gaps != 0; }
    // The entries and the gaps between them, where a place found earlier still holds.
    Entries& WithGaps() noexcept { return _entries; }
    const Entries& WithGaps() const noexcept { return _entries; }

    template <typename Placed>
    size_t Leave(size_t place, Placed&& placed)
    {
        _entries[place] = Entry();
        ++_gaps;
        while (!_entries.empty() && IsGap(_entries.back())) {
            _entries.pop_back();
            --_gaps;
        }
        return _gaps > _entries.size() / 2 ? CloseGaps(placed) : 0;
    }

    template <typename Placed>
    size_t CloseGaps(Placed&& placed) const
    {
        const size_t passed = _entries.size();
        size_t kept = 0;
        for (size_t i = 0; i < _entries.size(); ++i) {
            if (IsGap(_entries[i]))
                continue;
            placed(_entries[i], kept);
            if (kept != i)
                _entries[kept] = std::move(_entries[i]);
            ++kept;
        }
        _entries.resize(kept);
        _gaps = 0;
        return passed;
    }

private:
    mutable Entries _entries;
    mutable size_t _gaps = 0;
};

} // namespace Drawing
