// The float writer against the way it replaced, over every float a drawing's coordinates and sizes mostly
// are: a long test, run by scripts/test in the plain build only.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "DrawingLib/NumberText.h"

namespace {

// The writer's former way: to_chars with a precision ("%.*g") from precision 6 upwards until the text reads
// back.
std::string SearchedFloatText(float value)
{
    char text[Drawing::FormattedNumberRoom];
    for (int precision = 6; precision < 9; ++precision) {
        char* const end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, precision).ptr;
        float back = 0;
        if (std::from_chars(text, end, back).ptr == end && back == value)
            return std::string(text, end);
    }
    return std::string(text, std::to_chars(text, text + sizeof text, value, std::chars_format::general, 9).ptr);
}

} // namespace

// Every float from 0.0009 to 1.1e6: the range the writer's integer path takes (a thousandth to a million) and a
// margin either side, where it hands over to the general path. A negative value differs only by its sign,
// written without a branch.
TEST(FloatWriterLong, EveryFloatFromAThousandthToAMillionIsWrittenAsTheSearchWroteIt)
{
    const uint32_t first = std::bit_cast<uint32_t>(0.0009f);
    const uint32_t last = std::bit_cast<uint32_t>(1.1e6f);
    constexpr uint32_t chunk = 1u << 16;
    std::atomic<uint32_t> next{first};
    std::atomic<uint64_t> differences{0};
    std::atomic<uint32_t> firstDifference{0};
    const auto work = [&] {
        char bytes[Drawing::FormattedNumberRoom];
        for (;;) {
            const uint32_t begin = next.fetch_add(chunk);
            if (begin > last)
                return;
            const uint32_t end = std::min(last, begin + chunk - 1);
            for (uint32_t bits = begin;; ++bits) {
                const float value = std::bit_cast<float>(bits);
                const std::string_view written(bytes, static_cast<size_t>(Drawing::FormatFloat(value, bytes) - bytes));
                if (written != SearchedFloatText(value) && differences.fetch_add(1) == 0)
                    firstDifference = bits;
                if (bits == end)
                    break;
            }
        }
    };
    std::vector<std::thread> threads(std::max(1u, std::thread::hardware_concurrency()));
    for (std::thread& thread : threads)
        thread = std::thread(work);
    for (std::thread& thread : threads)
        thread.join();
    const float value = std::bit_cast<float>(firstDifference.load());
    char bytes[Drawing::FormattedNumberRoom];
    EXPECT_EQ(differences.load(), 0u) << "first: " << std::string(bytes, Drawing::FormatFloat(value, bytes))
                                      << " where the search wrote " << SearchedFloatText(value);
}
