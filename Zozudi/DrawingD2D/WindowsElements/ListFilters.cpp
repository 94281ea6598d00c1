/*
 * Turns comma-separated filter texts into a group table, channel ranges or a plain number list.
 * The three builders share the same splitting and the same lenient number reading, so malformed
 * items never raise an error; they read as 0, and each builder decides what a 0 means for it.
 */
#include "DrawingD2D/WindowsElements/ListFilters.h"

#include <algorithm>
#include <limits>

namespace Drawing::Windows {

namespace {

constexpr uint32_t SelectedGroup = 3;
constexpr uint32_t GroupCount = 256;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::vector<std::string> Split(const std::string& text, char separator)
{
    // Empty parts are kept, so "4-" gives "4" and "". An item that contains a dash therefore
    // yields at least two parts, which the range readers below index without checking.
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

} // namespace

std::vector<std::string> SplitFilterItems(const StringBuffer& text)
{
    std::string narrow;
    // Wider characters become '?' instead of being cut to their low byte, which would turn U+012C
    // into a comma and split the item.
    for (char16_t unit : text.View())
        narrow.push_back(unit < 0x100 ? static_cast<char>(unit) : '?');
    std::vector<std::string> items;
    for (std::string& item : Split(narrow, ','))
        if (!item.empty())
            items.push_back(std::move(item));
    return items;
}

int32_t ReadFilterNumber(const std::string& item)
{
    size_t i = 0;
    while (i < item.size() && IsBlank(item[i]))
        ++i;
    bool negative = false;
    if (i < item.size() && (item[i] == '+' || item[i] == '-'))
        negative = item[i++] == '-';
    int64_t magnitude = 0;
    bool anyDigit = false;
    for (; i < item.size() && item[i] >= '0' && item[i] <= '9'; ++i) {
        anyDigit = true;
        magnitude = magnitude * 10 + (item[i] - '0');
        // Stopping here keeps a long run of digits from overflowing the 64-bit value. The bound
        // lies above the signed 32-bit range, so no number that fits is lost.
        if (magnitude > int64_t{1} << 32)
            return 0;
    }
    const int64_t value = negative ? -magnitude : magnitude;
    if (!anyDigit || value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(value);
}

bool BuildGroupFilter(const StringBuffer& text, AlarmGroupTable& table)
{
    // Cleared first, so that nothing selected by an earlier text survives.
    table = AlarmGroupTable{};
    bool selected = false;
    for (const std::string& item : SplitFilterItems(text)) {
        if (item.find('-') == std::string::npos) {
            // An item without digits reads 0 and so selects group 0.
            const uint32_t n = static_cast<uint32_t>(ReadFilterNumber(item));
            if (n < GroupCount) {
                table.SetEntry(static_cast<uint8_t>(n), SelectedGroup);
                selected = true;
            }
            continue;
        }
        const std::vector<std::string> parts = Split(item, '-');
        // "4-12" selects 4 to 12, "-5" selects 0 to 5 because the empty first part reads 0, and
        // parts after the second are ignored.
        const uint32_t a = static_cast<uint32_t>(ReadFilterNumber(parts[0]));
        const uint32_t b = static_cast<uint32_t>(ReadFilterNumber(parts[1]));
        // The counter is wider than the table's 8-bit index, so "250-300" ends after group 255
        // instead of wrapping round to 0.
        for (uint32_t n = a; a <= b && n <= b && n < GroupCount; ++n) {
            table.SetEntry(static_cast<uint8_t>(n), SelectedGroup);
            selected = true;
        }
    }
    return selected;
}

std::vector<ChannelRange> BuildChannelFilter(const StringBuffer& text)
{
    std::vector<ChannelRange> ranges;
    bool anyValid = false;
    for (const std::string& item : SplitFilterItems(text)) {
        ChannelRange range;
        bool valid = false;
        if (item.find('-') == std::string::npos) {
            const uint32_t v = static_cast<uint32_t>(ReadFilterNumber(item));
            valid = v != 0;
            if (valid)
                range = {v, v};
        } else {
            const std::vector<std::string> parts = Split(item, '-');
            const uint32_t a = static_cast<uint32_t>(ReadFilterNumber(parts[0]));
            const uint32_t b = static_cast<uint32_t>(ReadFilterNumber(parts[1]));
            valid = b >= a;
            if (valid)
                range = {a, b};
        }
        anyValid = anyValid || valid;
        // An item that selects nothing still takes a place: "x,108031" gives two ranges, the
        // second being 108031 to 108031, while "x" alone gives an empty result.
        ranges.push_back(range);
    }
    if (!anyValid)
        ranges.clear();
    return ranges;
}

std::vector<uint32_t> BuildNumberList(const StringBuffer& text, uint32_t maximum)
{
    std::vector<uint32_t> numbers;
    for (const std::string& item : SplitFilterItems(text)) {
        // Tested before adding, so a maximum of 0 gives an empty list.
        if (numbers.size() >= maximum)
            break;
        numbers.push_back(static_cast<uint32_t>(ReadFilterNumber(item)));
    }
    return numbers;
}

} // namespace Drawing::Windows
